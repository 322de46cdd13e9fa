// Defaults shared by the hosts of the control.
#include "platform/host_window.h"

namespace tintora {

// Fixed values for the metrics a host cannot ask its platform for. The horizontal and vertical
// index of each pair share one value, and any index not listed returns 0.
int32_t DefaultSystemMetric(int32_t index) {
    switch (index) {
        case SM_CXSCREEN:
            return 1024;
        case SM_CYSCREEN:
            return 768;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
            return 16;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
        case SM_CXDRAG:
        case SM_CYDRAG:
            return 4;
        default:
            return 0;
    }
}

}  // namespace tintora
