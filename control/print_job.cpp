// The print job's page loop: print rows, line numbers, header and footer, new pages.
#include "control/print_job.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "parser/settings.h"
#include "text/text_store.h"

namespace tintora {

namespace {

// The text starts this many cells right of the page's edge when lines are numbered.
constexpr int32_t kLineNumberCells = 10;

// Only a row after one ending in CR (or the first row) begins a logical line; the others continue
// the line of the row before them.
bool StartsLine(const TTextStore& store, const TLineNode* row) {
    const TLineNode* prev = store.Prev(row);
    return !prev || prev->EndsInCR();
}
bool EndsLine(const TTextStore& store, const TLineNode* row) { return row->EndsInCR() || !store.Next(row); }

// strftime returns 0 when the text doesn't fit in 80 bytes, and that gives an empty string.
std::string TimeText(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[80];
    return std::strftime(buf, sizeof buf, format, &local) ? buf : "";
}

}  // namespace

std::string LocalDateTimeText() { return TimeText("%x") + " - " + TimeText("%X"); }

void CutPrintRow(const TDisplayRow& display, int32_t textEnd, bool hasTab, int32_t width, int32_t tabWidth,
                 std::vector<TPrintPiece>& pieces) {
    pieces.clear();
    const std::string& text = display.Text();
    // Tabs, spaces and control characters all count as break points.
    const auto breakable = [&](int32_t c) {
        return static_cast<uint8_t>(text[static_cast<size_t>(c)]) <= 32;
    };
    width = std::max(1, width);
    // With tabs the room of one default tab stays free, so that a tab cannot run past the edge.
    const int32_t limit = hasTab ? std::max(1, width - tabWidth) : width;
    int32_t pos = 0;
    while (textEnd - pos > width) {
        int32_t cut = -1;
        // The search stops above pos, so a cut is never at pos and every piece holds at least one
        // column. For example, "hello world again" with width 10 gives the cuts 5 and 11 and the
        // pieces [0,5), [6,11) and [12,17).
        for (int32_t c = pos + limit - 1; c > pos; --c)
            if (breakable(c)) {
                cut = c;
                break;
            }
        // There is no blank to break at, so the piece is cut hard at limit columns.
        if (cut < 0) {
            pieces.push_back({pos, pos + limit});
            pos += limit;
        } else if (hasTab) {
            pieces.push_back({pos, cut + 1});
            pos = cut + 1;
        } else {
            // Only spaces are skipped after the cut, not tabs; if they run to textEnd, no trailing
            // piece follows.
            pieces.push_back({pos, cut});
            pos = cut;
            while (pos < textEnd && text[static_cast<size_t>(pos)] == ' ') ++pos;
        }
    }
    // An empty row (textEnd 0) still yields the single piece {0, 0}.
    if (pos < textEnd || pieces.empty()) pieces.push_back({pos, textEnd});
}

TPrintJob::TPrintJob(TPrinter& printer, TTextStore& store, const TSM_Settings& settings,
                     const TViewMetrics& metrics, TRowRenderer& renderer, const TRenderView& view,
                     const TPrintOptions& options, const TRect& rect)
    : printer_(printer),
      store_(store),
      settings_(settings),
      metrics_(metrics),
      renderer_(renderer),
      view_(view),
      options_(options),
      pageRect_(rect) {}

// The first page is begun before the empty check, so an empty text still gets a header and footer.
void TPrintJob::Run(int32_t firstRow, int32_t firstLine, int32_t maxLines) {
    lineNo_ = firstLine;
    linesPrinted_ = 0;
    StartPage();
    if (store_.Empty()) return;
    for (TLineNode* row = store_.RowAt(firstRow); row; row = store_.Next(row)) {
        const bool starts = StartsLine(store_, row);
        // The limit is tested only where a line starts, so the continuation rows of the last
        // counted line still print.
        if (starts && maxLines >= 0 && linesPrinted_ >= maxLines) break;
        PrintStoredRow(row, starts);
    }
}

// The rectangle is reset from pageRect_ on every page, because the header and footer shrink rect_.
void TPrintJob::StartPage() {
    TSurface& surface = printer_.Surface();
    ++pages_;
    rect_ = pageRect_;
    transparent_ = false;
    if (options_.headerFooter)
        options_.headerFooter(surface, rect_, transparent_);
    else
        BuiltInHeaderFooter(surface, rect_);
    // A custom header and footer sets no textTop_, so the top comes from the rectangle it leaves.
    if (options_.headerFooter) textTop_ = rect_.Top;
    textLeft_ = rect_.Left + (options_.lineNumbers ? kLineNumberCells * metrics_.CellWidth() : 0);
    // For example, a width of 2550 with 25-unit cells and line numbers gives textLeft_ 250 and
    // (2550 - 250) / 25 - 1 = 91 columns.
    printWidth_ = (rect_.Right - textLeft_) / metrics_.CellWidth() - 1;
    textBottom_ = rect_.Bottom;
    y_ = textTop_;
    // A page that cannot hold one row of one character would turn every row into a page of
    // its own, or a wrapped row into endless pieces.
    if (textBottom_ - textTop_ < metrics_.RowHeight() || printWidth_ < 1) throw EPrintArea();
}

TLogFont TPrintJob::DefaultFont() const {
    TLogFont font = BaseFontOf(settings_);
    font.Style = settings_.GetStyle(0).FontStyle;
    return font;
}

void TPrintJob::PlainText(TSurface& surface, int32_t x, int32_t y, const TRect& clip,
                          const std::string& text) {
    surface.SetTextColor(clBlack);
    surface.SetBkColor(clWhite);
    surface.SetBkMode(TBkMode::Opaque);
    surface.ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, &clip, text);
}

