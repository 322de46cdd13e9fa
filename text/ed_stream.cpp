// A read-only stream and character source over the text store.
#include "text/ed_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/exceptions.h"
#include "text/text_store.h"

namespace tintora {

// Starts at the first row, at position 0.
TEdStream::TEdStream(TTextStore& store) : store_(store) { Attach(store.First(), 0, 0); }

// count_ is taken again on every Attach. lastIndex_ is 0 for an empty text as well as for a text
// of one character.
void TEdStream::Attach(TLineNode* row, int32_t offsetInRow, int32_t position) {
    count_ = store_.CharCount();
    lastIndex_ = count_ > 0 ? count_ - 1 : 0;
    if (!row) {
        row = store_.First();
        offsetInRow = 0;
        position = 0;
    }
    // The window starts at position - offset. Example: position 100 with offset 4 puts the row's
    // start at 96.
    const int32_t offset = std::clamp<int32_t>(offsetInRow, 0, row ? row->length : 0);
    position = std::clamp(position, 0, count_);
    EnterRow(row, position - offset, offset);
    // When the offset equals the row's length and another row follows, Settle moves the cursor to
    // that row's start, as CursorRow promises.
    Settle();
}

void TEdStream::SetPosition(int32_t position) {
    position = std::clamp(position, 0, count_);
    if (!row_) return;
    // Walk from whichever of cursor, start or end is nearest; far jumps go through the
    // store's row index.
    const int32_t here = Position();
    const int32_t fromCursor = std::abs(position - here);
    constexpr int32_t kFar = 64 * 1024;
    // The store's row index is used only when the target is more than 64K from the cursor and from
    // both ends. Otherwise the walk starts from the nearest of the three.
    if (fromCursor > kFar && position > kFar && count_ - position > kFar) {
        const TRowPos p = store_.FindRow(position);
        EnterRow(p.row, p.start, position - p.start);
        return;
    }
    // Example: cursor at 500, target 100: fromCursor is 400, and 100 < 400, so the walk starts
    // from the first row.
    if (position < fromCursor) {
        EnterRow(store_.First(), 0, 0);
    } else if (count_ - position < fromCursor) {
        TLineNode* last = store_.Last();
        // The walk from the end begins at the end of the last row, whose start is count_ minus its
        // length.
        EnterRow(last, count_ - last->length, last->length);
    }
    int32_t rowStart = windowStart_;
    TLineNode* row = row_;
    while (position < rowStart && store_.Prev(row)) {
        row = store_.Prev(row);
        rowStart -= row->length;
    }
    // The walk stops on the row holding the position. At the text's end it stays on the last row,
    // with the offset equal to that row's length.
    while (position >= rowStart + row->length && store_.Next(row)) {
        rowStart += row->length;
        row = store_.Next(row);
    }
    EnterRow(row, rowStart, position - rowStart);
}

// Inside the window this is one step back. Otherwise the loop skips empty rows back to the last
// character of the nearest row before that has text. At position 0 nothing moves.
void TEdStream::Previous() {
    if (cur_ > base_) {
        --cur_;
        return;
    }
    if (Position() <= 0) return;
    TLineNode* row = row_;
    int32_t rowStart = windowStart_;
    while (store_.Prev(row)) {
        row = store_.Prev(row);
        rowStart -= row->length;
        if (row->length > 0) {
            EnterRow(row, rowStart, row->length - 1);
            return;
        }
    }
}

size_t TEdStream::Read(void* buffer, size_t count) {
    auto* out = static_cast<char*>(buffer);
    size_t copied = 0;
    // When the window is used up, Underflow moves on to the next row with text. The loop ends when
    // count bytes are copied or at the end of the text, so a short result means the end was
    // reached.
    while (copied < count && (cur_ < limit_ || Underflow())) {
        size_t take = std::min<size_t>(count - copied, static_cast<size_t>(limit_ - cur_));
        std::memcpy(out + copied, cur_, take);
        copied += take;
        cur_ += take;
    }
    // A read that stopped at a row's end leaves the cursor on the next row's start.
    Settle();
    return copied;
}

size_t TEdStream::Write(const void*, size_t) {
    throw EStreamError("Cannot write to a read-only stream");
}

int64_t TEdStream::Seek(int64_t offset, SeekOrigin origin) {
    // From the end the offset counts backward: Seek(10, End) lands 10 characters before the end.
    // The target is clamped while still 64-bit, so a large offset cannot wrap when it is narrowed.
    int64_t target = origin == SeekOrigin::Begin     ? offset
                     : origin == SeekOrigin::Current ? Position() + offset
                                                     : count_ - offset;
    SetPosition(static_cast<int32_t>(std::clamp<int64_t>(target, 0, count_)));
    return Position();
}

}  // namespace tintora
