// The control's small built-in images: gutter glyphs and the wrapped-row glyph.
#pragma once

#include "platform/image.h"

namespace tintora {

// Pixels of this colour are background: draw the glyphs with TImageMode::Transparent and it.
constexpr TColor GlyphMaskColor = RGB(255, 0, 255);
constexpr int32_t GutterGlyphWidth = 15;
constexpr int32_t GutterGlyphHeight = 16;
constexpr int32_t GutterGlyphCount = 16;

// The first gutter list: 0 .. 9 numbered bookmarks (a tab with the digit), 10 an enabled
// breakpoint (red disc), 11 a disabled breakpoint or the execution line (green arrow), 12 .. 15
// general marks (small squares). Out-of-range indexes give an empty image.
const TImage& GutterGlyph(int32_t index);
// The second gutter list, for line-track marks: coloured bars.
const TImage& TrackGlyph(int32_t index);
// The glyph drawn at rows that continue a wrapped line.
const TImage& WrapGlyph();

}  // namespace tintora
