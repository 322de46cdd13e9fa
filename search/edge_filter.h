// The forward plain search's filter: the starts whose first and last bytes fold to the
// pattern's, 16 or 32 positions at a time where the machine allows. Shared by the search and
// by the chunk providers that pass over their rows with it (search/ed_stream_source.cpp).
#pragma once

#include <algorithm>
#include <cstdint>

#include "search/chunk_provider.h"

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

namespace tintora {

// The raw bytes that fold to the pattern's first and to its last byte: one or two each for
// every folding used here. `usable` is false should a folding ever map three bytes to one.
struct TEdgeBytes {
    uint8_t first[2] = {0, 0};
    uint8_t last[2] = {0, 0};
    bool usable = true;
};

class TEdgeFilter {
public:
    // mayRunOn (256 entries, by a chunk's last byte: a match may run on from there into the
    // next chunk) and last (the last start of a match in the text) are only read by the passes
    // over whole rows (Quiet, QuickRows, SkipQuiet).
    TEdgeFilter(const TEdgeBytes& e, int32_t len, int32_t last = 0, const bool* mayRunOn = nullptr)
        : e_(e), len_(len), last_(last), mayRunOn_(mayRunOn) {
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

    // A whole row (a chunk read from its start) the search may pass over: no candidate in it,
    // no match running on from its last byte into the next chunk, and no start past `last`.
    bool Quiet(const TTextChunk& c) const {
        if (c.start + c.length - len_ > last_ || mayRunOn_[c.data[c.length - 1]]) return false;
        return c.length < len_ || Run(c.data, 0, c.length - len_, [](int32_t) { return true; }) < 0;
    }

    // The first of n chunks that follow each other that is not Quiet(); n when there is none,
    // so that most rows are passed over in one tight loop.
    int QuickRows(const TTextChunk* rows, int n) const {
#if defined(TINTORA_HAVE_AVX2_PATH)
        if (avx2_) return QuickRowsAvx2(rows, n);
#endif
        for (int k = 0; k < n; ++k)
            if (!Quiet(rows[k])) return k;
        return n;
    }

    // Passes over rows while they are Quiet(): step(row) puts the row that follows `row` into
    // it and returns false at the end of the text. Returns true with `row` the first row that
    // is not quiet, false at the end. A chunk provider walks its rows with it, so that reading
    // a row and testing it are one loop.
    template <class Step>
    bool SkipQuiet(TTextChunk& row, Step&& step) const {
#if defined(TINTORA_HAVE_AVX2_PATH)
        if (avx2_) return SkipQuietAvx2(row, step);
#endif
        while (step(row))
            if (!Quiet(row)) return true;
        return false;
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

    // The four bytes to compare with, in AVX2 registers.
    struct TWide {
        __m256i f0, f1, l0, l1;
    };
    __attribute__((target("avx2"), always_inline)) inline TWide Wide() const {
        return {_mm256_set1_epi8(static_cast<char>(e_.first[0])), _mm256_set1_epi8(static_cast<char>(e_.first[1])),
                _mm256_set1_epi8(static_cast<char>(e_.last[0])), _mm256_set1_epi8(static_cast<char>(e_.last[1]))};
    }

    // The starts among 32 whose first byte (at x) and last byte (at y) fit, one bit each.
    __attribute__((target("avx2"), always_inline)) static inline uint32_t Hits32(const uint8_t* x, const uint8_t* y,
                                                                                  const TWide& w) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y));
        const __m256i hit =
            _mm256_and_si256(_mm256_or_si256(_mm256_cmpeq_epi8(a, w.f0), _mm256_cmpeq_epi8(a, w.f1)),
                             _mm256_or_si256(_mm256_cmpeq_epi8(b, w.l0), _mm256_cmpeq_epi8(b, w.l1)));
        return static_cast<uint32_t>(_mm256_movemask_epi8(hit));
    }

    // Quiet() with 32 starts a block.
    __attribute__((target("avx2"), always_inline)) inline bool QuietAvx2(const TTextChunk& c, const TWide& w) const {
        const uint8_t* d = c.data;
        const int32_t length = c.length;
        if (c.start + length - len_ > last_ || mayRunOn_[d[length - 1]]) return false;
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
            const int32_t width = std::clamp<int32_t>(b + 1, 0, 63);
            const uint64_t keep = b >= 63 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
            const uint64_t first = uint64_t{Hits32(d, d + len_ - 1, w)} |
                                   uint64_t{Hits32(d + 32, d + 32 + len_ - 1, w)} << 32;
            if (first & keep) return false;
            if (b < 64) return true;
            for (int32_t at = 64;; at += 32) {
                if (at > b - 31) at = b - 31;
                if (Hits32(d + at, d + at + len_ - 1, w)) return false;
                if (at == b - 31) return true;
            }
        }
#endif
        if (b >= 15 && b < 31) {
            // Two blocks of 16 starts, overlapping: a short row needs no loop.
            const __m128i g0 = _mm256_castsi256_si128(w.f0), g1 = _mm256_castsi256_si128(w.f1);
            const __m128i m0 = _mm256_castsi256_si128(w.l0), m1 = _mm256_castsi256_si128(w.l1);
            auto hits = [&](int32_t at) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + at));
                const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + at + len_ - 1));
                return _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(x, g0), _mm_cmpeq_epi8(x, g1)),
                                     _mm_or_si128(_mm_cmpeq_epi8(y, m0), _mm_cmpeq_epi8(y, m1)));
            };
            return _mm_movemask_epi8(_mm_or_si128(hits(0), hits(b - 15))) == 0;
        }
        if (b < 31) {
            // Too short for a block: the bytes after the row are not ours to read.
            for (int32_t i = 0; i <= b; ++i) {
                const uint8_t x = d[i], t = d[i + len_ - 1];
                if ((x == e_.first[0] || x == e_.first[1]) && (t == e_.last[0] || t == e_.last[1])) return false;
            }
            return true;
        }
        // Blocks of 32 starts; the last one ends at b and may overlap the one before, which
        // does no harm here: any hit sends the row to the closer look.
        for (int32_t at = 0;; at += 32) {
            if (at > b - 31) at = b - 31;
            if (Hits32(d + at, d + at + len_ - 1, w)) return false;
            if (at == b - 31) return true;
        }
    }

    __attribute__((target("avx2"))) int QuickRowsAvx2(const TTextChunk* rows, int n) const {
        const TWide w = Wide();
        for (int k = 0; k < n; ++k)
            if (!QuietAvx2(rows[k], w)) return k;
        return n;
    }

    template <class Step>
    __attribute__((target("avx2"))) bool SkipQuietAvx2(TTextChunk& row, Step& step) const {
        const TWide w = Wide();
        while (step(row))
            if (!QuietAvx2(row, w)) return true;
        return false;
    }
#endif

    TEdgeBytes e_;
    int32_t len_;
    int32_t last_;
    const bool* mayRunOn_;
    bool avx2_ = false;
#if defined(__SSE2__)
    __m128i f0_, f1_, l0_, l1_;
#endif
};

}  // namespace tintora
