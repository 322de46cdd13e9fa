// The control's geometry: keeping the view metrics measured for the current font and window,
// and the steps between text offsets and client pixels built on them.
#include <algorithm>
#include <string>

#include "control/tint_edit.h"
#include "parser/settings.h"

namespace tintora {

void TCustomTintEdit::MeasureOn(TSurface& surface) {
    metrics_.SetTextLeft(TextLeftEdge());
    metrics_.Measure(surface, Font());
}

void TCustomTintEdit::EnsureMetrics() {
    metrics_.SetTextLeft(TextLeftEdge());
    if (!metrics_.Valid() && host_) MeasureOn(host_->MeasureSurface());
}

int32_t TCustomTintEdit::RowFromY(int32_t y) const { return metrics_.RowFromY(y, scroller_.TopRow()); }

TPoint TCustomTintEdit::PosFromChar(int32_t offset) {
    EnsureMetrics();
    const int32_t topRow = scroller_.TopRow(), leftColumn = scroller_.LeftColumn();
    TPoint p{-1, -1};
    int32_t row = RowOfOffset(offset);
    if (row >= topRow && row <= topRow + metrics_.VisibleRows()) p.Y = metrics_.RowToY(row, topRow);
    int32_t column = ColumnOfOffset(offset);
    p.X = column < leftColumn ? -1 : metrics_.ColumnToX(column, leftColumn);
    // UTF-8 rows stand on the cell grid (as the renderer draws them) whatever the font.
    const bool measured = !metrics_.FixedPitch() && encoding_ != TTextEncoding::Utf8;
    if (measured && column >= leftColumn && !store_->Empty()) {
        // Proportional fonts: measure the row's display text up to the column.
        TRowPos pos = store_->FindRow(offset);
        TDisplayRow d;
        d.Expand(RowTextOf(*store_, pos.row, encoding_), TabStops());
        std::string part = d.Text().substr(static_cast<size_t>(leftColumn),
                                           static_cast<size_t>(std::max(0, column - leftColumn)));
        if (host_) {
            TSurface& s = host_->MeasureSurface();
            s.SetFont(Font());
            p.X = TextLeftEdge() + s.TextExtent(part).Width;
        }
    }
    return p;
}

int32_t TCustomTintEdit::CharFromPos(int32_t x, int32_t y) {
    EnsureMetrics();
    if (store_->Empty()) return 0;
    int32_t row = RowFromY(y);
    if (row < 0) return 0;
    if (row >= store_->RowCount()) return store_->CharCount();
    // The column whose left half holds x; the right half gives the next column.
    const int32_t leftColumn = scroller_.LeftColumn();
    int32_t column = metrics_.XToColumn(x, leftColumn);
    if (!metrics_.FixedPitch() && encoding_ != TTextEncoding::Utf8 && host_) {
        const int32_t rel = x - TextLeftEdge();
        TDisplayRow d;
        d.Expand(RowTextOf(*store_, store_->RowAt(row), encoding_), TabStops());
        TSurface& s = host_->MeasureSurface();
        s.SetFont(Font());
        int32_t px = 0;
        column = leftColumn;
        for (int32_t c = leftColumn; c < d.Length(); ++c) {
            int32_t w = s.TextExtent(std::string_view(&d.Text()[static_cast<size_t>(c)], 1)).Width;
            if (rel < px + w / 2) break;
            px += w;
            column = c + 1;
        }
    }
    return OffsetOfColumn(row, column);
}

}  // namespace tintora
