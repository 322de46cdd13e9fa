// The printer on QPrinter, with the print dialog; printing to a PDF file works everywhere.
#pragma once

#include <QString>
#include <memory>

#include "platform/printer.h"

class QPainter;
class QPrinter;
class QWidget;

namespace tintora::qt {

class TPainterSurface;

class TQtPrinter final : public TPrinter {
public:
    TQtPrinter();
    ~TQtPrinter() override;

    TSize PageSize() override;
    int32_t PixelsPerInch() override;
    bool BeginDoc(const std::string& title) override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;
    bool Printing() const override { return painter_ != nullptr; }
    TSurface& Surface() override;
    int32_t PageNumber() const override { return page_; }

    // Sends the output to a PDF file instead of a printer.
    void SetOutputFile(const QString& fileName);
    // The number of copies the printer makes of each document (at least 1).
    void SetCopies(int copies);
    int Copies() const;
    // The print dialog; false when the user cancels. selectionOnly reports the page-range choice.
    bool ExecDialog(QWidget* parent, bool hasSelection, bool& selectionOnly);
    QPrinter& Device() { return *printer_; }

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<TPainterSurface> surface_;
    std::unique_ptr<TSurface> idle_;
    int32_t page_ = 0;
};

}  // namespace tintora::qt
