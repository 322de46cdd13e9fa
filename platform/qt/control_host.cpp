// The Qt widget that hosts an editor control.
#include "platform/qt/control_host.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include "platform/qt/ansi.h"
#include "platform/qt/key_translation.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_drag_drop.h"
#include "platform/qt/qt_list_popup.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_search_dialogs.h"

namespace tintora::qt {

using namespace tintora::keys;

namespace {
// QRect is built from an origin and a size, so the conversion passes Width and Height instead of
// the right and bottom edges.
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// Buttons other than right and middle, such as extra side buttons, are reported as the left
// button.
TMouseButton ButtonOf(Qt::MouseButton b) {
    switch (b) {
        case Qt::RightButton:
            return TMouseButton::Right;
        case Qt::MiddleButton:
            return TMouseButton::Middle;
        default:
            return TMouseButton::Left;
    }
}

// SliderMove, and any action not listed, becomes SB_THUMBTRACK, so dragging the thumb reports
// tracking positions.
TScrollCode CodeOfAction(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return SB_LINEUP;
        case QAbstractSlider::SliderSingleStepAdd:
            return SB_LINEDOWN;
        case QAbstractSlider::SliderPageStepSub:
            return SB_PAGEUP;
        case QAbstractSlider::SliderPageStepAdd:
            return SB_PAGEDOWN;
        case QAbstractSlider::SliderToMinimum:
            return SB_TOP;
        case QAbstractSlider::SliderToMaximum:
            return SB_BOTTOM;
        default:
            return SB_THUMBTRACK;
    }
}
}  // namespace

TControlHost::TControlHost(QWidget* parent) : QAbstractScrollArea(parent) {
    // The clock starts with the widget, so TickCount counts milliseconds since construction.
    clock_.start();
    setFocusPolicy(Qt::StrongFocus);
    // Input methods are off, so typed text reaches the control only through keyPressEvent.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Every paint copies the buffer over the whole area Qt asks for, so Qt need not clear the
    // background first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    // Mouse tracking delivers moves with no button held as well.
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    // actionTriggered fires for user actions only, so setValue in SetScrollInfo never reaches the
    // control this way.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { ScrollAction(TScrollBarKind::Horizontal, action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { ScrollAction(TScrollBarKind::Vertical, action); });
    // Releasing the thumb reports its final position and then SB_ENDSCROLL to close the drag.
    connect(horizontalScrollBar(), &QScrollBar::sliderReleased, this, [this] {
        if (!control_) return;
        events_->Scroll(TScrollBarKind::Horizontal, SB_THUMBPOSITION,
                         horizontalScrollBar()->sliderPosition());
        events_->Scroll(TScrollBarKind::Horizontal, SB_ENDSCROLL, 0);
    });
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] {
        if (!control_) return;
        events_->Scroll(TScrollBarKind::Vertical, SB_THUMBPOSITION, verticalScrollBar()->sliderPosition());
        events_->Scroll(TScrollBarKind::Vertical, SB_ENDSCROLL, 0);
    });
    // The caret timer flips the blink phase and repaints only the caret rectangle. ShowCaret
    // starts it, and HideCaret and DestroyCaret stop it.
    caretTimer_ = new QTimer(this);
    connect(caretTimer_, &QTimer::timeout, this, [this] {
        caretBlinkOn_ = !caretBlinkOn_;
        UpdateCaretArea();
    });
}

TControlHost::~TControlHost() {
    // The dialogs call into the control; they go first.
    searchDialogs_.reset();
    // The control is told it has no host any more, so it stops calling back into this widget.
    if (control_) events_->AttachHost(nullptr);
}

// Replaces the hosted control. The old one is detached with the dialogs, and the new one is
// wrapped in TGuardedEvents, attached and told the viewport size before a full repaint. nullptr
// leaves the host empty.
void TControlHost::SetControl(TControlEvents* control) {
    // Setting the same control again does nothing, so it is neither resized nor repainted.
    if (control_ == control) return;
    if (searchDialogs_) searchDialogs_->Detach();
    if (control_) events_->AttachHost(nullptr);
    control_ = control;
    events_.reset();
    if (control_) {
        // Every call to the control goes through events_; control_ itself is only tested for being
        // set.
        events_ = std::make_unique<TGuardedEvents>(*this, *control_);
        events_->AttachHost(this);
        QSize s = viewport()->size();
        events_->Resize(s.width(), s.height());
    }
    Invalidate(nullptr);
}

