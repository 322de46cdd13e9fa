// The records of a compiled language's token rules: elements, start entries, effects, state tables.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/state_set.h"

namespace tintora {

// Handler identifiers of the built-in recognisers: 0 to 2 are body steps, 10 to 20 whole tokens.
enum THandlerId : int32_t {
    kPascalChar = 0,
    kWebChar = 1,
    kOriginalChar = 2,
    kStdIdentifier = 10,
    kStdNumberOrFp = 11,
    kStdPascalString = 12,
    kStdCString = 13,
    kStdCChar = 14,
    kStdCNumberOrFpSigned = 15,
    kStdNumber = 16,
    kStdMailUrl = 17,
    kStdHtmlString = 18,
    kStdJsLineComment = 19,
    kStdCStringSq = 20,
};

// One step of a token's body, or the start of a first-character entry. Byte flags keep the byte
// they were read with, so that tables are written back exactly.
struct TTokenElement {
    uint8_t CheckEndFirst = 0;
    uint16_t Group = 0;  // identifier in the keyword table's group manager
    uint8_t IsHandler = 0;
    uint8_t Custom = 0;
    int32_t Handler = 0;
};

// What ends a token: a handler, or a sequence of up to four groups, one per character.
struct TEndElement {
    uint8_t Consume = 0;
    uint8_t IsHandler = 0;
    uint8_t Custom = 0;
    int32_t Handler = 0;
    uint8_t Count = 0;
    std::array<uint16_t, 4> Groups{};

    bool Exists() const { return IsHandler != 0 || Count > 0; }
};

// The continuation of a keyword token.
struct TTokenRecord {
    TTokenElement Body;
    TEndElement End;
};

// A token that begins with a given first character.
struct TStartEntry {
    TTokenElement Start;  // at scan time only IsHandler and Handler count
    TStateSet StateSet;   // the states in which the entry applies
    TTokenElement Body;
    TEndElement End;
    uint8_t Token = 0;
};

// What a token does to the active states.
struct TStateEffect {
    enum : uint8_t { kPushBefore = 1, kPopBefore = 2, kPushAfter = 4, kPopAfter = 8 };
    TStateSet ValidIn;
    TStateSet Add;
    TStateSet Remove;
    uint8_t OneShot = 0;
    uint8_t KeepStates = 0;
    uint8_t StackOps = 0;
};

struct TStartAlternative {
    uint16_t First = 0;
    uint16_t Last = 0;
    std::shared_ptr<TStartEntry> Entry;
};

// A first-character table: the default one, or one of a single state.
struct TStartTable {
    std::array<std::shared_ptr<TStartEntry>, 256> Entries;
    // Kept and stored with a state's table; the scan never reads it.
    std::vector<TStartAlternative> Alternatives;
};

}  // namespace tintora
