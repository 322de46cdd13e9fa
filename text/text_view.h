// What the text model needs from a view that shows it: the editor control implements this.
//
// The store and the editing operations (TTextStore, TTextEditor) know nothing of windows. The
// control hands itself to them as a TTextView and answers these questions and notifications.
// Every method is called on the user-interface thread, from inside a store or editor call.
#pragma once

#include <cstdint>
#include <string>

namespace tintora {

class TTextView {
public:
    virtual ~TTextView() = default;

    // The selection as (anchor, caret) character offsets.
    virtual void GetSelection(int32_t& anchor, int32_t& caret) = 0;
    // Sets the selection; offsets arrive already clamped to 0..character count. With repaint
    // false the view only takes the new values (used between the steps of one operation).
    virtual void SetSelection(int32_t anchor, int32_t caret, bool repaint) = 0;

    // The text changed at `start`: `extent` characters inserted (positive) or removed
    // (negative); (0, 0) when the whole text was emptied. The control re-wraps the touched
    // rows, tells its mark lists and raises OnTextChange.
    virtual void TextChanged(int32_t start, int32_t extent) = 0;
    // A load replaced the whole text: move to the top, re-lay out, restyle, raise the events.
    virtual void TextLoaded() {}

    virtual int32_t FirstVisibleRow() { return 0; }
    virtual int32_t VisibleRowCount() { return 40; }
    // Scrolls so that `row` is the first visible row (the view clamps it).
    virtual void SetTopRow(int32_t /*row*/) {}
    virtual bool WordWrap() { return false; }
    // The display column a TAB standing at display column `column` advances to.
    virtual int32_t NextTabStop(int32_t column) { return (column / 4 + 1) * 4; }

    virtual void Beep() {}
    // Called after each step of a group undo or redo, and once when a replay is over.
    virtual void ReplayStep() {}
    virtual void ReplayFinished() {}

    // OnBookmarkSet, OnBookmarkClear, OnCustomBookmarkFree.
    virtual void BookmarkSet(int /*index*/) {}
    virtual void BookmarkClear(int /*index*/) {}
    virtual void CustomBookmarkFree(const std::string& /*name*/) {}
};

}  // namespace tintora
