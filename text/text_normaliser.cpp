// Turns incoming bytes into the store's form.
#include "text/text_normaliser.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif


namespace tintora {

size_t TTextNormaliser::Feed(const char* in, size_t size, char* out) {
    char* o = out;
    // A pending pair only matters for the byte right after the CR or LF that opened it:
    // `stateAt` says which input index the state belongs to, so ordinary bytes (nearly all of
    // them) take the short path without touching it.
    State state = state_;
    size_t stateAt = 0;
    for (size_t i = 0; i < size; ++i) {
        // Sixteen, then eight ordinary bytes at a time while no byte below 32 is among them.
#if defined(__SSE2__)
        const __m128i top = _mm_set1_epi8(31);
        while (i + 16 <= size) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            // max(x, 31) == 31 exactly for the bytes below 32
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(x, top), top))) break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), x);
            o += 16;
            i += 16;
        }
#endif
        while (i + 8 <= size) {
            uint64_t w;
            std::memcpy(&w, in + i, 8);
            if ((w - 0x2020202020202020ull) & ~w & 0x8080808080808080ull) break;
            std::memcpy(o, &w, 8);
            o += 8;
            i += 8;
        }
        if (i >= size) break;
        const uint8_t c = static_cast<uint8_t>(in[i]);
        if (c >= 32 || c == 9) {
            *o++ = static_cast<char>(c);
            continue;
        }
        const State pending = stateAt == i ? state : kNone;
        if (c == 13) {
            if (pending == kAfterLF) {
                state = kNone;
            } else {
                *o++ = 13;
                state = kAfterCR;
                stateAt = i + 1;
            }
        } else if (c == 10) {
            if (pending == kAfterCR) {
                state = kNone;
            } else {
                *o++ = 13;
                state = kAfterLF;
                stateAt = i + 1;
            }
        } else {
            *o++ = '.';
        }
    }
    state_ = stateAt == size ? state : kNone;
    return static_cast<size_t>(o - out);
}

std::string TTextNormaliser::NormaliseBlock(std::string_view block) {
    if (block.size() == 1) return std::string(1, block[0] == 10 ? char(13) : block[0]);
    std::string out(block.size(), '\0');
    TTextNormaliser n;
    out.resize(n.Feed(block.data(), block.size(), out.data()));
    return out;
}

}  // namespace tintora
