// The row renderer: rows, style runs, selection, gutter, margin strip and margin lines.
#include "control/row_renderer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "parser/settings.h"
#include "platform/glyphs.h"
#include "text/text_store.h"

namespace tintora {

namespace {

constexpr TColor kMarginLineColor = RGB(0xC0, 0xC0, 0xC0);
constexpr TColor kDisabledBack = RGB(0xC0, 0xC0, 0xC0);
constexpr uint32_t kRowDrawn = kRowRepaint | kRowRescan | 0x10u;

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
    for (int b = 15; b >= 0; --b)
        if (word & (1u << b)) return b;
    return -1;
}

// The logical line of the top row. Rows are not lines even with word wrap off: a line of 2048
// characters or more is held in several rows, so "top row + 1" would number every line below
// it too high. The store's line cache makes scrolling on from the last answer cheap.
int32_t FirstLineNumber(TTextStore& store, TLineNode* top, int32_t topRow) {
    return top ? store.RowToLine(topRow + 1, 1).line : topRow + 1;
}

// A row starts a logical line when it is the first one or the row before it ends in CR.
bool StartsLine(const TLineNode* row) { return !row || !row->prev || row->prev->EndsInCR(); }

}  // namespace

TRowText RowTextOf(const TLineNode* row) {
    TRowText r;
    if (!row) return r;
    r.chars = reinterpret_cast<const uint8_t*>(row->text);
    r.length = row->length;
    r.hasTab = row->HasTab();
    r.moreRows = row->next != nullptr;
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

int32_t TextLeftOf(const TSM_Settings& settings) {
    int32_t margin = settings.LeftMargin();
    return settings.HasOption(smoShowGutter) ? settings.GutterWidth() + margin : margin;
}

// One call of Render: what every row of it shares.
struct TRowRenderer::TPass {
    TSurface& surface;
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
};

void TRowRenderer::Render(TSurface& surface, const TRect& area, TRenderMode mode, TTextStore& store,
                          const TSM_Settings& settings, const TViewMetrics& metrics, const TRenderView& view) {
    const TPass pass{surface,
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
    TLineNode* row = store.Empty() || view.topRow >= store.RowCount() ? nullptr : store.RowAt(view.topRow);
    int32_t rowStart = row ? store.RowStart(view.topRow) : 0;
    int32_t lineNo = FirstLineNumber(store, row, view.topRow);

    const bool gutterShown = settings.HasOption(smoShowGutter) && settings.GutterWidth() > 0;
    const int32_t margin = settings.LeftMargin();
    const TColor marginColor = settings.MarginColorFlag() ? settings.StyleBackground(0) : settings.MarginColor();
    const TColor defaultBack = view.enabled ? settings.StyleBackground(0) : kDisabledBack;

    for (int32_t y = area.Top; y < area.Bottom; y += rowHeight) {
        bool needs = mode == TRenderMode::Printer || !row || (row->flags & (kRowRepaint | kRowRescan)) ||
                     store.RowCount() == 1;
        if (needs) {
            if (gutterShown) Gutter(pass, row, y, lineNo, StartsLine(row));
            if (margin > 0) surface.FillRect(Bounds(pass.left - margin, y, margin, rowHeight), marginColor);
        }
        if (!row) {
            surface.FillRect(TRect{pass.left, y, area.Right, y + rowHeight}, defaultBack);
            MarginLines(pass, y);
            continue;
        }
        if (needs) Row(pass, row, rowStart, y);
        if (mode == TRenderMode::Screen) row->flags &= ~kRowDrawn;
        rowStart += row->length;
        if (row->EndsInCR()) ++lineNo;
        row = row->next;
    }
}

void TRowRenderer::Row(const TPass& pass, TLineNode* row, int32_t rowStart, int32_t y) {
    display_.Expand(RowTextOf(row), TabStopsOf(pass.settings), pass.highlight ? row->styles : nullptr);
    const std::vector<uint8_t>& styles = display_.Styles();
    const int32_t textEnd = display_.Length() - (row->EndsInCR() ? 1 : 0);
    const int32_t rowEnd = rowStart + row->length;
    const TRenderView& view = pass.view;

    // The selected columns of this row, and whether the selection runs on past its end.
    bool selShown = view.selectionShown && view.selStart < rowEnd && view.selEnd > rowStart;
    bool selPastEnd = false;
    selColA_ = selColB_ = 0;
    if (selShown) {
        selColA_ = display_.ColumnOf(std::max(view.selStart, rowStart) - rowStart);
        selColB_ = display_.ColumnOf(std::min(view.selEnd, rowEnd) - rowStart);
        selPastEnd = row->EndsInCR() ? view.selEnd >= rowEnd : view.selEnd > rowEnd;
    }
    auto selectedAt = [&](int32_t c) { return selShown && c >= selColA_ && c < selColB_; };

    rowY_ = y;
    int32_t x = pass.left;
    int32_t col = view.leftColumn;
    while (col < textEnd && x < pass.right) {
        // A run: equal style byte and equal selection state.
        const bool selected = selectedAt(col);
        const uint8_t style = styles.empty() ? 0 : styles[static_cast<size_t>(col)];
        int32_t end = col + 1;
        while (end < textEnd && (styles.empty() || styles[static_cast<size_t>(end)] == style) &&
               selectedAt(end) == selected)
            ++end;
        Run(pass, row, x, col, end, selected);
    }
    if (x < pass.right) RowEnd(pass, row, x, y, selShown && selPastEnd);
    MarginLines(pass, y);
}

void TRowRenderer::Run(const TPass& pass, TLineNode* row, int32_t& x, int32_t& col, int32_t end, bool selected) {
    const TSM_Settings& settings = pass.settings;
    const std::string& text = display_.Text();
    const uint8_t style = display_.Styles().empty() ? 0 : display_.Styles()[static_cast<size_t>(col)];
    TColor fore = pass.selFore, back = pass.selBack;
    if (!selected) {
        const int styleIndex = pass.highlight ? settings.GetTokenStyle(style) : 0;
        fore = settings.StyleForeground(styleIndex);
        back = settings.StyleBackground(styleIndex);
        if (pass.highlight && row->textColor != -1) fore = static_cast<TColor>(row->textColor);
        if (pass.highlight && row->backColor != -1) back = static_cast<TColor>(row->backColor);
        if (!pass.view.enabled) back = kDisabledBack;
    }
    TSurface& surface = pass.surface;
    TLogFont font = pass.font;
    if (pass.highlight) font.Style = settings.GetStyle(settings.GetTokenStyle(style)).FontStyle;
    if (!(surface.Font() == font)) surface.SetFont(font);
    surface.SetTextColor(fore);
    surface.SetBkColor(back);
    surface.SetBkMode(TBkMode::Opaque);

    const bool fixed = pass.metrics.FixedPitch();
    const int32_t advance = pass.metrics.Advance();
    auto widthOf = [&](int32_t count) {
        return surface.TextExtent(std::string_view(&text[static_cast<size_t>(col)], static_cast<size_t>(count)))
            .Width;
    };
    int32_t count = end - col;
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
    if (fixed) {
        std::vector<int32_t> advances(static_cast<size_t>(count), advance);
        surface.ExtTextOut(x, rowY_, ETO_OPAQUE | ETO_CLIPPED, &clip, part, advances.data());
    } else {
        surface.ExtTextOut(x, rowY_, ETO_OPAQUE | ETO_CLIPPED, &clip, part);
    }
    x += width;
    col += count;
}

void TRowRenderer::RowEnd(const TPass& pass, TLineNode* row, int32_t x, int32_t y, bool selPastEnd) {
    // The rest of the row: the selection colour when the selection runs past the row's end.
    TColor back = pass.settings.StyleBackground(0);
    if (selPastEnd)
        back = pass.selBack;
    else if (!pass.view.enabled)
        back = kDisabledBack;
    if (!selPastEnd && pass.highlight && row->backColor != -1) back = static_cast<TColor>(row->backColor);
    pass.surface.FillRect(TRect{x, y, pass.right, y + pass.metrics.RowHeight()}, back);
}

void TRowRenderer::Gutter(const TPass& pass, TLineNode* row, int32_t y, int32_t lineNo, bool startsLine) {
    const TSM_Settings& settings = pass.settings;
    const int32_t width = settings.GutterWidth();
    const int32_t rowHeight = pass.metrics.RowHeight();
    std::unique_ptr<TSurface> bitmap = pass.surface.CreateCompatible(width, rowHeight);
    TSurface& g = bitmap ? *bitmap : pass.surface;
    const int32_t oy = bitmap ? 0 : y;
    g.FillRect(Bounds(0, oy, width, rowHeight), settings.GutterColorFlag() ? clScrollBar : settings.GutterColor());
    if (width > 9) g.Line(width - 2, oy, width - 2, oy + rowHeight, TPen{clWhite});
    auto glyph = [&](int32_t gx, const TImage& img) {
        int32_t gy = img.Height() < rowHeight ? (rowHeight - img.Height()) / 2 : 0;
        g.DrawImage(gx, oy + gy, img, TImageMode::Transparent, GlyphMaskColor);
    };
    const uint16_t marks = row ? row->marks : 0;
    const uint32_t shown = marks & (settings.HasOption(smoShowWrapGlyph)
                                        ? 0xFFFFu
                                        : static_cast<uint32_t>(~kMarkContinuation & 0xFFFF));
    const int bit = HighestBit(shown);
    if (bit >= 0) glyph(1, bit == 12 ? WrapGlyph() : GutterGlyph(bit));
    if (row && row->track) glyph(17, TrackGlyph(HighestBit(row->track)));
    if (row && settings.HasOption(smoLineNumbers) && (marks & ~kMarkContinuation) == 0 && startsLine) {
        std::string number = std::to_string(lineNo);
        if (number.size() > 8) number.resize(8);
        g.SetFont(DescToLogFont(settings.GutterFont()));
        g.SetTextColor(settings.GutterFont().Color);
        g.SetBkMode(TBkMode::Transparent);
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
        if (leftColumn < column && column < leftColumn + m.VisibleColumns()) {
            int32_t x = pass.left + (column - leftColumn) * m.Advance();
            pass.surface.Line(x, y, x, y + m.RowHeight(), TPen{kMarginLineColor, 1, style});
        }
    };
    const TSM_Settings& settings = pass.settings;
    int32_t rightMargin = pass.view.rightMarginColumn >= 0 ? pass.view.rightMarginColumn : settings.RightMargin();
    int32_t wrapColumn = pass.view.wrapColumn >= 0 ? pass.view.wrapColumn : settings.WrapColumn();
    if (settings.HasOption(smoShowRMargin)) line(rightMargin, TPenStyle::Solid);
    if (settings.WordWrap() && settings.HasOption(smoShowWrapColumn) && wrapColumn >= 1)
        line(wrapColumn, TPenStyle::Dot);
}

void TRowRenderer::FocusLine(TSurface& surface, int32_t y, int32_t left, int32_t right, int32_t rowHeight,
                             TColor colour) {
    surface.Line(left, y, right, y, TPen{colour});
    surface.Line(left, y + rowHeight - 1, right, y + rowHeight - 1, TPen{colour});
}

}  // namespace tintora
