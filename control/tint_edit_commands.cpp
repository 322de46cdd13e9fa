// The 48 editor commands a key sequence runs: caret moves (extended with Shift), deletions,
// clipboard, block indent, insert mode, bookmarks, undo and redo, printing and the two scroll
// commands. Every step over a character goes through NextCharOffset/PrevCharOffset and every
// column through ColumnOfOffset/OffsetOfColumn, which rest on the helpers of display_columns.
#include <algorithm>

#include "commands/command_table.h"
#include "control/tint_edit.h"
#include "parser/settings.h"
#include "text/text_editor.h"
#include "text/undo_stack.h"

namespace tintora {

namespace {

// Undo group id for deletions from Delete, Backspace and the two word deletions; each DeleteRange
// call opens and closes it around one edit.
constexpr int32_t kGroupDelete = 64;
// Undo group id used only by DeleteCurrentLine.
constexpr int32_t kGroupDeleteLine = 65;
// Upper limit of the virtual column the caret can reach past a row's end; a right step from column
// 2047 stays at 2047.
constexpr int32_t kMaxVirtualColumn = 2047;

bool IsBlankOrTab(uint8_t c) { return c == ' ' || c == '\t'; }

}  // namespace

// RunCommand does all the dispatch; ExecuteCommand only wraps it in the closure given to Operate.
void TCustomTintEdit::ExecuteCommand(int32_t command, bool extend) {
    Operate([&] { RunCommand(command, extend); });
}

// Out-of-range ids are ignored. Caret moves are tried first, then edits, then bookmarks, then the
// rest; each stage returns false for ids it does not own.
void TCustomTintEdit::RunCommand(int32_t command, bool extend) {
    if (command < 0 || command >= kCommandCount) return;
    if (RunMoveCommand(command, extend)) return;
    if (RunEditCommand(command)) return;
    // The bookmark ids are treated as ten consecutive values, so caSETBOOKMARK0 + 3 sets bookmark
    // 3. The repaint after setting one makes its mark visible.
    if (command >= caSETBOOKMARK0 && command <= caSETBOOKMARK9) {
        editor_->SetBookmark(command - caSETBOOKMARK0);
        InvalidateAll();
        return;
    }
    if (command >= caGOTOBOOKMARK0 && command <= caGOTOBOOKMARK9) {
        editor_->GotoBookmark(command - caGOTOBOOKMARK0);
        return;
    }
    // These commands skip the read-only check because none of them changes the text.
    switch (command) {
        case caCOPY:
            DoCopy();
            return;
        case caINSTOGGLE:
            ToggleInsertMode();
            return;
        case caPRINTSEL:
            PrintSelection();
            return;
        case caSCROLLLINEUP:
            ScrollLine(false);
            return;
        case caSCROLLLINEDOWN:
            ScrollLine(true);
            return;
        default:
            return;
    }
}

// The caret moves; true when the command was one of them.
bool TCustomTintEdit::RunMoveCommand(int32_t command, bool extend) {
    // The caret is read once, before any move, so word and line targets come from where it stood.
    const int32_t caret = sel_.Caret();
    switch (command) {
        case caLEFT:
            MoveHorizontal(false, extend);
            return true;
        case caRIGHT:
            MoveHorizontal(true, extend);
            return true;
        case caLINEHOME:
            // Line home goes to the first offset of the caret's row, blanks included.
            MoveCaret(RowStartOffset(RowOfOffset(caret)), extend);
            return true;
        case caLINEEND:
            MoveLineEnd(extend);
            return true;
        case caUP:
            MoveVertical(-1, extend);
            return true;
        case caDOWN:
            MoveVertical(1, extend);
            return true;
        case caPAGEUP:
        case caPAGEDOWN: {
            // A page is the number of whole rows that fit in the client area, at least one. For
            // example, a height of 300 with rows of 16 gives 18 rows. The view scrolls by that
            // many rows, and then the caret moves the same number, clamped by MoveVertical.
            EnsureMetrics();
            const int32_t page = std::max(1, metrics_.ClientHeight() / std::max(1, metrics_.RowHeight()));
            const int32_t rows = command == caPAGEUP ? -page : page;
            ScrollTo(scroller_.LeftColumn(), scroller_.TopRow() + rows);
            MoveVertical(rows, extend);
            return true;
        }
        case caWORDLEFT:
            MoveCaret(WordLeftOf(caret), extend);
            return true;
        case caWORDRIGHT:
            MoveCaret(WordRightOf(caret), extend);
            return true;
        case caDOCSTART:
            MoveCaret(0, extend);
            return true;
        case caDOCEND:
            // CharCount is the offset just after the last character.
            MoveCaret(store_->CharCount(), extend);
            return true;
        default:
            return false;
    }
}

// The commands that change the text; true when the command was one of them. Read-only
// refuses them all.
bool TCustomTintEdit::RunEditCommand(int32_t command) {
    // This first switch only classifies the command. A read-only control still returns true, so an
    // edit command never falls through to the bookmark or other branches.
    switch (command) {
        case caCUT:
        case caPASTE:
        case caDELETE:
        case caBACKSPACE:
        case caBLOCKIND:
        case caBLOCKUND:
        case caDELETELINE:
        case caUNDO:
        case caREDO:
        case caDELPREVWORD:
        case caDELNEXTWORD:
            break;
        default:
            return false;
    }
    if (readOnly_) return true;
    const int32_t caret = sel_.Caret();
    switch (command) {
        case caCUT:
            DoCut();
            break;
        case caPASTE:
            DoPaste();
            break;
        // With a selection, Delete removes it. With an empty selection past the row end,
        // DeleteRange fills the gap and then removes the character at the caret. Otherwise Delete
        // removes the next whole character, and nothing happens at the text's end.
        case caDELETE:
            if (!sel_.Empty())
                DeleteRange(sel_.Start(), sel_.End(), kGroupDelete);
            else if (sel_.PastEnd())
                DeleteRange(caret, NextCharOffset(caret), kGroupDelete);
            else if (caret < store_->CharCount())
                DeleteRange(caret, NextCharOffset(caret), kGroupDelete);
            break;
        // In the space past a row's end with nothing selected, Backspace only steps the virtual
        // column left; it deletes nothing.
        case caBACKSPACE:
            if (sel_.PastEnd() && sel_.Empty())
                MoveHorizontal(false, false);
            else if (!sel_.Empty())
                DeleteRange(sel_.Start(), sel_.End(), kGroupDelete);
            else if (caret > 0)
                DeleteRange(PrevCharOffset(caret), caret, kGroupDelete);
            break;
        case caBLOCKIND:
            Perform(SMM_BLOCKINDENT, 0, 0);
            break;
        case caBLOCKUND:
            Perform(SMM_BLOCKUNINDENT, 0, 0);
            break;
        case caDELETELINE:
            DeleteCurrentLine();
            break;
        case caUNDO:
            Perform(EM_UNDO);
            break;
        case caREDO:
            Perform(SMM_REDO);
            break;
        case caDELPREVWORD:
            // WordLeftOf gives 0 when no word start lies before the caret, so this deletes back to
            // the text's start.
            DeleteRange(WordLeftOf(caret), caret, kGroupDelete);
            break;
        case caDELNEXTWORD:
            DeleteRange(caret, WordRightOf(caret), kGroupDelete);
            break;
        default:
            break;
    }
    return true;
}

// ---------------------------------------------------------------- character steps

int32_t TCustomTintEdit::NextCharOffset(int32_t offset) {
    // Offsets past the end clamp to the length. NextCharIndex works on the row's text in the
    // document encoding, so a multi-byte UTF-8 character is stepped over whole.
    const int32_t length = store_->CharCount();
    if (offset >= length) return length;
    TRowPos pos = store_->FindRow(offset);
    return pos.start + NextCharIndex(RowTextOf(*store_, pos.row, encoding_), offset - pos.start);
}

// Offsets clamp to 0 and to the length. For an offset at the start of row 2, offset - 1 lies in
// row 1, so the step is taken in row 1's text from index offset - pos.start, which is row 1's
// length.
int32_t TCustomTintEdit::PrevCharOffset(int32_t offset) {
    if (offset <= 0) return 0;
    offset = std::min(offset, store_->CharCount());
    // The row holding the character before the offset: across a row end this is the row above.
    TRowPos pos = store_->FindRow(offset - 1);
    return pos.start + PrevCharIndex(RowTextOf(*store_, pos.row, encoding_), offset - pos.start);
}

// Returns the raw byte, not a decoded character, and 0 outside the text.
uint8_t TCustomTintEdit::CharAtOffset(int32_t offset) {
    if (offset < 0 || offset >= store_->CharCount()) return 0;
    TRowPos pos = store_->FindRow(offset);
    return static_cast<uint8_t>(pos.row->Chars()[offset - pos.start]);
}

int32_t TCustomTintEdit::WordLeftOf(int32_t offset) {
    // The nearest word start before the offset: a word character whose predecessor is none.
    int32_t p = PrevCharOffset(offset);
    // Offset 0 is never tested; the loop ends there and returns 0.
    while (p > 0) {
        const int32_t before = PrevCharOffset(p);
        if (WordStartsAtOffset(p) && !InWordAtOffset(before)) return p;
        p = before;
    }
    return 0;
}

// Skips the rest of the word under the offset, then any non-word characters, up to the next word
// start.
int32_t TCustomTintEdit::WordRightOf(int32_t offset) {
    const int32_t length = store_->CharCount();
    int32_t p = offset;
    while (p < length && InWordAtOffset(p)) p = NextCharOffset(p);
    while (p < length && !WordStartsAtOffset(p)) p = NextCharOffset(p);
    // No word after the caret: it stays.
    return p < length ? p : offset;
}

// An empty store or a row past the last gives the text's end; a negative row clamps to row 0.
int32_t TCustomTintEdit::RowStartOffset(int32_t row) {
    if (store_->Empty() || row >= store_->RowCount()) return store_->CharCount();
    return store_->RowStart(std::max(0, row));
}

// Offset just after the row's last character, leaving out the break. For a row starting at 10 with
// length 6 that ends in CR, the result is 15.
int32_t TCustomTintEdit::RowTextEnd(int32_t row) {
    if (store_->Empty() || row >= store_->RowCount()) return store_->CharCount();
    TLineNode* node = store_->RowAt(row);
    const int32_t start = store_->RowStart(row);
    return start + (node->EndsInCR() ? node->length - 1 : node->length);
}

// ---------------------------------------------------------------- caret moves

bool TCustomTintEdit::PastEndAllowed() const { return HasOption(smoCaretAfterEOL) && metrics_.FixedPitch(); }

// A plain move collapses the selection at the offset; an extending move keeps the anchor. The
// desired column is updated here only when past-end placement is allowed.
void TCustomTintEdit::MoveCaret(int32_t offset, bool extend) {
    SelectRange(extend ? sel_.Anchor() : offset, offset);
    if (PastEndAllowed()) sel_.SetDesiredColumn(ColumnOfOffset(sel_.Caret()));
}

// Without past-end placement, this is a plain step of one character. With it, a right step at the
// row end enters virtual space one column further. A left step in virtual space goes back one
// column while it stays beyond the row's end column. For example, with the row ending at column 5,
// a left step from virtual column 7 gives 6. From 6, the condition fails and the offset is kept
// unchanged.
void TCustomTintEdit::MoveHorizontal(bool right, bool extend) {
    const int32_t caret = sel_.Caret();
    if (!PastEndAllowed()) {
        MoveCaret(right ? NextCharOffset(caret) : PrevCharOffset(caret), extend);
        return;
    }
    const int32_t row = RowOfOffset(caret);
    const bool atRowEnd = !store_->Empty() && caret == RowTextEnd(row);
    const int32_t column = sel_.PastEnd() ? sel_.VirtualColumn() : ColumnOfOffset(caret);
    const int32_t rowEndColumn = ColumnOfOffset(RowTextEnd(row));
    int32_t virtualColumn = -1;
    if (right && atRowEnd && (store_->Empty() || column >= rowEndColumn))
        virtualColumn = std::min(kMaxVirtualColumn, column + 1);
    else if (!right && sel_.PastEnd() && column - 1 > rowEndColumn)
        virtualColumn = column - 1;
    if (virtualColumn < 0) {
        int32_t target = caret;
        if (!sel_.PastEnd()) target = right ? NextCharOffset(caret) : PrevCharOffset(caret);
        MoveCaret(target, extend);
        return;
    }
    // The caret offset stays at the row end; the column past it is held separately in sel_.
    SelectRange(extend ? sel_.Anchor() : caret, caret);
    sel_.SetPastEnd(virtualColumn);
    sel_.SetDesiredColumn(virtualColumn);
    ScrollCaretIntoView();
    Invalidate();
}

// Trailing blanks and tabs are skipped: for "ab  \t" at offset 0, the end goes from 5 to 2.
void TCustomTintEdit::MoveLineEnd(bool extend) {
    if (store_->Empty()) return;
    const int32_t row = RowOfOffset(sel_.Caret());
    const int32_t start = RowStartOffset(row);
    int32_t end = RowTextEnd(row);
    // The caret lands after the last character that is neither blank nor tab.
    while (end > start && IsBlankOrTab(CharAtOffset(end - 1))) --end;
    MoveCaret(end, extend);
}

// The target row is clamped. With 3 rows where the last ends in CR, last is 3, the extra empty row
// after the break. The desired column is used so that passing through short rows does not lose it.
void TCustomTintEdit::MoveVertical(int32_t rows, bool extend) {
    if (store_->Empty()) return;
    const int32_t caret = sel_.Caret();
    const int32_t row = RowOfOffset(caret);
    // After a final line break the text's end is a row of its own: down reaches it.
    const int32_t last = store_->RowCount() - (store_->Last()->EndsInCR() ? 0 : 1);
    const int32_t target = std::clamp(row + rows, 0, last);
    if (target == row) return;
    const int32_t column = sel_.DesiredColumn();
    const int32_t offset = OffsetOfColumn(target, column);
    const bool allowed = PastEndAllowed();
    // An extending move re-derives the column from where the caret lands.
    sel_.SetColumnTrackPending(!extend);
    SelectRange(extend ? sel_.Anchor() : offset, offset);
    if (allowed) {
        const int32_t rowEndColumn = ColumnOfOffset(RowTextEnd(target));
        // If the wanted column lies beyond the target row's end and the caret landed at that end,
        // the caret is placed in virtual space at that column.
        if (column > rowEndColumn && sel_.Caret() == RowTextEnd(target)) {
            sel_.SetPastEnd(column);
            ScrollCaretIntoView();
            Invalidate();
        }
        sel_.SetDesiredColumn(column);
    }
}

// Up: the view scrolls first, and a caret left below the last full row moves up one. For example,
// with top 10 and 20 full rows, the new top is 9, and a caret on row 29 moves to 28. Down: a caret
// on the top row moves down before the view scrolls. Down stops once the top is the last row.
void TCustomTintEdit::ScrollLine(bool down) {
    if (store_->Empty()) return;
    EnsureMetrics();
    const int32_t top = scroller_.TopRow();
    const int32_t full = std::max(1, metrics_.ClientHeight() / std::max(1, metrics_.RowHeight()));
    if (!down) {
        if (top == 0) return;
        ScrollTo(scroller_.LeftColumn(), top - 1);
        if (RowOfOffset(sel_.Caret()) > top - 1 + full - 1) MoveVertical(-1, false);
        return;
    }
    if (top >= store_->RowCount() - 1) return;
    if (RowOfOffset(sel_.Caret()) == top) MoveVertical(1, false);
    ScrollTo(scroller_.LeftColumn(), top + 1);
}

// ---------------------------------------------------------------- deletions

void TCustomTintEdit::DeleteRange(int32_t start, int32_t end, int32_t group) {
    // Either order of ends is accepted. An empty range does nothing unless the caret is past the
    // end with nothing selected. The close lambda runs CloseGroup when the scope ends.
    if (start > end) std::swap(start, end);
    const bool pastEnd = sel_.PastEnd() && sel_.Empty();
    if (start == end && !pastEnd) return;
    editor_->OpenGroup(group);
    TRollback close([&] { editor_->CloseGroup(group); });
    // In this case the given range is ignored: after the fill, the character at the caret is
    // removed, and nothing is removed at the text's end.
    if (pastEnd) {
        // Deleting in the space past the row's end first fills the row up to the caret.
        FillPastEnd();
        const int32_t at = sel_.Caret();
        start = at;
        end = NextCharOffset(at);
        if (start == end) return;
    }
    // The deletion goes through the selection and replace-selection messages, with no repaint when
    // the selection is set.
    TSelectionPair pair{start, end};
    Perform(SMM_SELECTION, SMP_SET | SMP_NOREPAINT, reinterpret_cast<TLParam>(&pair));
    Perform(SMM_REPLACESEL, 0, 0);
}

// Works only with an empty selection. The range runs from the first row of the logical line to the
// end of the row holding its break, break included.
void TCustomTintEdit::DeleteCurrentLine() {
    if (store_->Empty() || !sel_.Empty()) return;
    int32_t first = RowOfOffset(sel_.Caret());
    if (first >= store_->RowCount()) return;
    // The whole logical line: back over continuation rows, on to the row with the line break.
    while (first > 0 && store_->RowAt(first)->IsContinuation()) --first;
    int32_t last = first;
    while (last < store_->RowCount() - 1 && !store_->RowAt(last)->EndsInCR()) ++last;
    const int32_t start = store_->RowStart(first);
    const int32_t end = store_->RowStart(last) + store_->RowAt(last)->length;
    if (start == end) return;
    // Without this, DeleteRange would take its past-end branch and delete one character instead of
    // the line.
    sel_.ClearPastEnd();
    DeleteRange(start, end, kGroupDeleteLine);
}

// Flips insert mode. When focused, the caret is destroyed and placed again so that it takes its
// new shape.
void TCustomTintEdit::ToggleInsertMode() {
    sel_.SetInsertMode(!sel_.InsertMode());
    // The caret takes the shape of the new mode.
    if (host_ && focused_) host_->DestroyCaret();
    PlaceCaret();
    AddChange(ckView);
    Invalidate();
}

}  // namespace tintora
