// The text store's reading side: text extraction, writing, loading, columns and lines.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/exceptions.h"
#include "base/format.h"
#include "text/text_normaliser.h"
#include "text/text_store.h"
#include "text/row_cut.h"
#include "text/text_view.h"

namespace tintora {

// Hands the characters of [start, end) to emit in pieces, each stored CR written in the given
// line-break form.
template <typename Emit>
void TTextStore::ForEachPiece(int32_t start, int32_t end, TLineBreak form, Emit&& emit) {
    TRowPos p = FindRow(start);
    int32_t local = start - p.start;
    int32_t left = end - start;
    for (TLineNode* r = p.row; r && left > 0; r = Next(r), local = 0) {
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

constexpr size_t kFirstBlock = 64u << 10;   // small texts take little
constexpr size_t kLargestBlock = 32u << 20;  // blocks double up to this size
constexpr size_t kReadBlock = 1u << 20;      // bytes read from the stream at a time

// Copies the leading bytes of src[0, n) that load as they are (every byte from 32 up) to dst
// and returns their number. Whole 16-byte pieces are stored before they are checked, so dst
// may receive bytes past that number, never past n. Any byte from 128 up that it passes sets
// bits in `high` (bytes it looked at beyond the run may too).
inline size_t CopyOrdinaryRun(char* dst, const char* src, size_t n, uint64_t& high) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i top = _mm_set1_epi8(31);
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), x);
        high |= static_cast<unsigned>(_mm_movemask_epi8(x));
        // max(x, 31) == 31 exactly for the bytes below 32
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(x, top), top)));
        if (mask) return i + static_cast<size_t>(std::countr_zero(mask));
    }
#endif
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, src + i, 8);
        if ((w - 0x2020202020202020ull) & ~w & 0x8080808080808080ull) break;
        high |= w & 0x8080808080808080ull;
        std::memcpy(dst + i, &w, 8);
    }
    for (; i < n && static_cast<uint8_t>(src[i]) >= 32; ++i) {
        high |= static_cast<uint8_t>(src[i]) & 0x80u;
        dst[i] = src[i];
    }
    return i;
}

}  // namespace

