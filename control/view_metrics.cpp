// The view metrics: measuring a font on a surface and the steps between columns and pixels.
#include "control/view_metrics.h"

#include <algorithm>

namespace tintora {

void TViewMetrics::Measure(TSurface& surface, const TLogFont& logFont) {
    TLogFont font = logFont;
    font.Style = fsBold | fsItalic;
    surface.SetFont(font);
    TTextMetrics tm = surface.TextMetrics();
    cellWidth_ = tm.AveCharWidth > 0 ? tm.AveCharWidth : 7;
    cellHeight_ = tm.Height > 0 ? tm.Height : 17;
    leading_ = tm.ExternalLeading + 1;
    rowHeight_ = cellHeight_ + leading_;
    // Fixed pitch when "i" and "W" are equally wide; such fonts are counted, not measured.
    fixedPitch_ = surface.TextExtent("i").Width == surface.TextExtent("W").Width;
    if (fixedPitch_) {
        font.Style = 0;
        surface.SetFont(font);
        TTextMetrics normal = surface.TextMetrics();
        if (normal.AveCharWidth > 0) cellWidth_ = normal.AveCharWidth;
        int32_t w = surface.TextExtent("W").Width;
        advance_ = w > 0 ? w : cellWidth_;
    } else {
        advance_ = cellWidth_;
    }
    valid_ = true;
    Fit();
}

void TViewMetrics::SetClient(int32_t width, int32_t height) {
    clientWidth_ = std::max(0, width);
    clientHeight_ = std::max(0, height);
    Fit();
}

void TViewMetrics::SetTextLeft(int32_t left) {
    textLeft_ = left;
    Fit();
}

void TViewMetrics::Fit() {
    if (clientWidth_ > 0 && clientHeight_ > 0) {
        visibleColumns_ = std::max(0, (clientWidth_ - textLeft_) / cellWidth_);
        visibleRows_ = clientHeight_ / rowHeight_;
    } else if (valid_) {
        // No window yet: a classic terminal's worth, so that scrolling has something to go by.
        visibleColumns_ = 80;
        visibleRows_ = 40;
    }
}

// Columns step by the advance, the very step the row renderer hands the surface for each
// character, so that the caret, the mouse and the drawn glyphs cannot part company.
int32_t TViewMetrics::ColumnToX(int32_t column, int32_t leftColumn) const {
    return textLeft_ + (column - leftColumn) * advance_;
}

int32_t TViewMetrics::XToColumn(int32_t x, int32_t leftColumn) const {
    int32_t rel = x - textLeft_;
    return leftColumn + (rel < 0 ? 0 : (rel + advance_ / 2) / advance_);
}

int32_t TViewMetrics::RowFromY(int32_t y, int32_t topRow) const {
    if (y < 0) return topRow - 1 - (-y - 1) / rowHeight_;
    return topRow + y / rowHeight_;
}

}  // namespace tintora
