// The caret and selection state: setting, clamping and extending the selection.
#include "control/caret_selection.h"

namespace tintora {

bool TCaretSelection::Set(int32_t anchor, int32_t caret, int32_t length) {
    // The old Start and End are kept so the result compares the range, not the ends: Set(5, 2)
    // over a selection with anchor 2 and caret 5 returns false.
    const int32_t oldStart = Start(), oldEnd = End();
    anchor_ = std::clamp(anchor, 0, std::max(0, length));
    caret_ = std::clamp(caret, 0, std::max(0, length));
    ClearPastEnd();
    return Start() != oldStart || End() != oldEnd;
}

void TCaretSelection::Reset() {
    anchor_ = caret_ = 0;
    desiredColumn_ = 0;
    ClearPastEnd();
}

void TCaretSelection::ExtendTo(int32_t offset, int32_t& anchor, int32_t& caret) const {
    // The end farther from the click stays: with 3..8 selected, a click at 1 gives anchor 8 and
    // caret 1.
    anchor = offset < Start() ? End() : Start();
    caret = offset;
}

bool TCaretSelection::SetInsertMode(bool on) {
    if (insertMode_ == on) return false;
    insertMode_ = on;
    return true;
}

}  // namespace tintora
