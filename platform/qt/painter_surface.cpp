// Drawing surfaces on a QPainter.
#include "platform/qt/painter_surface.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "platform/qt/ansi.h"

namespace tintora::qt {

QColor ToQColor(TColor color, const TSysColorFunc& sysColor) {
    if (IsSystemColor(color))
        color = sysColor ? sysColor(SystemColorIndex(color)) : DefaultSysColor(SystemColorIndex(color));
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

TColor FromQColor(const QColor& c) {
    return RGB(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
               static_cast<uint8_t>(c.blue()));
}

QFont ToQFont(const TLogFont& font, int32_t pixelsPerInch) {
    QFont f(QString::fromStdString(font.Name));
    // Heights and sizes may come from stored settings: work in 64 bits and keep the pixel size
    // to what a glyph cache can hold.
    constexpr int64_t kMaxPixels = 4096;
    int64_t pixels;
    if (font.Height < 0)
        pixels = -int64_t{font.Height};
    else if (font.Height > 0)
        pixels = int64_t{font.Height} * 4 / 5;  // a cell height holds the character height and the leading
    else
        pixels = -int64_t{FontHeightFromSize(font.Size > 0 ? font.Size : 10, pixelsPerInch > 0 ? pixelsPerInch : 96)};
    f.setPixelSize(static_cast<int>(std::clamp<int64_t>(pixels, 1, kMaxPixels)));
    f.setBold(font.Bold());
    f.setItalic(font.Italic());
    f.setUnderline(font.Underline());
    f.setStrikeOut(font.StrikeOut());
    if (font.Pitch == TFontPitch::Fixed) {
        f.setFixedPitch(true);
        f.setStyleHint(QFont::TypeWriter);
    }
    // Kerning would move characters away from the cell grid the control counts in.
    f.setKerning(false);
    return f;
}

QImage ToQImage(const TImage& image, TImageMode mode, TColor maskColor) {
    QImage out(image.Width(), image.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < image.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.Width(); ++x) {
            TColor c = image.Pixel(x, y);
            bool transparent = mode == TImageMode::Transparent && c == maskColor;
            line[x] = transparent ? qRgba(0, 0, 0, 0) : qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        }
    }
    return out;
}

TPainterSurface::TPainterSurface(QPainter* painter, TSize size, int32_t pixelsPerInch, TSysColorFunc sysColor)
    : painter_(painter), size_(size), ppi_(pixelsPerInch), sysColor_(std::move(sysColor)) {
    qfont_ = ToQFont(font_, ppi_);
}

const QFontMetrics& TPainterSurface::Metrics() {
    if (!metrics_) {
        if (painter_ && painter_->device())
            metrics_.emplace(qfont_, painter_->device());
        else
            metrics_.emplace(qfont_);
    }
    return *metrics_;
}

void TPainterSurface::SetFont(const TLogFont& font) {
    if (font == font_ && metrics_) return;
    font_ = font;
    qfont_ = ToQFont(font, ppi_);
    metrics_.reset();
    rawFont_.reset();
}

TTextMetrics TPainterSurface::TextMetrics() {
    const QFontMetrics& fm = Metrics();
    TTextMetrics m;
    m.Ascent = fm.ascent();
    m.Descent = fm.descent();
    m.Height = fm.height();
    m.InternalLeading = std::max(0, fm.height() - qfont_.pixelSize());
    m.ExternalLeading = std::max(0, fm.leading());
    m.AveCharWidth = fm.averageCharWidth();
    m.MaxCharWidth = fm.maxWidth();
    m.Overhang = 0;
    m.FixedPitch = QFontInfo(qfont_).fixedPitch();
    return m;
}

TSize TPainterSurface::TextExtent(std::string_view text) {
    const QFontMetrics& fm = Metrics();
    return TSize{fm.horizontalAdvance(FromAnsi(text)), fm.height()};
}

bool TPainterSurface::CanXor() const {
    if (!painter_ || !painter_->paintEngine()) return false;
    return painter_->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
}

void TPainterSurface::ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect,
                                 std::string_view text, const int32_t* advances) {
    DrawString(x, y, options, rect, FromAnsi(text), advances);
}

