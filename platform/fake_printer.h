// A printer that keeps each printed page as a recording surface, for tests.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/printer.h"
#include "platform/recording_surface.h"

namespace tintora {

class TFakePrinter final : public TPrinter {
public:
    explicit TFakePrinter(TSize pageSize = {2400, 3200}, int32_t pixelsPerInch = 300)
        : pageSize_(pageSize), ppi_(pixelsPerInch) {}

    TSize PageSize() override { return pageSize_; }
    int32_t PixelsPerInch() override { return ppi_; }
    bool BeginDoc(const std::string& title) override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;
    bool Printing() const override { return printing_; }
    TSurface& Surface() override;
    int32_t PageNumber() const override { return static_cast<int32_t>(pages_.size()); }

    // Test controls and results.
    void SetFailBeginDoc(bool fail) { failBeginDoc_ = fail; }
    // Font metrics every page made from now on reports (a font that reports no size: all 0).
    void SetPageMetrics(const TTextMetrics& metrics) { pageMetrics_ = metrics; }
    const std::vector<std::unique_ptr<TRecordingSurface>>& Pages() const { return pages_; }
    const std::string& Title() const { return title_; }
    int DocumentsFinished() const { return finished_; }
    bool Aborted() const { return aborted_; }

private:
    TSize pageSize_;
    int32_t ppi_;
    bool printing_ = false;
    bool failBeginDoc_ = false;
    bool aborted_ = false;
    int finished_ = 0;
    std::string title_;
    std::optional<TTextMetrics> pageMetrics_;
    std::unique_ptr<TRecordingSurface> MakePage() const;
    std::vector<std::unique_ptr<TRecordingSurface>> pages_;
    TRecordingSurface idle_;
};

}  // namespace tintora
