// The printer on QPrinter.
#include "platform/qt/qt_printer.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/qt/painter_surface.h"

namespace tintora::qt {

TQtPrinter::TQtPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

TQtPrinter::~TQtPrinter() {
    if (painter_) painter_->end();
}

TSize TQtPrinter::PageSize() {
    QRect r = printer_->pageLayout().paintRectPixels(printer_->resolution());
    return TSize{r.width(), r.height()};
}

int32_t TQtPrinter::PixelsPerInch() { return printer_->resolution(); }

void TQtPrinter::SetOutputFile(const QString& fileName) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(fileName);
}

bool TQtPrinter::BeginDoc(const std::string& title) {
    if (painter_) return false;
    printer_->setDocName(QString::fromStdString(title));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        return false;
    }
    page_ = 1;
    surface_ = std::make_unique<TPainterSurface>(painter_.get(), PageSize(), PixelsPerInch());
    return true;
}

void TQtPrinter::NewPage() {
    if (!painter_) return;
    printer_->newPage();
    ++page_;
}

void TQtPrinter::EndDoc() {
    if (!painter_) return;
    painter_->end();
    surface_.reset();
    painter_.reset();
}

void TQtPrinter::Abort() {
    if (!painter_) return;
    printer_->abort();
    painter_->end();
    surface_.reset();
    painter_.reset();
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
    dialog.setPrintRange(selectionOnly && hasSelection ? QAbstractPrintDialog::Selection
                                                       : QAbstractPrintDialog::AllPages);
    if (dialog.exec() != QDialog::Accepted) return false;
    selectionOnly = dialog.printRange() == QAbstractPrintDialog::Selection;
    return true;
}

}  // namespace tintora::qt
