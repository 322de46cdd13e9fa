// TPlainSearch: a first-and-last-byte filter over text in memory, Boyer-Moore-Horspool
// elsewhere.
#include "search/plain_search.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "search/edge_filter.h"
#include "search/text_reader.h"

namespace tintora {

namespace {

using TTable = std::array<uint8_t, 256>;

constexpr TTable MakeIdentityTable() {
    TTable t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(c);
    return t;
}

constexpr TTable MakeUpperTable() {
    TTable t = MakeIdentityTable();
    for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<uint8_t>(c - 32);
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) t[c] = static_cast<uint8_t>(c - 32);
    t[0x9A] = 0x8A;  // s caron
    t[0x9C] = 0x8C;  // oe
    t[0x9E] = 0x8E;  // z caron
    t[0xFF] = 0x9F;  // y diaeresis
    return t;
}

constexpr TTable MakeAsciiUpperTable() {
    TTable t = MakeIdentityTable();
    for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<uint8_t>(c - 32);
    return t;
}

// The second bytes of ä ö ü (C3 A4, C3 B6, C3 BC); those of Ä Ö Ü are 0x20 lower.
constexpr bool IsUmlautTail(uint8_t c) { return c == 0xA4 || c == 0xB6 || c == 0xBC; }
constexpr uint8_t kUmlautLead = 0xC3;

// UTF-8 folded byte by byte without looking at the byte before: a coarser folding than the
// real one, so it can only let more through. The skip tables and the filter use it; a
// candidate is then checked with the real folding.
constexpr TTable MakeUtf8LooseTable() {
    TTable t = MakeAsciiUpperTable();
    for (int c = 0x80; c < 0x100; ++c)
        if (IsUmlautTail(static_cast<uint8_t>(c))) t[c] = static_cast<uint8_t>(c - 0x20);
    return t;
}

constexpr TTable kIdentity = MakeIdentityTable();
constexpr TTable kUpper = MakeUpperTable();
constexpr TTable kAsciiUpper = MakeAsciiUpperTable();
constexpr TTable kUtf8Loose = MakeUtf8LooseTable();

// Byte i of a UTF-8 text folded for a case-insensitive comparison, given the byte before it
// (prev, or -1 at the start of what is compared).
inline uint8_t FoldUtf8(uint8_t c, int prev) {
    if (prev == kUmlautLead && IsUmlautTail(c)) return static_cast<uint8_t>(c - 0x20);
    return kAsciiUpper[c];
}

void BuildTables(std::string_view p, int32_t* fwd, int32_t* back) {
    const int32_t len = static_cast<int32_t>(p.size());
    std::fill(fwd, fwd + 256, len);
    std::fill(back, back + 256, len);
    for (int32_t i = 0; i + 1 < len; ++i) fwd[static_cast<uint8_t>(p[i])] = len - 1 - i;
    for (int32_t i = len - 1; i >= 1; --i) back[static_cast<uint8_t>(p[i])] = i;
}

// The raw bytes that fold to the pattern's first and to its last byte (TEdgeBytes).
TEdgeBytes EdgeBytes(const uint8_t* map, uint8_t first, uint8_t last) {
    TEdgeBytes e;
    auto collect = [&](uint8_t target, uint8_t* out) {
        int n = 0;
        for (int c = 0; c < 256; ++c) {
            if (map[c] != target) continue;
            if (n == 2) {
                e.usable = false;
                return;
            }
            out[n++] = static_cast<uint8_t>(c);
        }
        if (n == 1) out[1] = out[0];
        if (n == 0) e.usable = false;
    };
    collect(first, e.first);
    collect(last, e.last);
    return e;
}

// The scans, over anything that gives the character at an offset: raw memory or a reader.
struct Scan {
    const uint8_t* pat;     // the pattern with every byte mapped through `map`
    const uint8_t* strict;  // UTF-8 ignoring case: the really folded pattern; null otherwise
    int32_t len;
    const uint8_t* map;
    const int32_t* skip;
    int32_t length;
    bool wholeWord;
    bool utf8;
    const TWordTests* words;

