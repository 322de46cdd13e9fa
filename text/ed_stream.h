// A read-only stream and character source over the text store, for the tokenizer and the
// regular-expression engine.
//
// The stream reads the rows in place. It is valid until the text changes: after an edit,
// create a new one or Attach() it again. Positions are character offsets (a line end is one
// CR). Peek() and Next() are the hot path: they work on the cached text of the cursor row.
#pragma once

#include <cstdint>

#include "base/char_source.h"
#include "base/stream.h"
#include "text/line_node.h"

namespace tintora {

class TTextStore;

class TEdStream final : public TStream, public TCharSource {
public:
    explicit TEdStream(TTextStore& store);

    // Places the cursor (row, offset in row, absolute position) and takes the character count
    // again. With a null row the cursor goes to the start.
    void Attach(TLineNode* row, int32_t offsetInRow, int32_t position);

    // TCharSource.
    uint8_t Peek() override {
        return offset_ < rowLength_ ? static_cast<uint8_t>(rowText_[offset_]) : 0;
    }
    int32_t Position() override { return position_; }
    // Walks the rows from the cursor; the position is clamped to 0..character count.
    void SetPosition(int32_t position) override;
    bool AtEnd() override { return position_ >= count_; }
    void Next() override {
        if (position_ >= count_) return;
        ++position_;
        if (++offset_ >= rowLength_ && row_->next) EnterRow(row_->next, 0);
    }
    void Previous() override {
        if (position_ <= 0) return;
        --position_;
        if (offset_ > 0) {
            --offset_;
        } else {
            EnterRow(row_->prev, 0);
            offset_ = rowLength_ - 1;
        }
    }
    int32_t Length() override { return count_; }
    int32_t LastIndex() const { return lastIndex_; }

    // TStream: Read copies characters across rows; Seek from the end counts backward
    // (position = character count - offset); Write raises EStreamError.
    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Size() override { return count_; }

    TLineNode* CursorRow() const { return row_; }
    int32_t OffsetInRow() const { return offset_; }

private:
    void EnterRow(TLineNode* row, int32_t offset) {
        row_ = row;
        rowText_ = row ? row->text : nullptr;
        rowLength_ = row ? row->length : 0;
        offset_ = offset;
    }

    TTextStore& store_;
    int32_t lastIndex_ = 0;
    int32_t count_ = 0;
    TLineNode* row_ = nullptr;
    int32_t position_ = 0;
    int32_t offset_ = 0;
    const char* rowText_ = nullptr;
    int32_t rowLength_ = 0;
};

}  // namespace tintora
