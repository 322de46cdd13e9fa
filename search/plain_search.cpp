// TPlainSearch: a first-and-last-byte filter over text in memory, Boyer-Moore-Horspool
// elsewhere.
#include "search/plain_search.h"

#include <algorithm>
#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TINTORA_HAVE_AVX2_PATH 1
#endif
// Under the address sanitizer no load may reach past a row, not even inside its memory page.
#if defined(__SANITIZE_ADDRESS__)
#define TINTORA_EXACT_LOADS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TINTORA_EXACT_LOADS 1
#endif
#endif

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

// The raw bytes that fold to the pattern's first and to its last byte: one or two each for
// every folding used here. `usable` is false should a folding ever map three bytes to one.
struct TEdgeBytes {
    uint8_t first[2] = {0, 0};
    uint8_t last[2] = {0, 0};
    bool usable = true;
};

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

    template <class Get>
    int32_t Backward(Get get, int32_t pos) const {
        pos = std::min(pos, length - len);
        const uint8_t firstChar = pat[0];
        while (pos >= 0) {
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

// The filter for the candidates inside a chunk: positions whose first and last bytes fold to the
// pattern's, sixteen positions at a time where the machine allows.
class TEdgeFilter {
public:
    TEdgeFilter(const TEdgeBytes& e, int32_t len) : e_(e), len_(len) {
#if defined(TINTORA_HAVE_AVX2_PATH)
        static const bool avx2 = __builtin_cpu_supports("avx2");
        avx2_ = avx2;
#endif
#if defined(__SSE2__)
        f0_ = _mm_set1_epi8(static_cast<char>(e.first[0]));
        f1_ = _mm_set1_epi8(static_cast<char>(e.first[1]));
        l0_ = _mm_set1_epi8(static_cast<char>(e.last[0]));
        l1_ = _mm_set1_epi8(static_cast<char>(e.last[1]));
#endif
    }

    // Candidates among the starts [a, b] of a chunk at d whose match lies wholly inside it
    // (b + len is at most the chunk's length). Calls accept(i) for each in increasing order
    // and returns the first it accepts, or -1.
    template <class Accept>
    int32_t Run(const uint8_t* d, int32_t a, int32_t b, Accept&& accept) const {
        const uint8_t* tail = d + len_ - 1;  // tail[i] is the byte under the pattern's end
#if defined(TINTORA_HAVE_AVX2_PATH)
        if (avx2_ && b - a >= 31) return RunAvx2(d, a, b, accept);
#endif
#if defined(__SSE2__)
        if (b - a >= 15) {
            auto block = [&](int32_t at) -> uint32_t {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + at));
                const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tail + at));
                const __m128i hit =
                    _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(x, f0_), _mm_cmpeq_epi8(x, f1_)),
                                  _mm_or_si128(_mm_cmpeq_epi8(y, l0_), _mm_cmpeq_epi8(y, l1_)));
                return static_cast<uint32_t>(_mm_movemask_epi8(hit));
            };
            auto take = [&](int32_t at, uint32_t mask) -> int32_t {
                while (mask) {
                    const int32_t i = at + __builtin_ctz(mask);
                    if (accept(i)) return i;
                    mask &= mask - 1;
                }
                return -1;
            };
            int32_t i = a;
            // Two blocks a round: most rounds find nothing, and one test covers both.
            for (; i + 31 <= b; i += 32) {
                const uint32_t mask = block(i) | (block(i + 16) << 16);
                if (mask) {
                    const int32_t r = take(i, mask);
                    if (r >= 0) return r;
                }
            }
            for (; i + 15 <= b; i += 16) {
                const int32_t r = take(i, block(i));
                if (r >= 0) return r;
            }
            if (i <= b) {
                // The last block ends at b and overlaps positions already done; those are masked.
                const int32_t at = b - 15;
                const int32_t r = take(at, block(at) & ~((1u << (i - at)) - 1u));
                if (r >= 0) return r;
            }
            return -1;
        }
