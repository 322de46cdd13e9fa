// Key names: shortcut text (German modifier names, as stored), act-key values, key scans.
#include "commands/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace tintora {

namespace {

// Each byte is lowered with std::tolower, so the result depends on the current C locale.
std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// A key without a character of its own, with its German and its English display name.
struct KeyCap {
    uint8_t key;
    const char* german;
    const char* english;
};

// Names of the keys that have no character of their own.
constexpr KeyCap kKeyCaps[] = {
    {0x08,
     "R\xFC"
     "ck",
     "BkSp"},
    {0x09, "Tab", "Tab"},
    {0x0D, "Eingabe", "Enter"},
    {0x1B, "Esc", "Esc"},
    {0x20, "Leer", "Space"},
    {0x21, "Bild auf", "PgUp"},
    {0x22, "Bild ab", "PgDn"},
    {0x23, "Ende", "End"},
    {0x24, "Pos1", "Home"},
    {0x25, "Links", "Left"},
    {0x26, "Oben", "Up"},
    {0x27, "Rechts", "Right"},
    {0x28, "Unten", "Down"},
    {0x2D, "Einfg", "Ins"},
    {0x2E, "Entf", "Del"},
};

// Keys of the punctuation characters on the US layout: unshifted, shifted.
struct OemKey {
    // Virtual-key code of the punctuation key.
    uint8_t key;
    char plain;
    char shifted;
};
// Ten US punctuation keys. KeyName returns the plain character, and KeyScan maps both characters
// back to the key.
constexpr OemKey kOemKeys[] = {
    {0xBA, ';', ':'},  {0xBB, '=', '+'}, {0xBC, ',', '<'},  {0xBD, '-', '_'},
    {0xBE, '.', '>'},  {0xBF, '/', '?'}, {0xC0, '`', '~'},  {0xDB, '[', '{'},
    {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'},
};
// Index i holds the character typed with Shift and digit i. For example, '!' is at index 1.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// The checks run in this order: named keys, digits and letters, numpad 0x60 to 0x69 as "0" to "9",
// F keys 0x70 to 0x87 as "F1" to "F24", and then plain punctuation. Any other key gives an empty
// name.
std::string KeyName(uint8_t key, bool german) {
    for (const KeyCap& k : kKeyCaps)
        if (k.key == key) return german ? k.german : k.english;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, static_cast<char>(key));
    if (key >= 0x60 && key <= 0x69) return std::string(1, static_cast<char>('0' + key - 0x60));
    if (key >= 0x70 && key <= 0x87) return "F" + std::to_string(key - 0x6F);
    for (const OemKey& k : kOemKeys)
        if (k.key == key) return std::string(1, k.plain);
    return std::string();
}

// Strips a modifier prefix from the front of text (case-insensitive); true when one was there.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
    // The prefix is compared without regard to case. A text shorter than the prefix never matches.
    if (text.size() < prefix.size() || Lower(text.substr(0, prefix.size())) != Lower(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// One entry of the lower-case key-name table that KeyCodeByName searches.
struct KeyNameEntry {
    const char* name;
    uint8_t key;
};

// Sorted by name.
constexpr KeyNameEntry kKeyNames[] = {
    {"backspace", 8}, {"delete", 46},   {"down", 40},   {"end", 35},    {"f1", 112},   {"f10", 121},
    {"f11", 122},     {"f12", 123},     {"f2", 113},    {"f3", 114},    {"f4", 115},   {"f5", 116},
    {"f6", 117},      {"f7", 118},      {"f8", 119},    {"f9", 120},    {"home", 36},  {"insert", 45},
    {"left", 37},     {"pagedown", 34}, {"pageup", 33}, {"return", 13}, {"right", 39}, {"space", 32},
    {"tab", 9},       {"up", 38},
};

}  // namespace

// Only German names are used, and modifiers are written in the order Umsch, Strg, Alt. For
// example, 0x4058 gives "Strg+X". A key without a name gives an empty string even when modifier
// bits are set.
std::string ShortCutToText(TShortCut chord) {
    std::string name = KeyName(static_cast<uint8_t>(chord & 0xFF), true);
    if (name.empty()) return std::string();
    std::string result;
    if (chord & kShortCutShift) result += "Umsch+";
    if (chord & kShortCutCtrl) result += "Strg+";
    if (chord & kShortCutAlt) result += "Alt+";
    return result + name;
}

TShortCut TextToShortCut(const std::string& text) {
    std::string_view rest = text;
    uint16_t modifiers = 0;
    // Passes repeat while any prefix is removed. This accepts modifiers in any order, mixed
    // languages and repeats, so "Ctrl+Umsch+Z" yields Ctrl, Shift and 'Z'.
    for (bool again = true; again;) {
        again = false;
        for (auto [prefix, bit] : {std::pair{"Umsch+", kShortCutShift}, std::pair{"Shift+", kShortCutShift},
                                   std::pair{"Strg+", kShortCutCtrl}, std::pair{"Ctrl+", kShortCutCtrl},
                                   std::pair{"Alt+", kShortCutAlt}}) {
            if (TakePrefix(rest, prefix)) {
                modifiers |= bit;
                again = true;
            }
        }
    }
    // Text that holds only modifiers, or nothing at all, gives 0.
    if (rest.empty()) return 0;
    std::string wanted = Lower(rest);
    // Keys are tried from 8 upward, German name first, and the first match wins. Numpad keys share
    // their names with the digit keys, so "5" gives 0x35 and never 0x65.
    for (int key = 8; key <= 255; ++key) {
        for (bool german : {true, false}) {
            std::string name = KeyName(static_cast<uint8_t>(key), german);
            if (!name.empty() && Lower(name) == wanted) return static_cast<TShortCut>(key | modifiers);
        }
    }
    return 0;
}

// These bits differ from the chord bits: Shift is 0x100, Ctrl 0x200 and Alt 0x800. This lets
// values be compared with KeyScan output. For example, Shift with key 0xBA gives 0x1BA, which is
// also KeyScan(':').
uint16_t ActKeyValue(uint16_t key, TKeyShift shift) {
    if ((key & 0xFF00) != 0) return 0;
    uint16_t value = key;
    if (shift & kShortCutShift) value |= 0x100;
    if (shift & kShortCutCtrl) value |= 0x200;
    if (shift & kShortCutAlt) value |= 0x800;
    return value;
}

// A character maps to its US-layout key, with 0x100 set when it needs Shift. For example, 'a'
// gives 0x41 and 'A' gives 0x141.
uint16_t KeyScan(uint8_t ch) {
    if (ch >= 'a' && ch <= 'z') return static_cast<uint16_t>(ch - 'a' + 'A');
    if (ch >= 'A' && ch <= 'Z') return static_cast<uint16_t>(0x100 | ch);
    if (ch >= '0' && ch <= '9') return ch;
    for (int i = 0; i < 10; ++i)
        if (kShiftedDigits[i] == static_cast<char>(ch)) return static_cast<uint16_t>(0x100 | ('0' + i));
    for (const OemKey& k : kOemKeys) {
        if (k.plain == static_cast<char>(ch)) return k.key;
        if (k.shifted == static_cast<char>(ch)) return static_cast<uint16_t>(0x100 | k.key);
    }
    switch (ch) {
        case ' ':
            return kVkSpace;
        case '\t':
            return kVkTab;
        case '\r':
            return kVkReturn;
        case '\n':
            return 0x200 | kVkReturn;  // Ctrl+Return types a line feed
        case '\b':
            return kVkBack;
        case 0x1B:
            return 0x1B;
        default:
            // 0xFFFF marks a character that has no key here.
            return 0xFFFF;
    }
}

// A binary search that expects a name already in lower case. It depends on kKeyNames being sorted
// by byte order, which puts "f1", "f10", "f11", "f12" before "f2". An unknown name gives 0.
uint16_t KeyCodeByName(const std::string& lowerName) {
    auto it =
        std::lower_bound(std::begin(kKeyNames), std::end(kKeyNames), lowerName,
                         [](const KeyNameEntry& e, const std::string& n) { return n.compare(e.name) > 0; });
    if (it != std::end(kKeyNames) && lowerName == it->name) return it->key;
    return 0;
}

}  // namespace tintora
