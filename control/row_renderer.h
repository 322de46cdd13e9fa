// The row renderer: draws the rows of a text store onto any surface -- the screen's back
// buffer, a printer page, an off-screen image -- with tabs expanded, style runs, the selection,
// the gutter with marks and line numbers, the margin strip and the margin and wrap lines. It
// needs no control and no window: everything it draws from is handed to it.
#pragma once

#include <cstdint>

#include "control/display_columns.h"
#include "control/view_metrics.h"
#include "platform/font.h"
#include "platform/graphics_types.h"
#include "platform/surface.h"

namespace tintora {

class TSM_Settings;
class TTextStore;
struct TLineNode;

// The screen draws the rows marked for repainting and clears their marks; a printer page draws
// every row it is given and leaves the marks alone.
enum class TRenderMode : uint8_t { Screen, Printer };

// What the renderer draws from, besides the store and the settings block.
struct TRenderView {
    int32_t topRow = 0;
    int32_t leftColumn = 0;
    bool selectionShown = false;
    int32_t selStart = 0, selEnd = 0;
    bool enabled = true;  // a disabled control draws on grey
    // A line being dragged is drawn where the mouse has it; -1 keeps the settings' column.
    int32_t rightMarginColumn = -1;
    int32_t wrapColumn = -1;
};

// The characters of a stored row as the column helpers see them.
TRowText RowTextOf(const TLineNode* row);
// The tab stops and the base font (no style) of a settings block.
TTabStops TabStopsOf(const TSM_Settings& settings);
TLogFont BaseFontOf(const TSM_Settings& settings);
// Where the text starts: the gutter (when shown) and the margin strip.
int32_t TextLeftOf(const TSM_Settings& settings);

class TRowRenderer {
public:
    // Draws the rows from view.topRow down over `area`, one row height at a time; past the
    // last row the background fills the rest.
    void Render(TSurface& surface, const TRect& area, TRenderMode mode, TTextStore& store,
                const TSM_Settings& settings, const TViewMetrics& metrics, const TRenderView& view);

    // The two lines framing the caret's row.
    static void FocusLine(TSurface& surface, int32_t y, int32_t left, int32_t right, int32_t rowHeight,
                          TColor colour);

private:
    struct TPass;
    void Row(const TPass& pass, TLineNode* row, int32_t rowStart, int32_t y);
    void Run(const TPass& pass, TLineNode* row, int32_t& x, int32_t& col, int32_t end, bool selected);
    void RowEnd(const TPass& pass, TLineNode* row, int32_t x, int32_t y, bool selPastEnd);
    void Gutter(const TPass& pass, TLineNode* row, int32_t y, int32_t lineNo, bool startsLine);
    void MarginLines(const TPass& pass, int32_t y);

    TDisplayRow display_;
    int32_t rowY_ = 0;
    int32_t selColA_ = 0, selColB_ = 0;
};

}  // namespace tintora
