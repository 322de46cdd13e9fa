// The drawing surface's fallback for UTF-8 text.
#include "platform/surface.h"

#include <string>

namespace tintora {

namespace {

// The Windows-1252 byte of a character, "?" when it has none.
char ToCodePage(char32_t cp) {
    static constexpr char32_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Below 0x80 and from 0xA0 to 0xFF a code point is its own Windows-1252 byte, so only the 32
    // bytes 0x80 to 0x9F need the table, where index i stands for byte 0x80 + i.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

void TSurface::ExtTextOutUtf8(int32_t x, int32_t y, uint32_t options, const TRect* rect, std::string_view text,
                              const int32_t* advances) {
    std::string bytes;
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<uint8_t>(text[i]);
        // The length comes from the lead byte alone: 0xC3 gives 2 and 0xE2 gives 3. Continuation
        // bytes are not checked, because the text is expected to be valid.
        const size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's payload bits. For length 2, 0x7F >> 2 is 0x1F, which
        // keeps five bits.
        char32_t cp = length == 1 ? b : b & (0x7F >> length);
        // The bound stops at the end of the text, so a sequence cut short yields a code point
        // built from the bytes that are present.
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        // Each character gives exactly one byte, so per-character advances still match the bytes
        // handed to ExtTextOut.
        bytes.push_back(ToCodePage(cp));
        i += length;
    }
    ExtTextOut(x, y, options, rect, bytes, advances);
}

}  // namespace tintora
