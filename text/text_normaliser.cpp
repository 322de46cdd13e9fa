// Turns incoming bytes into the store's form.
#include "text/text_normaliser.h"

#include <array>

namespace tintora {

namespace {

enum Kind : uint8_t { kKeep, kIsCR, kIsLF, kDot };

constexpr std::array<uint8_t, 256> MakeKinds() {
    std::array<uint8_t, 256> k{};
    for (int c = 0; c < 32; ++c) k[c] = kDot;
    k[9] = kKeep;
    k[10] = kIsLF;
    k[13] = kIsCR;
    return k;
}

constexpr std::array<uint8_t, 256> kKinds = MakeKinds();

}  // namespace

size_t TTextNormaliser::Feed(const char* in, size_t size, char* out) {
    char* o = out;
    State state = state_;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t c = static_cast<uint8_t>(in[i]);
        switch (kKinds[c]) {
            case kKeep:
                *o++ = static_cast<char>(c);
                state = kNone;
                break;
            case kIsCR:
                if (state == kAfterLF) {
                    state = kNone;
                } else {
                    *o++ = 13;
                    state = kAfterCR;
                }
                break;
            case kIsLF:
                if (state == kAfterCR) {
                    state = kNone;
                } else {
                    *o++ = 13;
                    state = kAfterLF;
                }
                break;
            default:
                *o++ = '.';
                state = kNone;
                break;
        }
    }
    state_ = state;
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
