// The character source that the tokenizer and the search engine read text through.
#pragma once

#include <cstdint>
#include <string_view>

namespace tintora {

// Line ends appear as one CR (13). Positions are 0-based character offsets; the position may
// stand one past the last character, where AtEnd() is true and Peek() gives 0.
class TCharSource {
public:
    virtual ~TCharSource() = default;
    virtual uint8_t Peek() = 0;
    virtual int32_t Position() = 0;
    virtual void SetPosition(int32_t position) = 0;
    virtual bool AtEnd() = 0;
    // At the end the position stays one past the last character.
    virtual void Next() = 0;
    // Does nothing at the very start.
    virtual void Previous() = 0;
    // Number of characters in the text.
    virtual int32_t Length() = 0;
};

// A character source over a plain buffer, for tests and the command-line tool.
class TBufferCharSource final : public TCharSource {
public:
    explicit TBufferCharSource(std::string_view text) : text_(text) {}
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
