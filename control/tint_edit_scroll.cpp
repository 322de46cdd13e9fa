// Scrolling of the editor control: the scroll bars with their 16-bit scale, scroll requests,
// scrolling to a row and column, and keeping the caret in view.
#include <algorithm>

#include "control/tint_edit.h"
#include "parser/settings.h"

namespace tintora {

namespace {
// Scroll-bar positions are 16-bit on the platform the stored data comes from; longer texts
// are scaled so that their row numbers fit.
constexpr int32_t kScrollRange = 32000;
constexpr int32_t kHorizontalStep = 8;
}  // namespace

int32_t TCustomTintEdit::VerticalScale() const { return store_->RowCount() / kScrollRange + 1; }

int32_t TCustomTintEdit::WidestColumns() const { return std::max<int32_t>(0, store_->LongestRow()); }

void TCustomTintEdit::UpdateScrollBars() {
    if (!host_ || updateLock_ || !redraw_ || loading_) return;
    bool horizontal = scrollBars_ == TScrollBars::Horizontal || scrollBars_ == TScrollBars::Both;
    bool vertical = scrollBars_ == TScrollBars::Vertical || scrollBars_ == TScrollBars::Both;
    if (vertical) {
        int32_t scale = VerticalScale();
        TScrollInfo v;
        v.Max = store_->RowCount() / scale;
        v.Pos = topRow_ / scale;
        // The page lets the host hide a bar whose text fits and size its thumb.
        v.Page = std::max(1, visibleRows_ / scale);
        host_->SetScrollInfo(TScrollBarKind::Vertical, v);
    }
    if (horizontal) {
        TScrollInfo h;
        h.Max = WordWrap() ? 0 : WidestColumns();
        h.Pos = leftColumn_;
        h.Page = std::max(1, visibleColumns_);
        host_->SetScrollInfo(TScrollBarKind::Horizontal, h);
    }
}

void TCustomTintEdit::ScrollTo(int32_t column, int32_t row) {
    int32_t lastRow = std::max(0, store_->RowCount() - 1);
    row = std::clamp(row, 0, lastRow);
    column = std::clamp(column, 0, WidestColumns());
    if (row == topRow_ && column == leftColumn_) return;
    topRow_ = row;
    leftColumn_ = column;
    if (!store_->Empty()) store_->SetCachedRow(store_->RowAt(topRow_), topRow_, store_->RowStart(topRow_));
    AddChange(ckView);
    fullRepaint_ = true;
    UpdateScrollBars();
    Invalidate();
    Change();
}

void TCustomTintEdit::SetTopRow(int32_t row) { Perform(SMM_TOPROW, SMP_SET, row); }

void TCustomTintEdit::SetLeftColumn(int32_t column) { Perform(SMM_LEFTCOLUMN, SMP_SET, column); }

void TCustomTintEdit::DoScroll(TScrollBarKind bar, int32_t code, int32_t pos) {
    EnsureMetrics();
    if (bar == TScrollBarKind::Horizontal) {
        int32_t page = cellWidth_ > 0 ? clientWidth_ / cellWidth_ : 1;
        int32_t column = leftColumn_;
        switch (code) {
            case SB_LINEUP:
                --column;
                break;
            case SB_LINEDOWN:
                ++column;
                break;
            case SB_PAGEUP:
                column -= page;
                break;
            case SB_PAGEDOWN:
                column += page;
                break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION:
                column = pos;
                break;
            case SB_TOP:
                column = 0;
                break;
            case SB_BOTTOM:
                column = WidestColumns();
                break;
            default:
                return;
        }
        ScrollTo(std::max(0, column), topRow_);
    } else {
        int32_t page = rowHeight_ > 0 ? clientHeight_ / rowHeight_ : 1;
        int32_t row = topRow_;
        switch (code) {
            case SB_LINEUP:
                --row;
                break;
            case SB_LINEDOWN:
                ++row;
                break;
            case SB_PAGEUP:
                row -= page;
                break;
            case SB_PAGEDOWN:
                row += page;
                break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION:
                row = pos * VerticalScale();
                break;
            case SB_TOP:
                row = 0;
                break;
            case SB_BOTTOM:
                row = store_->RowCount() - 1;
                break;
            default:
                return;
        }
        ScrollTo(leftColumn_, std::max(0, row));
    }
}

void TCustomTintEdit::Scroll(TScrollBarKind bar, TScrollCode code, int32_t pos) {
    uint32_t wParam = MakeLong(static_cast<uint32_t>(code), static_cast<uint32_t>(pos));
    Perform(bar == TScrollBarKind::Horizontal ? WM_HSCROLL : WM_VSCROLL, wParam, 0);
}

bool TCustomTintEdit::MouseWheel(int32_t delta, keys::TShiftState /*shift*/, int32_t /*x*/, int32_t /*y*/) {
    // Negated after the division: the lowest delta has no positive counterpart.
    int32_t rows = -(delta / 120) * 3;
    if (rows == 0) return false;
    ScrollTo(leftColumn_, topRow_ + rows);
    return true;
}

void TCustomTintEdit::ScrollCaretIntoView() {
    if (clientWidth_ <= 0 || clientHeight_ <= 0) return;
    EnsureMetrics();
    int32_t oldTop = topRow_, oldLeft = leftColumn_;
    int32_t row = RowOfOffset(caret_);
    if (row < topRow_) topRow_ = row;
    if (clientHeight_ / rowHeight_ > 1)
        while ((row - topRow_ + 1) * rowHeight_ > clientHeight_) ++topRow_;
    int32_t column = ColumnOfOffset(caret_);
    while (column < leftColumn_ && leftColumn_ > 0) leftColumn_ = std::max(0, leftColumn_ - kHorizontalStep);
    if (visibleColumns_ > 0)
        while (column >= leftColumn_ + visibleColumns_) leftColumn_ += kHorizontalStep;
    // Wrapped text fits the window: a caret that fits at column 0 brings the view back there.
    if (WordWrap() && column < visibleColumns_) leftColumn_ = 0;
    if (topRow_ != oldTop || leftColumn_ != oldLeft) {
        if (!store_->Empty())
            store_->SetCachedRow(store_->RowAt(topRow_), topRow_, store_->RowStart(topRow_));
        fullRepaint_ = true;
        AddChange(ckView);
        UpdateScrollBars();
        Invalidate();
    }
}

}  // namespace tintora
