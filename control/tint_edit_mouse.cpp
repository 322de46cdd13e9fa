// Caret, mouse, keyboard entry points and focus of the editor control: a click places the
// caret, a drag selects, Shift+click extends, the gutter and margin strip take their clicks.
#include <algorithm>

#include "control/tint_edit.h"
#include "parser/settings.h"

namespace tintora {

void TCustomTintEdit::AttachHost(THostWindow* host) {
    host_ = host;
    if (!host_) return;
    metricsValid_ = false;
    bool h = scrollBars_ == TScrollBars::Horizontal || scrollBars_ == TScrollBars::Both;
    bool v = scrollBars_ == TScrollBars::Vertical || scrollBars_ == TScrollBars::Both;
    host_->ShowScrollBar(TScrollBarKind::Horizontal, h);
    host_->ShowScrollBar(TScrollBarKind::Vertical, v);
    host_->AcceptFiles(HasOption(smoProcessDroppedFiles));
    TSize size = host_->ClientSize();
    Resize(size.Width, size.Height);
}

void TCustomTintEdit::Resize(int32_t width, int32_t height) {
    clientWidth_ = std::max(0, width);
    clientHeight_ = std::max(0, height);
    EnsureMetrics();
    AddChange(ckView);
    InvalidateAll();
    UpdateScrollBars();
    Change();
}

void TCustomTintEdit::FocusIn() {
    if (focused_) return;
    focused_ = true;
    if (!store_->Empty()) MarkRowsForRepaint(0, store_->RowCount());
    InvalidateAll();
}

void TCustomTintEdit::FocusOut() {
    if (!focused_) return;
    focused_ = false;
    mouseSelecting_ = false;
    if (host_) {
        host_->DestroyCaret();
        host_->SetCapture(false);
    }
    // Repaint every row so that HideSelection takes effect.
    if (!store_->Empty()) MarkRowsForRepaint(0, store_->RowCount());
    InvalidateAll();
}

void TCustomTintEdit::PlaceCaretAt(int32_t offset, bool extend) {
    TSelectionPair pair{extend ? anchor_ : offset, offset};
    Perform(SMM_SELECTION, SMP_SET, reinterpret_cast<TLParam>(&pair));
}

void TCustomTintEdit::MouseDown(keys::TMouseButton button, keys::TShiftState shift, int32_t x, int32_t y) {
    if (!host_ || !host_->Enabled() || !host_->Visible()) return;
    host_->SetFocus();
    FocusIn();
    if (button != keys::TMouseButton::Left) return;
    if (x < 0 || x > clientWidth_) return;
    EnsureMetrics();

    // Click counting: single, double, triple, then a fourth state that starts over.
    uint32_t now = host_->TickCount();
    bool quick = now - lastClickTick_ <= host_->DoubleClickTime();
    switch (clickCount_) {
        case 1:
            clickCount_ = quick ? 2 : 1;
            break;
        case 2:
            clickCount_ = quick ? 3 : 1;
            break;
        case 3:
            clickCount_ = 4;
            break;
        default:
            clickCount_ = 1;
            break;
    }
    lastClickTick_ = now;

    int32_t left = TextLeftEdge();
    int32_t margin = settings_->LeftMargin();
    int32_t row = RowFromY(y);
    if (left > 0 && x < left - margin) {
        // The gutter: report the line, counted from 1.
        if (WordWrap() && OnGutterClick && row < store_->RowCount() && row > 0) {
            TLineNode* node = store_->RowAt(row);
            while (node && node->IsContinuation() && node->prev) {
                node = node->prev;
                --row;
            }
        }
        if (OnGutterClick) OnGutterClick(*this, row + 1);
        return;
    }
    if (x < left) {
        // The margin strip selects the whole row, its line end included.
        if (store_->Empty() || row < 0 || row >= store_->RowCount()) return;
        int32_t start = store_->RowStart(row);
        TSelectionPair pair{start, start + store_->RowAt(row)->length};
        Perform(SMM_SELECTION, SMP_SET, reinterpret_cast<TLParam>(&pair));
        lastClickRow_ = row;
        return;
    }

    if (overMarginLine_) {
        // Start dragging the right-margin or wrap-column line.
        int32_t column = ColumnAtX(x);
        marginDrag_ = true;
        marginDragIsRight_ = HasOption(smoShowRMargin) && column == settings_->RightMargin();
        marginDragColumn_ = column;
        host_->SetCapture(true);
        return;
    }

    int32_t offset = CharFromPos(x, y);
    int32_t clickedRow = RowOfOffset(offset);
    if (!(shift & keys::scShift)) {
        int32_t selStart = std::min(anchor_, caret_), selEnd = std::max(anchor_, caret_);
        if ((clickCount_ == 1 || clickCount_ == 4) && selStart != selEnd && offset >= selStart &&
            offset <= selEnd) {
            // Inside the selection: it stays until the button comes up without a move.
            pendingDrag_ = true;
            pendingDragOffset_ = offset;
            lastClickRow_ = clickedRow;
            return;
        }
        if (clickCount_ == 3 && clickedRow == lastClickRow_ && !store_->Empty()) {
            int32_t start = store_->RowStart(clickedRow);
            TSelectionPair pair{start, start + store_->RowAt(clickedRow)->length};
            Perform(SMM_SELECTION, SMP_SET, reinterpret_cast<TLParam>(&pair));
            lastClickRow_ = clickedRow;
            return;
        }
        pendingDrag_ = false;
        PlaceCaretAt(offset, false);
        mouseSelecting_ = true;
        host_->SetCapture(true);
    } else {
        // Shift+click moves the nearer end: the start when the click is before it.
        int32_t selStart = std::min(anchor_, caret_), selEnd = std::max(anchor_, caret_);
        TSelectionPair pair =
            offset < selStart ? TSelectionPair{selEnd, offset} : TSelectionPair{selStart, offset};
        Perform(SMM_SELECTION, SMP_SET, reinterpret_cast<TLParam>(&pair));
        mouseSelecting_ = true;
        host_->SetCapture(true);
    }
    lastClickRow_ = clickedRow;
}

void TCustomTintEdit::MouseMove(keys::TShiftState /*shift*/, int32_t x, int32_t y) {
    if (!host_ || !host_->Enabled() || !host_->Visible()) return;
    int32_t left = TextLeftEdge();
    if (pendingDrag_) {
        // Moving out of a click inside the selection starts a new selection from there.
        pendingDrag_ = false;
        PlaceCaretAt(pendingDragOffset_, false);
        mouseSelecting_ = true;
        host_->SetCapture(true);
    }
    if (marginDrag_) {
        if (x < 2 * cellWidth_ && leftColumn_ > 0)
            ScrollTo(leftColumn_ - 1, topRow_);
        else if (x > clientWidth_ - 2 * cellWidth_)
            ScrollTo(leftColumn_ + 1, topRow_);
        int32_t column = ColumnAtX(std::max(x, left));
        if (column != marginDragColumn_ && column >= 1) {
            marginDragColumn_ = column;
            fullRepaint_ = true;
            Invalidate();
        }
        return;
    }
    if (mouseSelecting_) {
        // Outside the window the view follows the mouse by one step per move.
        int32_t row = topRow_, column = leftColumn_;
        if (y < 0 && topRow_ > 0)
            --row;
        else if (y > clientHeight_)
            ++row;
        if (x < left - settings_->LeftMargin() && leftColumn_ > 0)
            --column;
        else if (x > clientWidth_)
            ++column;
        if (row != topRow_ || column != leftColumn_) ScrollTo(column, row);
        int32_t cx = std::max(x, left);
        // Below the window the caret goes to the last whole row, so that the view moves by the
        // one step above and not once more to bring a half-hidden row into view.
        int32_t cy = std::clamp(y, 0, std::max(0, std::max(1, visibleRows_) * rowHeight_ - 1));
        PlaceCaretAt(CharFromPos(cx, cy), true);
    }
    overMarginLine_ = !mouseSelecting_ && x >= left && OverMarginLine(x, y);
    // Only cursors the control sets itself are replaced, never one the application chose.
    TCursorShape current = host_->Cursor();
    bool ours = current == TCursorShape::Default || current == TCursorShape::Arrow ||
                current == TCursorShape::IBeam || current == TCursorShape::HSplit ||
                current == TCursorShape::VSplit;
    if (ours)
        host_->SetCursor(x < left          ? TCursorShape::Default
                         : overMarginLine_ ? TCursorShape::HSplit
                                           : TCursorShape::IBeam);
}

void TCustomTintEdit::MouseUp(keys::TMouseButton button, keys::TShiftState /*shift*/, int32_t /*x*/,
                              int32_t /*y*/) {
    if (button != keys::TMouseButton::Left) return;
    if (pendingDrag_) {
        pendingDrag_ = false;
        PlaceCaretAt(pendingDragOffset_, false);
    }
    mouseSelecting_ = false;
    if (host_) host_->SetCapture(false);
    if (marginDrag_) {
        marginDrag_ = false;
        if (marginDragIsRight_)
            SetRightMargin(marginDragColumn_);
        else
            SetWrapAtColumn(marginDragColumn_);
        InvalidateAll();
    }
}

int32_t TCustomTintEdit::ColumnAtX(int32_t x) const {
    int32_t rel = x - TextLeftEdge();
    return leftColumn_ + (rel < 0 ? 0 : (rel + cellWidth_ / 2) / cellWidth_);
}

bool TCustomTintEdit::OverMarginLine(int32_t x, int32_t y) {
    int32_t column = ColumnAtX(x);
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
    if (x < TextLeftEdge() || !HasOption(smoWordSelect) || clickCount_ == 3 || clickCount_ == 4) return;
    SelectWordAtCaret();
    mouseSelecting_ = false;
    pendingDrag_ = false;
    host_->SetCapture(false);
}

bool TCustomTintEdit::CharStartsWord(uint8_t c) const {
    if (fn_CharStartsWord) return fn_CharStartsWord(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool TCustomTintEdit::CharIsInWord(uint8_t c) const {
    if (fn_CharIsInWord) return fn_CharIsInWord(c);
    return CharStartsWord(c) || (c >= '0' && c <= '9') || c == '\'' || c == '-';
}

void TCustomTintEdit::SelectWordAtCaret() {
    if (store_->Empty()) return;
    TRowPos pos = store_->FindRow(caret_);
    if (!pos.row) return;
    TRowText row = RowTextOf(pos.row);
    int32_t end = row.EndsInCR() ? row.length - 1 : row.length;
    int32_t at = std::min(caret_ - pos.start, end);
    auto inWord = [&](int32_t i) { return i >= 0 && i < end && CharIsInWord(row.chars[i]); };
    auto runStart = [&](int32_t i) {
        while (i > 0 && inWord(PrevCharIndex(row, i))) i = PrevCharIndex(row, i);
        return i;
    };
    auto runEnd = [&](int32_t i) {
        while (inWord(i)) i = NextCharIndex(row, i);
        return i;
    };
    int32_t wordStart = -1, wordEnd = -1;
    if (inWord(at) && !inWord(at - 1)) {
        wordStart = at;
        wordEnd = runEnd(at);
    } else {
        // Left on the row for a word character; the run around it is the word.
        int32_t i = at;
        while (i > 0 && !inWord(PrevCharIndex(row, i))) i = PrevCharIndex(row, i);
        if (i > 0) {
            int32_t inside = PrevCharIndex(row, i);
            wordStart = runStart(inside);
            wordEnd = runEnd(inside);
        } else {
            // None to the left: the first word to the right, else the row's start.
            i = at;
            while (i < end && !inWord(i)) i = NextCharIndex(row, i);
            if (i < end) {
                wordStart = i;
                wordEnd = runEnd(i);
            }
        }
    }
    TSelectionPair pair{pos.start, pos.start};
    if (wordStart >= 0) pair = TSelectionPair{pos.start + wordStart, pos.start + wordEnd};
    Perform(SMM_SELECTION, SMP_SET, reinterpret_cast<TLParam>(&pair));
}

void TCustomTintEdit::MouseLeave() {}

bool TCustomTintEdit::KeyDown(uint16_t key, keys::TShiftState shift) {
    if (OnKeyDown) OnKeyDown(*this, key, shift);
    return false;
}

void TCustomTintEdit::KeyPress(uint8_t ch) {
    if (!host_ || !host_->Enabled()) return;
    if (OnKeyPress) OnKeyPress(*this, ch);
}

void TCustomTintEdit::KeyUp(uint16_t /*key*/, keys::TShiftState /*shift*/) {}

uint32_t TCustomTintEdit::DlgCode() {
    uint32_t code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (wantTab_) code |= DLGC_WANTTAB;
    return code;
}

void TCustomTintEdit::Timer(int32_t /*id*/) {}

TDropEffect TCustomTintEdit::DragOver(const std::string& /*text*/, keys::TShiftState /*shift*/, int32_t /*x*/,
                                      int32_t /*y*/) {
    return TDropEffect::None;
}

void TCustomTintEdit::DragLeave() {}

TDropEffect TCustomTintEdit::Drop(const std::string& /*text*/, keys::TShiftState /*shift*/, int32_t /*x*/,
                                  int32_t /*y*/) {
    return TDropEffect::None;
}

void TCustomTintEdit::FilesDropped(const std::vector<std::string>& /*paths*/, int32_t /*x*/, int32_t /*y*/) {}

}  // namespace tintora
