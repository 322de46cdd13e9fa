// The caret and selection state of the control: anchor and caret, the column a vertical move
// aims for, the caret past a row's end with its virtual column, and the insert mode.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tintora {

class TCaretSelection {
public:
    int32_t Anchor() const { return anchor_; }
    int32_t Caret() const { return caret_; }
    int32_t Start() const { return std::min(anchor_, caret_); }
    int32_t End() const { return std::max(anchor_, caret_); }
    bool Empty() const { return anchor_ == caret_; }
    bool Contains(int32_t offset) const { return !Empty() && offset >= Start() && offset <= End(); }

    // Sets both ends, clamped to 0..length. True when the selected range (not only the caret)
    // changed.
    bool Set(int32_t anchor, int32_t caret, int32_t length);
    // Both ends at 0, no column kept (a new text).
    void Reset();
    // The range a Shift+click makes: the end nearer to the click moves to it.
    void ExtendTo(int32_t offset, int32_t& anchor, int32_t& caret) const;

    // The column vertical moves aim for; a caret placed by offset takes the column it lands on.
    int32_t DesiredColumn() const { return desiredColumn_; }
    void SetDesiredColumn(int32_t column) { desiredColumn_ = column; }
    // Set by an up or down move: the next selection change keeps the desired column instead of
    // taking it from where the caret lands.
    bool ColumnTrackPending() const { return columnTrack_; }
    void SetColumnTrackPending(bool on) { columnTrack_ = on; }

    // The caret beyond a row's end (caret after end of line): the offset stays at the end, the
    // virtual column says where the caret is drawn.
    bool PastEnd() const { return pastEnd_; }
    int32_t VirtualColumn() const { return virtualColumn_; }
    void SetPastEnd(int32_t column) {
        pastEnd_ = true;
        virtualColumn_ = column;
    }
    void ClearPastEnd() {
        pastEnd_ = false;
        virtualColumn_ = 0;
    }

    bool InsertMode() const { return insertMode_; }
    // True when it changed.
    bool SetInsertMode(bool on);

private:
    int32_t anchor_ = 0;
    int32_t caret_ = 0;
    int32_t desiredColumn_ = 0;
    bool columnTrack_ = false;
    bool pastEnd_ = false;
    int32_t virtualColumn_ = 0;
    bool insertMode_ = true;
};

}  // namespace tintora
