// A drawing surface that records every call, for tests.
#include "platform/recording_surface.h"

#include <algorithm>

namespace tintora {

namespace {
// Numbering is shared by all surfaces and starts at 1, so each surface gets its own id, which
// recorded DrawSurface calls use to name their source.
int32_t nextSurfaceId = 1;

// Only these exact, case-sensitive names count as proportional.
bool IsProportionalName(const std::string& name) {
    static const char* names[] = {"Arial", "Times New Roman", "Symbol", "MS Sans Serif", "Tahoma", "Verdana"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}
}  // namespace

TRecordingSurface::TRecordingSurface(TSize size, int32_t pixelsPerInch)
    : size_(size), ppi_(pixelsPerInch), id_(nextSurfaceId++) {}

// An explicit pitch wins. With the default pitch, any name not in the list counts as fixed.
bool TRecordingSurface::IsFixedPitch(const TLogFont& font) const {
    if (font.Pitch == TFontPitch::Fixed) return true;
    if (font.Pitch == TFontPitch::Variable) return false;
    return !IsProportionalName(font.Name);
}

// A width function set by a test overrides everything. Otherwise fixed pitch gives 8 for every
// byte; proportional pitch gives "Wil" 12+4+4 = 20.
int32_t TRecordingSurface::CharWidth(uint8_t ch) const {
    if (charWidth_) return charWidth_(font_, ch);
    if (IsFixedPitch(font_)) return 8;
    switch (ch) {
        case 'i':
        case 'l':
        case 'j':
        case 'I':
        case '.':
        case ',':
        case '\'':
        case '!':
        case '|':
            return 4;
        case 'W':
        case 'M':
            return 12;
        default:
            return 8;
    }
}

// Height 16 is ascent 13 plus descent 3.
TTextMetrics TRecordingSurface::TextMetrics() {
    if (hasCustomMetrics_) return customMetrics_;
    TTextMetrics m;
    m.Height = 16;
    m.Ascent = 13;
    m.Descent = 3;
    m.InternalLeading = 2;
    m.ExternalLeading = 0;
    m.FixedPitch = IsFixedPitch(font_);
    m.AveCharWidth = 8;
    m.MaxCharWidth = m.FixedPitch ? 8 : 12;
    return m;
}

// Sums the byte widths and takes the height from the metrics. "ab" in a fixed font gives 16 by 16.
TSize TRecordingSurface::TextExtent(std::string_view text) {
    int32_t w = 0;
    for (char c : text) w += CharWidth(static_cast<uint8_t>(c));
    return TSize{w, TextMetrics().Height};
}

// Copies the current font, colours and mode into each call, so tests see the state in force when
// the call was made.
TDrawCall TRecordingSurface::Stamp(TDrawKind kind) const {
    TDrawCall c;
    c.Kind = kind;
    c.Font = font_;
    c.TextColor = textColor_;
    c.BkColor = bkColor_;
    c.BkMode = bkMode_;
    return c;
}

void TRecordingSurface::SetFont(const TLogFont& font) {
    font_ = font;
    calls_.push_back(Stamp(TDrawKind::SetFont));
}

void TRecordingSurface::SetTextColor(TColor color) {
    textColor_ = color;
    TDrawCall c = Stamp(TDrawKind::SetTextColor);
    c.Color = color;
    calls_.push_back(std::move(c));
}

void TRecordingSurface::SetBkColor(TColor color) {
    bkColor_ = color;
    TDrawCall c = Stamp(TDrawKind::SetBkColor);
    c.Color = color;
    calls_.push_back(std::move(c));
}

void TRecordingSurface::SetBkMode(TBkMode mode) {
    bkMode_ = mode;
    calls_.push_back(Stamp(TDrawKind::SetBkMode));
}

void TRecordingSurface::ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect,
                                   std::string_view text, const int32_t* advances) {
    TDrawCall c = Stamp(TDrawKind::Text);
    c.X = x;
    c.Y = y;
    c.Options = options;
    if (rect) {
        c.Rect = *rect;
        c.HasRect = true;
    }
    c.Text.assign(text);
    // One advance is copied per byte of text.
    if (advances) c.Advances.assign(advances, advances + text.size());
    calls_.push_back(std::move(c));
}

// Counts characters as the bytes that are not continuation bytes (10xxxxxx), so "é" (C3 A9) counts
// as one. ExtTextOut is called without advances because it would copy one per byte; they are then
// copied here, one per character.
void TRecordingSurface::ExtTextOutUtf8(int32_t x, int32_t y, uint32_t options, const TRect* rect,
                                       std::string_view text, const int32_t* advances) {
    size_t characters = 0;
    for (char b : text) characters += (static_cast<uint8_t>(b) & 0xC0) != 0x80;
    ExtTextOut(x, y, options, rect, text);
    calls_.back().Utf8 = true;
    if (advances) calls_.back().Advances.assign(advances, advances + characters);
}

void TRecordingSurface::FillRect(const TRect& rect, TColor color) {
    TDrawCall c = Stamp(TDrawKind::FillRect);
    c.Rect = rect;
    c.HasRect = true;
    c.Color = color;
    calls_.push_back(std::move(c));
}

void TRecordingSurface::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const TPen& pen) {
    TDrawCall c = Stamp(TDrawKind::Line);
    c.X = x1;
    c.Y = y1;
    c.X2 = x2;
    c.Y2 = y2;
    c.Pen = pen;
    // Color mirrors the pen's colour, so colour checks work the same on every kind of call.
    c.Color = pen.Color;
    calls_.push_back(std::move(c));
}

