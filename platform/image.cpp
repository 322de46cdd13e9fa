// Small in-memory images.
#include "platform/image.h"

#include <cstddef>

namespace tintora {

// Negative sizes count as 0, so an image of -5 x 10 is empty and holds no pixels.
TImage::TImage(int32_t width, int32_t height, TColor fill)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0) {
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill);
}

TColor TImage::Pixel(int32_t x, int32_t y) const {
    // Out-of-range reads give black instead of failing, which lets Part read past the right edge.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return clBlack;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void TImage::SetPixel(int32_t x, int32_t y, TColor color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = color;
}

void TImage::Fill(TColor color) { pixels_.assign(pixels_.size(), color); }

void TImage::FillRect(const TRect& r, TColor color) {
    TRect c = r.Intersected(TRect{0, 0, width_, height_});
    for (int32_t y = c.Top; y < c.Bottom; ++y)
        for (int32_t x = c.Left; x < c.Right; ++x) pixels_[static_cast<size_t>(y) * width_ + x] = color;
}

// Copies columns index * partWidth up to partWidth further. For example, index 2 with width 16
// reads columns 32 .. 47; columns beyond the source width come out black.
TImage TImage::Part(int32_t index, int32_t partWidth) const {
    TImage out(partWidth, height_);
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < partWidth; ++x) out.SetPixel(x, y, Pixel(index * partWidth + x, y));
    return out;
}

}  // namespace tintora
