// The printer on QPrinter.
#include "platform/qt/qt_printer.h"

#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <stdexcept>

#include "platform/qt/painter_surface.h"

namespace tintora::qt {

// HighResolution makes the printer report the device's own resolution, which PixelsPerInch and the
// page size in pixels both use.
TQtPrinter::TQtPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

TQtPrinter::~TQtPrinter() {
    // A document still open at destruction is ended so the printer finishes it.
    if (painter_) painter_->end();
}

// The printable area in device pixels: the painter's origin is its top left corner.
TSize TQtPrinter::PageSize() {
    QRect r = printer_->pageLayout().paintRectPixels(printer_->resolution());
    return TSize{r.width(), r.height()};
}

// Clamps the count to at least one: 0 or -3 both give 1 copy.
void TQtPrinter::SetCopies(int copies) { printer_->setCopyCount(std::max(1, copies)); }

int TQtPrinter::Copies() const { return printer_->copyCount(); }

int32_t TQtPrinter::PixelsPerInch() { return printer_->resolution(); }

void TQtPrinter::SetOutputFile(const QString& fileName) {
    // From here on the output is a PDF file instead of a printer.
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(fileName);
}

bool TQtPrinter::BeginDoc(const std::string& title) {
    // A second BeginDoc while a document is open is refused.
    if (painter_) return false;
    printer_->setDocName(QString::fromStdString(title));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        // Drops the failed painter, so painter_ stays null exactly when no document is open.
        painter_.reset();
        return false;
    }
    page_ = 1;
    // The page surface draws through the printer's painter, sized to the printable area at the
    // printer's resolution.
    surface_ = std::make_unique<TPainterSurface>(painter_.get(), PageSize(), PixelsPerInch());
    return true;
}

void TQtPrinter::NewPage() {
    if (!painter_) return;
    // Failure throws, and page_ is left at the last page that was started.
    if (!printer_->newPage()) throw std::runtime_error("The printer could not start a new page");
    ++page_;
}

void TQtPrinter::EndDoc() {
    if (!painter_) return;
    painter_->end();
    // The surface is reset before the painter because it holds a raw pointer to it.
    surface_.reset();
    painter_.reset();
}

void TQtPrinter::Abort() {
    if (!painter_) return;
    // The abort comes before ending the painter, so the job is cancelled rather than finished.
    printer_->abort();
    painter_->end();
    surface_.reset();
    painter_.reset();
    // A dropped document leaves no half-written file behind.
    if (printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty())
        QFile::remove(printer_->outputFileName());
}

TSurface& TQtPrinter::Surface() {
    if (surface_) return *surface_;
    // Outside a document the calls go nowhere visible.
    if (!idle_) idle_ = std::make_unique<TImageSurface>(1, 1, PixelsPerInch());
    return *idle_;
}

bool TQtPrinter::ExecDialog(QWidget* parent, bool hasSelection, bool& selectionOnly) {
    QPrintDialog dialog(printer_.get(), parent);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
    // Page ranges are not offered: the control prints the whole text or the selection.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // Selection is preselected only when asked for and there is a selection; otherwise All Pages
    // is.
    dialog.setPrintRange(selectionOnly && hasSelection ? QAbstractPrintDialog::Selection
                                                       : QAbstractPrintDialog::AllPages);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Writes the user's choice back through the reference.
    selectionOnly = dialog.printRange() == QAbstractPrintDialog::Selection;
    return true;
}

}  // namespace tintora::qt
