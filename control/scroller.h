// The scroller of the control: the top row and left column, their limits, the scroll-bar
// requests, following the caret, and the scroll-bar state with its 16-bit scale.
#pragma once

#include <cstdint>

#include "platform/host_window.h"

namespace tintora {

// What the scroller needs to know of the text and the view.
struct TScrollExtent {
    int32_t rows = 0;            // rows of the text
    int32_t widest = 0;          // columns of the longest row
    int32_t visibleRows = 0;     // whole rows in the window
    int32_t visibleColumns = 0;  // whole columns in the window
    int32_t pageRows = 1;        // a page request moves this many
    int32_t pageColumns = 1;
    bool wordWrap = false;  // the text fits the window: no horizontal range
};

class TScroller {
public:
    int32_t TopRow() const { return topRow_; }
    int32_t LeftColumn() const { return leftColumn_; }

    // Moves the view, clamped to the text; true when it moved.
    bool ScrollTo(int32_t column, int32_t row, const TScrollExtent& extent);
    // Sets both without clamping (a new text, or rows that went away).
    void Reset(int32_t column = 0, int32_t row = 0) {
        leftColumn_ = column;
        topRow_ = row;
    }
    // Keeps the top row on the text after rows were removed.
    void ClampTopRow(int32_t rows);

    // Where a scroll-bar request leads, as (column, row); false for a code that asks nothing.
    bool Target(TScrollBarKind bar, int32_t code, int32_t pos, const TScrollExtent& extent, int32_t& column,
                int32_t& row) const;
    // Brings (row, column) into the window; true when the view moved. The view moves down to
    // show the row whole only where the window holds more than one row.
    bool Follow(int32_t row, int32_t column, int32_t clientHeight, int32_t rowHeight, const TScrollExtent& extent);

    // Scroll positions are 16-bit where the stored data comes from; longer texts are scaled so
    // that their row numbers fit.
    static int32_t VerticalScale(int32_t rows);
    TScrollInfo VerticalInfo(const TScrollExtent& extent) const;
    TScrollInfo HorizontalInfo(const TScrollExtent& extent) const;

    // Rows a wheel turn scrolls: three per notch of 120, down for a turn towards the user.
    static int32_t WheelRows(int32_t delta);

private:
    int32_t topRow_ = 0;
    int32_t leftColumn_ = 0;
};

}  // namespace tintora
