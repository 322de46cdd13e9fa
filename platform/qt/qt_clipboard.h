// The clipboard on QClipboard: plain text, "Rich Text Format" as text/rtf, "HTML Format" as text/html.
#pragma once

#include "platform/clipboard.h"

namespace tintora::qt {

class TQtClipboard final : public TClipboard {
public:
    bool HasFormat(TClipFormat format) override;
    std::optional<std::string> GetText(TClipFormat format) override;
    void SetData(const std::vector<std::pair<TClipFormat, std::string>>& items) override;
    void Clear() override;
};

}  // namespace tintora::qt
