// The small pop-up list a control opens beside its caret (the code-template list): the window
// belongs to the platform, the choice and the type-ahead search to the control.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics_types.h"

namespace tintora {

struct TListPopupItem {
    std::string description;
    std::string name;  // drawn in bold right of the widest description
};

// What the list reports to the control that opened it.
class TListPopupEvents {
public:
    virtual ~TListPopupEvents() = default;
    // A typed character while the list has the focus. True when the control took it (it may
    // have moved the selection); false lets the list handle the key itself.
    virtual bool PopupChar(uint8_t ch) = 0;
    // Return or a double click on an item.
    virtual void PopupChoose(int index) = 0;
    // The list lost the focus and was hidden (after a choice, Escape, or a click elsewhere).
    virtual void PopupClosed() = 0;
};

// Where the list goes: the caret line and the size of the control's client area, in the
// control's client coordinates.
struct TListPopupPlace {
    int32_t caretX = 0;
    int32_t lineTop = 0;
    int32_t lineHeight = 0;
    int32_t controlWidth = 0;
    int32_t controlHeight = 0;
};

class TListPopup {
public:
    virtual ~TListPopup() = default;
    // Fills, places, shows and focuses the list with `selected` (0-based) chosen. The list
    // keeps `events` until it closes.
    virtual void Open(TListPopupEvents* events, const std::vector<TListPopupItem>& items, int selected,
                      const TListPopupPlace& place) = 0;
    // Hides the list without a choice; PopupClosed follows.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual int Selected() const = 0;
    virtual void SetSelected(int index) = 0;
};

// The list's top-left corner: below the caret line when it fits there, else above it; moved
// left when it would reach past the control's right edge.
TPoint ListPopupOrigin(const TListPopupPlace& place, int32_t listWidth, int32_t listHeight);

}  // namespace tintora