// With no control attached the action runs directly and counts as run. Otherwise the guard's Run
// decides, and its result is returned.
bool TControlHost::Guard(const std::function<void()>& action) {
    if (!events_) {
        action();
        return true;
    }
    return events_->Guard().Run(action);
}

int32_t TControlHost::Dpi() const {
    int dpi = logicalDpiY();
    // A logical DPI of 0 or less falls back to 96.
    return dpi > 0 ? dpi : 96;
}

// Creates the back buffer on first use and resizes it when the viewport changed. Either way the
// whole area becomes dirty, since the buffer no longer holds the control's drawing. A viewport
// side of 0 compares as 1.
void TControlHost::EnsureBuffer() {
    QSize s = viewport()->size();
    if (!buffer_) {
        buffer_ = std::make_unique<TImageSurface>(s.width(), s.height(), Dpi(),
                                                  [this](int i) { return SysColor(i); });
        dirty_ = QRegion(0, 0, s.width(), s.height());
    } else if (buffer_->Size().Width != std::max(1, s.width()) ||
               buffer_->Size().Height != std::max(1, s.height())) {
        // The resized buffer is filled with the palette's window colour.
        buffer_->Resize(s.width(), s.height(), SysColor(COLOR_WINDOW));
        dirty_ = QRegion(0, 0, s.width(), s.height());
    }
}

// ---- THostWindow

TSize TControlHost::ClientSize() {
    QSize s = viewport()->size();
    return TSize{s.width(), s.height()};
}

// dirty_ records what the control must redraw at the next paint, while update only schedules the
// Qt paint.
void TControlHost::Invalidate(const TRect* rect) {
    QRect r = rect ? ToQRect(*rect) : viewport()->rect();
    // An empty rectangle adds nothing and schedules no paint.
    if (r.isEmpty()) return;
    dirty_ += r;
    viewport()->update(r);
}

void TControlHost::Update() {
    // repaint paints at once. Inside a paint or while hidden it is skipped, so the control's Paint
    // is not entered from within itself.
    if (!inPaint_ && isVisible()) viewport()->repaint();
}

TSurface& TControlHost::MeasureSurface() {
    // Created on first use. It only measures text, at the buffer's DPI and with the same system
    // colours.
    if (!measure_)
        measure_ = std::make_unique<TImageSurface>(4, 4, Dpi(), [this](int i) { return SysColor(i); });
    return *measure_;
}

// Min 0, Max 99, Page 10 give the range 0 .. 90 with page step 10, and a Pos of 95 is clamped to
// 90. Page 0 gives the range 0 .. Max with page step 1.
void TControlHost::SetScrollInfo(TScrollBarKind bar, const TScrollInfo& info) {
    QScrollBar* sb = bar == TScrollBarKind::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    // The scroll area listens to the range to show or hide the bar, so signals stay on; value
    // changes reach the control only through user actions (actionTriggered), not from here.
    int maxPos = info.Page > 0 ? info.Max - info.Page + 1 : info.Max;
    // Max 5 with Page 10 would give 5 - 10 + 1 = -4, so the range collapses to Min.
    if (maxPos < info.Min) maxPos = info.Min;
    sb->setRange(info.Min, maxPos);
    sb->setPageStep(std::max(1, info.Page));
    sb->setSingleStep(1);
    sb->setValue(std::clamp(info.Pos, info.Min, maxPos));
}

TScrollInfo TControlHost::GetScrollInfo(TScrollBarKind bar) {
    QScrollBar* sb = bar == TScrollBarKind::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    TScrollInfo info;
    info.Min = sb->minimum();
    info.Page = sb->pageStep();
    // Rebuilds Max as maximum + page - 1: range 0 .. 90 with page 10 gives back Max 99. A bar set
    // with Page 0 reads back Page 1 with the same Max.
    info.Max = sb->maximum() + info.Page - 1;
    info.Pos = sb->value();
    return info;
}

