// The row renderer: rows, style runs, selection, gutter, margin strip and margin lines.
#include "control/row_renderer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "parser/settings.h"
#include "platform/glyphs.h"
#include "text/text_store.h"

namespace tintora {

namespace {

constexpr TColor kMarginLineColor = RGB(0xC0, 0xC0, 0xC0);
constexpr TColor kDisabledBack = RGB(0xC0, 0xC0, 0xC0);
// Screen rendering clears these flags from every row it passes, whether or not the row was
// redrawn, so each repaint or rescan request is used up by one screen pass.
constexpr uint32_t kRowDrawn = kRowRepaint | kRowRescan | 0x10u;

// The description's colour is not part of the log font; Gutter sets it separately as the text
// colour.
TLogFont DescToLogFont(const TFontDesc& d) {
    TLogFont f;
    f.Name = d.Name;
    f.Size = d.Size;
    f.Charset = d.Charset;
    f.Style = d.Style;
    return f;
}

// The highest set bit of a mark word, -1 for none.
int HighestBit(uint32_t word) {
    // Only bits 15 down to 0 are examined, so higher bits of the word are ignored; for example
    // 0x1005 gives 12.
    for (int b = 15; b >= 0; --b)
        if (word & (1u << b)) return b;
    return -1;
}

// The logical line of the top row. Rows are not lines even with word wrap off: a line of 2048
// characters or more is held in several rows, so "top row + 1" would number every line below
// it too high. The store's line cache makes scrolling on from the last answer cheap.
int32_t FirstLineNumber(TTextStore& store, TLineNode* top, int32_t topRow) {
    // With no top row (empty store or topRow past the end) the row index plus one is returned as
    // it stands.
    return top ? store.RowToLine(topRow + 1, 1).line : topRow + 1;
}

// A row starts a logical line when it is the first one or the row before it ends in CR.
bool StartsLine(const TTextStore& store, const TLineNode* row) {
    // A null row has no predecessor, so it counts as starting a line.
    const TLineNode* prev = row ? store.Prev(row) : nullptr;
    return !prev || prev->EndsInCR();
}

// The characters of display columns [col, col + count) as UTF-8, one advance per character: a
// wide character gets the cells it covers, the second cell of one cut off at the run's start a
// blank.
void Utf8Part(const std::u32string& cells, int32_t col, int32_t count, int32_t cell, std::string& text,
              std::vector<int32_t>& advances) {
    // count is only a lower bound for the bytes, since a character above 0x7F takes several UTF-8
    // bytes.
    text.reserve(static_cast<size_t>(count));
    advances.reserve(static_cast<size_t>(count));
    for (int32_t c = col; c < col + count; ++c) {
        const char32_t cp = cells[static_cast<size_t>(c)];
        // Control characters below 0x20 become a blank so each still fills exactly one cell.
        if (cp < 0x80 && cp != 0) {
            text.push_back(cp < 0x20 ? ' ' : static_cast<char>(cp));
        } else if (cp == 0 && c > col) {
            advances.back() += cell;
            continue;
        } else {
            // A zero cell at the run's first column has lost its first half to the run's start, so
            // a blank fills that cell.
            utf8::Append(text, cp == 0 ? U' ' : cp);
        }
        advances.push_back(cell);
    }
}

}  // namespace

// A null row yields an empty text carrying only the encoding; the result points at the row's
// characters rather than holding its own copy of them.
TRowText RowTextOf(const TTextStore& store, const TLineNode* row, TTextEncoding encoding) {
    TRowText r;
    r.encoding = encoding;
    if (!row) return r;
    r.chars = reinterpret_cast<const uint8_t*>(row->Chars());
    r.length = row->length;
    r.hasTab = row->HasTab();
    r.moreRows = store.Next(row) != nullptr;
    return r;
}

TTabStops TabStopsOf(const TSM_Settings& settings) {
    return TTabStops(settings.TabColumns(), settings.TabDefault());
}

TLogFont BaseFontOf(const TSM_Settings& settings) {
    TLogFont f;
    f.Name = settings.FontName();
    f.Size = settings.FontSize();
    f.Charset = settings.Charset();
    return f;
}

// With the gutter shown, a gutter 30 wide and a margin of 2 put the text at x 32.
int32_t TextLeftOf(const TSM_Settings& settings) {
    int32_t margin = settings.LeftMargin();
    return settings.HasOption(smoShowGutter) ? settings.GutterWidth() + margin : margin;
}

// One call of Render: what every row of it shares.
struct TRowRenderer::TPass {
    TSurface& surface;
    const TTextStore& store;
    TRenderMode mode;
    const TSM_Settings& settings;
    const TViewMetrics& metrics;
    const TRenderView& view;
    TLogFont font;
    bool highlight;
    int32_t left;
    int32_t right;
    TColor selFore;
    TColor selBack;
    // A print row: the display column it ends at, whether it ends a logical line, and whether
    // its text is drawn without background.
    int32_t endCol = INT32_MAX;
    // endCol stays at INT32_MAX for screen rows, so only the row's own length limits them.
    bool piece = false;
    bool printEndsLine = false;
    bool transparent = false;
};

void TRowRenderer::Render(TSurface& surface, const TRect& area, TRenderMode mode, TTextStore& store,
                          const TSM_Settings& settings, const TViewMetrics& metrics, const TRenderView& view) {
    // The selection-colour flags choose the system highlight colours over the configured ones.
    const TPass pass{surface,
                     store,
                     mode,
                     settings,
                     metrics,
                     view,
                     BaseFontOf(settings),
                     settings.HasOption(smoSyntaxHighlight),
                     TextLeftOf(settings),
                     area.Right,
                     settings.SelTextColorFlag() ? clHighlightText : settings.SelTextColor(),
                     settings.SelTextBackFlag() ? clHighlight : settings.SelTextBack()};
    const int32_t rowHeight = metrics.RowHeight();
    // A null row makes every y of the area fill with background, since row never advances from
    // null.
    TLineNode* row = store.Empty() || view.topRow >= store.RowCount() ? nullptr : store.RowAt(view.topRow);
    int32_t rowStart = row ? store.RowStart(view.topRow) : 0;
    int32_t lineNo = FirstLineNumber(store, row, view.topRow);

    // A zero gutter width hides the gutter even when smoShowGutter is set.
    const bool gutterShown = settings.HasOption(smoShowGutter) && settings.GutterWidth() > 0;
    const int32_t margin = settings.LeftMargin();
    // With the margin-colour flag set, the strip takes the background of style 0.
    const TColor marginColor = settings.MarginColorFlag() ? settings.StyleBackground(0) : settings.MarginColor();
    const TColor defaultBack = view.enabled ? settings.StyleBackground(0) : kDisabledBack;
    // Cached font and colour state from an earlier call may not match this surface, so all of it
    // is set afresh.
    ForgetSurfaceState();

    for (int32_t y = area.Top; y < area.Bottom; y += rowHeight) {
        // A printer pass, the area past the last row and a single-row store are always drawn; on
        // screen other rows only when flagged for repaint or rescan.
        bool needs = mode == TRenderMode::Printer || !row || (row->flags & (kRowRepaint | kRowRescan)) ||
                     store.RowCount() == 1;
        // Set before Gutter and Row, which both read it, and set even for rows that are skipped.
        rowBreak_ = BreakpointOf(view, row, rowStart);
        if (needs) {
            if (gutterShown) Gutter(pass, row, y, lineNo, StartsLine(pass.store, row));
            // The margin strip lies immediately left of the text start, from pass.left - margin to
            // pass.left.
            if (margin > 0) surface.FillRect(Bounds(pass.left - margin, y, margin, rowHeight), marginColor);
        }
        if (!row) {
            surface.FillRect(TRect{pass.left, y, area.Right, y + rowHeight}, defaultBack);
            MarginLines(pass, y);
            continue;
        }
        if (needs) Row(pass, row, rowStart, y);
        // Printer passes leave the row flags as they were.
        if (mode == TRenderMode::Screen) row->flags &= ~kRowDrawn;
        rowStart += row->length;
        // The line number only grows after a row ending in CR, so a line held in several rows
        // keeps one number.
        if (row->EndsInCR()) ++lineNo;
        row = pass.store.Next(row);
    }
}

void TRowRenderer::RenderPrintRow(TSurface& surface, const TTextStore& store, const TSM_Settings& settings, const TViewMetrics& metrics,
                                  const TRenderView& view, TLineNode* row, int32_t from, int32_t to,
                                  const TRect& box, bool endsLine, bool transparent) {
    // leftColumn = from makes the piece's first column land at box.Left.
    TRenderView pieceView = view;
    pieceView.leftColumn = from;
    pieceView.selectionShown = false;  // a printed page never shows the selection
    // Without decorations the piece has no breakpoint colours, line marks or OnDrawLine call, and
    // Row's rowStart of 0 only feeds those and the hidden selection.
    pieceView.decorations = nullptr;
    TPass pass{surface,
               store,
               TRenderMode::Printer,
               settings,
               metrics,
               pieceView,
               BaseFontOf(settings),
               settings.HasOption(smoSyntaxHighlight),
               box.Left,
               box.Right,
               clBlack,
               clWhite};
    pass.endCol = to;
    pass.piece = true;
    pass.printEndsLine = endsLine;
    pass.transparent = transparent;
    ForgetSurfaceState();
    // BreakpointOf is not called here, so a look left by an earlier row must not colour this one.
    rowBreak_.reset();
    Row(pass, row, 0, box.Top);
}

void TRowRenderer::Row(const TPass& pass, TLineNode* row, int32_t rowStart, int32_t y) {
    // Without highlighting no style bytes are passed, and the code below treats an empty style
    // list as style 0 in every column.
    display_.Expand(RowTextOf(pass.store, row, pass.view.encoding), TabStopsOf(pass.settings),
                     pass.highlight ? pass.store.Styles(row) : nullptr);
    const std::vector<uint8_t>& styles = display_.Styles();
    // The CR's column is not drawn as text; for example a 10-column row ending in CR draws columns
    // up to 9, and a print piece also stops at its endCol.
    const int32_t textEnd = std::min(pass.endCol, display_.Length() - (row->EndsInCR() ? 1 : 0));
    const int32_t rowEnd = rowStart + row->length;
    const TRenderView& view = pass.view;

    // The selected columns of this row, and whether the selection runs on past its end.
    bool selShown = view.selectionShown && view.selStart < rowEnd && view.selEnd > rowStart;
    bool selPastEnd = false;
    selColA_ = selColB_ = 0;
    if (selShown) {
        // Selection offsets are clamped to the row and turned into display columns, so tabs widen
        // them: row 100..120 with selection 105..130 gives offsets 5 and 20 before conversion.
        selColA_ = display_.ColumnOf(std::max(view.selStart, rowStart) - rowStart);
        selColB_ = display_.ColumnOf(std::min(view.selEnd, rowEnd) - rowStart);
        // A row ending in CR counts as selected past its end once the selection covers the CR
        // (selEnd 120 for row 100..120); a wrapped row needs selEnd beyond 120, because offset 120
        // already starts the next row.
        selPastEnd = row->EndsInCR() ? view.selEnd >= rowEnd : view.selEnd > rowEnd;
    }
    auto selectedAt = [&](int32_t c) { return selShown && c >= selColA_ && c < selColB_; };

    rowY_ = y;
    runStarts_.clear();
    // The gutter may have been drawn on this surface itself.
    ForgetSurfaceState();
    // When the OnDrawLine handler drew the row, no text, row end, glyphs, marks or margin lines
    // are added.
    if (DrawLineHook(pass, rowStart, y)) return;
    int32_t x = pass.left;
    int32_t col = view.leftColumn;
    // Run advances both x and col, so each pass of the loop draws one run until the text or the
    // right edge is reached.
    while (col < textEnd && x < pass.right) {
        // A run: equal style byte and equal selection state.
        const bool selected = selectedAt(col);
        const uint8_t style = styles.empty() ? 0 : styles[static_cast<size_t>(col)];
        int32_t end = col + 1;
        // A run breaks at any style change and at either selection edge, so a selected part never
        // shares a run with unselected text.
        while (end < textEnd && (styles.empty() || styles[static_cast<size_t>(end)] == style) &&
               selectedAt(end) == selected)
            ++end;
        Run(pass, row, x, col, end, selected);
    }
    // Transparent print rows leave the space after the text unfilled.
    if (x < pass.right && !pass.transparent) RowEnd(pass, row, x, y, selShown && selPastEnd);
    RowEndGlyph(pass, row, x, RowEndBack(pass, row, selShown && selPastEnd));
    // Marks come after the text so their zigzag lies over it.
    LineMarks(pass, rowStart, rowEnd);
    // A printed page has no margin or wrap-column lines.
    if (!pass.piece) MarginLines(pass, y);
}

void TRowRenderer::Run(const TPass& pass, TLineNode* row, int32_t& x, int32_t& col, int32_t end, bool selected) {
    const TSM_Settings& settings = pass.settings;
    const std::string& text = display_.Text();
    // The whole run shares the style byte of its first column.
    const uint8_t style = display_.Styles().empty() ? 0 : display_.Styles()[static_cast<size_t>(col)];
    const auto [fore, back] = RunColours(pass, row, style, selected);
    TSurface& surface = pass.surface;
    TLogFont font = pass.font;
    // Only the font style follows the token; name, size and charset stay those of the base font.
    if (pass.highlight) font.Style = settings.GetStyle(settings.GetTokenStyle(style)).FontStyle;
    UseFont(surface, font);
    UseColours(surface, fore, back, pass.transparent ? TBkMode::Transparent : TBkMode::Opaque);
    // Recorded before drawing so XOfColumn can later measure columns of this run in its own font
    // from its own x.
    runStarts_.push_back(TRunStart{col, x, font});

    // UTF-8 rows stand on the cell grid whatever the font: a column is a cell.
    const bool utf8 = !display_.Chars().empty();
    const bool fixed = pass.metrics.FixedPitch() || utf8;
    // A fixed-pitch font steps by its advance; a UTF-8 row in a proportional font steps by the
    // cell width.
    const int32_t advance = pass.metrics.FixedPitch() ? pass.metrics.Advance() : pass.metrics.CellWidth();
    auto widthOf = [&](int32_t count) {
        return surface.TextExtent(std::string_view(&text[static_cast<size_t>(col)], static_cast<size_t>(count)))
            .Width;
    };
    int32_t count = end - col;
    // A proportional run is measured in the current font, and the overhang is added for a whole
    // run.
    int32_t width = fixed ? count * advance : widthOf(count) + surface.TextMetrics().Overhang;
    if (x + width > pass.right) {
        // Cut a run that passes the right edge; a little more than fits is enough.
        int32_t keep = std::max(1, (pass.right - x) / pass.metrics.CellWidth() * 3 / 2);
        if (keep < count) {
            count = keep;
            width = fixed ? count * advance : widthOf(count);
        }
    }
    std::string_view part(&text[static_cast<size_t>(col)], static_cast<size_t>(count));
    TRect clip{x, rowY_, std::min(x + width, pass.right), rowY_ + pass.metrics.RowHeight()};
    // Without ETO_OPAQUE a transparent print row draws only the glyphs, not the run's background.
    const uint32_t options = pass.transparent ? ETO_CLIPPED : ETO_OPAQUE | ETO_CLIPPED;
    if (utf8) {
        std::string chars;
        std::vector<int32_t> advances;
        Utf8Part(display_.Chars(), col, count, advance, chars, advances);
        surface.ExtTextOutUtf8(x, rowY_, options, &clip, chars, advances.data());
    } else if (fixed) {
        // Giving each byte the same advance keeps the text on the column grid that XOfColumn and
        // the margin lines assume.
        std::vector<int32_t> advances(static_cast<size_t>(count), advance);
        surface.ExtTextOut(x, rowY_, options, &clip, part, advances.data());
    } else {
        surface.ExtTextOut(x, rowY_, options, &clip, part);
    }
    // The blank glyphs are drawn over the text just output, using the run's background to pick
    // their colour.
    ShowAllCharsInRun(pass, x, col, col + count, back);
    x += width;
    col += count;
}

TColor TRowRenderer::RowEndBack(const TPass& pass, TLineNode* row, bool selPastEnd) const {
    // The rest of the row: the selection colour when the selection runs past the row's end,
    // else the background of the row's last run.
    if (selPastEnd) return RunColours(pass, row, 0, true).back;
    // Unlike Row, textEnd here is not capped by endCol, so a print piece takes the colours of the
    // stored row's last character; an empty row uses style 0.
    const std::vector<uint8_t>& styles = display_.Styles();
    const int32_t textEnd = display_.Length() - (row->EndsInCR() ? 1 : 0);
    const uint8_t last = !styles.empty() && textEnd > 0 ? styles[static_cast<size_t>(textEnd - 1)] : 0;
    return RunColours(pass, row, last, false).back;
}

void TRowRenderer::RowEnd(const TPass& pass, TLineNode* row, int32_t x, int32_t y, bool selPastEnd) {
    pass.surface.FillRect(TRect{x, y, pass.right, y + pass.metrics.RowHeight()}, RowEndBack(pass, row, selPastEnd));
}

std::optional<TBreakpointLook> TRowRenderer::BreakpointOf(const TRenderView& view, TLineNode* row, int32_t rowStart) {
    TBreakpointLook look;
    // A null row or a view without decorations has no breakpoint look.
    if (row && view.decorations && view.decorations->BreakpointAt(rowStart, look)) return look;
    return std::nullopt;
}

void TRowRenderer::Gutter(const TPass& pass, TLineNode* row, int32_t y, int32_t lineNo, bool startsLine) {
    const TSM_Settings& settings = pass.settings;
    const int32_t width = settings.GutterWidth();
    const int32_t rowHeight = pass.metrics.RowHeight();
    // The gutter is composed on an off-screen surface and copied in one step; when none can be
    // created it is drawn straight onto the surface at y.
    std::unique_ptr<TSurface> bitmap = pass.surface.CreateCompatible(width, rowHeight);
    TSurface& g = bitmap ? *bitmap : pass.surface;
    const int32_t oy = bitmap ? 0 : y;
    g.FillRect(Bounds(0, oy, width, rowHeight), settings.GutterColorFlag() ? clScrollBar : settings.GutterColor());
    // The white separator two pixels from the right edge is only drawn when the gutter is wider
    // than 9.
    if (width > 9) g.Line(width - 2, oy, width - 2, oy + rowHeight, TPen{clWhite});
    auto glyph = [&](int32_t gx, const TImage& img) {
        // A glyph shorter than the row is centred vertically; a taller one starts at the top.
        int32_t gy = img.Height() < rowHeight ? (rowHeight - img.Height()) / 2 : 0;
        g.DrawImage(gx, oy + gy, img, TImageMode::Transparent, GlyphMaskColor);
    };
    const uint16_t marks = row ? row->marks : 0;
    // Without smoShowWrapGlyph the continuation mark is masked out, so a wrapped row shows no
    // glyph for it.
    const uint32_t shown = marks & (settings.HasOption(smoShowWrapGlyph)
                                        ? 0xFFFFu
                                        : static_cast<uint32_t>(~kMarkContinuation & 0xFFFF));
    // Only the highest shown mark is drawn: marks 0x1005 give bit 12 and so the wrap glyph.
    const int bit = HighestBit(shown);
    if (bit >= 0) glyph(1, bit == 12 ? WrapGlyph() : GutterGlyph(bit));
    // The breakpoint glyph is drawn at the same x, over any mark glyph; GutterGlyph receives the
    // look's glyph minus one, so 11 gives 10.
    if (rowBreak_) glyph(1, GutterGlyph(rowBreak_->glyph - 1));
    // Track marks get their own column at x 17, again only the highest bit.
    if (const uint16_t track = row ? pass.store.Track(row) : 0) glyph(17, TrackGlyph(HighestBit(track)));
    // A row with any mark other than the continuation mark shows its glyph instead of a number,
    // and rows that continue a line get no number.
    if (row && settings.HasOption(smoLineNumbers) && (marks & ~kMarkContinuation) == 0 && startsLine) {
        std::string number = std::to_string(lineNo);
        // Numbers longer than 8 digits keep their first 8.
        if (number.size() > 8) number.resize(8);
        g.SetFont(DescToLogFont(settings.GutterFont()));
        g.SetTextColor(settings.GutterFont().Color);
        g.SetBkMode(TBkMode::Transparent);
        // The number is placed (rowHeight - 8) / 2 down, for example 4 in a 16-pixel row, and at
        // the top of rows under 9.
        int32_t ty = rowHeight >= 9 ? (rowHeight - 8) / 2 : 0;
        g.TextOut(2, oy + ty, number);
        g.SetBkMode(TBkMode::Opaque);
    }
    if (bitmap) pass.surface.DrawSurface(0, y, *bitmap, Bounds(0, 0, width, rowHeight));
}

void TRowRenderer::MarginLines(const TPass& pass, int32_t y) {
    const TViewMetrics& m = pass.metrics;
    const int32_t leftColumn = pass.view.leftColumn;
    auto line = [&](int32_t column, TPenStyle style) {
        // A line is drawn only strictly inside the visible columns, so a column equal to
        // leftColumn is not drawn.
        if (leftColumn < column && column < leftColumn + m.VisibleColumns()) {
            int32_t x = pass.left + (column - leftColumn) * m.Advance();
            pass.surface.Line(x, y, x, y + m.RowHeight(), TPen{kMarginLineColor, 1, style});
        }
    };
    const TSM_Settings& settings = pass.settings;
    // A view column of -1 falls back to the settings.
    int32_t rightMargin = pass.view.rightMarginColumn >= 0 ? pass.view.rightMarginColumn : settings.RightMargin();
    int32_t wrapColumn = pass.view.wrapColumn >= 0 ? pass.view.wrapColumn : settings.WrapColumn();
    if (settings.HasOption(smoShowRMargin)) line(rightMargin, TPenStyle::Solid);
    // The wrap column line is dotted and needs word wrap, its option and a column of at least 1.
    if (settings.WordWrap() && settings.HasOption(smoShowWrapColumn) && wrapColumn >= 1)
        line(wrapColumn, TPenStyle::Dot);
}

void TRowRenderer::FocusLine(TSurface& surface, int32_t y, int32_t left, int32_t right, int32_t rowHeight,
                             TColor colour) {
    // One line along the row's top pixel and one along its bottom pixel.
    surface.Line(left, y, right, y, TPen{colour});
    surface.Line(left, y + rowHeight - 1, right, y + rowHeight - 1, TPen{colour});
}

// ---------------------------------------------------------------- colours and the extras of a row
// Run colours by their rules, font and colour changes kept to the ones that differ, the
// smoShowAllChars glyphs, line marks with their zigzag, breakpoint looks and OnDrawLine.

namespace {

constexpr TColor kGrey = RGB(0xC0, 0xC0, 0xC0);
constexpr TColor kMarkRed = RGB(0xFF, 0x00, 0x00);

// The glyphs of smoShowAllChars. The pilcrow is the line-end character of the ANSI fonts; the
// tab arrow and the return arrow of the "Symbol" font have no ANSI code, so the guillemet and
// the negation sign stand in for them.
constexpr char kLineEndGlyph = '\xB6';
constexpr char kTabGlyph = '\xBB';
constexpr char kWrapGlyph = '\xAC';

TColor Resolved(const TRenderView& view, TColor c) { return view.resolve ? view.resolve(c, view.resolveContext) : c; }

}  // namespace

TBreakpointLook EnabledBreakpointLook() { return {11, clWhite, RGB(0xFF, 0x00, 0x00)}; }
TBreakpointLook DisabledBreakpointLook() { return {12, RGB(0xFF, 0xFF, 0x00), RGB(0x00, 0x80, 0x00)}; }
TBreakpointLook CodeBreakLook() { return {12, clWhite, RGB(0x00, 0x00, 0x80)}; }

TRowRenderer::TRunColours TRowRenderer::RunColours(const TPass& pass, TLineNode* row, uint8_t style,
                                                   bool selected) const {
    const TSM_Settings& settings = pass.settings;
    const TRenderView& view = pass.view;
    // Monochrome printing overrides every other rule, the selection included.
    if (pass.mode == TRenderMode::Printer && view.monoPrint) return {clBlack, clWhite};
    if (selected) {
        // Inside the selection a breakpoint row shows its own colours the other way round.
        if (rowBreak_ && pass.highlight) return {rowBreak_->back, rowBreak_->fore};
        return {pass.selFore, pass.selBack};
    }
    TRunColours c;
    // Without highlighting every run takes style 0's colours and breakpoint looks give no colours.
    if (!pass.highlight) {
        c = {settings.StyleForeground(0), settings.StyleBackground(0)};
    } else if (rowBreak_) {
        c = {rowBreak_->fore, rowBreak_->back};
    } else if (const int32_t text = pass.store.TextColor(row), back = pass.store.BackColor(row);
               pass.mode == TRenderMode::Screen && (text != -1 || back != -1)) {
        const int s = settings.GetTokenStyle(style);
        c.fore = text != -1 ? static_cast<TColor>(text) : settings.StyleForeground(s);
        c.back = back != -1 ? static_cast<TColor>(back) : settings.StyleBackground(s);
    } else {
        const int s = settings.GetTokenStyle(style);
        c = {settings.StyleForeground(s), settings.StyleBackground(s)};
    }
    // A printer page is handed an enabled view.
    if (!view.enabled) c.back = kGrey;
    if (pass.mode == TRenderMode::Screen && view.readOnlyColors) c = {kGrey, clWhite};
    return c;
}

void TRowRenderer::ForgetSurfaceState() {
    // After this the next UseFont and UseColours call sets every value on the surface.
    fontSet_.reset();
    foreSet_.reset();
    backSet_.reset();
    modeSet_.reset();
}

void TRowRenderer::UseFont(TSurface& surface, const TLogFont& font) {
    if (fontSet_ && *fontSet_ == font) return;
    surface.SetFont(font);
    fontSet_ = font;
}

void TRowRenderer::UseColours(TSurface& surface, TColor fore, TColor back, TBkMode mode) {
    // An empty optional never equals a colour, so the first call after ForgetSurfaceState sets all
    // three.
    if (foreSet_ != fore) surface.SetTextColor(fore);
    if (backSet_ != back) surface.SetBkColor(back);
    if (modeSet_ != mode) surface.SetBkMode(mode);
    foreSet_ = fore;
    backSet_ = back;
    modeSet_ = mode;
}

int32_t TRowRenderer::XOfColumn(const TPass& pass, int32_t col) {
    // Columns left of the view have no x.
    if (col < pass.view.leftColumn) return -1;
    // Fixed pitch, or no run drawn yet, places columns on a plain grid of the font's advance.
    if (pass.metrics.FixedPitch() || runStarts_.empty())
        return pass.left + (col - pass.view.leftColumn) * pass.metrics.Advance();
    // UTF-8 rows in a proportional font use the cell grid that Run drew them on.
    if (!display_.Chars().empty()) return pass.left + (col - pass.view.leftColumn) * pass.metrics.CellWidth();
    // The run holding col, measured in its own font from its start.
    auto it = std::upper_bound(runStarts_.begin(), runStarts_.end(), col,
                               [](int32_t c, const TRunStart& r) { return c < r.col; });
    const TRunStart& run = *(it == runStarts_.begin() ? it : it - 1);
    const std::string& text = display_.Text();
    // from and to are clamped to the text, so a column past its end is measured to the text's end.
    const int32_t from = std::min(run.col, static_cast<int32_t>(text.size()));
    const int32_t to = std::clamp(col, from, static_cast<int32_t>(text.size()));
    // Measuring in the run's font may change the surface's font, which UseFont's cache records.
    UseFont(pass.surface, run.font);
    int32_t x = run.x + pass.surface.TextExtent(std::string_view(text).substr(from, to - from)).Width;
    // Past the text every column is one cell wide.
    if (col > to) x += (col - to) * pass.metrics.CellWidth();
    return x;
}

void TRowRenderer::ShowAllCharsInRun(const TPass& pass, int32_t x, int32_t col, int32_t end, TColor back) {
    // Only the screen shows these glyphs.
    if (pass.mode != TRenderMode::Screen || !pass.settings.HasOption(smoShowAllChars)) return;
    const std::string& text = display_.Text();
    TSurface& surface = pass.surface;
    const int32_t rowHeight = pass.metrics.RowHeight();
    // The background is resolved first so the XOR acts on a real colour rather than on a system
    // colour value.
    const TColor fore = Resolved(pass.view, back) ^ clWhite;
    // The current text colour is kept so the glyphs' colour can be undone after the loop.
    const TColor oldFore = foreSet_.value_or(clBlack);
    UseColours(surface, fore, backSet_.value_or(back), TBkMode::Transparent);
    for (int32_t c = col; c < end; ++c) {
        // Only blank columns get a glyph: real spaces and the blanks a tab expands to.
        if (text[static_cast<size_t>(c)] != ' ') continue;
        const int32_t cx = XOfColumn(pass, c);
        const int32_t w = XOfColumn(pass, c + 1) - cx;
        const bool tab = display_.IsTabBlank(c);
        // One glyph over the whole width of a tab's blanks, centred.
        if (tab && c > col && display_.IsTabBlank(c - 1) && display_.IndexAt(c - 1) == display_.IndexAt(c)) continue;
        int32_t span = w;
        if (tab) {
            int32_t e = c + 1;
            while (e < end && display_.IsTabBlank(e) && display_.IndexAt(e) == display_.IndexAt(c)) ++e;
            span = XOfColumn(pass, e) - cx;
        }
        const char glyph = tab ? kTabGlyph : '.';
        const int32_t gw = surface.TextExtent(std::string_view(&glyph, 1)).Width;
        // The dot is raised by a quarter row; the tab glyph starts at the row's top.
        const int32_t gy = rowY_ - (tab ? 0 : rowHeight / 4);
        surface.TextOut(cx + (span - gw) / 2, gy, std::string_view(&glyph, 1));
    }
    // Restores the remembered text colour and opaque mode for the next run.
    UseColours(surface, oldFore, backSet_.value_or(back), TBkMode::Opaque);
    (void)x;
}

void TRowRenderer::RowEndGlyph(const TPass& pass, TLineNode* row, int32_t x, TColor back) {
    if (!pass.settings.HasOption(smoShowAllChars)) return;
    const bool piece = pass.piece;
    // A screen row scrolled sideways shows no end glyph, since the text's end may lie out of view.
    if (!piece && pass.view.leftColumn != 0) return;
    // A print row that does not end its line was wrapped, by the store or by the print wrap.
    const bool endsLine = piece ? pass.printEndsLine : row->EndsInCR() || !pass.store.Next(row);
    // On screen a wrapped row gets its glyph only with word wrap on.
    if (!endsLine && !piece && !pass.settings.WordWrap()) return;
    if (piece && x >= pass.right) return;
    const char glyph = endsLine ? kLineEndGlyph : kWrapGlyph;
    UseFont(pass.surface, pass.font);
    UseColours(pass.surface, Resolved(pass.view, back) ^ clWhite, back, TBkMode::Transparent);
    // Drawn at x, directly after the row's text.
    pass.surface.TextOut(x, rowY_, std::string_view(&glyph, 1));
    UseColours(pass.surface, foreSet_.value_or(clBlack), back, TBkMode::Opaque);
}

void TRowRenderer::Zigzag(TSurface& surface, int32_t x1, int32_t x2, int32_t bottom, int32_t clipRight) {
    // Segments are 3 pixels wide and alternate between rising and falling by 2 pixels: x1 0, x2 7
    // rises over 0-3, falls over 3-6 and rises over 6-7.
    x2 = std::min(x2, clipRight);
    const TPen pen{kMarkRed};
    bool up = true;
    for (int32_t x = x1; x < x2; x += 3, up = !up) {
        const int32_t nx = std::min(x + 3, x2);
        surface.Line(x, up ? bottom : bottom - 2, nx, up ? bottom - 2 : bottom, pen);
    }
}

void TRowRenderer::LineMarks(const TPass& pass, int32_t rowStart, int32_t rowEnd) {
    if (!pass.view.decorations) return;
    marks_.clear();
    // The decorations return the sorted marks that overlap this row.
    pass.view.decorations->MarksIn(rowStart, rowEnd, marks_);
    const int32_t bottom = rowY_ + pass.metrics.RowHeight() - 1;
    for (const TLineMarkSpan& m : marks_) {
        // Each mark is clamped to the row and turned into row offsets, then into display columns
        // and x positions.
        const int32_t a = std::max(m.start, rowStart) - rowStart;
        const int32_t b = std::min(m.end, rowEnd) - rowStart;
        int32_t x1 = XOfColumn(pass, display_.ColumnOf(a));
        int32_t x2 = XOfColumn(pass, display_.ColumnOf(b));
        if (x2 < 0) continue;  // wholly left of the view
        // A mark beginning left of the view starts at the text's left edge.
        if (x1 < 0) x1 = pass.left;
        const TRect rect{x1, rowY_, std::min(x2, pass.right), bottom + 1};
        // A handler that returns false leaves the mark to the default zigzag.
        if (!pass.view.decorations->DrawMark(pass.surface, rect, m)) Zigzag(pass.surface, x1, x2, bottom, pass.right);
    }
    // A handler may have changed anything on the surface.
    ForgetSurfaceState();
}

bool TRowRenderer::DrawLineHook(const TPass& pass, int32_t rowStart, int32_t y) {
    if (!pass.view.decorations) return false;
    TLineDrawData data;
    data.surface = &pass.surface;
    // The rect starts at x 0, so the handler's row includes the gutter and margin strip.
    data.rect = TRect{0, y, pass.right, y + pass.metrics.RowHeight()};
    data.offset = rowStart;
    data.leftColumn = pass.view.leftColumn;
    data.displayLength = display_.Length();
    // The row counts as drawn only if the handler both returns true and sets handled.
    const bool handled = pass.view.decorations->DrawLine(data) && data.handled;
    // The handler may have changed the surface's font or colours.
    ForgetSurfaceState();
    return handled;
}

}  // namespace tintora
