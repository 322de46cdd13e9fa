// The row renderer: draws the rows of a text store onto any surface -- the screen's back
// buffer, a printer page, an off-screen image -- with tabs expanded, style runs, the selection,
// the gutter with marks and line numbers, the margin strip and the margin and wrap lines. It
// needs no control and no window: everything it draws from is handed to it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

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

// The glyph and colours of a row that carries a breakpoint or the code-break marker.
struct TBreakpointLook {
    int glyph = 0;  // 11 enabled breakpoint, 12 disabled one or the code-break row
    TColor fore = clWhite;
    TColor back = clRed;
};
TBreakpointLook EnabledBreakpointLook();
TBreakpointLook DisabledBreakpointLook();
TBreakpointLook CodeBreakLook();

// A line mark: the characters [start, end) of the text, a kind and a value for its owner.
struct TLineMarkSpan {
    int32_t start = 0;
    int32_t end = 0;
    uint8_t kind = 0;
    int32_t owner = 0;
};

// What OnDrawLine receives for a row before it is drawn; setting handled draws nothing more.
struct TLineDrawData {
    TSurface* surface = nullptr;
    TRect rect;
    int32_t offset = 0;
    int32_t leftColumn = 0;
    int32_t displayLength = 0;
    bool handled = false;
};

// What painting asks of the rows beyond their text: breakpoints, line marks and the owner's
// drawing hooks. The control answers from its lists and events.
class TRowDecorations {
public:
    virtual ~TRowDecorations() = default;
    // The look of a row starting at rowStart: the code-break marker first, then a breakpoint.
    virtual bool BreakpointAt(int32_t rowStart, TBreakpointLook& look) = 0;
    // The marks overlapping [start, end), sorted by start.
    virtual void MarksIn(int32_t start, int32_t end, std::vector<TLineMarkSpan>& marks) = 0;
    // Draws a mark itself (OnDrawMark); false leaves it to the default zigzag.
    virtual bool DrawMark(TSurface& surface, const TRect& rect, const TLineMarkSpan& mark) = 0;
    // OnDrawLine; true when the handler drew the row.
    virtual bool DrawLine(TLineDrawData& data) = 0;
};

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
    bool monoPrint = false;       // a printer page in black on white
    bool readOnlyColors = false;  // a read-only control with its grey colouring switched on
    TRowDecorations* decorations = nullptr;
    // How the bytes are read as characters.
    TTextEncoding encoding = TTextEncoding::Windows1252;
    // Turns the system colour values into real ones (for the inverted glyph colours).
    TColor (*resolve)(TColor, const void*) = nullptr;
    const void* resolveContext = nullptr;
};

// The characters of a stored row as the column helpers see them.
TRowText RowTextOf(const TTextStore& store, const TLineNode* row,
                   TTextEncoding encoding = TTextEncoding::Windows1252);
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

    // One print row: the display columns [from, to) of a stored row, drawn from box.Left at
    // box.Top and clipped at box.Right. endsLine picks the glyph smoShowAllChars prints after
    // it (line end, else wrapped row); transparent draws the text without its background.
    void RenderPrintRow(TSurface& surface, const TTextStore& store, const TSM_Settings& settings, const TViewMetrics& metrics,
                        const TRenderView& view, TLineNode* row, int32_t from, int32_t to, const TRect& box,
                        bool endsLine, bool transparent);

    // The two lines framing the caret's row.
    static void FocusLine(TSurface& surface, int32_t y, int32_t left, int32_t right, int32_t rowHeight,
                          TColor colour);

private:
    struct TPass;
    void Row(const TPass& pass, TLineNode* row, int32_t rowStart, int32_t y);
    void Run(const TPass& pass, TLineNode* row, int32_t& x, int32_t& col, int32_t end, bool selected);
    void RowEnd(const TPass& pass, TLineNode* row, int32_t x, int32_t y, bool selPastEnd);
    TColor RowEndBack(const TPass& pass, TLineNode* row, bool selPastEnd) const;
    static std::optional<TBreakpointLook> BreakpointOf(const TRenderView& view, TLineNode* row, int32_t rowStart);
    void Gutter(const TPass& pass, TLineNode* row, int32_t y, int32_t lineNo, bool startsLine);
    void MarginLines(const TPass& pass, int32_t y);

    // ---- colours, fonts and the extras of a row 
    struct TRunColours {
        TColor fore, back;
    };
    TRunColours RunColours(const TPass& pass, TLineNode* row, uint8_t style, bool selected) const;
    // The surface's font, colours and mode are set only when they differ from the last ones.
    void UseFont(TSurface& surface, const TLogFont& font);
    void UseColours(TSurface& surface, TColor fore, TColor back, TBkMode mode);
    void ForgetSurfaceState();
    // The x of display column col of the row last expanded (-1 left of the left column).
    int32_t XOfColumn(const TPass& pass, int32_t col);
    void ShowAllCharsInRun(const TPass& pass, int32_t x, int32_t col, int32_t end, TColor back);
    void RowEndGlyph(const TPass& pass, TLineNode* row, int32_t x, TColor back);
    void LineMarks(const TPass& pass, int32_t rowStart, int32_t rowEnd);
    static void Zigzag(TSurface& surface, int32_t x1, int32_t x2, int32_t bottom, int32_t clipRight);
    bool DrawLineHook(const TPass& pass, int32_t rowStart, int32_t y);

    TDisplayRow display_;
    // The row's breakpoint look while it is drawn.
    std::optional<TBreakpointLook> rowBreak_;
    // The run starts of the row being drawn: column, x and font, to place marks and glyphs.
    struct TRunStart {
        int32_t col, x;
        TLogFont font;
    };
    std::vector<TRunStart> runStarts_;
    std::vector<TLineMarkSpan> marks_;
    std::optional<TLogFont> fontSet_;
    std::optional<TColor> foreSet_, backSet_;
    std::optional<TBkMode> modeSet_;
    int32_t rowY_ = 0;
    int32_t selColA_ = 0, selColB_ = 0;
};

}  // namespace tintora
