// Drop data held in memory, for tests and for drags that stay inside one program.
#pragma once

#include <map>

#include "platform/drag_drop.h"

namespace tintora {

class TMemoryDropData final : public TDropData {
public:
    TMemoryDropData() = default;
    // Plain text, offered as text and as Unicode text, as a text drag usually is.
    explicit TMemoryDropData(std::string text) {
        Set(TDropFormat::Text, text);
        Set(TDropFormat::UnicodeText, std::move(text));
    }
    TMemoryDropData& Set(TDropFormat format, std::string text) {
        texts_[format] = std::move(text);
        return *this;
    }
    TMemoryDropData& SetFiles(std::vector<std::string> files) {
        files_ = std::move(files);
        hasFiles_ = true;
        return *this;
    }

    bool Has(TDropFormat format) const override {
        return format == TDropFormat::Files ? hasFiles_ : texts_.count(format) != 0;
    }
    std::optional<std::string> Text(TDropFormat format) const override {
        auto it = texts_.find(format);
        if (it == texts_.end()) return std::nullopt;
        return it->second;
    }
    std::vector<std::string> Files() const override { return files_; }

private:
    std::map<TDropFormat, std::string> texts_;
    std::vector<std::string> files_;
    bool hasFiles_ = false;
};

}  // namespace tintora
