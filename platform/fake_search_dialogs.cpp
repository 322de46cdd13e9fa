// Find and replace dialogs without windows, for tests.
#include "platform/fake_search_dialogs.h"

#include <utility>

namespace tintora {

void TFakeSearchDialogs::Show(TSearchDialogKind kind, const std::string& findText, uint8_t flags,
                              TSearchDialogClient client) {
    // Every call is recorded, even while a dialog is already shown, and the new client replaces
    // the old one.
    shows_.push_back({kind, findText, flags});
    shown_ = kind;
    client_ = std::move(client);
    FindText = findText;
    // The fields start from what the control passed. Options keeps only the match-case, whole-word
    // and up bits of flags. ReplaceText keeps whatever the test set.
    Options = flags & (sdoMatchCase | sdoWholeWord | sdoUp);
}

void TFakeSearchDialogs::Detach() {
    // After Detach every button returns false and the control is not called back.
    shown_.reset();
    client_ = {};
}

TReplaceAnswer TFakeSearchDialogs::AskReplace(const std::string& question) {
    questions_.push_back(question);
    // When the queue runs out, every further question is cancelled.
    if (answers_.empty()) return TReplaceAnswer::Cancel;
    TReplaceAnswer a = answers_.front();
    answers_.pop_front();
    return a;
}

bool TFakeSearchDialogs::PressFindNext() {
    // Find Next works in either dialog kind, but only while a FindNext callback is present.
    if (!shown_ || !client_.FindNext) return false;
    client_.FindNext(FindText, Options);
    return true;
}

bool TFakeSearchDialogs::PressReplace() {
    // The replace buttons answer only in the Replace dialog, and only with the matching callback.
    if (shown_ != TSearchDialogKind::Replace || !client_.Replace) return false;
    client_.Replace(FindText, ReplaceText, Options, false);
    return true;
}

bool TFakeSearchDialogs::PressReplaceAll() {
    if (shown_ != TSearchDialogKind::Replace || !client_.ReplaceAll) return false;
    client_.ReplaceAll(FindText, ReplaceText, Options);
    return true;
}

}  // namespace tintora