#endif
        for (int32_t i = a; i <= b; ++i) {
            const uint8_t c = d[i], t = tail[i];
            if ((c == e_.first[0] || c == e_.first[1]) && (t == e_.last[0] || t == e_.last[1]) && accept(i))
                return i;
        }
        return -1;
    }

    // The first of n chunks that follow each other that needs a closer look: one with a
    // candidate, one whose last byte (under mayRunOn) lets a match run on into the next chunk,
    // or one that reaches past `last`, the last start of a match. n when there is none, so
    // that most rows are passed over in one tight loop.
    int QuickRows(const TTextChunk* rows, int n, int32_t last, const bool* mayRunOn) const {
#if defined(TINTORA_HAVE_AVX2_PATH)
        if (avx2_) return QuickRowsAvx2(rows, n, last, mayRunOn);
#endif
        for (int k = 0; k < n; ++k) {
            const TTextChunk& c = rows[k];
            if (c.start + c.length - len_ > last || mayRunOn[c.data[c.length - 1]]) return k;
            if (c.length >= len_ && Run(c.data, 0, c.length - len_, [](int32_t) { return true; }) >= 0) return k;
        }
        return n;
    }

private:
#if defined(TINTORA_HAVE_AVX2_PATH)
    // The same with 32 positions a block, on machines that have AVX2. Written without lambdas:
    // they would not inherit the instruction set.
    template <class Accept>
    __attribute__((target("avx2"))) int32_t RunAvx2(const uint8_t* d, int32_t a, int32_t b,
                                                    Accept& accept) const {
        const uint8_t* tail = d + len_ - 1;
        const __m256i f0 = _mm256_set1_epi8(static_cast<char>(e_.first[0]));
        const __m256i f1 = _mm256_set1_epi8(static_cast<char>(e_.first[1]));
        const __m256i l0 = _mm256_set1_epi8(static_cast<char>(e_.last[0]));
        const __m256i l1 = _mm256_set1_epi8(static_cast<char>(e_.last[1]));
        int32_t i = a;
        for (;;) {
            const int32_t done = i;  // positions before it are done
            int32_t at = i;
            if (i + 31 <= b) {
                i += 32;
            } else if (i <= b) {
                // The last block ends at b and overlaps positions already done; those are masked.
                at = b - 31;
                i = b + 1;
            } else {
                return -1;
            }
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + at));
            const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tail + at));
            const __m256i hit =
                _mm256_and_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x, f0), _mm256_cmpeq_epi8(x, f1)),
                                 _mm256_or_si256(_mm256_cmpeq_epi8(y, l0), _mm256_cmpeq_epi8(y, l1)));
            uint32_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(hit));
            if (at < done) mask &= ~((1u << (done - at)) - 1u);
            while (mask) {
                const int32_t k = at + __builtin_ctz(mask);
                if (accept(k)) return k;
                mask &= mask - 1;
            }
        }
    }

    // The starts among 32 whose first byte (at x) and last byte (at y) fit, one bit each.
    __attribute__((target("avx2"), always_inline)) static inline uint32_t Hits32(const uint8_t* x, const uint8_t* y,
                                                                                  __m256i f0, __m256i f1, __m256i l0,
                                                                                  __m256i l1) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y));
        const __m256i hit = _mm256_and_si256(_mm256_or_si256(_mm256_cmpeq_epi8(a, f0), _mm256_cmpeq_epi8(a, f1)),
                                             _mm256_or_si256(_mm256_cmpeq_epi8(b, l0), _mm256_cmpeq_epi8(b, l1)));
        return static_cast<uint32_t>(_mm256_movemask_epi8(hit));
    }

    __attribute__((target("avx2"))) int QuickRowsAvx2(const TTextChunk* rows, int n, int32_t last,
                                                      const bool* mayRunOn) const {
        const __m256i f0 = _mm256_set1_epi8(static_cast<char>(e_.first[0]));
        const __m256i f1 = _mm256_set1_epi8(static_cast<char>(e_.first[1]));
        const __m256i l0 = _mm256_set1_epi8(static_cast<char>(e_.last[0]));
        const __m256i l1 = _mm256_set1_epi8(static_cast<char>(e_.last[1]));
        for (int k = 0; k < n; ++k) {
            const uint8_t* d = rows[k].data;
            const int32_t length = rows[k].length;
            if (rows[k].start + length - len_ > last || mayRunOn[d[length - 1]]) return k;
            const int32_t b = length - len_;  // the last start inside the row
#if !defined(TINTORA_EXACT_LOADS)
            // Most rows are short: the first 64 starts are tested in two blocks whatever the row's
            // length, so that no branch depends on it. The loads may reach past the row's end
            // (the bits of those starts are cleared), but only when the farthest byte read lies
            // in the same memory page as the row's last one, which can never fault; a row at
            // the end of a page takes the exact path below.
            const auto lastByte = reinterpret_cast<uintptr_t>(d + length - 1);
            const auto farByte = reinterpret_cast<uintptr_t>(d + len_ + 62);
            if (b >= 63 || (lastByte >> 12) == (farByte >> 12)) {
#define TINTORA_HITS32(at) uint64_t{Hits32(d + (at), d + (at) + len_ - 1, f0, f1, l0, l1)}
                const int32_t width = std::clamp<int32_t>(b + 1, 0, 63);
                const uint64_t keep = b >= 63 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
                if ((TINTORA_HITS32(0) | TINTORA_HITS32(32) << 32) & keep) return k;
                if (b < 64) continue;
                for (int32_t at = 64;; at += 32) {
                    if (at > b - 31) at = b - 31;
                    if (TINTORA_HITS32(at)) return k;
                    if (at == b - 31) break;
                }
                continue;
            }
#undef TINTORA_HITS32
#endif
            if (b >= 15 && b < 31) {
                // Two blocks of 16 starts, overlapping: a short row needs no loop.
                const __m128i g0 = _mm256_castsi256_si128(f0), g1 = _mm256_castsi256_si128(f1);
                const __m128i m0 = _mm256_castsi256_si128(l0), m1 = _mm256_castsi256_si128(l1);
                auto hits = [&](int32_t at) {
                    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + at));
                    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + at + len_ - 1));
                    return _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(x, g0), _mm_cmpeq_epi8(x, g1)),
                                         _mm_or_si128(_mm_cmpeq_epi8(y, m0), _mm_cmpeq_epi8(y, m1)));
                };
                if (_mm_movemask_epi8(_mm_or_si128(hits(0), hits(b - 15)))) return k;
                continue;
            }
            if (b < 31) {
                // Too short for a block: the bytes after the row are not ours to read.
                for (int32_t i = 0; i <= b; ++i) {
                    const uint8_t c = d[i], t = d[i + len_ - 1];
                    if ((c == e_.first[0] || c == e_.first[1]) && (t == e_.last[0] || t == e_.last[1])) return k;
                }
                continue;
            }
            // Blocks of 32 starts; the last one ends at b and may overlap the one before, which
            // does no harm here: any hit sends the row to the closer look.
            for (int32_t at = 0;; at += 32) {
                if (at > b - 31) at = b - 31;
                const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + at));
                const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + at + len_ - 1));
                const __m256i hit =
                    _mm256_and_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x, f0), _mm256_cmpeq_epi8(x, f1)),
                                     _mm256_or_si256(_mm256_cmpeq_epi8(y, l0), _mm256_cmpeq_epi8(y, l1)));
                if (!_mm256_testz_si256(hit, hit)) return k;
                if (at == b - 31) break;
            }
        }
        return n;
    }
#endif

    TEdgeBytes e_;
    int32_t len_;
    bool avx2_ = false;
#if defined(__SSE2__)
    __m128i f0_, f1_, l0_, l1_;
#endif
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
    const TEdgeFilter filter(edges, len);
    // The mapped bytes of the pattern: a chunk whose last byte is none of them (a row ending in
    // a line break, for a pattern without one) has no match running on into the next chunk.
    bool inPattern[256] = {};
    for (int32_t k = 0; k < len; ++k) inPattern[scan.pat[k]] = true;
    bool mayRunOn[256];
    for (int c = 0; c < 256; ++c) mayRunOn[c] = inPattern[scan.map[c]];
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
            batchNext += filter.QuickRows(batch + batchNext, batchCount - batchNext, last, mayRunOn);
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
        return scan.Backward(readerGet, from);
    }
    from = std::max(from, 0);
    int32_t stoppedAt = from;
    const int32_t result = ForwardInChunks(scan, reader, from, stoppedAt);
    if (result != -2) return result;
    return scan.Forward(readerGet, stoppedAt);
}

}  // namespace tintora
