// Drawing surfaces on a QPainter: the widget's back buffer, off-screen images, printer pages.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <functional>
#include <memory>
#include <optional>

#include "platform/surface.h"

namespace tintora::qt {

using TSysColorFunc = std::function<TColor(int)>;

QColor ToQColor(TColor color, const TSysColorFunc& sysColor = {});
TColor FromQColor(const QColor& color);
// The Qt font for a logical font at a resolution.
QFont ToQFont(const TLogFont& font, int32_t pixelsPerInch);
QImage ToQImage(const TImage& image, TImageMode mode, TColor maskColor);

// Draws through a painter that someone else has begun on a device.
class TPainterSurface : public TSurface {
public:
    TPainterSurface(QPainter* painter, TSize size, int32_t pixelsPerInch, TSysColorFunc sysColor = {});

    TSize Size() const override { return size_; }
    int32_t PixelsPerInch() const override { return ppi_; }
    void SetFont(const TLogFont& font) override;
    const TLogFont& Font() const override { return font_; }
    TTextMetrics TextMetrics() override;
    TSize TextExtent(std::string_view text) override;
    void SetTextColor(TColor color) override { textColor_ = color; }
    void SetBkColor(TColor color) override { bkColor_ = color; }
    void SetBkMode(TBkMode mode) override { bkMode_ = mode; }
    void ExtTextOutUtf8(int32_t x, int32_t y, uint32_t options, const TRect* rect, std::string_view text,
                        const int32_t* advances) override;
    void ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect, std::string_view text,
                    const int32_t* advances = nullptr) override;
    void FillRect(const TRect& rect, TColor color) override;
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const TPen& pen) override;
    void DrawImage(int32_t x, int32_t y, const TImage& image, TImageMode mode = TImageMode::Copy,
                   TColor maskColor = clNone) override;
    void SetClipRect(const TRect* rect) override;
    std::unique_ptr<TSurface> CreateCompatible(int32_t width, int32_t height) override;
    void DrawSurface(int32_t x, int32_t y, TSurface& from, const TRect& source) override;

    QPainter* Painter() const { return painter_; }
    // Whether the device can combine pixels with XOR (raster images and widgets can, printers not).
    bool CanXor() const;

protected:
    void SetPainter(QPainter* painter) { painter_ = painter; }
    void SetSize(TSize size) { size_ = size; }
    QColor Q(TColor c) const { return ToQColor(c, sysColor_); }
    const QFontMetrics& Metrics();
    // Draws text with character i at x + the sum of advances[0..i), the baseline at `baseline`.
    void DrawPositioned(int32_t x, int32_t baseline, const QString& s, const int32_t* advances);
    // Text with one advance per UTF-16 unit, or none.
    void DrawString(int32_t x, int32_t y, uint32_t options, const TRect* rect, const QString& s,
                    const int32_t* advances);

    QPainter* painter_;
    TSize size_;
    int32_t ppi_;
    TSysColorFunc sysColor_;
    TLogFont font_;
    QFont qfont_;
    std::optional<QFontMetrics> metrics_;
    std::optional<QRawFont> rawFont_;  // the selected font's face, for glyphs placed one by one
    TColor textColor_ = clBlack;
    TColor bkColor_ = clWhite;
    TBkMode bkMode_ = TBkMode::Opaque;
    std::optional<TRect> clip_;
};

// A surface that owns its image and the painter on it: off-screen composition, the widget's
// back buffer, rendering to a file.
class TImageSurface final : public TPainterSurface {
public:
    TImageSurface(int32_t width, int32_t height, int32_t pixelsPerInch = 96, TSysColorFunc sysColor = {},
                  TColor fill = clWhite);
    ~TImageSurface() override;

    // The image with everything drawn so far.
    const QImage& Image();
    // A new size; the old content is kept where it fits and the rest filled.
    void Resize(int32_t width, int32_t height, TColor fill = clWhite);

private:
    void Begin();
    QImage image_;
    std::unique_ptr<QPainter> ownPainter_;
};

}  // namespace tintora::qt
