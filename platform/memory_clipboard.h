// A clipboard that keeps its content in memory, for tests and hosts without a system clipboard.
#pragma once

#include <map>

#include "platform/clipboard.h"

namespace tintora {

class TMemoryClipboard final : public TClipboard {
public:
    bool HasFormat(TClipFormat format) override { return items_.count(format) != 0; }
    std::optional<std::string> GetText(TClipFormat format) override {
        auto it = items_.find(format);
        if (it == items_.end()) return std::nullopt;
        return it->second;
    }
    void SetData(const std::vector<std::pair<TClipFormat, std::string>>& items) override {
        items_.clear();
        for (const auto& [format, text] : items) items_[format] = text;
        ++writes_;
    }
    void Clear() override { items_.clear(); }
    int Writes() const { return writes_; }

private:
    std::map<TClipFormat, std::string> items_;
    int writes_ = 0;
};

}  // namespace tintora
