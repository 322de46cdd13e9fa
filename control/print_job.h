// One print job: the page loop that cuts the stored rows into print rows, numbers the lines,
// draws the header and footer of each page and starts new pages, drawing the rows themselves
// through the row renderer. It holds the job's state and nothing of the control: the control
// hands it the printer, the text, the settings and the metrics measured on the printer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "control/display_columns.h"
#include "control/row_renderer.h"
#include "control/view_metrics.h"
#include "platform/graphics_types.h"
#include "platform/printer.h"
#include "platform/surface.h"

namespace tintora {

class TSM_Settings;
class TTextStore;
struct TLineNode;

// What the control keeps for printing besides its option bits.
struct TPrintSetup {
    // The area used on each page; replaced by the printer's page at every print while
    // usePrinterPage is on.
    TRect rect{0, 0, 2550, 3300};
    bool usePrinterPage = true;
    // The header's date and time; the local short date and long time when not set.
    std::function<std::string()> dateTime;
    // Why the last print printed nothing; empty after one that printed.
    std::string lastError;
};

// The local date in its short form, " - ", and the local time in its long form.
std::string LocalDateTimeText();

// What a job prints with, taken from the control's options when it starts.
struct TPrintOptions {
    bool wrap = false;
    bool lineNumbers = false;
    bool filename = false;
    bool date = false;
    bool pageNumbers = false;
    std::string title;
    std::string dateTime;
    // OnPrintHeaderFooter: draws on the page and may shrink the rectangle; unset for the
    // built-in header and footer.
    std::function<void(TSurface& canvas, TRect& rect, bool& transparentText)> headerFooter;
};

// A print failure that leaves nothing worth keeping on the pages: the page cannot hold a row.
class EPrintArea : public std::exception {
public:
    const char* what() const noexcept override { return "The print area is too small for one character"; }
};

// A print row: the display columns [from, to) of a stored row.
struct TPrintPiece {
    int32_t from = 0;
    int32_t to = 0;
};

// Cuts a row's display form (its text without the line end, textEnd columns) into pieces of at
// most `width` columns. A row without tabs breaks at its last character of code 32 or less
// before the limit, the next piece starting after the blanks that follow; a row with tabs
// breaks after its last blank before (width - tabWidth). Without such a character the piece is
// cut hard at the limit. Every piece holds at least one column; an empty row is one empty piece.
void CutPrintRow(const TDisplayRow& display, int32_t textEnd, bool hasTab, int32_t width, int32_t tabWidth,
                 std::vector<TPrintPiece>& pieces);

class TPrintJob {
public:
    TPrintJob(TPrinter& printer, TTextStore& store, const TSM_Settings& settings, const TViewMetrics& metrics,
              TRowRenderer& renderer, const TRenderView& view, const TPrintOptions& options,
              const TRect& rect);

    // Prints from the stored row firstRow, numbering its line firstLine, until the text ends
    // or, with maxLines >= 0, until maxLines logical lines are printed. The first page is the
    // printer's current one. Throws EPrintArea when a page cannot hold one row.
    void Run(int32_t firstRow, int32_t firstLine, int32_t maxLines);

    int32_t LinesPrinted() const { return linesPrinted_; }
    int32_t Pages() const { return pages_; }
    // The geometry of the last page begun, for tests and the caller.
    int32_t TextLeft() const { return textLeft_; }
    int32_t TextTop() const { return textTop_; }
    int32_t TextBottom() const { return textBottom_; }
    int32_t PrintableColumns() const { return printWidth_; }

private:
    void StartPage();
    void BuiltInHeaderFooter(TSurface& surface, TRect& rect);
    void PrintStoredRow(TLineNode* row, bool startsLine);
    void LineNumber(TSurface& surface, int32_t y, int32_t number);
    void PlainText(TSurface& surface, int32_t x, int32_t y, const TRect& clip, const std::string& text);
    TLogFont DefaultFont() const;

    TPrinter& printer_;
    TTextStore& store_;
    const TSM_Settings& settings_;
    const TViewMetrics& metrics_;
    TRowRenderer& renderer_;
    const TRenderView& view_;
    const TPrintOptions& options_;
    const TRect pageRect_;

    TRect rect_;  // the print rectangle as the header and footer left it
    bool transparent_ = false;
    int32_t y_ = 0;
    int32_t textLeft_ = 0;
    int32_t textTop_ = 0;
    int32_t textBottom_ = 0;
    int32_t printWidth_ = 0;
    int32_t lineNo_ = 1;
    int32_t linesPrinted_ = 0;
    int32_t pages_ = 0;
    TDisplayRow display_;
    std::vector<TPrintPiece> pieces_;
};

}  // namespace tintora
