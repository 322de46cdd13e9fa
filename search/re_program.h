// The node program of TREParser: opcodes and layout, shared by its compiler and matcher.
#pragma once

#include <cstdint>

namespace tintora::re {

// program[0] is a check byte; every node is an opcode, a 16-bit offset to the next node (high
// byte first, 0 = none, counted backwards for BACK and LOOP_TAIL) and its operand.
constexpr uint8_t kCheckByte = 0x9C;
constexpr int kNodeHeader = 3;

enum Opcode : uint8_t {
    kEnd = 0,
    kBol = 1,        // a CR at the cursor, consumed
    kEol = 2,        // a CR at the cursor, not consumed
    kAny = 3,        // one character other than CR
    kAnyOf = 4,      // 256 bytes: 1 = member
    kAnyBut = 5,     // 256 bytes: 1 = excluded
    kBranch = 6,     // operand node = the alternative; next = the next BRANCH
    kBack = 7,       // jump back
    kExactly = 8,    // 16-bit length (high byte first) and the characters
    kNothing = 9,
    kStar = 10,      // operand: the one-character node repeated
    kPlus = 11,
    kLoop = 12,      // counted repeat head: counter, min, max (16 bits each); the atom follows
    kLoopTail = 13,  // end of the counted atom; next points back to its kLoop
    kOpen = 20,      // kOpen + depth (1..9)
    kClose = 30,     // kClose + depth (1..9)
};

constexpr int kSetOperand = 256;
constexpr int kLoopOperand = 6;
constexpr uint16_t kInfinite = 0xFFFF;

}  // namespace tintora::re
