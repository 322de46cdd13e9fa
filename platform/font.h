// Logical font descriptions and the text metrics a surface reports for them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace tintora {

// Font style bits, as style records store them.
enum TFontStyleBits : uint8_t {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};

enum class TFontPitch : uint8_t { Default = 0, Fixed = 1, Variable = 2 };

constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t SYMBOL_CHARSET = 2;

// A font as the program asks for it. Height in device pixels wins when it is not 0: a negative
// height is the character height (without internal leading), a positive one the cell height.
// With Height 0, Size in points is converted with the surface's pixels per inch.
struct TLogFont {
    std::string Name = "Courier New";
    int32_t Height = 0;
    int32_t Size = 10;
    uint8_t Style = 0;  // TFontStyleBits
    uint8_t Charset = DEFAULT_CHARSET;
    TFontPitch Pitch = TFontPitch::Default;

    bool Bold() const { return (Style & fsBold) != 0; }
    bool Italic() const { return (Style & fsItalic) != 0; }
    bool Underline() const { return (Style & fsUnderline) != 0; }
    bool StrikeOut() const { return (Style & fsStrikeOut) != 0; }
    friend bool operator==(const TLogFont&, const TLogFont&) = default;
};

// Pixel height for a point size at a resolution, rounded as the device does; negative, so it
// names the character height.
// Sizes come from stored settings, so the product is formed in 64 bits and the result kept
// within 32 bits.
inline int32_t FontHeightFromSize(int32_t size, int32_t pixelsPerInch) {
    int64_t h = (int64_t{size} * pixelsPerInch + 36) / 72;
    return static_cast<int32_t>(-std::clamp<int64_t>(h, -INT32_MAX, INT32_MAX));
}

inline int32_t FontSizeFromHeight(int32_t height, int32_t pixelsPerInch) {
    if (pixelsPerInch <= 0) return 0;
    int64_t h = height < 0 ? -int64_t{height} : int64_t{height};
    return static_cast<int32_t>(std::min<int64_t>((h * 72 + pixelsPerInch / 2) / pixelsPerInch, INT32_MAX));
}

struct TTextMetrics {
    int32_t Height = 0;  // ascent + descent
    int32_t Ascent = 0;
    int32_t Descent = 0;
    int32_t InternalLeading = 0;
    int32_t ExternalLeading = 0;
    int32_t AveCharWidth = 0;
    int32_t MaxCharWidth = 0;
    int32_t Overhang = 0;
    bool FixedPitch = false;
};

}  // namespace tintora
