// A pop-up list without a window, for tests: records what it was opened with and lets the test
// type into it, choose and close it as a user would.
#pragma once

#include <vector>

#include "platform/list_popup.h"

namespace tintora {

class TFakeListPopup final : public TListPopup {
public:
    void Open(TListPopupEvents* events, const std::vector<TListPopupItem>& items, int selected,
              const TListPopupPlace& place) override {
        events_ = events;
        items_ = items;
        selected_ = selected;
        place_ = place;
        ++opened_;
    }
    void Close() override {
        if (!events_) return;
        TListPopupEvents* events = events_;
        events_ = nullptr;
        events->PopupClosed();
    }
    bool IsOpen() const override { return events_ != nullptr; }
    int Selected() const override { return selected_; }
    void SetSelected(int index) override { selected_ = index; }

    // As the user: a typed character (true when the control took it), Return or a double
    // click on the selected item (the list then gives the focus back and closes), Escape.
    bool Type(uint8_t ch) { return events_ && events_->PopupChar(ch); }
    void Choose() {
        if (!events_) return;
        events_->PopupChoose(selected_);
        Close();
    }
    void Escape() { Close(); }

    const std::vector<TListPopupItem>& Items() const { return items_; }
    const TListPopupPlace& Place() const { return place_; }
    int OpenCount() const { return opened_; }

private:
    TListPopupEvents* events_ = nullptr;
    std::vector<TListPopupItem> items_;
    int selected_ = -1;
    TListPopupPlace place_;
    int opened_ = 0;
};

}  // namespace tintora
