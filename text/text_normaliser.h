// Turns incoming bytes into the store's form: one CR per line break, no control characters
// but TAB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tintora {

// CR LF, LF CR and a lone LF become one CR; TAB and every byte from 32 up stay; every other
// byte below 32 becomes ".". The state of a pending pair is kept between calls, so text fed in
// pieces (a file read block by block) gives exactly what it would give in one piece.
class TTextNormaliser {
public:
    // Normalises `size` bytes into `out`, which must have room for `size` bytes; returns the
    // number written.
    size_t Feed(const char* in, size_t size, char* out);
    void Reset() { state_ = kNone; }

    // One block as an insertion takes it: a single character is kept as it is (only LF
    // becomes CR), longer blocks are normalised from a fresh state.
    static std::string NormaliseBlock(std::string_view block);

private:
    enum State : uint8_t { kNone, kAfterCR, kAfterLF };
    State state_ = kNone;
};

}  // namespace tintora
