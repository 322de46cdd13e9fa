// One screen row of the text store, its flag and mark bits, and the object a row may carry.
#pragma once

#include <cstdint>
#include <string_view>

namespace tintora {

struct TLineNode;

// An object attached to a row (the control's line marks). The row owns it; the store keeps the
// back reference up to date when the object moves to another row on a join or split.
class TRowObject {
public:
    virtual ~TRowObject() = default;
    TLineNode* Row() const { return row_; }

private:
    friend class TTextStore;
    TLineNode* row_ = nullptr;
};

// Row flag bits.
constexpr uint32_t kRowRepaint = 1;  // the row must be repainted
constexpr uint32_t kRowRescan = 2;   // style bytes are stale
constexpr uint32_t kRowHasTab = 4;   // the row holds a TAB: column arithmetic expands tabs

// Marks word bits.
constexpr uint16_t kMarkBookmarks = 0x03FF;     // bit n: numbered bookmark n
constexpr uint16_t kMarkContinuation = 0x1000;  // the previous row does not end in CR

constexpr int kMaxRowLength = 2047;
constexpr char kCR = 13;

// A row holds 1..2047 characters; a CR can only be its last character. The public fields are
// the row's text and state; the neighbours, the style bytes, the row's colours, track word and
// attached object are reached through the store (TTextStore::Next, Prev, Styles, ...).
//
// A row is a 12-byte record in one of the store's row chunks, so a text of millions of rows
// costs little more than its characters. Rows made by loading point into the large blocks the
// text was read into, one after the other and without terminator; their style bytes sit in a
// shadow block at the same offsets. A row made or grown by an edit has a text buffer of its
// own. Records move when rows are inserted or removed in their chunk: see the store on how
// long a row pointer stays valid.
struct TLineNode {
    uint16_t length = 0;     // characters, the terminating CR included
    uint16_t marks = 0;      // numbered bookmarks and the continuation bit
    uint8_t flags = 0;

    // The row's length characters, not terminated; valid as long as the row pointer is.
    char* Chars() const;
    std::string_view Text() const;
    // Kept in the record, so that walks over the line structure never read the text.
    bool EndsInCR() const { return (state & kEndsInCR) != 0; }
    bool IsContinuation() const { return (marks & kMarkContinuation) != 0; }
    bool HasTab() const { return (flags & kRowHasTab) != 0; }

private:
    friend class TTextStore;
    static constexpr uint16_t kEndsInCR = 4;  // a state bit; the store's own bits are 1 and 2
    static constexpr uint32_t kNoText = UINT32_MAX;
    uint8_t block = 0;   // the load block holding the text, counted from 1; 0: a buffer of its own
    uint16_t state = 0;  // the store's bits: styled, has extras
    // Where the text is: an offset into the load block, or the slot of a buffer of its own in
    // the store's table of them (kNoText: none yet).
    uint32_t where = kNoText;
};

}  // namespace tintora
