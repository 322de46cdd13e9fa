// A drawing surface that records every call as data, with fixed font metrics, for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace tintora {

enum class TDrawKind : uint8_t {
    SetFont,
    SetTextColor,
    SetBkColor,
    SetBkMode,
    Text,
    FillRect,
    Line,
    Image,
    SetClip,
    DrawSurface
};

// One recorded call. Text calls carry the surface state at the time (font, colours, mode), so a
// test can look at a text call alone.
struct TDrawCall {
    TDrawKind Kind = TDrawKind::Text;
    int32_t X = 0, Y = 0, X2 = 0, Y2 = 0;
    TRect Rect;
    bool HasRect = false;
    uint32_t Options = 0;
    std::string Text;
    std::vector<int32_t> Advances;  // empty when the call gave none
    bool Utf8 = false;              // Text is UTF-8, with one advance per character
    TLogFont Font;
    TColor TextColor = clBlack;
    TColor BkColor = clWhite;
    TColor Color = clBlack;  // the fill colour, the colour set, or the pen colour
    TBkMode BkMode = TBkMode::Opaque;
    TPen Pen;
    TImageMode ImageMode = TImageMode::Copy;
    TColor MaskColor = clNone;
    TSize ImageSize;
    int32_t SourceId = 0;                // DrawSurface: the id of the surface copied from
    std::vector<TDrawCall> SourceCalls;  // DrawSurface: what that surface had recorded
};

// Metrics: every font has a cell height of 16 (ascent 13, descent 3, internal leading 2, no
// external leading). A fixed-pitch font has 8-pixel characters; a proportional one ("Arial",
// "Times New Roman", "Symbol", "MS Sans Serif", or TFontPitch::Variable) has 4 pixels for
// "i", "l", "j", "I", ".", ",", "'", "!", "|", 12 pixels for "W" and "M", 8 for the rest. Both can be
// replaced with SetMetrics and SetCharWidth.
class TRecordingSurface final : public TSurface {
public:
    explicit TRecordingSurface(TSize size = {640, 480}, int32_t pixelsPerInch = 96);

    TSize Size() const override { return size_; }
    int32_t PixelsPerInch() const override { return ppi_; }
    void SetFont(const TLogFont& font) override;
    const TLogFont& Font() const override { return font_; }
    TTextMetrics TextMetrics() override;
    TSize TextExtent(std::string_view text) override;
    void SetTextColor(TColor color) override;
    void SetBkColor(TColor color) override;
    void SetBkMode(TBkMode mode) override;
    void ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect, std::string_view text,
                    const int32_t* advances = nullptr) override;
    void ExtTextOutUtf8(int32_t x, int32_t y, uint32_t options, const TRect* rect, std::string_view text,
                        const int32_t* advances) override;
    void FillRect(const TRect& rect, TColor color) override;
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const TPen& pen) override;
    void DrawImage(int32_t x, int32_t y, const TImage& image, TImageMode mode = TImageMode::Copy,
                   TColor maskColor = clNone) override;
    void SetClipRect(const TRect* rect) override;
    std::unique_ptr<TSurface> CreateCompatible(int32_t width, int32_t height) override;
    void DrawSurface(int32_t x, int32_t y, TSurface& from, const TRect& source) override;

    // Test controls.
    void SetSize(TSize size) { size_ = size; }
    void SetMetrics(const TTextMetrics& metrics) {
        customMetrics_ = metrics;
        hasCustomMetrics_ = true;
    }
    void SetCharWidth(std::function<int32_t(const TLogFont&, uint8_t)> width) {
        charWidth_ = std::move(width);
    }
    int32_t CharWidth(uint8_t ch) const;
    bool IsFixedPitch(const TLogFont& font) const;

    int32_t Id() const { return id_; }
    const std::vector<TDrawCall>& Calls() const { return calls_; }
    std::vector<TDrawCall> CallsOf(TDrawKind kind) const;
    // The texts of all text calls, joined with "|" between calls.
    std::string AllText() const;
    void Clear() { calls_.clear(); }

private:
    TDrawCall Stamp(TDrawKind kind) const;

    TSize size_;
    int32_t ppi_;
    int32_t id_;
    TLogFont font_;
    TColor textColor_ = clBlack;
    TColor bkColor_ = clWhite;
    TBkMode bkMode_ = TBkMode::Opaque;
    TTextMetrics customMetrics_;
    bool hasCustomMetrics_ = false;
    std::function<int32_t(const TLogFont&, uint8_t)> charWidth_;
    std::vector<TDrawCall> calls_;
};

}  // namespace tintora
