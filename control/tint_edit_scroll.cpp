// The control's scrolling: scroll requests and the caret carried out by the scroller, and the
// host's scroll bars kept in step with it.
#include <algorithm>

#include "control/tint_edit.h"
#include "parser/settings.h"

namespace tintora {

// The longest row's length is clamped at zero, so the horizontal extent is never negative.
int32_t TCustomTintEdit::WidestColumns() const { return std::max<int32_t>(0, store_->LongestRow()); }

// Collects the store's and the metrics' current sizes into one value that the scroller's methods
// take. It is rebuilt on every call, so it always reflects the present text and client size.
TScrollExtent TCustomTintEdit::ScrollExtent() const {
    TScrollExtent e;
    e.rows = store_->RowCount();
    e.widest = WidestColumns();
    e.visibleRows = metrics_.VisibleRows();
    e.visibleColumns = metrics_.VisibleColumns();
    // A page is the number of whole rows that fit the client height. For example, 100 pixels at 16
    // per row gives 6. A zero row height falls back to 1 instead of dividing by zero.
    e.pageRows = metrics_.RowHeight() > 0 ? metrics_.ClientHeight() / metrics_.RowHeight() : 1;
    e.pageColumns = metrics_.CellWidth() > 0 ? metrics_.ClientWidth() / metrics_.CellWidth() : 1;
    e.wordWrap = settings_->WordWrap();
    return e;
}

void TCustomTintEdit::UpdateScrollBars() {
    // Without a host, under an update lock, with redrawing off or while loading, the bars are left
    // untouched.
    if (!host_ || updateLock_ || !redraw_ || loading_) return;
    const TScrollExtent extent = ScrollExtent();
    // A bar is only sent to the host when scrollBars_ includes it; Both sets the vertical and then
    // the horizontal one.
    if (scrollBars_ == TScrollBars::Vertical || scrollBars_ == TScrollBars::Both)
        host_->SetScrollInfo(TScrollBarKind::Vertical, scroller_.VerticalInfo(extent));
    if (scrollBars_ == TScrollBars::Horizontal || scrollBars_ == TScrollBars::Both)
        host_->SetScrollInfo(TScrollBarKind::Horizontal, scroller_.HorizontalInfo(extent));
}

// Runs after the scroller has changed the view. It hands the store the top row with its index and
// start offset, then marks the view changed, repaints fully and updates the bars.
void TCustomTintEdit::ViewMoved(bool notify) {
    const int32_t topRow = scroller_.TopRow();
    // This step is skipped when the store has no text.
    if (!store_->Empty()) store_->SetCachedRow(store_->RowAt(topRow), topRow, store_->RowStart(topRow));
    AddChange(ckView);
    fullRepaint_ = true;
    UpdateScrollBars();
    Invalidate();
    // User scrolls pass true and raise Change; ScrollCaretIntoView passes false.
    if (notify) Change();
}

void TCustomTintEdit::ScrollTo(int32_t column, int32_t row) {
    // Repaints only when the scroller reports that it actually moved.
    if (scroller_.ScrollTo(column, row, ScrollExtent())) ViewMoved(true);
}

// Goes through the SMM_TOPROW message rather than calling the scroller, so it takes the same path
// as an outside caller. SetLeftColumn does the same with SMM_LEFTCOLUMN.
void TCustomTintEdit::SetTopRow(int32_t row) { Perform(SMM_TOPROW, SMP_SET, row); }

void TCustomTintEdit::SetLeftColumn(int32_t column) { Perform(SMM_LEFTCOLUMN, SMP_SET, column); }

void TCustomTintEdit::DoScroll(TScrollBarKind bar, int32_t code, int32_t pos) {
    EnsureMetrics();
    int32_t column = 0, row = 0;
    // The scroller turns the bar's code and thumb position into a target column and row. A false
    // result means there is nowhere to go.
    if (scroller_.Target(bar, code, pos, ScrollExtent(), column, row)) ScrollTo(column, row);
}

void TCustomTintEdit::Scroll(TScrollBarKind bar, TScrollCode code, int32_t pos) {
    // The code goes in the low word and the position in the high word, the layout WM_HSCROLL and
    // WM_VSCROLL carry.
    uint32_t wParam = MakeLong(static_cast<uint32_t>(code), static_cast<uint32_t>(pos));
    Perform(bar == TScrollBarKind::Horizontal ? WM_HSCROLL : WM_VSCROLL, wParam, 0);
}

bool TCustomTintEdit::MouseWheel(int32_t delta, keys::TShiftState /*shift*/, int32_t /*x*/, int32_t /*y*/) {
    const int32_t rows = TScroller::WheelRows(delta);
    // A delta too small to make a whole row reports the wheel as unhandled.
    if (rows == 0) return false;
    // The wheel changes only the row and keeps the current left column.
    ScrollTo(scroller_.LeftColumn(), scroller_.TopRow() + rows);
    return true;
}

void TCustomTintEdit::ScrollCaretIntoView() {
    // A client area without size has nothing to scroll into view, so metrics are not even ensured.
    if (metrics_.ClientWidth() <= 0 || metrics_.ClientHeight() <= 0) return;
    EnsureMetrics();
    const int32_t caret = sel_.Caret();
    // A caret past the row's end has no offset of its own for its column, so the selection's
    // virtual column is used.
    const int32_t column = sel_.PastEnd() ? sel_.VirtualColumn() : ColumnOfOffset(caret);
    if (scroller_.Follow(RowOfOffset(caret), column, metrics_.ClientHeight(), metrics_.RowHeight(),
                         ScrollExtent()))
        ViewMoved(false);
}

}  // namespace tintora
