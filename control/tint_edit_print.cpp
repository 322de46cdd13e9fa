// Printing the text or the selection's rows on the control's printer: the control's side of a
// print job -- the printer's geometry and fonts in place of the screen's for the length of the
// job, and the screen's back afterwards whatever happened.
#include <algorithm>

#include "control/tint_edit.h"
#include "parser/settings.h"

namespace tintora {

namespace {
constexpr const char* kPrintCaption = "Print";
constexpr const char* kNoPrinterText = "No printer is available";
constexpr const char* kBeginFailedText = "The printer could not start the document";
constexpr const char* kBusyText = "A print job is already running";
}  // namespace

bool TCustomTintEdit::Print() { return PrintRows(0, 1, -1); }

bool TCustomTintEdit::PrintSelection() {
    if (store_->Empty()) return PrintRows(0, 1, -1);
    const int32_t start = sel_.Start(), end = sel_.End();
    const int32_t startRow = RowOfOffset(start);
    int32_t endRow = RowOfOffset(end);
    const int32_t firstLine = store_->RowToLine(startRow + 1, 1).line;
    int32_t lastLine = store_->RowToLine(endRow + 1, 1).line;
    // A selection that ends where a line begins does not take that line along.
    TLineNode* endNode = store_->RowAt(endRow);
    const bool endsAtLineStart =
        end == store_->RowStart(endRow) && (!store_->Prev(endNode) || store_->Prev(endNode)->EndsInCR());
    if (endsAtLineStart && lastLine > firstLine) --lastLine;
    // The printed rows start with the first row of the start row's line.
    int32_t row = startRow;
    for (TLineNode* n = store_->RowAt(row); store_->Prev(n) && !store_->Prev(n)->EndsInCR(); n = store_->Prev(n)) --row;
    return PrintRows(row, firstLine, lastLine - firstLine + 1);
}

bool TCustomTintEdit::PrintFailed(const std::string& message) {
    printSetup_.lastError = message;
    if (host_) host_->MessageBox(message, kPrintCaption, MB_OK | MB_ICONERROR);
    return false;
}

bool TCustomTintEdit::PrintRows(int32_t firstRow, int32_t firstLine, int32_t maxLines) {
    // A handler of the running job cannot start another one on the same pages.
    if (printing_) {
        printSetup_.lastError = kBusyText;
        return false;
    }
    printSetup_.lastError.clear();
    TPrinter* printer = printer_ ? printer_ : host_ ? host_->Printer() : nullptr;
    if (!printer) return PrintFailed(kNoPrinterText);
    return Operate([&] {
        // Every row printed carries its style bytes.
        if (RestylePending()) RowsRestyled(restyler_->Restyle());
        TPrintOptions options;
        options.wrap = HasOption(smoPrintWrap);
        options.lineNumbers = HasOption(smoPrintLineNos);
        options.filename = HasOption(smoPrintFilename);
        options.date = HasOption(smoPrintDate);
        options.pageNumbers = HasOption(smoPrintPageNos);
        options.title = title_;
        if (options.date)
            options.dateTime = printSetup_.dateTime ? printSetup_.dateTime() : LocalDateTimeText();
        if (OnPrintHeaderFooter)
            options.headerFooter = [this](TSurface& canvas, TRect& rect, bool& transparent) {
                OnPrintHeaderFooter(*this, canvas, rect, transparent);
            };

        // Painting waits, and the screen's geometry and fonts come back however the job ends.
        const TViewMetrics screenMetrics = metrics_;
        printing_ = true;
        TRollback restore([&] {
            printing_ = false;
            metrics_ = screenMetrics;
            settings_->BuildStyleFonts(host_ ? host_->MeasureSurface().PixelsPerInch() : 96);
            AddChange(ckView);
            InvalidateAll();
        });
        if (!printer->BeginDoc(title_)) {
            restore.RestoreNow();
            return PrintFailed(kBeginFailedText);
        }
        // The document is ended in every case; a page too small for one row is dropped.
        bool abort = false;
        TRollback finish([&] { abort ? printer->Abort() : printer->EndDoc(); });

        TSurface& page = printer->Surface();
        const TSize pageSize = printer->PageSize();
        settings_->BuildStyleFonts(printer->PixelsPerInch());
        metrics_.Invalidate();
        metrics_.SetTextLeft(settings_->HasOption(smoShowGutter) ? settings_->GutterWidth() : 0);
        metrics_.Measure(page, Font());
        metrics_.SetClient(pageSize.Width, pageSize.Height);
        const TRect rect =
            printSetup_.usePrinterPage ? TRect{0, 0, pageSize.Width, pageSize.Height} : printSetup_.rect;

        TRenderView view;
        view.monoPrint = monoPrint_;
        view.encoding = encoding_;
        TPrintJob job(*printer, *store_, *settings_, metrics_, renderer_, view, options, rect);
        try {
            job.Run(firstRow, firstLine, maxLines);
        } catch (const EPrintArea& e) {
            abort = true;
            finish.RestoreNow();
            restore.RestoreNow();
            return PrintFailed(e.what());
        }
        printSetup_.lastError.clear();
        return true;
    });
}

}  // namespace tintora
