// The control's mouse: presses, moves and releases read by the mouse tracker and turned into
// selections, gutter clicks, margin-line drags and the view following a dragged selection.
#include <algorithm>

#include "control/tint_edit.h"
#include "parser/settings.h"

namespace tintora {

bool TCustomTintEdit::MouseUsable() { return host_ && host_->Enabled() && host_->Visible(); }

void TCustomTintEdit::MouseDown(keys::TMouseButton button, keys::TShiftState shift, int32_t x, int32_t y) {
    if (!MouseUsable()) return;
    host_->SetFocus();
    FocusIn();
    if (button != keys::TMouseButton::Left) return;
    if (x < 0 || x > metrics_.ClientWidth()) return;
    EnsureMetrics();
    mouse_.CountClick(host_->TickCount(), host_->DoubleClickTime());

    const int32_t left = TextLeftEdge();
    const int32_t row = RowFromY(y);
    if (left > 0 && x < left - settings_->LeftMargin()) {
        GutterClick(x, row);
        return;
    }
    if (x < left) {
        // The margin strip selects the whole row, its line end included.
        if (store_->Empty() || row < 0 || row >= store_->RowCount()) return;
        SelectRow(row);
        mouse_.SetLastClickRow(row);
        return;
    }
    if (mouse_.OverMarginLine()) {
        // Start dragging the right-margin or wrap-column line.
        const int32_t column = metrics_.XToColumn(x, scroller_.LeftColumn());
        mouse_.StartMarginDrag(HasOption(smoShowRMargin) && column == settings_->RightMargin(), column);
        host_->SetCapture(true);
        return;
    }
    if (TextPress(shift, x, y)) host_->SetCapture(true);
}

// The gutter reports the line, counted from 1.
bool TCustomTintEdit::GutterClick(int32_t /*x*/, int32_t row) {
    if (!OnGutterClick) return false;
    if (WordWrap() && row < store_->RowCount() && row > 0) {
        TLineNode* node = store_->RowAt(row);
        while (node && node->IsContinuation() && node->prev) {
            node = node->prev;
            --row;
        }
    }
    OnGutterClick(*this, row + 1);
    return true;
}

// A press on the text; true when a selection by mouse starts.
bool TCustomTintEdit::TextPress(keys::TShiftState shift, int32_t x, int32_t y) {
    const int32_t offset = CharFromPos(x, y);
    const int32_t clickedRow = RowOfOffset(offset);
    const int clicks = mouse_.ClickCount();
    const int32_t lastRow = mouse_.LastClickRow();
    mouse_.SetLastClickRow(clickedRow);
    if (shift & keys::scShift) {
        // Shift+click moves the nearer end: the start when the click is before it.
        int32_t anchor = 0, caret = 0;
        sel_.ExtendTo(offset, anchor, caret);
        SelectRange(anchor, caret);
    } else if ((clicks == 1 || clicks == 4) && sel_.Contains(offset)) {
        // Inside the selection: it stays until the button comes up without a move.
        mouse_.StartPendingDrag(offset);
        return false;
    } else if (clicks == 3 && clickedRow == lastRow && !store_->Empty()) {
        SelectRow(clickedRow);
        return false;
    } else {
        int32_t ignored = 0;
        mouse_.TakePendingDrag(ignored);
        PlaceCaretAt(offset, false);
    }
    mouse_.SetSelecting(true);
    return true;
}

void TCustomTintEdit::MouseMove(keys::TShiftState /*shift*/, int32_t x, int32_t y) {
    if (!MouseUsable()) return;
    int32_t pressed = 0;
    if (mouse_.TakePendingDrag(pressed)) {
        // Moving out of a click inside the selection starts a new selection from there.
        PlaceCaretAt(pressed, false);
        mouse_.SetSelecting(true);
        host_->SetCapture(true);
    }
    if (mouse_.MarginDrag()) {
        DragMarginLine(x);
        return;
    }
    if (mouse_.Selecting()) DragSelection(x, y);
    UpdateHoverCursor(x, y);
}

void TCustomTintEdit::DragMarginLine(int32_t x) {
    const int32_t cell = metrics_.CellWidth();
    const int32_t leftColumn = scroller_.LeftColumn();
    if (x < 2 * cell && leftColumn > 0)
        ScrollTo(leftColumn - 1, scroller_.TopRow());
    else if (x > metrics_.ClientWidth() - 2 * cell)
        ScrollTo(leftColumn + 1, scroller_.TopRow());
    if (mouse_.MoveMarginDrag(metrics_.XToColumn(std::max(x, TextLeftEdge()), scroller_.LeftColumn()))) {
        fullRepaint_ = true;
        Invalidate();
    }
}

void TCustomTintEdit::DragSelection(int32_t x, int32_t y) {
    // Outside the window the view follows the mouse by one step per move.
    const int32_t left = TextLeftEdge();
    const int32_t topRow = scroller_.TopRow(), leftColumn = scroller_.LeftColumn();
    const int32_t row = topRow + TMouseTracker::AutoScrollStep(y, 0, metrics_.ClientHeight(), topRow > 0);
    const int32_t column = leftColumn + TMouseTracker::AutoScrollStep(x, left - settings_->LeftMargin(),
                                                                      metrics_.ClientWidth(), leftColumn > 0);
    if (row != topRow || column != leftColumn) ScrollTo(column, row);
    // Below the window the caret goes to the last whole row, so that the view moves by the
    // one step above and not once more to bring a half-hidden row into view.
    const int32_t lastY = std::max(0, std::max(1, metrics_.VisibleRows()) * metrics_.RowHeight() - 1);
    PlaceCaretAt(CharFromPos(std::max(x, left), std::clamp(y, 0, lastY)), true);
}

void TCustomTintEdit::UpdateHoverCursor(int32_t x, int32_t y) {
    const int32_t left = TextLeftEdge();
    mouse_.SetOverMarginLine(!mouse_.Selecting() && x >= left && OverMarginLine(x, y));
    // Only cursors the control sets itself are replaced, never one the application chose.
    TCursorShape current = host_->Cursor();
    bool ours = current == TCursorShape::Default || current == TCursorShape::Arrow ||
                current == TCursorShape::IBeam || current == TCursorShape::HSplit ||
                current == TCursorShape::VSplit;
    if (ours)
        host_->SetCursor(x < left                  ? TCursorShape::Default
                         : mouse_.OverMarginLine() ? TCursorShape::HSplit
                                                   : TCursorShape::IBeam);
}

void TCustomTintEdit::MouseUp(keys::TMouseButton button, keys::TShiftState /*shift*/, int32_t /*x*/,
                              int32_t /*y*/) {
    if (button != keys::TMouseButton::Left) return;
    int32_t pressed = 0;
    if (mouse_.TakePendingDrag(pressed)) PlaceCaretAt(pressed, false);
    mouse_.SetSelecting(false);
    if (host_) host_->SetCapture(false);
    bool rightMargin = false;
    int32_t column = 0;
    if (mouse_.EndMarginDrag(rightMargin, column)) {
        if (rightMargin)
            SetRightMargin(column);
        else
            SetWrapAtColumn(column);
        InvalidateAll();
    }
}

bool TCustomTintEdit::OverMarginLine(int32_t x, int32_t y) {
    const int32_t column = metrics_.XToColumn(x, scroller_.LeftColumn());
    bool onRight = HasOption(smoShowRMargin) && column == settings_->RightMargin();
    bool onWrap = WordWrap() && HasOption(smoShowWrapColumn) && settings_->WrapColumn() >= 1 &&
                  column == settings_->WrapColumn();
    if (!onRight && !onWrap) return false;
    // Only past the end of the row's text, so that text near the line can still be clicked.
    int32_t row = RowFromY(y);
    if (store_->Empty() || row < 0 || row >= store_->RowCount()) return true;
    return column > DisplayLength(RowTextOf(store_->RowAt(row)), TabStops());
}

void TCustomTintEdit::DoubleClick(keys::TMouseButton button, keys::TShiftState shift, int32_t x, int32_t y) {
    // The second press of a double click counts as a click first.
    MouseDown(button, shift, x, y);
    if (button != keys::TMouseButton::Left || !host_ || !host_->Enabled()) return;
    if (x < TextLeftEdge() || !HasOption(smoWordSelect) || mouse_.ClickCount() >= 3) return;
    SelectWordAtCaret();
    mouse_.SetSelecting(false);
    int32_t ignored = 0;
    mouse_.TakePendingDrag(ignored);
    host_->SetCapture(false);
}

void TCustomTintEdit::MouseLeave() {}

}  // namespace tintora
