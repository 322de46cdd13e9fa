// The Qt window of the pop-up list beside the caret: a flat list box, owner-drawn with the
// description in plain and the name in bold, that hands keys, choices and its closing back to
// the control through the host's guard.
#pragma once

#include <QListWidget>
#include <functional>

#include "platform/list_popup.h"

namespace tintora::qt {

class TQtListPopup final : public QListWidget, public TListPopup {
public:
    // guard runs every call into the control (the host's event guard); parent is the widget the
    // list is placed over, refocus gives the focus back to the control.
    TQtListPopup(QWidget* parent, std::function<bool(const std::function<void()>&)> guard,
                 std::function<void()> refocus);
    ~TQtListPopup() override;

    void Open(TListPopupEvents* events, const std::vector<TListPopupItem>& items, int selected,
              const TListPopupPlace& place) override;
    void Close() override;
    bool IsOpen() const override { return events_ != nullptr; }
    int Selected() const override { return currentRow(); }
    void SetSelected(int index) override;

    int WidestDescription() const { return widestDescription_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Choose();
    // Hides the list and tells the control, once.
    void Finish();

    TListPopupEvents* events_ = nullptr;
    std::function<bool(const std::function<void()>&)> guard_;
    std::function<void()> refocus_;
    int widestDescription_ = 0;
};

}  // namespace tintora::qt