// The most memory the rows may take: three quarters of the machine's memory. The system hands
// out address space it cannot back, so a text far larger than memory (a file of hundreds of
// millions of empty lines) would be killed by the system rather than fail; this turns it into
// an ordinary out-of-memory error.
size_t TTextStore::LoadBudget() {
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

void TTextStore::NewBlock(size_t atLeast) {
    blockSize_ = blockSize_ ? std::min(blockSize_ * 2, kLargestBlock) : kFirstBlock;
    const size_t bytes = std::max(blockSize_, atLeast);
    if (blockBytes_ + slabBytes_ + bytes > LoadBudget()) throw std::bad_alloc();
    // A record names its block in one byte.
    if (blocks_.size() >= 255) throw std::bad_alloc();
    // (Huge pages were tried: where the system compacts memory for them on demand, a load
    // waits for that, and on a busy machine much longer than the small pages take.)
    void* block = std::malloc(bytes);
    if (!block) throw std::bad_alloc();
    try {
        blocks_.push_back({static_cast<char*>(block), bytes, nullptr});
    } catch (...) {
        std::free(block);
        throw;
    }
    blockBytes_ += bytes;
    blockPos_ = static_cast<char*>(block);
    blockEnd_ = blockPos_ + bytes;
}

void TTextStore::FreeBlocks() {
    for (TLoadBlock& b : blocks_) {
        std::free(b.base);
        std::free(b.shadow);
    }
    blocks_.clear();
    blocks_.shrink_to_fit();
    blockPos_ = blockEnd_ = nullptr;
    blockBytes_ = 0;
    blockSize_ = 0;
}

inline void TTextStore::StartLoadedRow(TLoadState& st) {
    // A row never straddles two blocks: its text and its style bytes are one piece each.
    if (static_cast<size_t>(blockEnd_ - blockPos_) < kMaxRowLength) NewBlock(kMaxRowLength);
    st.text = blockPos_;
    st.length = 0;
    st.tab = false;
}

void TTextStore::SettleLoadChunk(TLoadState& st) {
    if (!st.chunk) return;
    TRowChunk* c = st.chunk;
    const int32_t added = static_cast<int32_t>(st.slot - (c->rows + c->count));
    c->count += added;
    c->chars += st.chunkChars;
    c->lines += st.chunkLines;
    rowCount_ += added;
    charCount_ += st.chunkChars;
    st.chunkChars = st.chunkLines = 0;
    Touch(c);
}

void TTextStore::NextLoadChunk(TLoadState& st) {
    SettleLoadChunk(st);
    TRowChunk* fresh = NewChunk();
    LinkChunk(fresh, order_.empty() ? nullptr : order_.back());
    st.chunk = fresh;
    st.slot = fresh->rows;
    st.slotEnd = fresh->rows + kChunkRows;
}

inline void TTextStore::FinishLoadedRow(TLoadState& st) {
    const int32_t take = st.length;
    st.chars += take;
    if (st.chars > INT32_MAX - 1) CheckRoom(static_cast<size_t>(st.chars));
    if (st.slot == st.slotEnd) NextLoadChunk(st);
    TLineNode& row = *st.slot++;
    row.text = st.text;
    row.length = static_cast<uint16_t>(take);
    row.marks = st.continuation ? kMarkContinuation : 0;
    row.flags = static_cast<uint8_t>(st.tab ? kRowRepaint | kRowRescan | kRowHasTab : kRowRepaint | kRowRescan);
    row.block = static_cast<uint8_t>(blocks_.size());
    const bool cr = st.text[take - 1] == kCR;
    row.state = cr ? TLineNode::kEndsInCR : 0;
    st.continuation = !cr;
    st.chunkChars += take;
    st.chunkLines += cr ? 1 : 0;
    longestRow_ = std::max(longestRow_, take);
    blockPos_ += take;
    st.text = nullptr;
}

// The common case of LoadBytes: whole rows that end in a line break well inside the input,
// while the block and the chunk have room. Everything lives in locals (a store through a char
// pointer could change any member, so members would be read again after every character);
// anything else is left to the general path, from the start of the row it met it in.
size_t TTextStore::LoadRowsFast(const char* in, size_t i, size_t size, TLoadState& st) {
    char* pos = blockPos_;
    char* const blockEnd = blockEnd_;
    TLineNode* slot = st.slot;
    TLineNode* const slotEnd = st.slotEnd;
    int32_t chunkChars = st.chunkChars, chunkLines = st.chunkLines, longest = longestRow_;
    int64_t chars = st.chars;
    bool continuation = st.continuation;
    uint8_t pending = st.pending;
    uint64_t high = 0;
    const auto block = static_cast<uint8_t>(blocks_.size());
    while (slot != slotEnd && blockEnd - pos >= kMaxRowLength && chars <= INT32_MAX - 1 - kMaxRowLength) {
        if (pending) {
            if (i >= size) break;
            const uint8_t c = static_cast<uint8_t>(in[i]);
            if (pending == 1 ? c == 10 : c == 13) ++i;
            pending = 0;
        }
        // The row and the byte after it are in the input, whatever they are.
        if (size - i <= kMaxRowLength) break;
        const char* src = in + i;
        int32_t length = 0;
        bool tab = false;
        uint8_t end = 0;
        while (length < kMaxRowLength) {
            length += static_cast<int32_t>(
                CopyOrdinaryRun(pos + length, src + length, static_cast<size_t>(kMaxRowLength - length), high));
            if (length == kMaxRowLength) break;
            const uint8_t c = static_cast<uint8_t>(src[length]);
            if (c == 10 || c == 13) {
                pos[length++] = kCR;
                end = c;
                break;
            }
            tab |= c == 9;
            pos[length++] = c == 9 ? char{9} : '.';
        }
        if (!end) break;  // the 2047 cut: the general path
        i += static_cast<size_t>(length);
        pending = end == 13 ? 1 : 2;
        TLineNode& row = *slot++;
        row.text = pos;
        row.length = static_cast<uint16_t>(length);
        row.marks = continuation ? kMarkContinuation : 0;
        row.flags = static_cast<uint8_t>(tab ? kRowRepaint | kRowRescan | kRowHasTab : kRowRepaint | kRowRescan);
        row.block = block;
        row.state = TLineNode::kEndsInCR;
        continuation = false;
        chunkChars += length;
        ++chunkLines;
        chars += length;
        longest = std::max(longest, length);
        pos += length;
    }
    blockPos_ = pos;
    st.slot = slot;
    st.chunkChars = chunkChars;
    st.chunkLines = chunkLines;
    st.chars = chars;
    st.continuation = continuation;
    st.pending = pending;
    st.high |= high;
    longestRow_ = longest;
    return i;
}

void TTextStore::LoadBytes(const char* in, size_t size, TLoadState& st) {
    // The load rule: CR LF, LF CR and a lone LF become one CR, TAB and bytes from 32 up stay,
    // other bytes below 32 become "."; a row ends after a CR or at 2047 characters.
    size_t i = 0;
    while (i < size) {
        if (!st.text) {
            i = LoadRowsFast(in, i, size, st);
            if (i >= size) break;
        }
        if (st.pending) {
            const uint8_t c = static_cast<uint8_t>(in[i]);
            const bool partner = st.pending == 1 ? c == 10 : c == 13;
            st.pending = 0;
            if (partner) {
                ++i;
                continue;
            }
        }
        if (!st.text) StartLoadedRow(st);
        const size_t room = static_cast<size_t>(kMaxRowLength - st.length);
        const size_t run = CopyOrdinaryRun(st.text + st.length, in + i, std::min(room, size - i), st.high);
        st.length += static_cast<int32_t>(run);
        i += run;
        if (st.length == kMaxRowLength) {
            // The first bytes of a sequence the cut would split go on in the next row, which
            // starts right behind this one.
            const size_t keep = RowCutLength(st.text, kMaxRowLength + size_t{1}, encoding_);
            const size_t carried = static_cast<size_t>(st.length) - keep;
            char tail[4];
            std::memcpy(tail, st.text + keep, carried);
            st.length = static_cast<int32_t>(keep);
            FinishLoadedRow(st);
            if (carried > 0) {
                StartLoadedRow(st);
                std::memmove(st.text, tail, carried);
                st.length = static_cast<int32_t>(carried);
            }
            continue;
        }
        if (i >= size) break;
        const uint8_t c = static_cast<uint8_t>(in[i++]);
        if (c == 9) {
            st.text[st.length++] = 9;
            st.tab = true;
        } else if (c == 13 || c == 10) {
            st.text[st.length++] = kCR;
            st.pending = c == 13 ? 1 : 2;
            FinishLoadedRow(st);
        } else {
            st.text[st.length++] = '.';
        }
    }
}

void TTextStore::LoadFromStream(TStream& stream) {
    try {
        Clear();
        // Read in large pieces; the rows are cut and normalised straight into the load
        // blocks. The stream is read to its end whatever size it claimed, so a file that grows
        // or shrinks meanwhile still gives a whole, consistent text.
        std::unique_ptr<char[]> buffer(new char[kReadBlock]);
        TLoadState st;
        for (;;) {
            const size_t got = stream.Read(buffer.get(), kReadBlock);
            if (got == 0) break;
            LoadBytes(buffer.get(), got, st);
        }
        if (st.text && st.length > 0) FinishLoadedRow(st);
        SettleLoadChunk(st);
        knownAscii_ = st.high == 0;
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
    const int32_t past = Next(row) ? row->length - 1 : row->length - (row->EndsInCR() ? 1 : 0);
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
    const int32_t endIndex = row->length - (row->EndsInCR() && Next(row) ? 1 : 0);
    if (!row->HasTab()) return index >= row->length ? endIndex : index;
    const int32_t upTo = std::min(index, endIndex);
    int32_t col = 0;
    for (int32_t i = 0; i < upTo; ++i) col = row->text[i] == 9 ? NextTabStop(col) : col + 1;
    return col;
}

TLinePos TTextStore::RowToLine(int32_t row, int32_t column) {
    const int32_t target = std::max(row, 1) - 1;
    TLineCache c = lineCache_;
    if (!c.row || c.index > target || target - c.index > 2 * kChunkRows) {
        if (!Empty()) {
            // From the start of the row's chunk: the lines before it are counted there;
            // the characters of its line before it are those of the continuation rows in front.
            EnsurePrefix();
            const int32_t at = std::min(target, rowCount_ - 1);
            auto it = std::upper_bound(rowsBefore_.begin() + 1, rowsBefore_.end(), at);
            const size_t k = static_cast<size_t>(it - (rowsBefore_.begin() + 1));
            TLineNode* r = order_[k]->rows;
            c = {r, rowsBefore_[k], linesBefore_[k] + 1, 0};
            for (const TLineNode* b = Prev(r); b && !b->EndsInCR(); b = Prev(b)) c.chars += b->length;
        } else {
            c = {nullptr, 0, 1, 0};
        }
    }
    while (c.row && c.index < target) {
        if (c.row->EndsInCR()) {
            ++c.line;
            c.chars = 0;
        } else {
            c.chars += c.row->length;
        }
        c.row = Next(c.row);
        ++c.index;
    }
    if (c.row) lineCache_ = c;
    TLinePos pos;
    pos.line = c.line;
    pos.character = c.chars + (c.row ? ColumnToIndex(c.row, column - 1) : 0) + 1;
    return pos;
}

}  // namespace tintora