void TControlHost::ShowScrollBar(TScrollBarKind bar, bool show) {
    // Shown means "as needed", so Qt still hides the bar while its range is empty.
    Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    if (bar == TScrollBarKind::Horizontal)
        setHorizontalScrollBarPolicy(policy);
    else
        setVerticalScrollBarPolicy(policy);
}

void TControlHost::SetCursor(TCursorShape shape) {
    // An unchanged shape returns early and leaves the viewport's cursor alone.
    if (shape == cursor_) return;
    cursor_ = shape;
    Qt::CursorShape q = Qt::ArrowCursor;
    switch (shape) {
        case TCursorShape::IBeam:
            q = Qt::IBeamCursor;
            break;
        case TCursorShape::HSplit:
            q = Qt::SplitHCursor;
            break;
        case TCursorShape::VSplit:
            q = Qt::SplitVCursor;
            break;
        case TCursorShape::Hand:
            q = Qt::PointingHandCursor;
            break;
        case TCursorShape::Wait:
            q = Qt::WaitCursor;
            break;
        case TCursorShape::Drag:
            q = Qt::DragMoveCursor;
            break;
        case TCursorShape::NoDrop:
            q = Qt::ForbiddenCursor;
            break;
        // Default, Arrow and custom shape numbers all show the arrow.
        default:
            q = Qt::ArrowCursor;
            break;
    }
    viewport()->setCursor(q);
}

// Callers run this before moving or resizing the caret, so the old place is redrawn without it,
// and after, so the new place is drawn.
void TControlHost::UpdateCaretArea() {
    if (!caretRect_.isEmpty()) viewport()->update(caretRect_);
}

void TControlHost::CreateCaret(int32_t width, int32_t height) {
    UpdateCaretArea();
    caretExists_ = true;
    // A new caret starts hidden with its show count at 0, and one ShowCaret makes it visible. The
    // position is kept; only the size changes.
    caretShowCount_ = 0;
    caretRect_.setSize(QSize(std::max(1, width), std::max(1, height)));
}

void TControlHost::SetCaretPos(int32_t x, int32_t y) {
    UpdateCaretArea();
    caretRect_.moveTo(x, y);
    // Each move sets the blink phase to on, so a moving caret stays visible.
    caretBlinkOn_ = true;
    UpdateCaretArea();
}

void TControlHost::ShowCaret() {
    if (!caretExists_) return;
    ++caretShowCount_;
    // Calls nest. After two HideCaret calls, two ShowCaret calls are needed before the count is
    // above 0 and blinking starts again.
    if (caretShowCount_ > 0) {
        caretBlinkOn_ = true;
        int flash = QApplication::cursorFlashTime();
        // The timer toggles twice per flash period, so half of cursorFlashTime gives one on and
        // one off phase. A flash time of 0 leaves the caret on without blinking.
        if (flash > 0) caretTimer_->start(flash / 2);
        UpdateCaretArea();
    }
}

void TControlHost::HideCaret() {
    if (!caretExists_) return;
    --caretShowCount_;
    // The count may fall below 0; the timer stops once no show is pending.
    if (caretShowCount_ <= 0) caretTimer_->stop();
    UpdateCaretArea();
}

// The rectangle is cleared, so UpdateCaretArea does nothing until CreateCaret gives it a size
// again.
void TControlHost::DestroyCaret() {
    UpdateCaretArea();
    caretExists_ = false;
    caretShowCount_ = 0;
    caretTimer_->stop();
    caretRect_ = QRect();
}

// The elapsed milliseconds are cut to 32 bits, so the count wraps after 2^32 ms, about 49.7 days.
uint32_t TControlHost::TickCount() { return static_cast<uint32_t>(clock_.elapsed()); }

