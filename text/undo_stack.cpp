// The undo and redo log.
#include "text/undo_stack.h"

namespace tintora {

// The code goes into first and second stays 0; the caller owns the returned record until it is
// pushed.
TUndoRecord* TUndoRecord::Marker(int32_t value, int32_t code) {
    auto* r = new TUndoRecord;
    r->value = value;
    r->type = urMarker;
    r->first = code;
    return r;
}

TUndoRecord* TUndoRecord::Selection(int32_t anchor, int32_t caret) {
    auto* r = new TUndoRecord;
    r->type = urSelection;
    r->first = anchor;
    r->second = caret;
    return r;
}

// A null text leaves the text field null ("no text"), which differs from a record holding an empty
// string; otherwise the characters are copied.
TUndoRecord* TUndoRecord::Text(const std::string* text) {
    auto* r = new TUndoRecord;
    r->type = urText;
    if (text) r->text = std::make_unique<std::string>(*text);
    return r;
}

TStack::TStack() : freeRecord_([](TUndoRecord* r) { delete r; }) {}

TStack::~TStack() { Clear(); }

void TStack::FreeRecord(TUndoRecord* r) {
    if (freeRecord_) freeRecord_(r);
}

// The loop pops every node above the cursor, and with a null cursor (everything undone) that is
// the whole stack. Example: five nodes with the cursor on the third frees two, then the push
// leaves four nodes with undoable at four.
void TStack::Push(TUndoRecord* record, int32_t size) {
    while (top_ && top_ != cursor_) FreeRecord(PopTop());
    auto* node = new TNode{record, size, top_, nullptr};
    (top_ ? top_->next : bottom_) = node;
    top_ = node;
    cursor_ = node;
    ++count_;
    ++undoable_;
}

TUndoRecord* TStack::PopTop() {
    if (!top_) throw EUndoError("Stack underflow");
    TNode* node = top_;
    // Popping the cursor's node moves the cursor down, so it never points at a freed node.
    if (cursor_ == node) {
        cursor_ = node->prev;
        if (undoable_ > 0) --undoable_;
    }
    top_ = node->prev;
    (top_ ? top_->next : bottom_) = nullptr;
    TUndoRecord* r = node->record;
    delete node;
    --count_;
    return r;
}

TUndoRecord* TStack::StepDown() {
    if (!cursor_) throw EUndoError("Stack underflow");
    TUndoRecord* r = cursor_->record;
    cursor_ = cursor_->prev;
    if (undoable_ > 0) --undoable_;
    return r;
}

TUndoRecord* TStack::StepUp() {
    // When the cursor is at the top there is nothing to redo.
    if (!top_ || cursor_ == top_) throw EUndoError("Stack underflow");
    cursor_ = cursor_ ? cursor_->next : bottom_;
    ++undoable_;
    return cursor_->record;
}

void TStack::Clear() {
    while (top_) FreeRecord(PopTop());
    cursor_ = nullptr;
    undoable_ = 0;
}

}  // namespace tintora