// Only the image's size is recorded, not its pixels.
void TRecordingSurface::DrawImage(int32_t x, int32_t y, const TImage& image, TImageMode mode,
                                  TColor maskColor) {
    TDrawCall c = Stamp(TDrawKind::Image);
    c.X = x;
    c.Y = y;
    c.ImageMode = mode;
    c.MaskColor = maskColor;
    c.ImageSize = TSize{image.Width(), image.Height()};
    calls_.push_back(std::move(c));
}

// A null rect records a call with HasRect false, meaning the clip is removed.
void TRecordingSurface::SetClipRect(const TRect* rect) {
    TDrawCall c = Stamp(TDrawKind::SetClip);
    if (rect) {
        c.Rect = *rect;
        c.HasRect = true;
    }
    calls_.push_back(std::move(c));
}

// Passes on the width function and any custom metrics, so text measures the same on both surfaces.
// The new surface gets the next id and starts with no calls.
std::unique_ptr<TSurface> TRecordingSurface::CreateCompatible(int32_t width, int32_t height) {
    auto s = std::make_unique<TRecordingSurface>(TSize{width, height}, ppi_);
    s->charWidth_ = charWidth_;
    if (hasCustomMetrics_) s->SetMetrics(customMetrics_);
    return s;
}

// The source's calls are copied as they stand at draw time. A source that is not a recording
// surface leaves SourceId and SourceCalls at their defaults.
void TRecordingSurface::DrawSurface(int32_t x, int32_t y, TSurface& from, const TRect& source) {
    TDrawCall c = Stamp(TDrawKind::DrawSurface);
    c.X = x;
    c.Y = y;
    c.Rect = source;
    c.HasRect = true;
    if (auto* rec = dynamic_cast<TRecordingSurface*>(&from)) {
        c.SourceId = rec->Id();
        c.SourceCalls = rec->Calls();
    }
    calls_.push_back(std::move(c));
}

std::vector<TDrawCall> TRecordingSurface::CallsOf(TDrawKind kind) const {
    std::vector<TDrawCall> out;
    for (const auto& c : calls_)
        if (c.Kind == kind) out.push_back(c);
    return out;
}

// Joins the texts of all text calls in order with '|': calls "ab" and "cd" give "ab|cd". The
// result is empty when there are no text calls.
std::string TRecordingSurface::AllText() const {
    std::string out;
    bool first = true;
    for (const auto& c : calls_) {
        if (c.Kind != TDrawKind::Text) continue;
        if (!first) out += '|';
        out += c.Text;
        first = false;
    }
    return out;
}

}  // namespace tintora
