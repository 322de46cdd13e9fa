// The text store's reading side: text extraction, writing, loading, columns and lines.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif

#include "base/exceptions.h"
#include "base/format.h"
#include "text/text_normaliser.h"
#include "text/text_store.h"
#include "text/text_view.h"

namespace tintora {

// Hands the characters of [start, end) to emit in pieces, each stored CR written in the given
// line-break form.
template <typename Emit>
void TTextStore::ForEachPiece(int32_t start, int32_t end, TLineBreak form, Emit&& emit) {
    TRowPos p = FindRow(start);
    int32_t local = start - p.start;
    int32_t left = end - start;
    for (TLineNode* r = p.row; r && left > 0; r = r->next, local = 0) {
        int32_t take = std::min(left, r->length - local);
        const char* s = r->text + local;
        if (form == TLineBreak::Stored || s[take - 1] != kCR) {
            emit(s, static_cast<size_t>(take));
        } else {
            emit(s, static_cast<size_t>(take - 1));
            if (form == TLineBreak::LF) emit("\n", 1);
            else emit("\r\n", 2);
        }
        left -= take;
    }
}

std::string TTextStore::GetText(int32_t start, int32_t end, TLineBreak form) {
    start = std::clamp(start, 0, charCount_);
    end = std::clamp(end, 0, charCount_);
    if (start > end) std::swap(start, end);
    std::string out;
    if (start == end) return out;
    out.reserve(static_cast<size_t>(end - start));
    ForEachPiece(start, end, form, [&](const char* s, size_t n) { out.append(s, n); });
    return out;
}

int64_t TTextStore::WriteText(TStream& stream, TSaveFormat format, int32_t start, int32_t end) {
    const TLineBreak form = format == sfUNIX                                    ? TLineBreak::LF
                            : format == sfTEXT && selLineStyle_ == lsCRLF ? TLineBreak::CRLF
                                                                            : TLineBreak::Stored;
    start = std::clamp(start, 0, charCount_);
    end = std::clamp(end, 0, charCount_);
    if (start >= end) return 0;
    std::string buffer;
    buffer.reserve(64 * 1024 + 2 * kMaxRowLength);
    int64_t written = 0;
    auto flush = [&] {
        written += static_cast<int64_t>(stream.Write(buffer.data(), buffer.size()));
        buffer.clear();
    };
    ForEachPiece(start, end, form, [&](const char* s, size_t n) {
        buffer.append(s, n);
        if (buffer.size() >= 64 * 1024) flush();
    });
    if (!buffer.empty()) flush();
    return written;
}

namespace {

constexpr size_t kLoadBlock = 4u << 20;  // memory block for loaded rows
constexpr size_t kReadBlock = 1u << 20;  // bytes read from the stream at a time

// The most memory one load may take for its rows: three quarters of the machine's memory. The
// system hands out address space it cannot back, so a text far larger than memory (a file of
// hundreds of millions of empty lines) would be killed by the system rather than fail; this
// turns it into an ordinary out-of-memory error.
size_t LoadBudget() {
    static const size_t budget = [] {
        size_t total = 0;
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long page = sysconf(_SC_PAGESIZE);
        if (pages > 0 && page > 0) total = static_cast<size_t>(pages) * static_cast<size_t>(page);
#endif
        return total ? total / 4 * 3 : SIZE_MAX;
    }();
    return budget;
}

}  // namespace

void* TTextStore::BlockAlloc(size_t size) {
    size = (size + 7) & ~size_t{7};
    if (static_cast<size_t>(blockEnd_ - blockPos_) < size) {
        const size_t bytes = std::max(kLoadBlock, size);
        if (blockBytes_ + bytes > LoadBudget()) throw std::bad_alloc();
        void* block = std::malloc(bytes);
        if (!block) throw std::bad_alloc();
        try {
            blocks_.push_back(block);
        } catch (...) {
            std::free(block);
            throw;
        }
        blockBytes_ += bytes;
        blockPos_ = static_cast<char*>(block);
        blockEnd_ = blockPos_ + bytes;
    }
    void* at = blockPos_;
    blockPos_ += size;
    return at;
}

void TTextStore::FreeBlocks() {
    for (void* b : blocks_) std::free(b);
    blocks_.clear();
    blocks_.shrink_to_fit();
    blockPos_ = blockEnd_ = nullptr;
    blockBytes_ = 0;
}

size_t TTextStore::AppendLoadedRows(const char* chars, size_t length, bool final) {
    size_t pos = 0;
    bool continuation = last_ && !last_->EndsInCR();
    int32_t longest = longestRow_;
    while (pos < length) {
        const size_t rest = length - pos;
        size_t take = std::min<size_t>(rest, kMaxRowLength);
        if (const void* cr = std::memchr(chars + pos, kCR, take))
            take = static_cast<size_t>(static_cast<const char*>(cr) - (chars + pos)) + 1;
        else if (take == rest && rest < static_cast<size_t>(kMaxRowLength) && !final)
            break;  // the row goes on in the next block
        void* mem = BlockAlloc(sizeof(TLineNode) + take + 1);
        auto* row = new (mem) TLineNode;
        row->text = reinterpret_cast<char*>(row + 1);
        std::memcpy(row->text, chars + pos, take);
        row->text[take] = 0;
        row->length = static_cast<uint16_t>(take);
        row->capacity = static_cast<uint16_t>(take);
        row->storage = kRowInBlock;
        row->flags = kRowRepaint | kRowRescan;
        if (std::memchr(row->text, 9, take)) row->flags |= kRowHasTab;
        row->marks = continuation ? kMarkContinuation : 0;
        continuation = row->text[take - 1] != kCR;
        row->prev = last_;
        (last_ ? last_->next : first_) = row;
        last_ = row;
        if (order_.empty() || groups_[order_.back()].rows >= kGroupRows) NewGroup(order_.size());
        GroupAdd(row, order_.back());
        ++rowCount_;
        charCount_ += static_cast<int32_t>(take);
        longest = std::max<int32_t>(longest, static_cast<int32_t>(take));
        pos += take;
    }
    longestRow_ = longest;
    return pos;
}

void TTextStore::LoadFromStream(TStream& stream) {
    try {
        Clear();
        // Read in large blocks and normalise in place; the normaliser keeps a CR that ends one
        // block so that an LF starting the next one joins it. Rows are cut straight from the
        // block; an unfinished last row moves to the front and the next block is read behind it.
        // The stream is read to its end whatever size it claimed, so a file that grows or
        // shrinks meanwhile still gives a whole, consistent text.
        TTextNormaliser normaliser;
        std::unique_ptr<char[]> buffer(new char[kMaxRowLength + kReadBlock]);
        char* const buf = buffer.get();
        size_t keep = 0;
        for (;;) {
            const size_t got = stream.Read(buf + keep, kReadBlock);
            if (got == 0) break;
            const size_t n = normaliser.Feed(buf + keep, got, buf + keep);
            CheckRoom(keep + n);
            const size_t total = keep + n;
            const size_t used = AppendLoadedRows(buf, total, false);
            keep = total - used;
            std::memmove(buf, buf + used, keep);
        }
        if (keep) AppendLoadedRows(buf, keep, true);
    } catch (const std::bad_alloc&) {
        // Never leave half a text behind that could be saved over the file.
        Clear();
        throw ETintEdit("Not enough memory for operation");
    } catch (...) {
        Clear();
        throw;
    }
}

std::unique_ptr<TStream> TTextStore::OpenForReading(const std::string& fileName) {
    std::error_code ec;
    const auto status = std::filesystem::status(fileName, ec);
    const std::string message = Format("File '%s' cannot be opened for reading", fileName.c_str());
    if (ec || !std::filesystem::exists(status) || std::filesystem::is_directory(status))
        throw EFOpenError(message);
    std::unique_ptr<TFileStream> file;
    try {
        file = std::make_unique<TFileStream>(fileName, TFileStream::OpenRead);
    } catch (const EStreamError&) {
        throw EFOpenError(message);
    }
    return file;
}

void TTextStore::LoadFromFile(const std::string& fileName) { LoadFromStream(*OpenForReading(fileName)); }

// ---------------------------------------------------------------- columns and lines

int32_t TTextStore::NextTabStop(int32_t column) const {
    int32_t next = view_ ? view_->NextTabStop(column) : (column / 4 + 1) * 4;
    return next > column ? next : column + 1;
}

int32_t TTextStore::ColumnToIndex(const TLineNode* row, int32_t column) const {
    if (!row) return 0;
    column = std::max(column, 0);
    // Past the text: the last character of a row that another row follows, else the end of
    // the text (before a final CR).
    const int32_t past = row->next ? row->length - 1 : row->length - (row->EndsInCR() ? 1 : 0);
    if (!row->HasTab()) return column < row->length ? column : past;
    const int32_t chars = row->length - (row->EndsInCR() ? 1 : 0);
    int32_t col = 0;
    for (int32_t i = 0; i < chars; ++i) {
        int32_t nextCol = row->text[i] == 9 ? NextTabStop(col) : col + 1;
        if (column < nextCol) return i;
        col = nextCol;
    }
    return past;
}

int32_t TTextStore::IndexToColumn(const TLineNode* row, int32_t index) const {
    if (!row) return 0;
    index = std::max(index, 0);
    const int32_t endIndex = row->length - (row->EndsInCR() && row->next ? 1 : 0);
    if (!row->HasTab()) return index >= row->length ? endIndex : index;
    const int32_t upTo = std::min(index, endIndex);
    int32_t col = 0;
    for (int32_t i = 0; i < upTo; ++i) col = row->text[i] == 9 ? NextTabStop(col) : col + 1;
    return col;
}

TLinePos TTextStore::RowToLine(int32_t row, int32_t column) {
    const int32_t target = std::max(row, 1) - 1;
    TLineCache c = lineCache_;
    if (!c.row || c.index > target) c = {first_, 0, 1, 0};
    while (c.row && c.index < target) {
        if (c.row->EndsInCR()) {
            ++c.line;
            c.chars = 0;
        } else {
            c.chars += c.row->length;
        }
        c.row = c.row->next;
        ++c.index;
    }
    if (c.row) lineCache_ = c;
    TLinePos pos;
    pos.line = c.line;
    pos.character = c.chars + (c.row ? ColumnToIndex(c.row, column - 1) : 0) + 1;
    return pos;
}

}  // namespace tintora
