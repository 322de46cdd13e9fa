// The text store's reading side: text extraction, writing, loading, columns and lines.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <new>

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/exceptions.h"
#include "base/format.h"
#include "text/block_reader.h"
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
        const char* s = RowChars(*r) + local;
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
// Past this much text a load reads ahead in a thread of its own.
constexpr size_t kThreadedLoad = 4u << 20;

// The first byte below 32 in [p, limit), or limit.
inline char* FindControl(char* p, char* const limit) {
#if defined(__SSE2__)
    const __m128i top = _mm_set1_epi8(31);
    for (; limit - p >= 16; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // max(x, 31) == 31 exactly for the bytes below 32
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(x, top), top)));
        if (mask) return p + std::countr_zero(mask);
    }
#endif
    for (; limit - p >= 8; p += 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        if ((w - 0x2020202020202020ull) & ~w & 0x8080808080808080ull) break;
    }
    while (p < limit && static_cast<uint8_t>(*p) >= 32) ++p;
    return p;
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

void TTextStore::AdoptBlock(char* base, size_t size) {
    bool kept = false;
    try {
        if (blockBytes_ + slabBytes_ + size > LoadBudget()) throw std::bad_alloc();
        // A record names its block in one byte.
        if (blocks_.size() >= 255) throw std::bad_alloc();
        blocks_.push_back({base, size, nullptr});
        blockBases_[blocks_.size()] = base;
        kept = true;
    } catch (...) {
        if (!kept) std::free(base);
        throw;
    }
    blockBytes_ += size;
}

void TTextStore::FreeBlocks() {
    for (TLoadBlock& b : blocks_) {
        std::free(b.base);
        std::free(b.shadow);
    }
    blocks_.clear();
    blocks_.shrink_to_fit();
    std::fill(std::begin(blockBases_), std::end(blockBases_), nullptr);
    blockBytes_ = 0;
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
    SetBlockChars(row, static_cast<uint8_t>(blocks_.size()), st.text);
    row.length = static_cast<uint16_t>(take);
    row.marks = st.continuation ? kMarkContinuation : 0;
    row.flags = static_cast<uint8_t>(st.tab ? kRowRepaint | kRowRescan | kRowHasTab : kRowRepaint | kRowRescan);
    const bool cr = st.text[take - 1] == kCR;
    row.state = cr ? TLineNode::kEndsInCR : 0;
    st.continuation = !cr;
    st.chunkChars += take;
    st.chunkLines += cr ? 1 : 0;
    longestRow_ = std::max(longestRow_, take);
    st.text = nullptr;
}

