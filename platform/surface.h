// The drawing surface the control paints on: a screen widget, a printer page, an image.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/font.h"
#include "platform/graphics_types.h"
#include "platform/image.h"

namespace tintora {

enum class TBkMode : uint8_t { Opaque, Transparent };

// Options of ExtTextOut, numbered as the device call numbers them.
enum TTextOutOptions : uint32_t {
    ETO_OPAQUE = 2,   // fill the rectangle with the background colour first
    ETO_CLIPPED = 4,  // clip the text to the rectangle
};

enum class TPenStyle : uint8_t { Solid, Dot };
enum class TPenMode : uint8_t { Copy, Xor };

struct TPen {
    TColor Color = clBlack;
    int32_t Width = 1;
    TPenStyle Style = TPenStyle::Solid;
    TPenMode Mode = TPenMode::Copy;
    friend bool operator==(const TPen&, const TPen&) = default;
};

// Text is bytes in the Windows-1252 code page. Colours may be system colours; a surface resolves
// them with the palette of the host it belongs to (the classic defaults when it has none).
// Coordinates are device pixels with the origin at the top left of the surface.
class TSurface {
public:
    virtual ~TSurface() = default;

    // Size of the drawable area in device pixels.
    virtual TSize Size() const = 0;
    virtual int32_t PixelsPerInch() const = 0;

    // Fonts: the surface keeps the selected font until the next SetFont.
    virtual void SetFont(const TLogFont& font) = 0;
    virtual const TLogFont& Font() const = 0;
    virtual TTextMetrics TextMetrics() = 0;
    // Width and height of a run of text in the selected font (height = the font's height).
    virtual TSize TextExtent(std::string_view text) = 0;

    virtual void SetTextColor(TColor color) = 0;
    virtual void SetBkColor(TColor color) = 0;
    virtual void SetBkMode(TBkMode mode) = 0;

    // Text with its top left at (x, y). With ETO_OPAQUE the rectangle is filled in the
    // background colour first; with ETO_CLIPPED nothing is drawn outside it. `advances`, when
    // given, holds one advance per character: character i starts at x + sum of advances[0..i).
    // Without ETO_OPAQUE the background mode decides whether the cells are filled.
    virtual void ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect, std::string_view text,
                            const int32_t* advances = nullptr) = 0;
    void TextOut(int32_t x, int32_t y, std::string_view text) { ExtTextOut(x, y, 0, nullptr, text); }
    // The same for text in UTF-8 (valid sequences only): `advances` holds one advance per
    // character, not per byte. A surface that draws no Unicode shows the characters of
    // Windows-1252 as such and "?" for the others.
    virtual void ExtTextOutUtf8(int32_t x, int32_t y, uint32_t options, const TRect* rect, std::string_view text,
                                const int32_t* advances);

    virtual void FillRect(const TRect& rect, TColor color) = 0;
    // A line from (x1, y1) up to but not including (x2, y2).
    virtual void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const TPen& pen) = 0;
    // With TImageMode::Transparent, pixels of maskColor are not drawn.
    virtual void DrawImage(int32_t x, int32_t y, const TImage& image, TImageMode mode = TImageMode::Copy,
                           TColor maskColor = clNone) = 0;

    // Clips every later drawing call to the rectangle; nullptr removes the clip.
    virtual void SetClipRect(const TRect* rect) = 0;

    // Off-screen surface of the same kind and resolution, used to compose a row (the gutter) before
    // copying it in one step with DrawSurface.
    virtual std::unique_ptr<TSurface> CreateCompatible(int32_t width, int32_t height) = 0;
    // Copies the part `source` of `from` (a surface made by CreateCompatible) to (x, y).
    virtual void DrawSurface(int32_t x, int32_t y, TSurface& from, const TRect& source) = 0;
};

}  // namespace tintora
