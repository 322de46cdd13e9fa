// A read-only stream and character source over the text store, for the tokenizer and the
// regular-expression engine.
//
// The stream reads the rows in place. It is valid until the text changes: after an edit,
// create a new one or Attach() it again. Positions are character offsets (a line end is one
// CR). The cursor row's text is the character source's window, so PeekFast()/NextFast() run
// inline and only the step past a row's end takes a call.
#pragma once

#include <cstdint>

#include "base/char_source.h"
#include "base/stream.h"
#include "text/line_node.h"
#include "text/text_store.h"

namespace tintora {


class TEdStream final : public TStream, public TCharSource {
public:
    explicit TEdStream(TTextStore& store);

    // Places the cursor (row, offset in row, absolute position) and takes the character count
    // again. With a null row the cursor goes to the start.
    void Attach(TLineNode* row, int32_t offsetInRow, int32_t position);

    // TCharSource. The cursor may stand at the end of a row that another row follows (the
    // window used up); the calls below move on to the next row when they need its text.
    uint8_t Peek() override {
        if (cur_ < limit_) return *cur_;
        return Underflow() ? *cur_ : 0;
    }
    int32_t Position() override { return windowStart_ + static_cast<int32_t>(cur_ - base_); }
    // Walks the rows from the cursor; the position is clamped to 0..character count.
    void SetPosition(int32_t position) override;
    bool AtEnd() override { return cur_ >= limit_ && Position() >= count_; }
    void Next() override {
        if (cur_ < limit_ || Underflow()) ++cur_;
    }
    void Previous() override;
    int32_t Length() override { return count_; }
    int32_t LastIndex() const { return lastIndex_; }
    TTextStore& Store() const { return store_; }

    // TStream: Read copies characters across rows; Seek from the end counts backward
    // (position = character count - offset); Write raises EStreamError.
    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Size() override { return count_; }

    // The row holding the cursor and the offset in it. At the end of a row that another row
    // follows, that is the next row's start.
    TLineNode* CursorRow() {
        Settle();
        return row_;
    }
    int32_t OffsetInRow() {
        Settle();
        return static_cast<int32_t>(cur_ - base_);
    }

protected:
    // Empty rows are stepped over, so a true result always leaves a character under the cursor.
    bool Underflow() override {
        while (cur_ >= limit_ && row_ && store_.Next(row_)) EnterRow(store_.Next(row_), windowStart_ + row_->length, 0);
        return cur_ < limit_;
    }

private:
    void EnterRow(TLineNode* row, int32_t rowStart, int32_t offset) {
        row_ = row;
        const auto* text = row ? reinterpret_cast<const uint8_t*>(row->Chars()) : nullptr;
        const int32_t length = row ? row->length : 0;
        SetWindow(text, text + length, rowStart, text + offset);
    }
    void Settle() {
        if (cur_ >= limit_) Underflow();
    }

    TTextStore& store_;
    int32_t lastIndex_ = 0;
    int32_t count_ = 0;
    TLineNode* row_ = nullptr;
};

}  // namespace tintora
