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
        while (node && node->IsContinuation() && store_->Prev(node)) {
            node = store_->Prev(node);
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
        if (OnTripleClick)
            OnTripleClick(*this, TPoint{x, y}, offset);
        else
            SelectRow(clickedRow);
        return false;
    } else {
        int32_t ignored = 0;
        mouse_.TakePendingDrag(ignored);
        ClickAt(offset, x);
    }
    mouse_.SetSelecting(true);
    return true;
}

void TCustomTintEdit::MouseMove(keys::TShiftState /*shift*/, int32_t x, int32_t y) {
    if (!MouseUsable()) return;
    int32_t pressed = 0;
    if (mouse_.TakePendingDrag(pressed)) {
        if (HasOption(smoOLEDragSource) && !sel_.Empty()) {
            DragSelectionOut();
            return;
        }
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
    // Outside the window the caret goes to the last whole row and column, so that the view
    // moves by the one step above and not once more to bring the caret into view.
    const int32_t lastY = std::max(0, std::max(1, metrics_.VisibleRows()) * metrics_.RowHeight() - 1);
    const int32_t cell = metrics_.CellWidth();
    const int32_t lastX =
        std::max(left, left + (std::max(1, metrics_.VisibleColumns()) - 1) * cell + cell / 2 - 1);
    PlaceCaretAt(CharFromPos(std::clamp(x, left, lastX), std::clamp(y, 0, lastY)), true);
    NoteClickColumn(std::clamp(x, left, lastX));
}

void TCustomTintEdit::UpdateHoverCursor(int32_t x, int32_t y) {
    const int32_t left = TextLeftEdge();
    mouse_.SetOverMarginLine(!mouse_.Selecting() && x >= left && OverMarginLine(x, y));
    // Only cursors the control sets itself are replaced, never one the application chose.
    const TCursorShape current = host_->Cursor();
    const auto number = static_cast<int32_t>(current);
    const bool ours = current == TCursorShape::Default || current == TCursorShape::Arrow ||
                      current == TCursorShape::IBeam || current == TCursorShape::HSplit ||
                      current == TCursorShape::VSplit || current == hyperCursor_ ||
                      (number >= 22 && number <= 30);
    if (x < left) {
        if (ours) host_->SetCursor(TCursorShape::Default);
        return;
    }
    if (settings_->HasHotspots() && !store_->Empty()) {
        // The character under the mouse: a press in its right half would go after it.
        int32_t offset = CharFromPos(x, y);
        if (offset > 0 && x < PosFromChar(offset).X) --offset;
        std::string link;
        uint8_t style = 0;
        if (HotspotAt(offset, link, style)) {
            if (ours) host_->SetCursor(hyperCursor_);
            if (OnHyperlinkHover) OnHyperlinkHover(*this, link, style);
            return;
        }
    }
    if (!ours) return;
    if (mouse_.OverMarginLine()) {
        host_->SetCursor(TCursorShape::HSplit);
    } else if (HasOption(smoOLEDragSource) && !sel_.Empty() && sel_.Contains(CharFromPos(x, y))) {
        // A selection that can be dragged out shows the arrow.
        host_->SetCursor(TCursorShape::Default);
    } else {
        host_->SetCursor(TCursorShape::IBeam);
    }
}

int TCustomTintEdit::StyleByteAt(int32_t offset) {
    if (store_->Empty() || offset < 0 || offset >= store_->CharCount()) return -1;
    const TRowPos pos = store_->FindRow(offset);
    const int32_t at = offset - pos.start;
    if (!pos.row || !store_->Styles(pos.row) || at >= pos.row->length || pos.row->Chars()[at] == '\r') return -1;
    return store_->Styles(pos.row)[at];
}

bool TCustomTintEdit::HotspotAt(int32_t offset, std::string& link, uint8_t& style) {
    const int found = StyleByteAt(offset);
    if (found < 0 || !settings_->GetStyle(found).Hotspot) return false;
    style = static_cast<uint8_t>(found);
    // The run may go on over wrapped rows; a line break ends it. The walk goes along the rows
    // themselves and is bounded: a link is short, and a text of one style throughout is not.
    constexpr int32_t kLongestLink = 4096;
    const TRowPos pos = store_->FindRow(offset);
    const auto same = [&](const TLineNode* row, int32_t i) {
        return store_->Styles(row) && i < row->length && row->Chars()[i] != '\r' && store_->Styles(row)[i] == found;
    };
    const TLineNode* row = pos.row;
    int32_t i = offset - pos.start, before = 0;
    while (before < kLongestLink) {
        if (i == 0) {
            // Back into the row this one continues.
            if (!row->IsContinuation() || !store_->Prev(row) || store_->Prev(row)->EndsInCR()) break;
            row = store_->Prev(row);
            i = row->length;
        }
        if (!same(row, i - 1)) break;
        --i;
        ++before;
    }
    row = pos.row;
    i = offset - pos.start;
    int32_t after = 0;
    while (after < kLongestLink) {
        if (i == row->length) {
            if (!store_->Next(row) || !store_->Next(row)->IsContinuation() || row->EndsInCR()) break;
            row = store_->Next(row);
            i = 0;
        }
        if (!same(row, i)) break;
        ++i;
        ++after;
    }
    link = store_->GetText(offset - before, offset + after);
    return true;
}

void TCustomTintEdit::NoteClickColumn(int32_t x) {
    if (!HasOption(smoCaretAfterEOL) || !metrics_.FixedPitch() || store_->Empty()) return;
    const int32_t column = scroller_.LeftColumn() + std::max(0, x - TextLeftEdge()) / metrics_.CellWidth();
    const TRowPos pos = store_->FindRow(sel_.Caret());
    if (!pos.row) return;
    sel_.SetDesiredColumn(column);
    constexpr int32_t kLastVirtualColumn = 2047;
    const int32_t rowEnd = pos.row->length - (pos.row->EndsInCR() ? 1 : 0);
    if (column > DisplayLength(RowTextOf(*store_, pos.row, encoding_), TabStops()) && sel_.Caret() - pos.start == rowEnd)
        sel_.SetPastEnd(std::min(column, kLastVirtualColumn));
}

void TCustomTintEdit::ClickAt(int32_t offset, int32_t x) {
    PlaceCaretAt(offset, false);
    NoteClickColumn(x);
    if (!OnHyperlinkClick || !settings_->HasHotspots()) return;
    std::string link;
    uint8_t style = 0;
    if (HotspotAt(offset, link, style)) OnHyperlinkClick(*this, link, style);
}

void TCustomTintEdit::MouseUp(keys::TMouseButton button, keys::TShiftState /*shift*/, int32_t x,
                              int32_t /*y*/) {
    if (button != keys::TMouseButton::Left) return;
    int32_t pressed = 0;
    if (mouse_.TakePendingDrag(pressed)) ClickAt(pressed, x);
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
    return column > DisplayLength(RowTextOf(*store_, store_->RowAt(row), encoding_), TabStops());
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
