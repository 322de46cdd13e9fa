// The scroller: limits of the view, scroll-bar requests and state, following the caret.
#include "control/scroller.h"

#include <algorithm>

namespace tintora {

namespace {
constexpr int32_t kScrollRange = 32000;
// The view moves sideways by this many columns when the caret leaves it.
constexpr int32_t kHorizontalStep = 8;

// The new value of one axis for a request; false when the code asks nothing of it.
bool Step(int32_t code, int32_t current, int32_t page, int32_t thumb, int32_t last, int32_t& out) {
    switch (code) {
        case SB_LINEUP: out = current - 1; return true;
        case SB_LINEDOWN: out = current + 1; return true;
        case SB_PAGEUP: out = current - page; return true;
        case SB_PAGEDOWN: out = current + page; return true;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: out = thumb; return true;
        case SB_TOP: out = 0; return true;
        case SB_BOTTOM: out = last; return true;
        default: return false;
    }
}
}  // namespace

bool TScroller::ScrollTo(int32_t column, int32_t row, const TScrollExtent& extent) {
    row = std::clamp(row, 0, std::max(0, extent.rows - 1));
    column = std::clamp(column, 0, std::max(0, extent.widest));
    if (row == topRow_ && column == leftColumn_) return false;
    topRow_ = row;
    leftColumn_ = column;
    return true;
}

void TScroller::ClampTopRow(int32_t rows) {
    if (rows <= 0) {
        Reset();
    } else if (topRow_ >= rows) {
        topRow_ = rows - 1;
    }
}

bool TScroller::Target(TScrollBarKind bar, int32_t code, int32_t pos, const TScrollExtent& extent,
                       int32_t& column, int32_t& row) const {
    column = leftColumn_;
    row = topRow_;
    if (bar == TScrollBarKind::Horizontal) {
        if (!Step(code, leftColumn_, extent.pageColumns, pos, std::max(0, extent.widest), column)) return false;
        column = std::max(0, column);
        return true;
    }
    int32_t thumb = pos * VerticalScale(extent.rows);
    if (!Step(code, topRow_, extent.pageRows, thumb, extent.rows - 1, row)) return false;
    row = std::max(0, row);
    return true;
}

bool TScroller::Follow(int32_t row, int32_t column, int32_t clientHeight, int32_t rowHeight,
                       const TScrollExtent& extent) {
    int32_t oldTop = topRow_, oldLeft = leftColumn_;
    if (row < topRow_) topRow_ = row;
    if (rowHeight > 0 && clientHeight / rowHeight > 1)
        topRow_ = std::max(topRow_, row + 1 - clientHeight / rowHeight);
    while (column < leftColumn_ && leftColumn_ > 0) leftColumn_ = std::max(0, leftColumn_ - kHorizontalStep);
    if (extent.visibleColumns > 0 && column >= leftColumn_ + extent.visibleColumns) {
        // Whole steps, as many as it takes to bring the column in.
        int32_t steps = (column - leftColumn_ - extent.visibleColumns) / kHorizontalStep + 1;
        leftColumn_ += steps * kHorizontalStep;
    }
    // Wrapped text fits the window: a caret that fits at column 0 brings the view back there.
    if (extent.wordWrap && column < extent.visibleColumns) leftColumn_ = 0;
    return topRow_ != oldTop || leftColumn_ != oldLeft;
}

int32_t TScroller::VerticalScale(int32_t rows) { return rows / kScrollRange + 1; }

TScrollInfo TScroller::VerticalInfo(const TScrollExtent& extent) const {
    int32_t scale = VerticalScale(extent.rows);
    TScrollInfo v;
    v.Max = extent.rows / scale;
    v.Pos = topRow_ / scale;
    // The page lets the host hide a bar whose text fits and size its thumb.
    v.Page = std::max(1, extent.visibleRows / scale);
    return v;
}

TScrollInfo TScroller::HorizontalInfo(const TScrollExtent& extent) const {
    TScrollInfo h;
    h.Max = extent.wordWrap ? 0 : extent.widest;
    h.Pos = leftColumn_;
    h.Page = std::max(1, extent.visibleColumns);
    return h;
}

int32_t TScroller::WheelRows(int32_t delta) {
    // Negated after the division: the lowest delta has no positive counterpart.
    return -(delta / 120) * 3;
}

}  // namespace tintora
