// Painting of the editor control: geometry from the font, the row renderer (gutter, margin,
// text runs, selection, right-margin line), the focus line and the caret.
#include <algorithm>
#include <string>
#include <vector>

#include "control/tint_edit.h"
#include "parser/settings.h"
#include "platform/glyphs.h"

namespace tintora {

namespace {

constexpr TColor kMarginLineColor = RGB(0xC0, 0xC0, 0xC0);
constexpr TColor kDisabledBack = RGB(0xC0, 0xC0, 0xC0);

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

}  // namespace

// ---------------------------------------------------------------- geometry

void TCustomTintEdit::ComputeMetrics(TSurface& surface) {
    TLogFont font = Font();
    font.Style = fsBold | fsItalic;
    surface.SetFont(font);
    TTextMetrics tm = surface.TextMetrics();
    cellWidth_ = tm.AveCharWidth > 0 ? tm.AveCharWidth : 7;
    cellHeight_ = tm.Height > 0 ? tm.Height : 17;
    leading_ = tm.ExternalLeading + 1;
    rowHeight_ = cellHeight_ + leading_;
    // Fixed pitch when "i" and "W" are equally wide; such fonts are counted, not measured.
    fixedPitch_ = surface.TextExtent("i").Width == surface.TextExtent("W").Width;
    advance_ = cellWidth_;
    if (fixedPitch_) {
        font.Style = 0;
        surface.SetFont(font);
        TTextMetrics normal = surface.TextMetrics();
        if (normal.AveCharWidth > 0) cellWidth_ = normal.AveCharWidth;
        int32_t w = surface.TextExtent("W").Width;
        advance_ = w > 0 ? w : cellWidth_;
    }
    metricsValid_ = true;
    if (clientWidth_ > 0 && clientHeight_ > 0) {
        visibleColumns_ = std::max(0, (clientWidth_ - TextLeftEdge()) / cellWidth_);
        visibleRows_ = clientHeight_ / rowHeight_;
    } else {
        visibleColumns_ = 80;
        visibleRows_ = 40;
    }
}

void TCustomTintEdit::EnsureMetrics() {
    if (metricsValid_) {
        if (clientWidth_ > 0 && clientHeight_ > 0) {
            visibleColumns_ = std::max(0, (clientWidth_ - TextLeftEdge()) / cellWidth_);
            visibleRows_ = clientHeight_ / rowHeight_;
        }
        return;
    }
    if (host_) ComputeMetrics(host_->MeasureSurface());
}

TColor TCustomTintEdit::Resolve(TColor c) const { return host_ ? host_->ResolveColor(c) : c; }

int32_t TCustomTintEdit::RowFromY(int32_t y) const {
    if (y < 0) return topRow_ - 1 - (-y - 1) / rowHeight_;
    return topRow_ + y / rowHeight_;
}

TPoint TCustomTintEdit::PosFromChar(int32_t offset) {
    EnsureMetrics();
    TPoint p{-1, -1};
    int32_t row = RowOfOffset(offset);
    if (row < topRow_ || row > topRow_ + visibleRows_) {
        p.Y = -1;
    } else {
        p.Y = (row - topRow_) * rowHeight_;
    }
    int32_t column = ColumnOfOffset(offset);
    p.X = column < leftColumn_ ? -1 : TextLeftEdge() + (column - leftColumn_) * cellWidth_;
    if (!fixedPitch_ && column >= leftColumn_ && !store_->Empty()) {
        // Proportional fonts: measure the row's display text up to the column.
        TRowPos pos = store_->FindRow(offset);
        TDisplayRow d;
        d.Expand(RowTextOf(pos.row), TabStops());
        std::string part = d.Text().substr(static_cast<size_t>(leftColumn_),
                                           static_cast<size_t>(std::max(0, column - leftColumn_)));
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
    int32_t rel = x - TextLeftEdge();
    int32_t column = leftColumn_ + (rel < 0 ? 0 : (rel + cellWidth_ / 2) / cellWidth_);
    if (!fixedPitch_ && host_) {
        TLineNode* node = store_->RowAt(row);
        TDisplayRow d;
        d.Expand(RowTextOf(node), TabStops());
        TSurface& s = host_->MeasureSurface();
        s.SetFont(Font());
        int32_t px = 0;
        column = leftColumn_;
        for (int32_t c = leftColumn_; c < d.Length(); ++c) {
            int32_t w = s.TextExtent(std::string_view(&d.Text()[static_cast<size_t>(c)], 1)).Width;
            if (rel < px + w / 2) break;
            px += w;
            column = c + 1;
        }
    }
    return OffsetOfColumn(row, column);
}

// ---------------------------------------------------------------- paint

void TCustomTintEdit::Paint(TSurface& surface, const TRect& /*rect*/) {
    if (!host_ || updateLock_ || !redraw_ || loading_ || destroying_ || !host_->Visible()) return;
    if (focused_) host_->HideCaret();
    if (!metricsValid_) ComputeMetrics(surface);
    RenderRows(surface, TRect{0, 0, clientWidth_, clientHeight_});
    PaintFocusLine(surface);
    PlaceCaret();
    UpdateScrollBars();
}

void TCustomTintEdit::RenderRows(TSurface& surface, const TRect& area) {
    EnsureMetrics();
    if (fullRepaint_) {
        MarkRowsForRepaint(topRow_, topRow_ + visibleRows_ + 2);
        fullRepaint_ = false;
    }
    bool selShown = anchor_ != caret_ && (focused_ || !hideSelection_);
    int32_t selA = std::min(anchor_, caret_), selB = std::max(anchor_, caret_);

    // First line number: with word wrap only rows that start a logical line count.
    int32_t lineNo = topRow_ + 1;
    TLineNode* row = store_->Empty() ? nullptr : store_->RowAt(topRow_);
    int32_t rowStart = store_->Empty() ? 0 : store_->RowStart(topRow_);
    if (WordWrap() && row) {
        lineNo = 1;
        for (TLineNode* r = store_->First(); r && r != row; r = r->next)
            if (r->EndsInCR()) ++lineNo;
    }
    if (topRow_ >= store_->RowCount()) row = nullptr;

    bool gutterShown = HasOption(smoShowGutter) && settings_->GutterWidth() > 0;
    int32_t margin = settings_->LeftMargin();
    int32_t left = TextLeftEdge();
    TColor marginColor =
        settings_->MarginColorFlag() ? settings_->StyleBackground(0) : settings_->MarginColor();
    TColor defaultBack = settings_->StyleBackground(0);
    if (!host_->Enabled()) defaultBack = kDisabledBack;

    for (int32_t y = area.Top; y < area.Bottom; y += rowHeight_) {
        bool needs = !row || (row->flags & (kRowRepaint | kRowRescan)) || store_->RowCount() == 1;
        bool startsLine = !row || !row->IsContinuation();
        if (needs) {
            if (gutterShown) PaintGutter(surface, row, y, lineNo, startsLine);
            if (margin > 0) surface.FillRect(Bounds(left - margin, y, margin, rowHeight_), marginColor);
        }
        if (!row) {
            surface.FillRect(TRect{left, y, area.Right, y + rowHeight_}, defaultBack);
            PaintMarginLines(surface, y);
            continue;
        }
        if (needs) PaintRow(surface, row, rowStart, y, selShown, selA, selB);
        row->flags &= ~(kRowRepaint | kRowRescan | 0x10u);
        rowStart += row->length;
        TLineNode* next = row->next;
        if (!WordWrap() || row->EndsInCR()) ++lineNo;
        row = next;
    }
}

void TCustomTintEdit::PaintGutter(TSurface& surface, TLineNode* row, int32_t y, int32_t lineNo,
                                  bool startsLine) {
    int32_t width = settings_->GutterWidth();
    std::unique_ptr<TSurface> bitmap = surface.CreateCompatible(width, rowHeight_);
    TSurface& g = bitmap ? *bitmap : surface;
    int32_t oy = bitmap ? 0 : y;
    TColor gutterColor = settings_->GutterColorFlag() ? clScrollBar : settings_->GutterColor();
    g.FillRect(Bounds(0, oy, width, rowHeight_), gutterColor);
    if (width > 9) g.Line(width - 2, oy, width - 2, oy + rowHeight_, TPen{clWhite});
    uint16_t marks = row ? row->marks : 0;
    uint32_t shown =
        marks & (HasOption(smoShowWrapGlyph) ? 0xFFFFu : static_cast<uint32_t>(~kMarkContinuation & 0xFFFF));
    int bit = HighestBit(shown);
    if (bit >= 0) {
        const TImage& img = bit == 12 ? WrapGlyph() : GutterGlyph(bit);
        int32_t gy = img.Height() < rowHeight_ ? (rowHeight_ - img.Height()) / 2 : 0;
        g.DrawImage(1, oy + gy, img, TImageMode::Transparent, GlyphMaskColor);
    }
    if (row && row->track) {
        const TImage& img = TrackGlyph(HighestBit(row->track));
        int32_t gy = img.Height() < rowHeight_ ? (rowHeight_ - img.Height()) / 2 : 0;
        g.DrawImage(17, oy + gy, img, TImageMode::Transparent, GlyphMaskColor);
    }
    if (row && HasOption(smoLineNumbers) && (marks & ~kMarkContinuation) == 0 && startsLine) {
        std::string number = std::to_string(lineNo);
        if (number.size() > 8) number.resize(8);
        g.SetFont(DescToLogFont(settings_->GutterFont()));
        g.SetTextColor(settings_->GutterFont().Color);
        g.SetBkMode(TBkMode::Transparent);
        int32_t ty = rowHeight_ >= 9 ? (rowHeight_ - 8) / 2 : 0;
        g.TextOut(2, oy + ty, number);
        g.SetBkMode(TBkMode::Opaque);
    }
    if (bitmap) surface.DrawSurface(0, y, *bitmap, Bounds(0, 0, width, rowHeight_));
}

void TCustomTintEdit::PaintRow(TSurface& surface, TLineNode* row, int32_t rowStart, int32_t y, bool selShown,
                               int32_t selA, int32_t selB) {
    bool highlight = HasOption(smoSyntaxHighlight);
    const uint8_t* styles = highlight ? row->styles : nullptr;
    display_.Expand(RowTextOf(row), TabStops(), styles);
    const std::string& text = display_.Text();
    const std::vector<uint8_t>& styleBytes = display_.Styles();
    int32_t left = TextLeftEdge();
    int32_t right = clientWidth_;
    int32_t textEnd = display_.Length() - (row->EndsInCR() ? 1 : 0);
    int32_t rowEnd = rowStart + row->length;
    bool enabled = host_->Enabled();

    // The selected columns of this row, and whether the selection runs on past its end.
    int32_t selColA = 0, selColB = 0;
    bool selPastEnd = false;
    if (selShown && selA < rowEnd && selB > rowStart) {
        selColA = display_.ColumnOf(std::max(selA, rowStart) - rowStart);
        selColB = display_.ColumnOf(std::min(selB, rowEnd) - rowStart);
        selPastEnd = row->EndsInCR() ? selB >= rowEnd : selB > rowEnd;
    } else {
        selShown = false;
    }

    TColor selFore = settings_->SelTextColorFlag() ? clHighlightText : settings_->SelTextColor();
    TColor selBack = settings_->SelTextBackFlag() ? clHighlight : settings_->SelTextBack();
    auto colours = [&](uint8_t styleByte, bool selected, TColor& fore, TColor& back) {
        if (selected) {
            fore = selFore;
            back = selBack;
            return;
        }
        int style = highlight ? settings_->GetTokenStyle(styleByte) : 0;
        fore = settings_->StyleForeground(style);
        back = settings_->StyleBackground(style);
        if (!highlight) {
            fore = settings_->StyleForeground(0);
            back = settings_->StyleBackground(0);
        } else if (row->textColor != -1 || row->backColor != -1) {
            if (row->textColor != -1) fore = static_cast<TColor>(row->textColor);
            if (row->backColor != -1) back = static_cast<TColor>(row->backColor);
        }
        if (!enabled) back = kDisabledBack;
    };

    int32_t x = left;
    int32_t col = leftColumn_;
    TColor lastBack = settings_->StyleBackground(0);
    if (!enabled) lastBack = kDisabledBack;
    std::vector<int32_t> advances;
    while (col < textEnd && x < right) {
        bool selected = selShown && col >= selColA && col < selColB;
        uint8_t style = styleBytes.empty() ? 0 : styleBytes[static_cast<size_t>(col)];
        // A run: equal style byte and equal selection state.
        int32_t end = col + 1;
        while (end < textEnd && (styleBytes.empty() || styleBytes[static_cast<size_t>(end)] == style) &&
               (selShown && end >= selColA && end < selColB) == selected)
            ++end;
        TColor fore, back;
        colours(style, selected, fore, back);
        TLogFont font = Font();
        if (highlight) font.Style = settings_->GetStyle(settings_->GetTokenStyle(style)).FontStyle;
        if (!(surface.Font() == font)) surface.SetFont(font);
        surface.SetTextColor(fore);
        surface.SetBkColor(back);
        surface.SetBkMode(TBkMode::Opaque);

        int32_t count = end - col;
        int32_t width;
        if (fixedPitch_) {
            width = count * advance_;
        } else {
            TSize ext = surface.TextExtent(
                std::string_view(&text[static_cast<size_t>(col)], static_cast<size_t>(count)));
            width = ext.Width + surface.TextMetrics().Overhang;
        }
        if (x + width > right) {
            // Cut a run that passes the right edge; a little more than fits is enough.
            int32_t keep = std::max(1, (right - x) / cellWidth_ * 3 / 2);
            if (keep < count) {
                count = keep;
                width = fixedPitch_ ? count * advance_
                                    : surface
                                          .TextExtent(std::string_view(&text[static_cast<size_t>(col)],
                                                                       static_cast<size_t>(count)))
                                          .Width;
            }
        }
        std::string_view part(&text[static_cast<size_t>(col)], static_cast<size_t>(count));
        TRect clip{x, y, std::min(x + width, right), y + rowHeight_};
        if (fixedPitch_) {
            advances.assign(static_cast<size_t>(count), advance_);
            surface.ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, &clip, part, advances.data());
        } else {
            surface.ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, &clip, part);
        }
        x += width;
        col += count;
        lastBack = back;
    }
    // The rest of the row: the selection colour when the selection runs past the row's end.
    if (x < right) {
        TColor back = selShown && selPastEnd ? selBack : settings_->StyleBackground(0);
        if (!(selShown && selPastEnd) && !enabled) back = kDisabledBack;
        if (!(selShown && selPastEnd) && highlight && row->backColor != -1)
            back = static_cast<TColor>(row->backColor);
        (void)lastBack;
        surface.FillRect(TRect{x, y, right, y + rowHeight_}, back);
    }
    PaintMarginLines(surface, y);
}

