// A font described by name, size, character set, style bits and colour; fonts themselves are
// made from it by whoever draws.
#pragma once

#include <cstdint>
#include <string>

#include "parser/styles.h"
#include "platform/font.h"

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

// The font a surface is asked for: the size in points becomes a character height in pixels.
inline TLogFont ToLogFont(const TFontDesc& f, int32_t pixelsPerInch) {
    TLogFont lf;
    lf.Name = f.Name;
    lf.Size = f.Size;
    lf.Height = pixelsPerInch > 0 ? FontHeightFromSize(f.Size, pixelsPerInch) : 0;
    lf.Style = f.Style;
    lf.Charset = f.Charset;
    return lf;
}

// The framework's default font, which a new gutter font starts as.
inline TFontDesc DefaultGutterFont() {
    return TFontDesc{"MS Sans Serif", 8, kDefaultCharset, 0, kClWindowText};
}

}  // namespace tintora
