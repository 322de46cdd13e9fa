// Status bar panels that never cut their text without showing it.
#include "app/status_panel.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

namespace tintora::app {

namespace {
constexpr int kPadding = 3;  // between the frame and the text, on each side
}

TStatusPanel::TStatusPanel(int baseWidth, bool shrinks, QWidget* parent)
    : QFrame(parent), baseWidth_(baseWidth), shrinks_(shrinks) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setSizePolicy(shrinks ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void TStatusPanel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

int TStatusPanel::Chrome() const { return 2 * frameWidth() + 2 * kPadding; }

int TStatusPanel::TextRoom() const { return std::max(0, contentsRect().width() - 2 * kPadding); }

QString TStatusPanel::DisplayedText() const {
    if (!shrinks_) return text_;
    return fontMetrics().elidedText(text_, Qt::ElideMiddle, TextRoom());
}

QSize TStatusPanel::sizeHint() const {
    const int height = fontMetrics().height() + 2 * frameWidth() + 2;
    // horizontalAdvance can fall short of what drawing takes by a pixel; one more keeps the last
    // digit whole.
    const int textWidth = text_.isEmpty() ? 0 : fontMetrics().horizontalAdvance(text_) + 1;
    return {std::max(baseWidth_, textWidth + Chrome()), height};
}

QSize TStatusPanel::minimumSizeHint() const {
    if (!shrinks_) return sizeHint();
    return {Chrome() + fontMetrics().horizontalAdvance(QStringLiteral("…")), sizeHint().height()};
}

void TStatusPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect().adjusted(kPadding, 0, -kPadding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     DisplayedText());
}

void TStatusPanel::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) updateGeometry();
}

}  // namespace tintora::app
