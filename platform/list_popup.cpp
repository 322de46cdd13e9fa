// The placement of the pop-up list, shared by every platform's list window.
#include "platform/list_popup.h"

namespace tintora {

TPoint ListPopupOrigin(const TListPopupPlace& place, int32_t listWidth, int32_t listHeight) {
    TPoint p{place.caretX, 0};
    const int32_t below = place.lineTop + place.lineHeight;
    p.Y = below + listHeight < place.controlHeight ? below : place.lineTop - listHeight;
    // The list sits a little inside the right edge rather than being cut by it.
    if (p.X + listWidth > place.controlWidth) p.X = place.controlWidth - listWidth - 24;
    return p;
}

}  // namespace tintora