void TCustomTintEdit::PaintMarginLines(TSurface& surface, int32_t y) {
    auto line = [&](int32_t column, TPenStyle style) {
        if (leftColumn_ < column && column < leftColumn_ + visibleColumns_) {
            int32_t x = TextLeftEdge() + (column - leftColumn_) * cellWidth_;
            surface.Line(x, y, x, y + rowHeight_, TPen{kMarginLineColor, 1, style});
        }
    };
    // While a margin line is dragged it is drawn where the mouse has it.
    int32_t rightMargin = marginDrag_ && marginDragIsRight_ ? marginDragColumn_ : settings_->RightMargin();
    int32_t wrapColumn = marginDrag_ && !marginDragIsRight_ ? marginDragColumn_ : settings_->WrapColumn();
    if (HasOption(smoShowRMargin)) line(rightMargin, TPenStyle::Solid);
    if (WordWrap() && HasOption(smoShowWrapColumn) && wrapColumn >= 1) line(wrapColumn, TPenStyle::Dot);
}

void TCustomTintEdit::PaintFocusLine(TSurface& surface) {
    if (!showFocusLine_ || store_->Empty()) return;
    int32_t row = RowOfOffset(caret_);
    if (row < topRow_ || row >= topRow_ + visibleRows_ + 1) return;
    int32_t y = (row - topRow_) * rowHeight_;
    TColor colour = Resolve(settings_->StyleBackground(0)) ^ clWhite;
    surface.Line(TextLeftEdge(), y, clientWidth_, y, TPen{colour});
    surface.Line(TextLeftEdge(), y + rowHeight_ - 1, clientWidth_, y + rowHeight_ - 1, TPen{colour});
}

void TCustomTintEdit::PlaceCaret() {
    if (!host_) return;
    if (!focused_) return;
    TPoint p = PosFromChar(caret_);
    if (p.Y < 0 || p.Y >= clientHeight_ || p.X < TextLeftEdge() || p.X >= clientWidth_) {
        host_->DestroyCaret();
        return;
    }
    int32_t width = 2;
    if (!insertMode_ && HasOption(smoBlockOverwriteCursor)) {
        width = cellWidth_;
        if (caret_ < store_->CharCount() && !fixedPitch_) {
            std::string ch = store_->GetText(caret_, caret_ + 1);
            TSurface& s = host_->MeasureSurface();
            s.SetFont(Font());
            width = s.TextExtent(ch).Width;
        }
    }
    host_->CreateCaret(width, rowHeight_);
    host_->SetCaretPos(p.X, p.Y);
    host_->ShowCaret();
}

}  // namespace tintora
