// A read-only stream and character source over the text store.
#include "text/ed_stream.h"

#include <algorithm>
#include <cstring>

#include "base/exceptions.h"
#include "text/text_store.h"

namespace tintora {

TEdStream::TEdStream(TTextStore& store) : store_(store) { Attach(store.First(), 0, 0); }

void TEdStream::Attach(TLineNode* row, int32_t offsetInRow, int32_t position) {
    count_ = store_.CharCount();
    lastIndex_ = count_ > 0 ? count_ - 1 : 0;
    if (!row) {
        row = store_.First();
        offsetInRow = 0;
        position = 0;
    }
    EnterRow(row, std::clamp<int32_t>(offsetInRow, 0, row ? row->length : 0));
    position_ = std::clamp(position, 0, count_);
    // The end of a row that another row follows is the next row's start.
    if (row_ && offset_ >= rowLength_ && row_->next) EnterRow(row_->next, 0);
}

void TEdStream::SetPosition(int32_t position) {
    position = std::clamp(position, 0, count_);
    if (!row_) {
        position_ = 0;
        return;
    }
    // Walk from whichever of cursor, start or end is nearest.
    int32_t fromCursor = std::abs(position - position_);
    if (position < fromCursor) {
        EnterRow(store_.First(), 0);
        position_ = 0;
    } else if (count_ - position < fromCursor) {
        TLineNode* last = store_.Last();
        EnterRow(last, last->length);
        position_ = count_;
    }
    int32_t rowStart = position_ - offset_;
    while (position < rowStart) {
        EnterRow(row_->prev, 0);
        rowStart -= rowLength_;
    }
    while (position >= rowStart + rowLength_ && row_->next) {
        rowStart += rowLength_;
        EnterRow(row_->next, 0);
    }
    offset_ = position - rowStart;
    position_ = position;
}

size_t TEdStream::Read(void* buffer, size_t count) {
    auto* out = static_cast<char*>(buffer);
    size_t copied = 0;
    while (copied < count && position_ < count_) {
        size_t take = std::min<size_t>(count - copied, static_cast<size_t>(rowLength_ - offset_));
        std::memcpy(out + copied, rowText_ + offset_, take);
        copied += take;
        position_ += static_cast<int32_t>(take);
        offset_ += static_cast<int32_t>(take);
        if (offset_ >= rowLength_ && row_->next) EnterRow(row_->next, 0);
    }
    return copied;
}

size_t TEdStream::Write(const void*, size_t) {
    throw EStreamError("Cannot write to a read-only stream");
}

int64_t TEdStream::Seek(int64_t offset, SeekOrigin origin) {
    int64_t target = origin == SeekOrigin::Begin     ? offset
                     : origin == SeekOrigin::Current ? position_ + offset
                                                     : count_ - offset;
    SetPosition(static_cast<int32_t>(std::clamp<int64_t>(target, 0, count_)));
    return position_;
}

}  // namespace tintora