uint32_t TControlHost::DoubleClickTime() {
    return static_cast<uint32_t>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

// Maps each system colour index to a role of the widget's active palette. Gray text takes the
// disabled text colour, and indexes not listed fall back to DefaultSysColor.
TColor TControlHost::SysColor(int32_t index) {
    const QPalette& p = palette();
    switch (index) {
        case COLOR_WINDOW:
            return FromQColor(p.color(QPalette::Active, QPalette::Base));
        case COLOR_WINDOWTEXT:
            return FromQColor(p.color(QPalette::Active, QPalette::Text));
        case COLOR_HIGHLIGHT:
            return FromQColor(p.color(QPalette::Active, QPalette::Highlight));
        case COLOR_HIGHLIGHTTEXT:
            return FromQColor(p.color(QPalette::Active, QPalette::HighlightedText));
        case COLOR_BTNFACE:
        case COLOR_MENU:
        case COLOR_3DLIGHT:
            return FromQColor(p.color(QPalette::Active, QPalette::Button));
        case COLOR_BTNTEXT:
        case COLOR_MENUTEXT:
            return FromQColor(p.color(QPalette::Active, QPalette::ButtonText));
        case COLOR_BTNSHADOW:
            return FromQColor(p.color(QPalette::Active, QPalette::Dark));
        case COLOR_BTNHIGHLIGHT:
            return FromQColor(p.color(QPalette::Active, QPalette::Light));
        case COLOR_3DDKSHADOW:
            return FromQColor(p.color(QPalette::Active, QPalette::Shadow));
        case COLOR_GRAYTEXT:
            return FromQColor(p.color(QPalette::Disabled, QPalette::Text));
        case COLOR_INFOTEXT:
            return FromQColor(p.color(QPalette::Active, QPalette::ToolTipText));
        case COLOR_INFOBK:
            return FromQColor(p.color(QPalette::Active, QPalette::ToolTipBase));
        case COLOR_SCROLLBAR:
            return FromQColor(p.color(QPalette::Active, QPalette::Button));
        default:
            return DefaultSysColor(index);
    }
}

int32_t TControlHost::SystemMetric(int32_t index) {
    // screen() can be null, and then the screen size comes from DefaultSystemMetric.
    QScreen* s = screen();
    switch (index) {
        case SM_CXSCREEN:
            return s ? s->geometry().width() : DefaultSystemMetric(index);
        case SM_CYSCREEN:
            return s ? s->geometry().height() : DefaultSystemMetric(index);
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
            // Both scroll-bar dimensions use the style's scroll-bar extent.
            return style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        case SM_CXDRAG:
        case SM_CYDRAG:
            // The drag threshold is the same in both directions: Qt's start-drag distance.
            return QApplication::startDragDistance();
        default:
            return DefaultSystemMetric(index);
    }
}

void TControlHost::Beep() { QApplication::beep(); }

int32_t TControlHost::MessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
    QMessageBox box(DialogParent());
    box.setText(FromAnsi(text));
    box.setWindowTitle(FromAnsi(caption));
    // The icon comes from bits 0xF0 of the flags and the button set from bits 0x0F. Unknown values
    // give no icon or a single OK button.
    switch (flags & 0xF0) {
        case MB_ICONERROR:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONWARNING:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONINFORMATION:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
    }
    // Pairs each Qt button with the code returned for it, in button order, so a default-button
    // index can pick from it.
    std::vector<std::pair<QMessageBox::StandardButton, int32_t>> buttons;
    switch (flags & 0x0F) {
        case MB_OKCANCEL:
            buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_ABORTRETRYIGNORE:
            buttons = {{QMessageBox::Abort, IDABORT},
                       {QMessageBox::Retry, IDRETRY},
                       {QMessageBox::Ignore, IDIGNORE}};
            break;
        case MB_YESNOCANCEL:
            buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNO:
            buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
            break;
        case MB_RETRYCANCEL:
            buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        default:
            buttons = {{QMessageBox::Ok, IDOK}};
            break;
    }
    QMessageBox::StandardButtons all;
    for (const auto& b : buttons) all |= b.first;
    box.setStandardButtons(all);
    // MB_DEFBUTTON3 wins over MB_DEFBUTTON2. A default past the last button, such as MB_DEFBUTTON3
    // with MB_YESNO, sets no default.
    size_t def = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    if (def < buttons.size()) box.setDefaultButton(buttons[def].first);
    auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& b : buttons)
        if (b.first == clicked) return b.second;
    // Closing the box without a button counts as its cancel button, or as OK when it has none.
    for (const auto& b : buttons)
        if (b.second == IDCANCEL) return IDCANCEL;
    // With neither a match nor a cancel button, a single button reads as IDOK and a larger set as
    // its last button. For example, MB_YESNO gives IDNO and MB_ABORTRETRYIGNORE gives IDIGNORE.
    return buttons.size() == 1 ? IDOK : buttons.back().second;
}

