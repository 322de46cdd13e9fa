// The editor commands: codes, script identifiers, descriptions and default keys in one table.
#pragma once

#include <cstdint>
#include <span>

#include "commands/key_chord.h"

namespace tintora {

// Command codes. Codes 46 and 47 have no script identifier.
enum TCommandCode : int32_t {
    caLEFT = 0,
    caRIGHT = 1,
    caLINEHOME = 2,
    caLINEEND = 3,
    caUP = 4,
    caDOWN = 5,
    caPAGEUP = 6,
    caPAGEDOWN = 7,
    caWORDLEFT = 8,
    caWORDRIGHT = 9,
    caDOCSTART = 10,
    caDOCEND = 11,
    caCUT = 12,
    caCOPY = 13,
    caPASTE = 14,
    caDELETE = 15,
    caBACKSPACE = 16,
    caBLOCKIND = 17,
    caBLOCKUND = 18,
    caINSTOGGLE = 19,
    caSETBOOKMARK0 = 20,
    caSETBOOKMARK9 = 29,
    caGOTOBOOKMARK0 = 30,
    caGOTOBOOKMARK9 = 39,
    caDELETELINE = 40,
    caUNDO = 41,
    caREDO = 42,
    caDELPREVWORD = 43,
    caPRINTSEL = 44,
    caDELNEXTWORD = 45,
    caSCROLLLINEUP = 46,    // no script identifier
    caSCROLLLINEDOWN = 47,  // no script identifier
};

constexpr int32_t kCommandCount = 48;

struct TCommandInfo {
    int32_t code;
    const char* identifier;   // the name a syntax script uses; empty for none
    const char* description;  // the default controller's name for it
    TShortCut firstKey;       // default key sequence
    TShortCut secondKey;      // bare key after firstKey, or 0
};

// The 48 built-in commands in code order.
std::span<const TCommandInfo> CommandTable();
// The row of a built-in command, or nullptr.
const TCommandInfo* FindCommand(int32_t code);
// The code for a script identifier (compared case-insensitively), or -1.
int32_t CommandByIdentifier(const char* identifier);

// The order in which the default key map adds the table's key sequences: the two
// delete-word chords come first. The order decides the saved and the enumeration order.
std::span<const int32_t> DefaultBindingOrder();

}  // namespace tintora
