// A character source that offers no window, so searches must read it one Peek/Next at a time.
#pragma once

#include <string_view>

#include "base/char_source.h"

namespace tintora {

class TWindowlessSource final : public TCharSource {
public:
    explicit TWindowlessSource(std::string_view text) : text_(text) {}
    uint8_t Peek() override { return pos_ < text_.size() ? static_cast<uint8_t>(text_[pos_]) : 0; }
    int32_t Position() override { return static_cast<int32_t>(pos_); }
    void SetPosition(int32_t position) override {
        pos_ = position < 0 ? 0 : static_cast<size_t>(position) > text_.size() ? text_.size() : static_cast<size_t>(position);
    }
    bool AtEnd() override { return pos_ >= text_.size(); }
    void Next() override { if (pos_ < text_.size()) ++pos_; }
    void Previous() override { if (pos_ > 0) --pos_; }
    int32_t Length() override { return static_cast<int32_t>(text_.size()); }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace tintora