// Handles every pending event once without waiting for new ones.
void TControlHost::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TControlHost::SetTimer(int32_t id, uint32_t milliseconds) {
    // operator[] inserts a null pointer for a new id. Each id therefore gets one QTimer, made on
    // first use and restarted with the new interval on later calls.
    QTimer*& t = timers_[id];
    if (!t) {
        t = new QTimer(this);
        connect(t, &QTimer::timeout, this, [this, id] {
            // A timer that fires while no control is attached does nothing.
            if (control_) events_->Timer(id);
        });
    }
    t->start(static_cast<int>(milliseconds));
}

void TControlHost::KillTimer(int32_t id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->stop();
    // deleteLater instead of delete, so KillTimer called from this timer's own timeout handler
    // does not destroy the timer while it emits.
    it->second->deleteLater();
    timers_.erase(it);
}

TDropEffect TControlHost::DoDragDrop(const std::string& text, bool allowMove, bool utf8) {
    // Both ends of the drag run inside StartTextDrag, with dragLoop_ passed along.
    return StartTextDrag(this, text, allowMove, utf8, dragLoop_);
}

TClipboard* TControlHost::Clipboard() {
    // The clipboard and the printer are made on first request and then kept by the host.
    if (!clipboard_) clipboard_ = std::make_unique<TQtClipboard>();
    return clipboard_.get();
}

TQtPrinter& TControlHost::QtPrinter() {
    if (!printer_) printer_ = std::make_unique<TQtPrinter>();
    return *printer_;
}

TSearchDialogs* TControlHost::SearchDialogs() { return &QtSearchDialogs(); }

TQtSearchDialogs& TControlHost::QtSearchDialogs() {
    // Created on first use, with this host passed to the dialogs.
    if (!searchDialogs_) {
        searchDialogs_ = std::make_unique<TQtSearchDialogs>(this);
        // The dialogs' buttons reach the control: through the same guard as every other event.
        searchDialogs_->SetRunner([this](const std::function<void()>& request) { Guard(request); });
    }
    return *searchDialogs_;
}

TPrinter* TControlHost::Printer() { return &QtPrinter(); }

TListPopup* TControlHost::ListPopup() {
    // Created on first use with the viewport. Its first callback runs list events through Guard
    // and reports whether they ran; the second gives the focus back to this widget.
    if (!listPopup_)
        listPopup_ = new TQtListPopup(
            viewport(), [this](const std::function<void()>& action) { return Guard(action); },
            [this] { QWidget::setFocus(Qt::OtherFocusReason); });
    return listPopup_;
}