// The header is one row tall, with a rule two rows down and the text three rows down. With row
// height 50 and bottom 3300, the page number sits at 3175, its rule at 3150, and the text ends at
// 3100.
void TPrintJob::BuiltInHeaderFooter(TSurface& surface, TRect& rect) {
    const int32_t row = metrics_.RowHeight();
    textTop_ = rect.Top;
    if (!options_.filename && !options_.date && !options_.pageNumbers) return;
    surface.SetFont(DefaultFont());
    const TRect head{rect.Left, rect.Top, rect.Right, rect.Top + row};
    if (options_.filename) PlainText(surface, rect.Left, rect.Top, head, options_.title);
    if (options_.date) {
        // Its own part of the box only, so that the title stays visible beside it.
        const int32_t w = surface.TextExtent(options_.dateTime).Width;
        // If the date is wider than the page, its box starts at the left edge.
        const TRect box{std::max(rect.Left, rect.Right - w), head.Top, head.Right, head.Bottom};
        PlainText(surface, rect.Right - w, rect.Top, box, options_.dateTime);
    }
    if (options_.filename || options_.date) {
        surface.Line(rect.Left, rect.Top + 2 * row, rect.Right, rect.Top + 2 * row, TPen{clBlack});
        textTop_ = rect.Top + 3 * row;
    }
    if (options_.pageNumbers) {
        char number[32];
        // The number shown is the printer's page number, not the job's count of pages.
        std::snprintf(number, sizeof number, "- %d -", static_cast<int>(printer_.PageNumber()));
        const int32_t top = rect.Bottom - row * 5 / 2;
        const int32_t w = surface.TextExtent(number).Width;
        PlainText(surface, rect.Left + (rect.Width() - w) / 2, top,
                  TRect{rect.Left, top, rect.Right, top + row}, number);
        surface.Line(rect.Left, rect.Bottom - 3 * row, rect.Right, rect.Bottom - 3 * row, TPen{clBlack});
        rect.Bottom -= 4 * row;
    }
}

void TPrintJob::LineNumber(TSurface& surface, int32_t y, int32_t number) {
    char text[32];
    // The number is right-aligned in six places and then clipped to the gutter left of textLeft_.
    std::snprintf(text, sizeof text, "%6d:", static_cast<int>(number));
    surface.SetFont(DefaultFont());
    PlainText(surface, rect_.Left, y, TRect{rect_.Left, y, textLeft_, y + metrics_.RowHeight()}, text);
}

void TPrintJob::PrintStoredRow(TLineNode* row, bool startsLine) {
    const TTabStops stops = TabStopsOf(settings_);
    display_.Expand(RowTextOf(store_, row), stops);
    // The CR column is left out, so it is never cut or drawn as text.
    const int32_t textEnd = display_.Length() - (row->EndsInCR() ? 1 : 0);
    if (options_.wrap)
        CutPrintRow(display_, textEnd, row->HasTab(), printWidth_, stops.defaultWidth, pieces_);
    else
        pieces_.assign(1, TPrintPiece{0, textEnd});
    const int32_t rowHeight = metrics_.RowHeight();
    for (size_t i = 0; i < pieces_.size(); ++i) {
        // A piece that would cross textBottom_ goes to a new page.
        if (y_ + rowHeight > textBottom_) {
            printer_.NewPage();
            StartPage();
            // The width may differ on the new page (OnPrintHeaderFooter); the rest of the row
            // keeps the cut it was given.
        }
        TSurface& surface = printer_.Surface();
        // Only the first piece of a row that starts a line counts as a line and gets a number.
        const bool first = i == 0 && startsLine;
        if (first) {
            ++linesPrinted_;
            if (options_.lineNumbers) LineNumber(surface, y_, lineNo_);
            ++lineNo_;
        }
        const bool last = i + 1 == pieces_.size();
        // The line end is drawn only after the final piece of a row that ends its line.
        renderer_.RenderPrintRow(surface, store_, settings_, metrics_, view_, row, pieces_[i].from, pieces_[i].to,
                                 TRect{textLeft_, y_, rect_.Right, y_ + rowHeight}, last && EndsLine(store_, row),
                                 transparent_);
        y_ += rowHeight;
    }
}

}  // namespace tintora