void TPainterSurface::ExtTextOutUtf8(int32_t x, int32_t y, uint32_t options, const TRect* rect,
                                     std::string_view text, const int32_t* advances) {
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (!advances) {
        DrawString(x, y, options, rect, s, nullptr);
        return;
    }
    // One advance per character: the low half of a surrogate pair gets none of its own.
    std::vector<int32_t> units;
    units.reserve(static_cast<size_t>(s.size()));
    size_t k = 0;
    for (qsizetype i = 0; i < s.size(); ++i) units.push_back(s[i].isLowSurrogate() ? 0 : advances[k++]);
    DrawString(x, y, options, rect, s, units.data());
}

void TPainterSurface::DrawString(int32_t x, int32_t y, uint32_t options, const TRect* rect, const QString& s,
                                 const int32_t* advances) {
    if (!painter_) return;
    const QFontMetrics& fm = Metrics();
    painter_->save();
    if (rect && (options & ETO_CLIPPED))
        painter_->setClipRect(QRect(rect->Left, rect->Top, rect->Width(), rect->Height()), Qt::IntersectClip);
    if (rect && (options & ETO_OPAQUE))
        painter_->fillRect(QRect(rect->Left, rect->Top, rect->Width(), rect->Height()), Q(bkColor_));
    int32_t width = 0;
    if (advances)
        for (qsizetype i = 0; i < s.size(); ++i) width += advances[i];
    else
        width = fm.horizontalAdvance(s);
    if (!(options & ETO_OPAQUE) && bkMode_ == TBkMode::Opaque)
        painter_->fillRect(QRect(x, y, width, fm.height()), Q(bkColor_));
    painter_->setFont(qfont_);
    painter_->setPen(Q(textColor_));
    const int baseline = y + fm.ascent();
    if (advances)
        DrawPositioned(x, baseline, s, advances);
    else
        painter_->drawText(QPoint(x, baseline), s);
    painter_->restore();
}

void TPainterSurface::DrawPositioned(int32_t x, int32_t baseline, const QString& s, const int32_t* advances) {
    // Every glyph stands where the advances put it. The font's own advance is fractional (7.8
    // pixels for a 13-pixel Liberation Mono) while the caller counts whole pixels; drawing the
    // string as one piece would let the glyphs drift away from the caret by a pixel every five
    // columns, so the glyphs are placed one by one in a single glyph run.
    if (!rawFont_) rawFont_.emplace(QRawFont::fromFont(qfont_));
    const QRawFont& raw = *rawFont_;
    // Surrogate halves are looked up as blanks, so that the indexes stay one per unit; the
    // characters they make are drawn by a fallback font below.
    QString lookup = s;
    for (QChar& ch : lookup)
        if (ch.isSurrogate()) ch = QLatin1Char(' ');
    const QList<quint32> indexes = raw.isValid() ? raw.glyphIndexesForString(lookup) : QList<quint32>();
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(s.size());
    positions.reserve(s.size());
    int32_t cx = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const quint32 glyph = i < indexes.size() && !s[i].isSurrogate() ? indexes[i] : 0;
        if (glyph != 0) {
            glyphs.push_back(glyph);
            positions.push_back(QPointF(cx, 0));
        } else if (s[i].isHighSurrogate() && i + 1 < s.size()) {
            // A character past U+FFFF: drawn whole by a fallback font, in its cell.
            painter_->drawText(QPoint(x + cx, baseline), s.mid(i, 2));
        } else if (!s[i].isSpace() && !s[i].isLowSurrogate()) {
            // A character the face lacks: the painter finds a fallback font for it, in its cell.
            painter_->drawText(QPoint(x + cx, baseline), QString(s[i]));
        }
        cx += advances[i];
    }
    if (glyphs.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    run.setUnderline(qfont_.underline());
    run.setStrikeOut(qfont_.strikeOut());
    painter_->drawGlyphRun(QPointF(x, baseline), run);
}

void TPainterSurface::FillRect(const TRect& rect, TColor color) {
    if (!painter_ || rect.IsEmpty()) return;
    painter_->fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), Q(color));
}

