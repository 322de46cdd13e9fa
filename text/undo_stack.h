// The undo and redo log: a stack of records with a cursor between what can be undone and
// what can be redone.
//
// Layout of the log. A transaction of code 1 (selection replaced by a text) or 4 (selection
// replaced by a stream's content) is six records: marker(code), selection before, old text,
// new content, selection after, marker(code). A group is opened by marker(value 2, code),
// selection, marker(value 2, code) and closed by the same three records with value 3. The
// replay itself lives in TTextEditor; this file only keeps the records.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/exceptions.h"
#include "base/stream.h"

namespace tintora {

// "Stack underflow" and "Bad do/undo stack state": a replay that meets them clears the log.
class EUndoError : public ETintEdit {
public:
    using ETintEdit::ETintEdit;
};

enum TUndoRecordType : int32_t { urSelection = 0, urText = 1, urStream = 4, urMarker = 5 };
enum TUndoMarkerValue : int32_t { umPlain = 0, umGroupBegin = 2, umGroupEnd = 3 };
// Transaction codes; group codes are 13 and above.
constexpr int32_t kTransText = 1;
constexpr int32_t kTransStream = 4;
constexpr int32_t kGroupReplaceSel = 24;

struct TUndoRecord {
    int32_t value = 0;  // marker value
    int32_t type = urMarker;
    int32_t first = 0;   // selection: anchor; marker: transaction code
    int32_t second = 0;  // selection: caret
    // Text record: the characters in store form (CR line breaks), null for "no text". Held
    // with its length so that any byte survives the round trip.
    std::unique_ptr<std::string> text;
    std::unique_ptr<TMemoryStream> stream;  // stream record

    static TUndoRecord* Marker(int32_t value, int32_t code);
    static TUndoRecord* Selection(int32_t anchor, int32_t caret);
    static TUndoRecord* Text(const std::string* text);
};

// A doubly linked stack of records with a cursor.
class TStack {
public:
    using TFreeRecord = std::function<void(TUndoRecord*)>;

    TStack();
    virtual ~TStack();
    TStack(const TStack&) = delete;
    TStack& operator=(const TStack&) = delete;

    // Drops every node above the cursor (the redo history), then pushes; cursor = top.
    void Push(TUndoRecord* record, int32_t size = sizeof(TUndoRecord));
    // Removes the top node and returns its record (the caller owns it).
    TUndoRecord* PopTop();
    // The record at the cursor; the cursor moves one down.
    TUndoRecord* StepDown();
    // The cursor moves one up (to the bottom when it was null); returns that record.
    TUndoRecord* StepUp();
    bool AtTop() const { return cursor_ == top_; }
    bool Empty() const { return top_ == nullptr; }
    // Number of records at or below the cursor.
    int32_t UndoableCount() const { return undoable_; }
    int32_t Count() const { return count_; }
    // Pops and frees every record.
    void Clear();

protected:
    struct TNode {
        TUndoRecord* record;
        int32_t size;
        TNode* prev;  // toward the bottom
        TNode* next;  // toward the top
    };
    void FreeRecord(TUndoRecord* r);

    TNode* bottom_ = nullptr;
    TNode* top_ = nullptr;
    TNode* cursor_ = nullptr;
    int32_t undoable_ = 0;
    int32_t count_ = 0;
    TFreeRecord freeRecord_;
};

class TUndoStack : public TStack {
public:
    bool Grouping() const { return grouping_; }
    int32_t GroupCode() const { return groupCode_; }
    void SetGroup(bool grouping, int32_t code) {
        grouping_ = grouping;
        groupCode_ = code;
    }

private:
    bool grouping_ = false;
    int32_t groupCode_ = 0;
};

}  // namespace tintora
