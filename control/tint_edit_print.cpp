// Printing the text or the selection's rows on the control's printer.
#include "control/tint_edit.h"

namespace tintora {

bool TCustomTintEdit::Print() { return false; }

bool TCustomTintEdit::PrintSelection() { return false; }

}  // namespace tintora
