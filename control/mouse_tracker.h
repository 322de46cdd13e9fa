// The mouse and drag tracker of the control: click counting, a press inside the selection that
// may become a drag, dragging a margin line, the hover state over a margin line, and the
// steps the view follows the mouse by while a selection is dragged outside the window.
#pragma once

#include <cstdint>

namespace tintora {

class TMouseTracker {
public:
    // Counts a press: single, double, triple, then a fourth state that starts over. Returns
    // the new count (1..4).
    int CountClick(uint32_t now, uint32_t doubleClickTime);
    int ClickCount() const { return clickCount_; }
    int32_t LastClickRow() const { return lastClickRow_; }
    void SetLastClickRow(int32_t row) { lastClickRow_ = row; }

    // Selecting with the button held.
    bool Selecting() const { return selecting_; }
    void SetSelecting(bool on) { selecting_ = on; }

    // A press inside the selection: the selection stays until the mouse moves or comes up.
    void StartPendingDrag(int32_t offset) {
        pendingDrag_ = true;
        pendingDragOffset_ = offset;
    }
    bool PendingDrag() const { return pendingDrag_; }
    // Ends a pending drag; true (with the offset pressed) when there was one.
    bool TakePendingDrag(int32_t& offset);

    // The selection is being dragged out of the control (modal until the drop).
    bool DraggingOut() const { return draggingOut_; }
    void SetDraggingOut(bool on) { draggingOut_ = on; }

    // A drag hovers over the control; the caret shows where it would drop.
    void HoverDrop(int32_t offset) {
        dropHover_ = true;
        dropOffset_ = offset;
    }
    void EndDropHover() { dropHover_ = false; }
    bool DropHover() const { return dropHover_; }
    int32_t DropOffset() const { return dropOffset_; }

    // Dragging the right-margin or the wrap-column line.
    void StartMarginDrag(bool rightMargin, int32_t column);
    bool MarginDrag() const { return marginDrag_; }
    bool MarginDragIsRight() const { return marginDragIsRight_; }
    int32_t MarginDragColumn() const { return marginDragColumn_; }
    // True when the line moved to a new column (columns below 1 are refused).
    bool MoveMarginDrag(int32_t column);
    // Ends a margin drag; true (with the line and its column) when there was one.
    bool EndMarginDrag(bool& rightMargin, int32_t& column);

    bool OverMarginLine() const { return overMarginLine_; }
    void SetOverMarginLine(bool on) { overMarginLine_ = on; }

    // The step (-1, 0, 1) the view takes towards a mouse outside [low, high).
    static int32_t AutoScrollStep(int32_t at, int32_t low, int32_t high, bool canGoBack);

    // Forgets any press in progress (focus lost, or an event failed half way).
    void Cancel();

private:
    int clickCount_ = 4;
    uint32_t lastClickTick_ = 0;
    int32_t lastClickRow_ = -1;
    bool selecting_ = false;
    bool pendingDrag_ = false;
    int32_t pendingDragOffset_ = 0;
    bool overMarginLine_ = false;
    bool draggingOut_ = false;
    bool dropHover_ = false;
    int32_t dropOffset_ = 0;
    bool marginDrag_ = false;
    bool marginDragIsRight_ = false;
    int32_t marginDragColumn_ = 0;
};

}  // namespace tintora
