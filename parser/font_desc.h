// A font described by name, size, character set, style bits and colour; fonts themselves are
// made from it by whoever draws.
#pragma once

#include <cstdint>
#include <string>

#include "parser/styles.h"

namespace tintora {

inline constexpr uint8_t kDefaultCharset = 1;

struct TFontDesc {
    std::string Name;
    int32_t Size = 10;  // points
    uint8_t Charset = kDefaultCharset;
    uint8_t Style = 0;  // kFontBold | kFontItalic | kFontUnderline | kFontStrikeOut
    uint32_t Color = kClWindowText;

    bool operator==(const TFontDesc&) const = default;
};

// The framework's default font, which a new gutter font starts as.
inline TFontDesc DefaultGutterFont() { return TFontDesc{"MS Sans Serif", 8, kDefaultCharset, 0, kClWindowText}; }

}  // namespace tintora