    bool IsWordChar(uint8_t c) const {
        return (utf8 && c >= 0x80) || words->IsInWord(c) || words->StartsWord(c);
    }

    template <class Get>
    bool IsWhole(Get& get, int32_t pos) const {
        if (pos > 0 && IsWordChar(get(pos - 1))) return false;
        if (pos + len < length && IsWordChar(get(pos + len))) return false;
        return true;
    }

    // The match at pos, once its mapped bytes are known to agree with the pattern: the real
    // folding of UTF-8 and the word test.
    template <class Get>
    bool Verify(Get& get, int32_t pos) const {
        if (strict) {
            int prev = -1;
            for (int32_t i = 0; i < len; ++i) {
                const uint8_t c = get(pos + i);
                if (FoldUtf8(c, prev) != strict[i]) return false;
                prev = c;
            }
        }
        return !wholeWord || IsWhole(get, pos);
    }

    template <class Get>
    int32_t Forward(Get get, int32_t pos) const {
        const int32_t last = length - len;
        const uint8_t lastChar = pat[len - 1];
        while (pos <= last) {
            uint8_t c = map[get(pos + len - 1)];
            if (c == lastChar) {
                int32_t i = 0;
                while (i < len - 1 && map[get(pos + i)] == pat[i]) ++i;
                if (i == len - 1) {
                    if (Verify(get, pos)) return pos;
                    ++pos;
                    continue;
                }
            }
            pos += skip[c];
        }
        return -1;
    }

    // The nearest match starting in [lo, pos].
    template <class Get>
    int32_t Backward(Get get, int32_t pos, int32_t lo = 0) const {
        pos = std::min(pos, length - len);
        const uint8_t firstChar = pat[0];
        while (pos >= lo) {
            uint8_t c = map[get(pos)];
            if (c == firstChar) {
                int32_t i = 1;
                while (i < len && map[get(pos + i)] == pat[i]) ++i;
                if (i == len) {
                    if (Verify(get, pos)) return pos;
                    --pos;
                    continue;
                }
            }
            pos -= skip[c];
        }
        return -1;
    }

