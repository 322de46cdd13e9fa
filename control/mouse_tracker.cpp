// The mouse and drag tracker: click counting and the state of drags in progress.
#include "control/mouse_tracker.h"

namespace tintora {

// The count runs 1, 2, 3 while each press comes within doubleClickTime of the last, then 4, then
// starts over at 1; clickCount_ starts at 4, so the very first press gives 1. For example, presses
// at ticks 100 and 300 with doubleClickTime 500 give 200 <= 500, so the second press makes 2.
// Because the subtraction is unsigned, a press at tick 5 after one at 0xFFFFFFF0 still measures 21
// ticks.
int TMouseTracker::CountClick(uint32_t now, uint32_t doubleClickTime) {
    // Unsigned: the tick counter may wrap between two clicks.
    bool quick = now - lastClickTick_ <= doubleClickTime;
    switch (clickCount_) {
        case 1: clickCount_ = quick ? 2 : 1; break;
        case 2: clickCount_ = quick ? 3 : 1; break;
        // After a triple click, the next press becomes 4 whatever its timing, and the press after
        // that goes back to 1 through the default case.
        case 3: clickCount_ = 4; break;
        default: clickCount_ = 1; break;
    }
    lastClickTick_ = now;
    return clickCount_;
}

bool TMouseTracker::TakePendingDrag(int32_t& offset) {
    if (!pendingDrag_) return false;
    pendingDrag_ = false;
    offset = pendingDragOffset_;
    return true;
}

void TMouseTracker::StartMarginDrag(bool rightMargin, int32_t column) {
    marginDrag_ = true;
    marginDragIsRight_ = rightMargin;
    marginDragColumn_ = column;
}

bool TMouseTracker::MoveMarginDrag(int32_t column) {
    // A drag that isn't running, a column the line already holds, or a column below 1 changes
    // nothing and returns false.
    if (!marginDrag_ || column == marginDragColumn_ || column < 1) return false;
    marginDragColumn_ = column;
    return true;
}

bool TMouseTracker::EndMarginDrag(bool& rightMargin, int32_t& column) {
    if (!marginDrag_) return false;
    marginDrag_ = false;
    rightMargin = marginDragIsRight_;
    column = marginDragColumn_;
    return true;
}

// A mouse exactly at low or at high gives 0; a mouse below low steps back only when canGoBack is
// true.
int32_t TMouseTracker::AutoScrollStep(int32_t at, int32_t low, int32_t high, bool canGoBack) {
    if (at < low && canGoBack) return -1;
    if (at > high) return 1;
    return 0;
}

// The click count, the last click row and draggingOut_ are kept.
void TMouseTracker::Cancel() {
    selecting_ = false;
    pendingDrag_ = false;
    marginDrag_ = false;
    overMarginLine_ = false;
    dropHover_ = false;
}

}  // namespace tintora
