// Key chords (TShortCut): a virtual-key code with Shift, Ctrl and Alt bits, as key maps store them.
#pragma once

#include <cstdint>

namespace tintora {

// Bits 0-7 virtual-key code, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt; 0 means no key.
using TShortCut = uint16_t;

constexpr uint16_t kShortCutShift = 0x2000;
constexpr uint16_t kShortCutCtrl = 0x4000;
constexpr uint16_t kShortCutAlt = 0x8000;
constexpr uint16_t kShortCutModifiers = kShortCutShift | kShortCutCtrl | kShortCutAlt;

// The modifier state of a key event uses the chord's own bits (other bits, such as mouse
// buttons, are ignored here).
using TKeyShift = uint32_t;

// A key with a non-zero high byte has no chord.
constexpr TShortCut ShortCut(uint16_t key, TKeyShift shift) {
    if ((key & 0xFF00) != 0) return 0;
    return static_cast<TShortCut>(key | (shift & kShortCutModifiers));
}

// The key code of a chord without its modifiers: second keys of a sequence are matched so.
constexpr TShortCut BareKey(TShortCut chord) { return static_cast<TShortCut>(chord & 0x00FF); }

// The virtual-key codes the built-in key map uses.
constexpr uint16_t kVkBack = 0x08;
constexpr uint16_t kVkTab = 0x09;
constexpr uint16_t kVkReturn = 0x0D;
constexpr uint16_t kVkSpace = 0x20;
constexpr uint16_t kVkPageUp = 0x21;
constexpr uint16_t kVkPageDown = 0x22;
constexpr uint16_t kVkEnd = 0x23;
constexpr uint16_t kVkHome = 0x24;
constexpr uint16_t kVkLeft = 0x25;
constexpr uint16_t kVkUp = 0x26;
constexpr uint16_t kVkRight = 0x27;
constexpr uint16_t kVkDown = 0x28;
constexpr uint16_t kVkInsert = 0x2D;
constexpr uint16_t kVkDelete = 0x2E;
constexpr uint16_t kVkF1 = 0x70;

}  // namespace tintora
