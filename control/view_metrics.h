// The view metrics of the control: the character cell, the row height, the per-character
// advance, the text's left edge, the visible rows and columns, and the steps between display
// columns and pixels. Measured on whatever surface the text is drawn on, so that the screen and
// a printer page each get their own.
#pragma once

#include <cstdint>

#include "platform/font.h"
#include "platform/surface.h"

namespace tintora {

class TViewMetrics {
public:
    // Measures the font on the surface: the cell from the bold italic face (the widest a style
    // can make it), the advance from "W" when the font is fixed pitch.
    void Measure(TSurface& surface, const TLogFont& font);
    bool Valid() const { return valid_; }
    // Asks for a new measurement before the next use (font or settings changed).
    void Invalidate() { valid_ = false; }

    // The client area and where the text starts in it; the visible rows and columns follow.
    void SetClient(int32_t width, int32_t height);
    void SetTextLeft(int32_t left);

    int32_t CellWidth() const { return cellWidth_; }
    int32_t CellHeight() const { return cellHeight_; }
    int32_t RowHeight() const { return rowHeight_; }
    int32_t Advance() const { return advance_; }
    bool FixedPitch() const { return fixedPitch_; }
    int32_t TextLeft() const { return textLeft_; }
    int32_t ClientWidth() const { return clientWidth_; }
    int32_t ClientHeight() const { return clientHeight_; }
    int32_t VisibleColumns() const { return visibleColumns_; }
    int32_t VisibleRows() const { return visibleRows_; }

    // The x of a display column with `leftColumn` scrolled to the text's left edge.
    int32_t ColumnToX(int32_t column, int32_t leftColumn) const;
    // The column boundary nearest to x (the left half of a cell gives its column).
    int32_t XToColumn(int32_t x, int32_t leftColumn) const;
    // The row under a client y with `topRow` at the top (negative y counts rows above it).
    int32_t RowFromY(int32_t y, int32_t topRow) const;
    // The y of a row's top, relative to `topRow`.
    int32_t RowToY(int32_t row, int32_t topRow) const { return (row - topRow) * rowHeight_; }

private:
    void Fit();

    int32_t cellWidth_ = 7;
    int32_t cellHeight_ = 17;
    int32_t leading_ = 1;
    int32_t rowHeight_ = 18;
    int32_t advance_ = 7;
    bool fixedPitch_ = true;
    bool valid_ = false;
    int32_t textLeft_ = 0;
    int32_t clientWidth_ = 0;
    int32_t clientHeight_ = 0;
    int32_t visibleColumns_ = 80;
    int32_t visibleRows_ = 40;
};

}  // namespace tintora
