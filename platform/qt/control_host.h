// The Qt widget that hosts an editor control: it forwards its events to the control and gives
// the control its window services.
#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QRect>
#include <functional>
#include <map>
#include <memory>

#include "platform/control_events.h"
#include "platform/event_guard.h"
#include "platform/host_window.h"
#include "platform/qt/painter_surface.h"
#include "platform/qt/qt_drag_drop.h"

class QMenu;
class QTimer;

namespace tintora::qt {

class TQtClipboard;
class TQtPrinter;
class TQtSearchDialogs;
class TQtListPopup;

// The control paints into a back buffer that keeps its pixels between paints, because it only
// redraws the rows that changed; the widget copies the buffer to the screen and draws the caret
// over it. Scroll bars are the scroll area's own, driven entirely by the control.
class TControlHost : public QAbstractScrollArea, public THostWindow {
    Q_OBJECT
public:
    explicit TControlHost(QWidget* parent = nullptr);
    ~TControlHost() override;

    // Gives the window to a control (nullptr detaches). The host does not own the control.
    void SetControl(TControlEvents* control);
    TControlEvents* Control() const { return control_; }
    // The context menu shown on a right click (not owned).
    void SetPopupMenu(QMenu* menu) { popup_ = menu; }
    QMenu* PopupMenu() const { return popup_; }
    // Where MessageBox dialogs of the control appear; by default the host's window.
    QWidget* DialogParent() { return window(); }
    // Runs an action of the shell on the control (a menu command) through the same guard as
    // the window's events; false when it failed (the error has been shown). Without a control
    // the action runs unguarded.
    bool Guard(const std::function<void()>& action);

    // ---- THostWindow
    TSize ClientSize() override;
    void Invalidate(const TRect* rect) override;
    void Update() override;
    TSurface& MeasureSurface() override;
    void SetScrollInfo(TScrollBarKind bar, const TScrollInfo& info) override;
    TScrollInfo GetScrollInfo(TScrollBarKind bar) override;
    void ShowScrollBar(TScrollBarKind bar, bool show) override;
    void SetCursor(TCursorShape shape) override;
    TCursorShape Cursor() override { return cursor_; }
    void SetFocus() override { QWidget::setFocus(Qt::OtherFocusReason); }
    bool Focused() override { return hasFocus(); }
    bool Enabled() override { return isEnabled(); }
    bool Visible() override { return isVisible(); }
    void CreateCaret(int32_t width, int32_t height) override;
    void SetCaretPos(int32_t x, int32_t y) override;
    void ShowCaret() override;
    void HideCaret() override;
    void DestroyCaret() override;
    void SetCapture(bool capture) override { grabbed_ = capture; }
    uint32_t TickCount() override;
    uint32_t DoubleClickTime() override;
    TColor SysColor(int32_t index) override;
    int32_t SystemMetric(int32_t index) override;
    void Beep() override;
    int32_t MessageBox(const std::string& text, const std::string& caption, uint32_t flags) override;
    void ProcessMessages() override;
    void SetTimer(int32_t id, uint32_t milliseconds) override;
    void KillTimer(int32_t id) override;
    TDropEffect DoDragDrop(const std::string& text, bool allowMove, bool utf8) override;
    // How a drag the control starts runs; Qt's own drag unless set (see qt_drag_drop.h).
    void SetDragLoop(TDragLoop loop) { dragLoop_ = std::move(loop); }
    void AcceptFiles(bool accept) override { acceptFiles_ = accept; }
    TClipboard* Clipboard() override;
    TPrinter* Printer() override;
    TSearchDialogs* SearchDialogs() override;
    // The control's find and replace dialogs, made on first use.
    TQtSearchDialogs& QtSearchDialogs();
    TListPopup* ListPopup() override;
    // The template list, once the control opened it (nullptr before).
    TQtListPopup* QtListPopup() const { return listPopup_; }
    TQtPrinter& QtPrinter();

    // The back buffer as it stands (for tests and screenshots).
    QImage Snapshot();
    QRect CaretRect() const { return caretRect_; }
    bool CaretShown() const { return caretExists_ && caretShowCount_ > 0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int, int) override {}

private:
    void ScrollAction(TScrollBarKind bar, int action);
    void EnsureBuffer();
    void UpdateCaretArea();
    int32_t Dpi() const;

    TControlEvents* control_ = nullptr;
    // The control behind the guard: every event goes through here, never to control_ directly.
    std::unique_ptr<TGuardedEvents> events_;
    QMenu* popup_ = nullptr;
    TQtListPopup* listPopup_ = nullptr;  // a child of the viewport
    std::unique_ptr<TImageSurface> buffer_;
    std::unique_ptr<TImageSurface> measure_;
    QRegion dirty_;  // what the control has to paint into the buffer
    bool inPaint_ = false;
    TCursorShape cursor_ = TCursorShape::Default;

    bool caretExists_ = false;
    int caretShowCount_ = 0;
    bool caretBlinkOn_ = true;
    QRect caretRect_;
    QTimer* caretTimer_ = nullptr;

    bool grabbed_ = false;
    bool acceptFiles_ = false;
    TDragLoop dragLoop_;
    QElapsedTimer clock_;
    std::map<int32_t, QTimer*> timers_;
    std::unique_ptr<TQtClipboard> clipboard_;
    std::unique_ptr<TQtPrinter> printer_;
    std::unique_ptr<TQtSearchDialogs> searchDialogs_;
};

}  // namespace tintora::qt
