// A printer that records its pages.
#include "platform/fake_printer.h"

namespace tintora {

bool TFakePrinter::BeginDoc(const std::string& title) {
    if (failBeginDoc_ || printing_) return false;
    pages_.clear();
    title_ = title;
    aborted_ = false;
    printing_ = true;
    pages_.push_back(MakePage());
    return true;
}

std::unique_ptr<TRecordingSurface> TFakePrinter::MakePage() const {
    auto page = std::make_unique<TRecordingSurface>(pageSize_, ppi_);
    if (pageMetrics_) page->SetMetrics(*pageMetrics_);
    return page;
}

void TFakePrinter::NewPage() {
    if (printing_) pages_.push_back(MakePage());
}

void TFakePrinter::EndDoc() {
    if (!printing_) return;
    printing_ = false;
    ++finished_;
}

void TFakePrinter::Abort() {
    printing_ = false;
    aborted_ = true;
}

// Outside a document the calls land on a scratch surface that nobody looks at.
TSurface& TFakePrinter::Surface() {
    if (!printing_ || pages_.empty()) return idle_;
    return *pages_.back();
}

}  // namespace tintora
