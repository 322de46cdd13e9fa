// Key names: shortcut text (German modifier names, as stored), act-key values, key scans.
#pragma once

#include <cstdint>
#include <string>

#include "commands/key_chord.h"

namespace tintora {

// The chord as the shortcut text the stores write: modifiers "Umsch+", "Strg+", "Alt+" in
// that order, then the key's name ("Strg+J" for Ctrl+J). Empty for a key without a name.
std::string ShortCutToText(TShortCut chord);
// Reads what ShortCutToText writes; the English names ("Ctrl+J", "Shift+Del") are accepted
// too, letters in any case. 0 when the text names no key.
TShortCut TextToShortCut(const std::string& text);

// Act-key value of a key press: key code in the low byte, 0x100 Shift, 0x200 Ctrl, 0x800 Alt;
// 0 for a key code with a non-zero high byte.
uint16_t ActKeyValue(uint16_t key, TKeyShift shift);

// The key that types a character on the standard (US) layout: virtual-key code in the low
// byte, 0x100 when Shift is needed; 0xFFFF when no key types it.
uint16_t KeyScan(uint8_t ch);

// A key name of the act-key syntax ("return", "f5", ...), looked up lower-case; 0 when unknown.
uint16_t KeyCodeByName(const std::string& lowerName);

}  // namespace tintora