    // The mapped bytes at d agree with the pattern's bytes [from, count).
    bool MappedEqual(const uint8_t* d, int32_t from, int32_t count) const {
        for (int32_t i = from; i < count; ++i)
            if (map[d[i]] != pat[i]) return false;
        return true;
    }
};

// The forward search through the text's chunks (the whole text, or one row after another):
// inside a chunk the filter finds the candidates; a match may also run from one chunk into
// the next (a pattern with a line break, a line cut into rows), which is checked through the
// reader for the few positions where the chunk's end agrees with the pattern's start. Returns
// -2 when the source stops handing out chunks, so that the caller scans on without them.
int32_t ForwardInChunks(const Scan& scan, TTextReader& reader, int32_t pos, int32_t& stoppedAt) {
    const int32_t len = scan.len;
    const int32_t last = scan.length - len;
    TEdgeBytes edges = EdgeBytes(scan.map, scan.pat[0], scan.pat[len - 1]);
    if (!edges.usable) {
        stoppedAt = pos;
        return -2;
    }
    // The mapped bytes of the pattern: a chunk whose last byte is none of them (a row ending in
    // a line break, for a pattern without one) has no match running on into the next chunk.
    bool inPattern[256] = {};
    for (int32_t k = 0; k < len; ++k) inPattern[scan.pat[k]] = true;
    bool mayRunOn[256];
    for (int c = 0; c < 256; ++c) mayRunOn[c] = inPattern[scan.map[c]];
    const TEdgeFilter filter(edges, len, last, mayRunOn);
    // Whether the source passes over quiet rows itself; until it says it does not.
    bool sourceSkips = true;
    auto readerGet = [&reader](int32_t k) { return reader.At(k); };
    // The chunks that follow, fetched many at a time.
    constexpr int kBatch = 128;
    TTextChunk batch[kBatch];
    int batchNext = 0, batchCount = 0;
    TTextChunk chunk = reader.ChunkAt(pos);
    while (pos <= last) {
        if (!chunk.data) {
            stoppedAt = pos;
            return -2;
        }
        const int32_t cs = chunk.start, ce = cs + chunk.length;
        const uint8_t* d = chunk.data;  // d[k - cs] is the character at offset k
        // Matches wholly inside the chunk.
        const int32_t insideEnd = std::min(ce - len, last);
        if (pos <= insideEnd) {
            auto get = [d, cs, ce, &reader](int32_t k) { return k >= cs && k < ce ? d[k - cs] : reader.At(k); };
            auto accept = [&](int32_t i) {
                return scan.MappedEqual(d + i, 1, len - 1) && scan.Verify(get, cs + i);
            };
            const int32_t r = filter.Run(d, pos - cs, insideEnd - cs, accept);
            if (r >= 0) return cs + r;
            pos = insideEnd + 1;
        }
        // Matches that run on into the next chunk.
        if (!mayRunOn[d[chunk.length - 1]]) pos = std::max(pos, ce);
        for (const int32_t end = std::min(ce - 1, last); pos <= end; ++pos) {
            const uint8_t* at = d + (pos - cs);
            if (scan.map[*at] != scan.pat[0] || !scan.MappedEqual(at, 1, ce - pos)) continue;
            bool rest = true;
            for (int32_t k = ce - pos; k < len && rest; ++k) rest = scan.map[reader.At(pos + k)] == scan.pat[k];
            if (rest && scan.Verify(readerGet, pos)) return pos;
        }
        if (pos > last) break;
        if (sourceSkips) {
            // The rows without a candidate are passed over inside the source; the row it stops
            // at is searched as any chunk.
            TTextChunk stop;
            const int skipped = reader.SkipQuietChunks(chunk, filter, stop);
            if (skipped == 0) return -1;
            if (skipped == 1) {
                chunk = stop;
                pos = stop.start;
                continue;
            }
            sourceSkips = false;
        }
        if (batchNext == batchCount) {
            batchCount = reader.ChunksAfter(chunk, batch, kBatch);
            batchNext = 0;
            if (batchCount == 0) {
                chunk = {};
                continue;
            }
        }
        // Rows without a candidate are passed over; the row the quick pass stops at is
        // searched as any chunk. The quick pass only sees whole rows from their start.
        if (pos == batch[batchNext].start) {
            batchNext += filter.QuickRows(batch + batchNext, batchCount - batchNext);
            if (batchNext == batchCount) {
                chunk = batch[batchCount - 1];
                pos = chunk.start + chunk.length;
                continue;
            }
            pos = batch[batchNext].start;
        }
        chunk = batch[batchNext++];
    }
    return -1;
}

// The backward search through the text's rows: each row with a candidate is searched backward
// from its end, and the rows before it without one are passed over inside the source. Returns
// -2 when the source does not do that, with stoppedAt the position to scan on from without it.
int32_t BackwardInChunks(const Scan& scan, TTextReader& reader, int32_t from, int32_t& stoppedAt) {
    const int32_t len = scan.len;
    const int32_t last = scan.length - len;
    int32_t pos = std::min(from, last);
    stoppedAt = pos;
    if (pos < 0) return -1;
    const TEdgeBytes edges = EdgeBytes(scan.map, scan.pat[0], scan.pat[len - 1]);
    if (!edges.usable) return -2;
    bool inPattern[256] = {};
    for (int32_t k = 0; k < len; ++k) inPattern[scan.pat[k]] = true;
    bool mayRunOn[256];
    for (int c = 0; c < 256; ++c) mayRunOn[c] = inPattern[scan.map[c]];
    const TEdgeFilter filter(edges, len, last, mayRunOn);
    TTextChunk chunk = reader.ChunkAt(pos);
    if (!chunk.data) return -2;
    for (;;) {
        const int32_t cs = chunk.start, ce = cs + chunk.length;
        const uint8_t* d = chunk.data;
        auto get = [d, cs, ce, &reader](int32_t k) { return k >= cs && k < ce ? d[k - cs] : reader.At(k); };
        const int32_t r = scan.Backward(get, pos, cs);
        if (r >= 0) return r;
        if (cs == 0) return -1;
        TTextChunk stop;
        const int skipped = reader.SkipQuietChunksBefore(chunk, filter, stop);
        if (skipped == 0) return -1;
        if (skipped < 0) {
            stoppedAt = cs - 1;
            return -2;
        }
        chunk = stop;
        pos = std::min(stop.start + stop.length - 1, last);
    }
}

}  // namespace

