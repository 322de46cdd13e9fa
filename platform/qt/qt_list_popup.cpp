// The Qt pop-up list of code templates.
#include "platform/qt/qt_list_popup.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/qt/ansi.h"

namespace tintora::qt {

namespace {

// Custom roles keep the description and name apart from the display text, so the delegate can
// paint each in its own font and column.
constexpr int kDescriptionRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;
// Rows shown before the list scrolls, about the platform's default list height.
constexpr int kVisibleRows = 10;

// Takes the font by value, so the caller's font is left unchanged.
QFont BoldOf(QFont font) {
    font.setBold(true);
    return font;
}

// Description at the left, the name in bold in a column right of the widest description.
class TItemDelegate final : public QStyledItemDelegate {
public:
    explicit TItemDelegate(const TQtListPopup& list) : QStyledItemDelegate(nullptr), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The row's background and pen follow the palette's highlight colours when selected, and
        // its base and text colours otherwise.
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        painter->fillRect(option.rect, selected ? pal.highlight() : pal.base());
        painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
        painter->setFont(option.font);
        const QRect r = option.rect;
        painter->drawText(QRect(r.left() + 2, r.top(), r.width(), r.height()), Qt::AlignVCenter,
                          index.data(kDescriptionRole).toString());
        painter->setFont(BoldOf(option.font));
        // The name column starts 24 pixels past the widest description; with a widest description
        // of 100, every name starts at the row's left plus 124, so the names line up.
        painter->drawText(QRect(r.left() + list_.WidestDescription() + 24, r.top(), r.width(), r.height()),
                          Qt::AlignVCenter, index.data(kNameRole).toString());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // Width 0 leaves the width to the view. The height, the bold "Wy" bounding height plus 2,
        // matches itemHeight in Open, so the computed geometry fits the rows exactly.
        return QSize(0, QFontMetrics(BoldOf(option.font)).boundingRect(QStringLiteral("Wy")).height() + 2);
    }

private:
    const TQtListPopup& list_;
};

}  // namespace

// The list starts hidden; it is only shown by Open.
TQtListPopup::TQtListPopup(QWidget* parent, std::function<bool(const std::function<void()>&)> guard,
                           std::function<void()> refocus)
    : QListWidget(parent), guard_(std::move(guard)), refocus_(std::move(refocus)) {
    setObjectName(QStringLiteral("templateList"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    setFont(font);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setItemDelegate(new TItemDelegate(*this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hide();
}

TQtListPopup::~TQtListPopup() {
    // The host window goes away with the list open: the control forgets the list.
    if (TListPopupEvents* events = std::exchange(events_, nullptr)) {
        // Exceptions must not escape a destructor, since that would terminate the program.
        try {
            events->PopupClosed();
        } catch (...) {
            // Nothing can be reported from here; the control keeps its text either way.
        }
    }
}

void TQtListPopup::Open(TListPopupEvents* events, const std::vector<TListPopupItem>& items, int selected,
                        const TListPopupPlace& place) {
    // Drops the rows of any earlier opening before the new ones are added.
    clear();
    const QFontMetrics plain(font()), bold(BoldOf(font()));
    widestDescription_ = 0;
    int widestName = 0;
    for (const TListPopupItem& item : items) {
        const QString description = FromAnsi(item.description), name = FromAnsi(item.name);
        // The display text holds both parts separated by a tab, while painting uses the separate
        // roles.
        auto* row = new QListWidgetItem(description + QLatin1Char('\t') + name, this);
        row->setData(kDescriptionRole, description);
        row->setData(kNameRole, name);
        widestDescription_ = std::max(widestDescription_, plain.horizontalAdvance(description));
        widestName = std::max(widestName, bold.horizontalAdvance(name));
    }
    const int itemHeight = bold.boundingRect(QStringLiteral("Wy")).height() + 2;
    const int frame = 2 * frameWidth();
    // For example, a widest description of 100, a widest name of 60 and a frame of 2 give 100 + 60
    // + 48 + 2 = 210; the 48 covers the 24-pixel gap plus margins.
    const int width = widestDescription_ + widestName + 48 + frame;
    // Heights are capped at kVisibleRows rows: with a row height of 14 and a frame of 2, 3 items
    // give 44, and 25 items give 142 and scroll.
    const int height = std::min<int>(static_cast<int>(items.size()), kVisibleRows) * itemHeight + frame;
    const TPoint at = ListPopupOrigin(place, width, height);
    setGeometry(at.X, at.Y, width, height);
    SetSelected(selected);
    // Setting events_ is what makes IsOpen true and lets the key, choose and close paths reach the
    // control.
    events_ = events;
    raise();
    show();
    // The focus lets keys reach keyPressEvent; losing it later closes the list through
    // focusOutEvent.
    setFocus(Qt::PopupFocusReason);
}

void TQtListPopup::SetSelected(int index) {
    // An index out of range is ignored and the current row stays as it was.
    if (index < 0 || index >= count()) return;
    setCurrentRow(index);
    scrollToItem(currentItem());
}

void TQtListPopup::Close() { Finish(); }

void TQtListPopup::Finish() {
    // Because events_ is cleared here, a second Finish, such as the focus-out after a choice,
    // finds it null and tells the control nothing.
    TListPopupEvents* events = std::exchange(events_, nullptr);
    hide();
    if (events) guard_([events] { events->PopupClosed(); });
}

void TQtListPopup::Choose() {
    // The pointer is copied before the call, because the control's handling may close the list and
    // clear events_.
    TListPopupEvents* events = events_;
    if (!events) return;
    const int index = currentRow();
    // currentRow is -1 when no row is current, and that value is passed on as is.
    guard_([events, index] { events->PopupChoose(index); });
    // The control took the focus back, which closed the list; close it in any case.
    Finish();
    refocus_();
}

void TQtListPopup::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            Choose();
            return;
        case Qt::Key_Escape:
            event->accept();
            Finish();
            refocus_();
            return;
        default:
            break;
    }
    const QString text = event->text();
    // Only a single printable character is offered to the control, and only while the list is
    // open; if the control takes it, the list's own key handling is skipped.
    if (events_ && text.size() == 1 && text[0].isPrint()) {
        const uint8_t ch = ToAnsiChar(text[0]);
        bool taken = false;
        TListPopupEvents* events = events_;
        guard_([&] { taken = events->PopupChar(ch); });
        if (taken) {
            event->accept();
            return;
        }
    }
    // Arrows, paging and everything the control did not take go to the ordinary list handling.
    QListWidget::keyPressEvent(event);
}

void TQtListPopup::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base handling runs first, then the current row is chosen.
    QListWidget::mouseDoubleClickEvent(event);
    Choose();
}

void TQtListPopup::focusOutEvent(QFocusEvent* event) {
    // Any loss of focus closes the list, including a click elsewhere.
    QListWidget::focusOutEvent(event);
    Finish();
}

}  // namespace tintora::qt