// Paints any pending dirty area into the buffer as paintEvent does, then returns a deep copy, so
// later painting leaves the returned image unchanged. The caret is not drawn into it.
QImage TControlHost::Snapshot() {
    EnsureBuffer();
    if (control_ && !dirty_.isEmpty()) {
        QRect r = dirty_.boundingRect();
        // dirty_ is cleared before Paint, so areas invalidated during Paint stay dirty for the
        // next paint.
        dirty_ = QRegion();
        inPaint_ = true;
        events_->Paint(*buffer_, TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
        inPaint_ = false;
    }
    return buffer_->Image().copy();
}

// ---- events

void TControlHost::paintEvent(QPaintEvent* event) {
    EnsureBuffer();
    // inPaint_ stops a paint started while the control's Paint runs, such as through
    // ProcessMessages, from calling Paint again; that paint only copies the buffer.
    if (control_ && !dirty_.isEmpty() && !inPaint_) {
        // The control redraws one rectangle bounding all dirty parts, even parts far apart.
        // QRect's right and bottom are inclusive, hence the + 1 for TRect's edges.
        QRect r = dirty_.boundingRect();
        dirty_ = QRegion();
        inPaint_ = true;
        events_->Paint(*buffer_, TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
        inPaint_ = false;
    }
    const QImage& image = buffer_->Image();
    QPainter p(viewport());
    // Only the area Qt asked for is copied from the buffer.
    p.drawImage(event->rect(), image, event->rect());
    // The caret inverts the buffer's pixels under it only while shown, in its on phase and with
    // the focus. The buffer keeps the plain content, so the next off phase paints the caret away.
    if (CaretShown() && caretBlinkOn_ && hasFocus() && caretRect_.intersects(event->rect())) {
        QImage part = image.copy(caretRect_);
        part.invertPixels();
        p.drawImage(caretRect_.topLeft(), part);
    }
}

void TControlHost::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    QSize s = viewport()->size();
    // When the buffer already has the viewport's size, the control is not told and nothing is
    // repainted.
    if (buffer_ && buffer_->Size() == TSize{std::max(1, s.width()), std::max(1, s.height())}) return;
    EnsureBuffer();
    // The control learns the new size before the full invalidation leads to its Paint.
    if (control_) events_->Resize(s.width(), s.height());
    Invalidate(nullptr);
}

void TControlHost::keyPressEvent(QKeyEvent* event) {
    // Without a control the scroll area handles the key as usual.
    if (!control_) return QAbstractScrollArea::keyPressEvent(event);
    const uint16_t vk = VirtualKeyFromQt(event->key(), event->modifiers());
    const TShiftState shift = ShiftFromQt(event->modifiers());
    // KeyDown sees the key first, and only keys it leaves unhandled make characters. Keys without
    // a virtual-key code skip KeyDown.
    bool handled = vk != 0 && events_->KeyDown(vk, shift);
    // Accepted whether or not the control used it, so the key does not pass on to the parent
    // widget.
    event->accept();
    if (handled) return;
    // Alt chords make no characters, as menu keys do not type.
    if ((shift & scAlt) && !(shift & scCtrl)) return;
    switch (vk) {
        case VK_RETURN:
            // Ctrl+Return types 10 and plain Return 13. These four keys give fixed codes instead
            // of the event's text.
            events_->KeyPress((shift & scCtrl) ? 10 : 13);
            return;
        case VK_TAB:
            events_->KeyPress(9);
            return;
        case VK_BACK:
            events_->KeyPress(8);
            return;
        case VK_ESCAPE:
            events_->KeyPress(27);
            return;
        default:
            break;
    }
    // Each code point goes to CharInput with its Windows-1252 byte. A character without one, or
    // above 0xFFFF, passes 0 as the byte.
    for (char32_t cp : event->text().toUcs4()) {
        const uint8_t b = cp <= 0xFFFF ? ToAnsiChar(QChar(static_cast<char16_t>(cp))) : 0;
        events_->CharInput(cp, b);
    }
}

void TControlHost::keyReleaseEvent(QKeyEvent* event) {
    if (!control_) return QAbstractScrollArea::keyReleaseEvent(event);
    const uint16_t vk = VirtualKeyFromQt(event->key(), event->modifiers());
    // Released keys reach KeyUp only when they have a virtual-key code.
    if (vk) events_->KeyUp(vk, ShiftFromQt(event->modifiers()));
    event->accept();
}

void TControlHost::mousePressEvent(QMouseEvent* event) {
    if (!control_) return;
    QPoint p = event->position().toPoint();
    // The buttons held are passed in the shift state together with the modifiers.
    events_->MouseDown(ButtonOf(event->button()), ShiftFromQt(event->modifiers(), event->buttons()), p.x(),
                        p.y());
}

void TControlHost::mouseMoveEvent(QMouseEvent* event) {
    if (!control_) return;
    QPoint p = event->position().toPoint();
    events_->MouseMove(ShiftFromQt(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TControlHost::mouseReleaseEvent(QMouseEvent* event) {
    if (!control_) return;
    QPoint p = event->position().toPoint();
    events_->MouseUp(ButtonOf(event->button()), ShiftFromQt(event->modifiers(), event->buttons()), p.x(),
                      p.y());
}

void TControlHost::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!control_) return;
    QPoint p = event->position().toPoint();
    // Adds ssDouble to the shift state. The second press of a double click arrives only here, not
    // in mousePressEvent.
    events_->DoubleClick(ButtonOf(event->button()),
                          ShiftFromQt(event->modifiers(), event->buttons()) | ssDouble, p.x(), p.y());
}

void TControlHost::wheelEvent(QWheelEvent* event) {
    if (!control_) return;
    QPoint p = event->position().toPoint();
    // Only the vertical wheel counts, so a purely horizontal turn has delta 0 and is dropped.
    int delta = event->angleDelta().y();
    event->accept();
    if (delta == 0 ||
        events_->MouseWheel(delta, ShiftFromQt(event->modifiers(), event->buttons()), p.x(), p.y()))
        return;
    // Without a wheel handler of its own the control scrolls three rows per notch.
    int lines = std::max(1, std::abs(delta) / 40);
    // angleDelta is 120 per notch, so 120 / 40 gives three line steps. Smaller deltas from fine
    // wheels still give one step, and SB_ENDSCROLL closes the series.
    for (int i = 0; i < lines; ++i)
        events_->Scroll(TScrollBarKind::Vertical, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    events_->Scroll(TScrollBarKind::Vertical, SB_ENDSCROLL, 0);
}

void TControlHost::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    if (control_) events_->FocusIn();
    // The caret is drawn only while the widget has the focus, so its area is repainted on each
    // focus change.
    UpdateCaretArea();
}

void TControlHost::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    if (control_) events_->FocusOut();
    UpdateCaretArea();
}

void TControlHost::contextMenuEvent(QContextMenuEvent* event) {
    // The menu opens only when popup_ is set; the event is accepted either way.
    if (popup_) popup_->exec(event->globalPos());
    event->accept();
}

namespace {
// The effect the control answered as the drop action, within what the drag allows.
void Answer(QDropEvent* event, TDropEffect effect) {
    // An answer of None ignores the drop.
    if (effect == TDropEffect::None) return event->ignore();
    // Move holds only when the drag allows moving, so a Move answer on a copy-only drag becomes
    // Copy. A drag allowing neither is ignored.
    const bool move = effect == TDropEffect::Move && (event->possibleActions() & Qt::MoveAction);
    if (!move && !(event->possibleActions() & Qt::CopyAction)) return event->ignore();
    event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}
}  // namespace

void TControlHost::dragEnterEvent(QDragEnterEvent* event) {
    if (!control_) return event->ignore();
    const QPoint p = event->position().toPoint();
    // Each drag event wraps Qt's mime data in TQtDropData for the control and turns its answer
    // into the drop action through Answer.
    Answer(event, events_->DragEnter(TQtDropData(event->mimeData()),
                                     ShiftFromQt(event->modifiers(), event->buttons()), p.x(), p.y()));
}

void TControlHost::dragMoveEvent(QDragMoveEvent* event) {
    if (!control_) return event->ignore();
    const QPoint p = event->position().toPoint();
    Answer(event, events_->DragOver(TQtDropData(event->mimeData()),
                                    ShiftFromQt(event->modifiers(), event->buttons()), p.x(), p.y()));
}

void TControlHost::dragLeaveEvent(QDragLeaveEvent* event) {
    // The control is told the drag left; the event is accepted even without a control.
    if (control_) events_->DragLeave();
    event->accept();
}

void TControlHost::dropEvent(QDropEvent* event) {
    if (!control_) return event->ignore();
    const QPoint p = event->position().toPoint();
    Answer(event, events_->Drop(TQtDropData(event->mimeData()),
                                ShiftFromQt(event->modifiers(), event->buttons()), p.x(), p.y()));
}

bool TControlHost::focusNextPrevChild(bool next) {
    // When the control wants tabs or all keys, returning false keeps the focus here, so Tab
    // reaches keyPressEvent instead of moving on to the next widget.
    if (control_ && (events_->DlgCode() & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

bool TControlHost::viewportEvent(QEvent* event) {
    // A Leave on the viewport tells the control that the mouse has left the client area.
    if (event->type() == QEvent::Leave && control_) events_->MouseLeave();
    return QAbstractScrollArea::viewportEvent(event);
}

void TControlHost::ScrollAction(TScrollBarKind bar, int action) {
    if (!control_) return;
    QScrollBar* sb = bar == TScrollBarKind::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    TScrollCode code = CodeOfAction(action);
    // The slider position is passed instead of value, since during actionTriggered only the slider
    // position has moved yet.
    events_->Scroll(bar, code, sb->sliderPosition());
}

}  // namespace tintora::qt
