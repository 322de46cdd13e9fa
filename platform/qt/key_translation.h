// Qt keys and modifiers as virtual-key codes and the modifier bits of key chords.
#pragma once

#include <Qt>
#include <cstdint>

#include "platform/keys.h"

namespace tintora::qt {

// 0 for keys that have no virtual-key code.
uint16_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
keys::TShiftState ShiftFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

}  // namespace tintora::qt
