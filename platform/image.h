// Small in-memory images: the gutter glyphs, the wrap glyph and glyphs the control composes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics_types.h"

namespace tintora {

// Pixels are 0x00BBGGRR colours, row by row from the top left.
class TImage {
public:
    TImage() = default;
    TImage(int32_t width, int32_t height, TColor fill = clWhite);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
    TColor Pixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, TColor color);
    void Fill(TColor color);
    void FillRect(const TRect& r, TColor color);
    // A horizontal strip of images of equal width, such as a row of gutter glyphs.
    TImage Part(int32_t index, int32_t partWidth) const;
    const std::vector<TColor>& Pixels() const { return pixels_; }
    friend bool operator==(const TImage&, const TImage&) = default;

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<TColor> pixels_;
};

// How an image is put on a surface.
enum class TImageMode : uint8_t {
    Copy,         // every pixel replaces the target
    Transparent,  // pixels of the image's mask colour leave the target as it is
    Invert,       // the target is XORed with the image (drawing twice restores it)
};

}  // namespace tintora