// The load rule, applied where the bytes were read: CR LF, LF CR and a lone LF become one CR
// (a second byte of a pair stays behind, between two rows), TAB and bytes from 32 up stay,
// other bytes below 32 become "."; a row ends after a CR or at 2047 characters. A row still
// open at `end` stays open in `st`. The common case (a whole row that ends in a line break
// while the chunk has room) lives in locals: a store through a char pointer could change any
// member, so members would be read again after every character.
void TTextStore::CutRows(char* pos, char* const end, TLoadState& st) {
    TLineNode* slot = st.slot;
    TLineNode* slotEnd = st.slotEnd;
    int32_t chunkChars = st.chunkChars, chunkLines = st.chunkLines, longest = longestRow_;
    int64_t chars = st.chars;
    // The marks of the next row: kept in the width it is written in (a byte kept and a word
    // read back cost a stall behind every pending write of records).
    uint16_t marks = st.continuation ? kMarkContinuation : 0;
    uint8_t pending = st.pending;
    char* text = st.text;
    int32_t length = st.length;
    bool tab = st.tab;
    const auto block = static_cast<uint8_t>(blocks_.size());
    const char* const base = blocks_.back().base;
    auto spill = [&] {
        st.slot = slot;
        st.chunkChars = chunkChars;
        st.chunkLines = chunkLines;
        st.chars = chars;
        st.continuation = marks != 0;
        st.pending = pending;
        st.text = text;
        st.length = length;
        st.tab = tab;
        longestRow_ = longest;
    };
    auto reload = [&] {
        slot = st.slot;
        slotEnd = st.slotEnd;
        chunkChars = st.chunkChars;
        chunkLines = st.chunkLines;
        chars = st.chars;
        marks = st.continuation ? kMarkContinuation : 0;
        text = st.text;
        length = st.length;
        tab = st.tab;
        longest = longestRow_;
    };
    for (;;) {
        if (!text) {
            if (pending) {
                if (pos == end) break;
                const uint8_t c = static_cast<uint8_t>(*pos);
                if (pending == 1 ? c == 10 : c == 13) ++pos;
                pending = 0;
            }
            if (pos == end) break;
            text = pos;
            length = 0;
            tab = false;
        }
        char* const limit = end - text > kMaxRowLength ? text + kMaxRowLength : end;
        char* const stop = FindControl(text + length, limit);
        length = static_cast<int32_t>(stop - text);
        if (stop == limit) {
            if (length < kMaxRowLength) break;  // the row goes on in the bytes still to come
            // The 2047 cut. The first bytes of a sequence the cut would split go on in the
            // next row, which starts right behind this one.
            const size_t keep = RowCutLength(text, kMaxRowLength + size_t{1}, encoding_);
            if (keep != RowCutLength(text, kMaxRowLength + size_t{1}, TTextEncoding::Utf8)) st.cutsFitUtf8 = false;
            const auto carried = static_cast<int32_t>(kMaxRowLength - keep);
            length = static_cast<int32_t>(keep);
            spill();
            FinishLoadedRow(st);
            reload();
            pos = text = stop - carried;
            length = carried;
            if (!carried) text = nullptr;
            continue;
        }
        const uint8_t c = static_cast<uint8_t>(*stop);
        ++length;
        if (c == 9) {
            tab = true;
            continue;
        }
        if (c != 10 && c != 13) {
            *stop = '.';
            continue;
        }
        *stop = kCR;
        pending = c == 13 ? 1 : 2;
        pos = stop + 1;
        if (slot == slotEnd || chars > INT32_MAX - 1 - kMaxRowLength) {
            spill();
            FinishLoadedRow(st);
            reload();
            continue;
        }
        TLineNode& row = *slot++;
        row.where = static_cast<uint32_t>(text - base);
        row.length = static_cast<uint16_t>(length);
        row.marks = marks;
        row.flags = static_cast<uint8_t>(tab ? kRowRepaint | kRowRescan | kRowHasTab : kRowRepaint | kRowRescan);
        row.block = block;
        row.state = TLineNode::kEndsInCR;
        marks = 0;
        chunkChars += length;
        ++chunkLines;
        chars += length;
        longest = std::max(longest, length);
        text = nullptr;
    }
    spill();
}

void TTextStore::LoadFromStream(TStream& stream) {
    try {
        Clear();
        // The bytes are read straight into the load blocks and the rows are cut where they
        // lie. The stream is read to its end whatever size it claimed, so a file that grows
        // or shrinks meanwhile still gives a whole, consistent text.
        TBlockReader reader(stream, kMaxRowLength, kFirstBlock, kLargestBlock);
        TLoadState st;
        size_t loaded = 0;
        TBlockReader::TBlock block;
        while (reader.Next(block)) {
            AdoptBlock(block.base, block.size);
            size_t have = kMaxRowLength;
            if (st.text) {
                // The row open at the end of the last block moves in front of the new bytes.
                char* to = block.base + kMaxRowLength - st.length;
                std::memcpy(to, st.text, static_cast<size_t>(st.length));
                st.text = to;
            }
            for (bool complete = false; !complete;) {
                const size_t filled = reader.Wait(have, complete);
                CutRows(block.base + have, block.base + filled, st);
                loaded += filled - have;
                have = filled;
            }
            if (loaded >= kThreadedLoad) reader.StartThread();
        }
        if (st.text && st.length > 0) FinishLoadedRow(st);
        SettleLoadChunk(st);
        knownAscii_ = reader.OnlyAscii();
        detectedOnLoad_ = reader.Detected();
        loadCutsFitUtf8_ = st.cutsFitUtf8;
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
    const char* const text = RowChars(*row);
    int32_t col = 0;
    for (int32_t i = 0; i < chars; ++i) {
        int32_t nextCol = text[i] == 9 ? NextTabStop(col) : col + 1;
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
    const char* const text = RowChars(*row);
    for (int32_t i = 0; i < upTo; ++i) col = text[i] == 9 ? NextTabStop(col) : col + 1;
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
