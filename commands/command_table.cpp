// The editor commands: codes, script identifiers, descriptions and default keys in one table.
#include "commands/command_table.h"

#include <cctype>
#include <iterator>

namespace tintora {

namespace {

// This is a short name for the Ctrl bit, so table rows can be written as kCtrl | key. For example,
// kCtrl | 'X' is 0x4058.
constexpr TShortCut kCtrl = kShortCutCtrl;

// clang-format off
constexpr TCommandInfo kCommands[kCommandCount] = {
    {0, "caLEFT", "Cursor left", kVkLeft, 0},
    {1, "caRIGHT", "Cursor right", kVkRight, 0},
    {2, "caLINEHOME", "Line start", kVkHome, 0},
    {3, "caLINEEND", "Line end", kVkEnd, 0},
    {4, "caUP", "Up one line", kVkUp, 0},
    {5, "caDOWN", "Down one line", kVkDown, 0},
    {6, "caPAGEUP", "Up one page", kVkPageUp, 0},
    {7, "caPAGEDOWN", "Down one page", kVkPageDown, 0},
    {8, "caWORDLEFT", "Move to word before", kCtrl | kVkLeft, 0},
    {9, "caWORDRIGHT", "Move to word after", kCtrl | kVkRight, 0},
    {10, "caDOCSTART", "Document start", kCtrl | kVkHome, 0},
    {11, "caDOCEND", "Document end", kCtrl | kVkEnd, 0},
    {12, "caCUT", "Cut to clipboard", kCtrl | 'X', 0},
    {13, "caCOPY", "Copy to clipboard", kCtrl | 'C', 0},
    {14, "caPASTE", "Paste from clipboard", kCtrl | 'V', 0},
    {15, "caDELETE", "Delete character at cursor", kVkDelete, 0},
    {16, "caBACKSPACE", "Delete character before caret", kVkBack, 0},
    {17, "caBLOCKIND", "Indent selected block", kCtrl | 'K', 'I'},
    {18, "caBLOCKUND", "Un-indent selected block", kCtrl | 'K', 'U'},
    {19, "caINSTOGGLE", "Toggle insert/overwrite mode", kVkInsert, 0},
    {20, "caSETBOOKMARK0", "Set Bookmark 0", kCtrl | 'K', '0'},
    {21, "caSETBOOKMARK1", "Set Bookmark 1", kCtrl | 'K', '1'},
    {22, "caSETBOOKMARK2", "Set Bookmark 2", kCtrl | 'K', '2'},
    {23, "caSETBOOKMARK3", "Set Bookmark 3", kCtrl | 'K', '3'},
    {24, "caSETBOOKMARK4", "Set Bookmark 4", kCtrl | 'K', '4'},
    {25, "caSETBOOKMARK5", "Set Bookmark 5", kCtrl | 'K', '5'},
    {26, "caSETBOOKMARK6", "Set Bookmark 6", kCtrl | 'K', '6'},
    {27, "caSETBOOKMARK7", "Set Bookmark 7", kCtrl | 'K', '7'},
    {28, "caSETBOOKMARK8", "Set Bookmark 8", kCtrl | 'K', '8'},
    {29, "caSETBOOKMARK9", "Set Bookmark 9", kCtrl | 'K', '9'},
    {30, "caGOTOBOOKMARK0", "Goto Bookmark 0", kCtrl | 'Q', '0'},
    {31, "caGOTOBOOKMARK1", "Goto Bookmark 1", kCtrl | 'Q', '1'},
    {32, "caGOTOBOOKMARK2", "Goto Bookmark 2", kCtrl | 'Q', '2'},
    {33, "caGOTOBOOKMARK3", "Goto Bookmark 3", kCtrl | 'Q', '3'},
    {34, "caGOTOBOOKMARK4", "Goto Bookmark 4", kCtrl | 'Q', '4'},
    {35, "caGOTOBOOKMARK5", "Goto Bookmark 5", kCtrl | 'Q', '5'},
    {36, "caGOTOBOOKMARK6", "Goto Bookmark 6", kCtrl | 'Q', '6'},
    {37, "caGOTOBOOKMARK7", "Goto Bookmark 7", kCtrl | 'Q', '7'},
    {38, "caGOTOBOOKMARK8", "Goto Bookmark 8", kCtrl | 'Q', '8'},
    {39, "caGOTOBOOKMARK9", "Goto Bookmark 9", kCtrl | 'Q', '9'},
    {40, "caDELETELINE", "Delete current line", kCtrl | 'Y', 0},
    {41, "caUNDO", "Undo", kCtrl | 'Z', 0},
    {42, "caREDO", "Redo", kCtrl | kShortCutShift | 'Z', 0},
    {43, "caDELPREVWORD", "Delete previous word", kCtrl | kVkBack, 0},
    {44, "caPRINTSEL", "Print selection", kCtrl | 'K', 'P'},
    {45, "caDELNEXTWORD", "Delete next word", kCtrl | kVkDelete, 0},
    {46, "", "Scroll display up one line", kCtrl | kVkUp, 0},
    {47, "", "Scroll display down one line", kCtrl | kVkDown, 0},
};
// clang-format on

constexpr int32_t kDefaultOrder[kCommandCount] = {
    caDELPREVWORD,
    caDELNEXTWORD,
    0,
    1,
    2,
    3,
    4,
    5,
    6,
    7,
    8,
    9,
    10,
    11,
    12,
    13,
    14,
    15,
    16,
    17,
    18,
    19,
    20,
    21,
    22,
    23,
    24,
    25,
    26,
    27,
    28,
    29,
    30,
    31,
    32,
    33,
    34,
    35,
    36,
    37,
    38,
    39,
    40,
    41,
    42,
    44,
    46,
    47,
};

}  // namespace

// Row i of the table holds command code i, for all 48 rows.
std::span<const TCommandInfo> CommandTable() { return kCommands; }

// The lookup relies on row index and code being equal. Codes below 0 or at 48 and above give
// nullptr.
const TCommandInfo* FindCommand(int32_t code) {
    return code >= 0 && code < kCommandCount ? &kCommands[code] : nullptr;
}

// The search is linear over all 48 rows and compares identifiers with ASCII case folding. For
// example, "caleft" returns 0.
int32_t CommandByIdentifier(const char* identifier) {
    for (const TCommandInfo& c : kCommands) {
        const char* a = c.identifier;
        const char* b = identifier;
        // Rows 46 and 47 have empty identifiers and are skipped, so no input can return their
        // codes. An empty input matches no row and gives -1.
        if (*a == 0) continue;
        // Characters are compared while both strings continue and agree. A match needs both
        // strings to end at the same point, so "caLEF" and "caLEFTX" do not match "caLEFT".
        while (*a && *b &&
               std::tolower(static_cast<unsigned char>(*a)) == std::tolower(static_cast<unsigned char>(*b))) {
            ++a;
            ++b;
        }
        if (*a == 0 && *b == 0) return c.code;
    }
    return -1;
}

// The order is 43 and 45 first, then codes 0 to 42, then 44, 46 and 47, for 48 entries in all.
std::span<const int32_t> DefaultBindingOrder() { return kDefaultOrder; }

}  // namespace tintora
