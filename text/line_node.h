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

// Where a row's memory lives (TLineNode::storage).
constexpr uint8_t kRowInBlock = 1;  // node and first text sit in one of the store's load blocks
constexpr uint8_t kRowOwnText = 2;  // the text moved to a buffer of its own, freed with the row

// A row holds 1..2047 characters; a CR can only be its last character. The public fields are
// the row's text and state; the neighbours, the style bytes, the row's colours, track word and
// attached object are reached through the store (TTextStore::Next, Prev, Styles, ...), which is
// free to keep them wherever it likes. A row made by an edit keeps its node and first text in
// one allocation (the text right behind the node); rows made by loading sit packed in large
// blocks the store frees together, so a load costs no allocation per row. A row that grows by
// in-place typing copies its text to a buffer of its own with some slack, wherever it sat
// before.
struct TLineNode {
    char* text = nullptr;    // length characters followed by a NUL that is not counted
    uint32_t flags = 0;
    uint16_t length = 0;     // characters, the terminating CR included
    uint16_t marks = 0;      // numbered bookmarks and the continuation bit

    std::string_view Text() const { return {text, length}; }
    bool EndsInCR() const { return length > 0 && text[length - 1] == kCR; }
    bool IsContinuation() const { return (marks & kMarkContinuation) != 0; }
    bool HasTab() const { return (flags & kRowHasTab) != 0; }

private:
    friend class TTextStore;
    bool TextIsInline() const { return text == reinterpret_cast<const char*>(this + 1); }

    TLineNode* next = nullptr;
    TLineNode* prev = nullptr;
    uint8_t* styles = nullptr;   // one style byte per character, null until styled
    TRowObject* object = nullptr;
    int32_t textColor = -1;
    int32_t backColor = -1;
    uint16_t track = 0;      // line-track mark word, used by painting
    uint16_t capacity = 0;   // characters the text buffer can hold without the NUL
    // kRowInBlock/kRowOwnText, and the row-index group.
    uint32_t storage : 8 = 0;
    uint32_t group : 24 = 0;
};

}  // namespace tintora
