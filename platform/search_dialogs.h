// The find and replace dialogs a control opens itself, and the question it asks before each
// replacement: an interface the host supplies, so that the control never knows the toolkit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tintora {

// The dialogs the control shows when a search is started without the direct-search bit, or by
// SMM_REPLACEDIALOG.
enum class TSearchDialogKind : uint8_t { Find, Replace };

// The answer to "Replace this occurence ...?" of a one-at-a-time replace.
enum class TReplaceAnswer : uint8_t { Yes, No, Cancel, All };

// The option bits the dialogs hand back with every request: the search flags' own numbers.
enum TSearchDialogOption : uint8_t {
    sdoMatchCase = 0x10,
    sdoWholeWord = 0x40,
    sdoUp = 0x80,  // the dialog's "down" option is clear
};

// What the dialogs ask of the control that opened them. The control fills these in when it
// shows a dialog; a dialog calls them from its buttons.
struct TSearchDialogClient {
    std::function<bool(const std::string& findText, uint8_t options)> FindNext;
    // One at a time with a question before each match; findFirst runs a find-next before.
    std::function<void(const std::string& findText, const std::string& replaceText, uint8_t options,
                       bool findFirst)>
        Replace;
    std::function<int32_t(const std::string& findText, const std::string& replaceText, uint8_t options)>
        ReplaceAll;
    // The control reads its bytes as UTF-8 (otherwise as Windows-1252): the texts above, the
    // find text handed to Show and the question of AskReplace are in that encoding.
    bool utf8 = false;
};

class TSearchDialogs {
public:
    virtual ~TSearchDialogs() = default;
    // Shows one dialog (made on first use and kept), closing the other when it is shown. The
    // find text is put in the dialog's field; flags 0x10, 0x40 and 0x80 preset its options.
    virtual void Show(TSearchDialogKind kind, const std::string& findText, uint8_t flags,
                      TSearchDialogClient client) = 0;
    // Closes both and forgets the client (the control is going away).
    virtual void Detach() = 0;
    // The confirmation of one replacement: Yes, No, Cancel or All. Closing the box cancels.
    virtual TReplaceAnswer AskReplace(const std::string& question) = 0;
};

}  // namespace tintora
