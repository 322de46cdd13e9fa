// The control's small built-in images, drawn in code so that no resource file is needed.
#include "platform/glyphs.h"

#include <array>
#include <cstdlib>

namespace tintora {

namespace {

// A 3 x 5 pixel font for the bookmark digits; each row is 3 bits, the highest bit on the left.
constexpr uint8_t digitRows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

void DrawDigit(TImage& img, int digit, int left, int top, TColor color) {
    // The digit must be 0..9, because it indexes the table directly. 4 >> x tests bits 4, 2 and 1
    // for columns 0, 1 and 2, so a row value of 5 (binary 101) lights only the two outer columns.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            if (digitRows[digit][y] & (4 >> x)) {
                // Two pixels per font pixel horizontally so the digit reads at gutter size.
                img.SetPixel(left + 2 * x, top + 2 * y, color);
                // Each font pixel becomes a 2 x 2 block, so a digit covers 6 x 10 pixels.
                img.SetPixel(left + 2 * x + 1, top + 2 * y, color);
                img.SetPixel(left + 2 * x, top + 2 * y + 1, color);
                img.SetPixel(left + 2 * x + 1, top + 2 * y + 1, color);
            }
}

TImage MakeBookmark(int digit) {
    TImage img(GutterGlyphWidth, GutterGlyphHeight, GlyphMaskColor);
    const TColor body = RGB(0, 90, 200), edge = RGB(0, 40, 110);
    img.FillRect(TRect{2, 1, 13, 15}, body);
    for (int x = 2; x < 13; ++x) {
        img.SetPixel(x, 1, edge);
        img.SetPixel(x, 14, edge);
    }
    for (int y = 1; y < 15; ++y) {
        img.SetPixel(2, y, edge);
        img.SetPixel(12, y, edge);
    }
    DrawDigit(img, digit, 5, 3, clWhite);
    return img;
}

TImage MakeDisc(TColor fill, TColor edge) {
    TImage img(GutterGlyphWidth, GutterGlyphHeight, GlyphMaskColor);
    for (int y = 0; y < GutterGlyphHeight; ++y)
        for (int x = 0; x < GutterGlyphWidth; ++x) {
            // Distances are measured in doubled coordinates around the centre 7, 7.5, so both
            // parts stay integers. For example, x 7 and y 3 give dx 0 and dy -9.
            int dx = 2 * x - 14, dy = 2 * y - 15;
            int d = dx * dx + dy * dy;
            // A squared distance up to 100 (a radius of 5 pixels) is inside, and 70 and above is
            // the rim. The example above gives d 81, so it becomes an edge pixel; y 2 gives 121
            // and stays background.
            if (d <= 100) img.SetPixel(x, y, d >= 70 ? edge : fill);
        }
    return img;
}

TImage MakeArrow(TColor fill) {
    TImage img(GutterGlyphWidth, GutterGlyphHeight, GlyphMaskColor);
    // The shaft covers x 2..7 and y 6..9.
    img.FillRect(TRect{2, 6, 8, 10}, fill);
    for (int x = 8; x < 14; ++x) {
        // Each head column spans y 7-half to 8+half. x 8 gives rows 2..13, narrowing to rows 7..8
        // at the tip in x 13.
        int half = 13 - x;
        img.FillRect(TRect{x, 8 - half - 1, x + 1, 8 + half + 1}, fill);
    }
    return img;
}

TImage MakeSquare(TColor fill) {
    TImage img(GutterGlyphWidth, GutterGlyphHeight, GlyphMaskColor);
    // A 7 x 7 square at x 4..10 and y 5..11.
    img.FillRect(TRect{4, 5, 11, 12}, fill);
    return img;
}

std::array<TImage, GutterGlyphCount> MakeGutterGlyphs() {
    std::array<TImage, GutterGlyphCount> g;
    // Indexes 0..9 are the numbered bookmarks, and each shows its own index as the digit.
    for (int i = 0; i < 10; ++i) g[i] = MakeBookmark(i);
    g[10] = MakeDisc(RGB(230, 0, 0), RGB(128, 0, 0));
    g[11] = MakeArrow(RGB(0, 160, 0));
    g[12] = MakeSquare(RGB(0, 128, 128));
    g[13] = MakeSquare(RGB(128, 0, 128));
    g[14] = MakeSquare(RGB(128, 128, 0));
    g[15] = MakeSquare(RGB(64, 64, 64));
    return g;
}

std::array<TImage, GutterGlyphCount> MakeTrackGlyphs() {
    static const TColor colors[4] = {RGB(255, 200, 0), RGB(0, 170, 0), RGB(0, 120, 255), RGB(200, 0, 0)};
    std::array<TImage, GutterGlyphCount> g;
    for (int i = 0; i < GutterGlyphCount; ++i) {
        TImage img(GutterGlyphWidth, GutterGlyphHeight, GlyphMaskColor);
        // Each glyph is a 4-pixel bar down the left edge on mask colour. Colours repeat every four
        // indexes, so 0, 4, 8 and 12 share yellow-orange.
        img.FillRect(TRect{0, 0, 4, GutterGlyphHeight}, colors[i % 4]);
        g[i] = img;
    }
    return g;
}

TImage MakeWrapGlyph() {
    // A return arrow: down the right side, then left along the bottom to an arrow head.
    TImage img(11, 11, GlyphMaskColor);
    const TColor c = RGB(0, 0, 128);
    // The vertical stroke covers x 8..9 and y 1..7, and it meets the horizontal stroke at rows
    // 6..7.
    img.FillRect(TRect{8, 1, 10, 8}, c);
    img.FillRect(TRect{2, 6, 10, 8}, c);
    // The head grows taller column by column to the right of its tip at the left.
    for (int i = 0; i < 4; ++i) img.FillRect(TRect{1 + i, 7 - i, 2 + i, 7 + i}, c);
    return img;
}

}  // namespace

const TImage& GutterGlyph(int32_t index) {
    // The table is built once, on the first call, then shared. Function-local statics are
    // initialised thread-safely.
    static const std::array<TImage, GutterGlyphCount> glyphs = MakeGutterGlyphs();
    static const TImage empty;
    // Any index outside 0..15 returns the shared default-constructed image.
    if (index < 0 || index >= GutterGlyphCount) return empty;
    return glyphs[index];
}

const TImage& TrackGlyph(int32_t index) {
    // The table is built once, on the first call, and the same range check applies.
    static const std::array<TImage, GutterGlyphCount> glyphs = MakeTrackGlyphs();
    static const TImage empty;
    if (index < 0 || index >= GutterGlyphCount) return empty;
    return glyphs[index];
}

const TImage& WrapGlyph() {
    static const TImage glyph = MakeWrapGlyph();
    return glyph;
}

}  // namespace tintora