uint8_t UpperChar(uint8_t c) { return kUpper[c]; }

std::string FoldCase(std::string_view text, TTextEncoding encoding) {
    std::string out(text);
    if (encoding == TTextEncoding::Utf8) {
        int prev = -1;
        for (char& c : out) {
            const uint8_t b = static_cast<uint8_t>(c);
            c = static_cast<char>(FoldUtf8(b, prev));
            prev = b;
        }
    } else {
        for (char& c : out) c = static_cast<char>(kUpper[static_cast<uint8_t>(c)]);
    }
    return out;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b, TTextEncoding encoding) {
    return a.size() == b.size() && FoldCase(a, encoding) == FoldCase(b, encoding);
}

void TPlainSearch::SetPattern(std::string_view text, TTextEncoding encoding) {
    if (built_ && text == pattern_ && encoding == encoding_) return;
    pattern_.assign(text);
    encoding_ = encoding;
    upper_ = FoldCase(pattern_, encoding);
    const TTable& loose = encoding == TTextEncoding::Utf8 ? kUtf8Loose : kUpper;
    loose_.resize(pattern_.size());
    for (size_t i = 0; i < pattern_.size(); ++i) loose_[i] = static_cast<char>(loose[static_cast<uint8_t>(pattern_[i])]);
    BuildTables(pattern_, fwd_, back_);
    BuildTables(loose_, fwdUpper_, backUpper_);
    built_ = true;
}

int32_t TPlainSearch::Find(TCharSource& source, std::string_view text, int32_t from, bool forward, bool matchCase,
                           bool wholeWord, const TWordTests& words, TTextEncoding encoding) {
    if (text.empty()) return -1;
    SetPattern(text, encoding);
    TTextReader reader(source);
    const int32_t length = reader.Length();
    const int32_t len = static_cast<int32_t>(pattern_.size());
    if (len > length) return -1;
    const bool upper = !matchCase;
    const bool utf8 = encoding == TTextEncoding::Utf8;
    Scan scan{reinterpret_cast<const uint8_t*>(upper ? loose_.data() : pattern_.data()),
              upper && utf8 ? reinterpret_cast<const uint8_t*>(upper_.data()) : nullptr,
              len,
              upper ? (utf8 ? kUtf8Loose.data() : kUpper.data()) : kIdentity.data(),
              forward ? ForwardSkip(upper) : BackwardSkip(upper),
              length,
              wholeWord,
              utf8,
              &words};
    auto readerGet = [&reader](int32_t i) { return reader.At(i); };
    if (!forward) {
        if (const uint8_t* data = reader.Contiguous()) {
            auto get = [data](int32_t i) { return data[i]; };
            return scan.Backward(get, from);
        }
        int32_t stoppedAt = from;
        const int32_t result = BackwardInChunks(scan, reader, from, stoppedAt);
        if (result != -2) return result;
        return scan.Backward(readerGet, stoppedAt);
    }
    from = std::max(from, 0);
    int32_t stoppedAt = from;
    const int32_t result = ForwardInChunks(scan, reader, from, stoppedAt);
    if (result != -2) return result;
    return scan.Forward(readerGet, stoppedAt);
}

}  // namespace tintora
