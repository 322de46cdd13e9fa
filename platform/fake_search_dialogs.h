// Find and replace dialogs without windows, for tests: they record what the control shows and
// press their buttons when told to.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/search_dialogs.h"

namespace tintora {

class TFakeSearchDialogs final : public TSearchDialogs {
public:
    struct TShowCall {
        TSearchDialogKind Kind;
        std::string FindText;
        uint8_t Flags;
    };

    void Show(TSearchDialogKind kind, const std::string& findText, uint8_t flags,
              TSearchDialogClient client) override;
    void Detach() override;
    // Answers from the queue; an empty queue cancels.
    TReplaceAnswer AskReplace(const std::string& question) override;

    // The dialog shown now, if any.
    std::optional<TSearchDialogKind> Shown() const { return shown_; }
    const std::vector<TShowCall>& ShowCalls() const { return shows_; }
    const std::vector<std::string>& Questions() const { return questions_; }
    void QueueAnswers(std::initializer_list<TReplaceAnswer> answers) {
        answers_.insert(answers_.end(), answers);
    }

    // The dialog's fields, as the user would fill them in.
    std::string FindText;
    std::string ReplaceText;
    uint8_t Options = 0;

    // The buttons; false when no dialog is shown.
    bool PressFindNext();
    bool PressReplace();
    bool PressReplaceAll();

private:
    std::optional<TSearchDialogKind> shown_;
    TSearchDialogClient client_;
    std::vector<TShowCall> shows_;
    std::vector<std::string> questions_;
    std::deque<TReplaceAnswer> answers_;
};

}  // namespace tintora