void TPainterSurface::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const TPen& pen) {
    if (!painter_) return;
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, false);
    QPen qpen(Q(pen.Color));
    qpen.setWidth(std::max(1, pen.Width));
    qpen.setCapStyle(Qt::FlatCap);
    if (pen.Style == TPenStyle::Dot) qpen.setDashPattern({1.0, 1.0});
    painter_->setPen(qpen);
    if (pen.Mode == TPenMode::Xor && CanXor())
        painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // The device call leaves out the end point; so do we for straight lines.
    int32_t ex = x2, ey = y2;
    if (y1 == y2 && x1 != x2) ex += x2 > x1 ? -1 : 1;
    if (x1 == x2 && y1 != y2) ey += y2 > y1 ? -1 : 1;
    if (!(x1 == x2 && y1 == y2)) painter_->drawLine(x1, y1, ex, ey);
    painter_->restore();
}

void TPainterSurface::DrawImage(int32_t x, int32_t y, const TImage& image, TImageMode mode,
                                TColor maskColor) {
    if (!painter_ || image.IsEmpty()) return;
    painter_->save();
    if (mode == TImageMode::Invert) {
        if (CanXor()) {
            painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        }
        painter_->drawImage(QPoint(x, y), ToQImage(image, TImageMode::Copy, clNone));
    } else {
        painter_->drawImage(QPoint(x, y), ToQImage(image, mode, maskColor));
    }
    painter_->restore();
}

void TPainterSurface::SetClipRect(const TRect* rect) {
    if (!painter_) return;
    if (rect) {
        clip_ = *rect;
        painter_->setClipRect(QRect(rect->Left, rect->Top, rect->Width(), rect->Height()));
    } else {
        clip_.reset();
        painter_->setClipping(false);
    }
}

std::unique_ptr<TSurface> TPainterSurface::CreateCompatible(int32_t width, int32_t height) {
    return std::make_unique<TImageSurface>(std::max(1, width), std::max(1, height), ppi_, sysColor_);
}

void TPainterSurface::DrawSurface(int32_t x, int32_t y, TSurface& from, const TRect& source) {
    if (!painter_) return;
    auto* img = dynamic_cast<TImageSurface*>(&from);
    if (!img) return;
    painter_->drawImage(QPoint(x, y), img->Image(),
                        QRect(source.Left, source.Top, source.Width(), source.Height()));
}

TImageSurface::TImageSurface(int32_t width, int32_t height, int32_t pixelsPerInch, TSysColorFunc sysColor,
                             TColor fill)
    : TPainterSurface(nullptr, TSize{width, height}, pixelsPerInch, std::move(sysColor)),
      image_(std::max(1, width), std::max(1, height), QImage::Format_RGB32) {
    // The image's own resolution makes fonts measure as on the screen it stands for.
    const int dpm = static_cast<int>(std::lround(pixelsPerInch / 0.0254));
    image_.setDotsPerMeterX(dpm);
    image_.setDotsPerMeterY(dpm);
    image_.fill(Q(fill));
    Begin();
}

TImageSurface::~TImageSurface() {
    if (ownPainter_) ownPainter_->end();
}

void TImageSurface::Begin() {
    ownPainter_ = std::make_unique<QPainter>(&image_);
    SetPainter(ownPainter_.get());
    if (clip_) {
        TRect c = *clip_;
        SetClipRect(&c);
    }
    metrics_.reset();
}

const QImage& TImageSurface::Image() {
    // Ending the painter makes sure every pending operation has reached the pixels.
    ownPainter_->end();
    ownPainter_.reset();
    SetPainter(nullptr);
    Begin();
    return image_;
}

void TImageSurface::Resize(int32_t width, int32_t height, TColor fill) {
    width = std::max(1, width);
    height = std::max(1, height);
    ownPainter_->end();
    ownPainter_.reset();
    SetPainter(nullptr);
    QImage next(width, height, QImage::Format_RGB32);
    next.setDotsPerMeterX(image_.dotsPerMeterX());
    next.setDotsPerMeterY(image_.dotsPerMeterY());
    next.fill(Q(fill));
    {
        QPainter p(&next);
        p.drawImage(QPoint(0, 0), image_);
    }
    image_ = std::move(next);
    SetSize(TSize{width, height});
    Begin();
}

}  // namespace tintora::qt
