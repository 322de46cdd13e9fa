// The control's selection: the selection messages carried out on the caret and selection
// state, placing the caret, selecting a row, and the double-click word selection.
#include <algorithm>

#include "control/tint_edit.h"
#include "parser/settings.h"

namespace tintora {

// With repaint false, SMP_NOREPAINT makes DoSelection skip scrolling, notifying and invalidating.
TLResult TCustomTintEdit::DoSetSel(int32_t anchor, int32_t caret, bool repaint) {
    TSelectionPair pair{anchor, caret};
    return DoSelection(SMP_SET | (repaint ? 0 : SMP_NOREPAINT), &pair);
}

// Without SMP_SET this only reads the anchor and caret into pair. It returns 0 only for a null
// pair.
TLResult TCustomTintEdit::DoSelection(TWParam wParam, TSelectionPair* pair) {
    if (!pair) return 0;
    if (!(wParam & SMP_SET)) {
        pair->anchor = sel_.Anchor();
        pair->caret = sel_.Caret();
        return 1;
    }
    const int32_t length = store_->CharCount();
    const int32_t oldStart = sel_.Start(), oldEnd = sel_.End();
    int32_t a = pair->anchor, c = pair->caret;
    // An anchor of -1 selects everything. For example, with 120 characters the selection becomes 0
    // to 120 and the given caret is ignored.
    if (a == -1) {
        a = 0;
        c = length;
    }
    // In UTF-8 both ends are moved back to the start of their character, so a selection never
    // splits a sequence.
    a = CharStartOffset(a);
    c = CharStartOffset(c);
    // The old rows are marked before the change, so the rows losing their highlight or focus line
    // are repainted too.
    if (oldStart != oldEnd || showFocusLine_) MarkSelectionRows(oldStart, oldEnd);
    bool changed = sel_.Set(a, c, length);
    // With carets allowed past the row's end, no desired column is kept.
    if (!HasOption(smoCaretAfterEOL)) {
        if (sel_.ColumnTrackPending() && HasOption(smoColumnTrack)) {
            // An up or down move keeps aiming at the desired column, on short rows too.
            const int32_t at = OffsetOfColumn(RowOfOffset(sel_.Caret()), sel_.DesiredColumn());
            // A collapsed selection moves its anchor along with the caret; an extended one keeps
            // its anchor.
            const int32_t anchorAt = sel_.Anchor() == sel_.Caret() ? at : sel_.Anchor();
            // The OR keeps a change reported by the first Set even if this one changes nothing.
            changed = sel_.Set(anchorAt, at, length) || changed;
        } else {
            // A caret placed by offset keeps the column it lands on for later vertical moves.
            sel_.SetDesiredColumn(ColumnOfOffset(sel_.Caret()));
        }
    }
    // Cleared after every set, so a pending column track applies to one set only.
    sel_.SetColumnTrackPending(false);
    if (!sel_.Empty() || showFocusLine_) MarkSelectionRows(sel_.Anchor(), sel_.Caret());
    // ckSelection is only added on a real change, but scrolling, Change and the repaint happen on
    // every repainting set.
    if (!(wParam & SMP_NOREPAINT) && redraw_) {
        if (changed) AddChange(ckSelection);
        ScrollCaretIntoView();
        Change();
        Invalidate();
    }
    return 1;
}

void TCustomTintEdit::SelectRange(int32_t anchor, int32_t caret) {
    TSelectionPair pair{anchor, caret};
    // Goes through SMM_SELECTION, so programmatic selection takes the message path.
    Perform(SMM_SELECTION, SMP_SET, reinterpret_cast<TLParam>(&pair));
}

void TCustomTintEdit::PlaceCaretAt(int32_t offset, bool extend) {
    // When extending, the anchor stays put. For example, anchor 10 and offset 25 select 10 to 25.
    SelectRange(extend ? sel_.Anchor() : offset, offset);
}

void TCustomTintEdit::SelectRow(int32_t row) {
    const int32_t start = store_->RowStart(row);
    SelectRange(start, start + store_->RowAt(row)->length);
}

bool TCustomTintEdit::CharStartsWord(uint8_t c) const {
    // An installed fn_CharStartsWord replaces the default test entirely; fn_CharIsInWord does the
    // same below.
    if (fn_CharStartsWord) return fn_CharStartsWord(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool TCustomTintEdit::CharIsInWord(uint8_t c) const {
    if (fn_CharIsInWord) return fn_CharIsInWord(c);
    // Digits, apostrophes and hyphens may continue a word but cannot start one.
    return CharStartsWord(c) || (c >= '0' && c <= '9') || c == '\'' || c == '-';
}

int32_t TCustomTintEdit::CharStartOffset(int32_t offset) {
    // Offsets outside the text's interior, and any offset in other encodings, are returned
    // unchanged.
    if (encoding_ != TTextEncoding::Utf8 || offset <= 0 || offset >= store_->CharCount()) return offset;
    // Rows never split a sequence, so the row holding the offset holds its character's start.
    TRowPos pos = store_->FindRow(offset);
    return pos.start + CharStartIndex(RowTextOf(*store_, pos.row, encoding_), offset - pos.start);
}

bool TCustomTintEdit::WordStartsAtOffset(int32_t offset) {
    const uint8_t c = CharAtOffset(offset);
    // A UTF-8 byte of 0x80 or above that belongs to a multibyte character counts as a word
    // character. Otherwise the byte tests below decide.
    if (encoding_ == TTextEncoding::Utf8 && c >= 0x80 && offset < store_->CharCount()) {
        TRowPos pos = store_->FindRow(offset);
        if (IsMultiByteAt(RowTextOf(*store_, pos.row, encoding_), offset - pos.start)) return true;
    }
    return CharStartsWord(c);
}

bool TCustomTintEdit::InWordAtOffset(int32_t offset) {
    const uint8_t c = CharAtOffset(offset);
    if (encoding_ == TTextEncoding::Utf8 && c >= 0x80 && offset < store_->CharCount()) {
        TRowPos pos = store_->FindRow(offset);
        if (IsMultiByteAt(RowTextOf(*store_, pos.row, encoding_), offset - pos.start)) return true;
    }
    return CharIsInWord(c);
}

void TCustomTintEdit::SelectWordAtCaret() {
    if (store_->Empty()) return;
    TRowPos pos = store_->FindRow(sel_.Caret());
    if (!pos.row) return;
    TRowText row = RowTextOf(*store_, pos.row, encoding_);
    // A trailing CR is excluded, so it is never part of a word and the caret is clamped before it.
    int32_t end = row.EndsInCR() ? row.length - 1 : row.length;
    int32_t at = std::min(sel_.Caret() - pos.start, end);
    auto inWord = [&](int32_t i) {
        return i >= 0 && i < end && (IsMultiByteAt(row, i) || CharIsInWord(row.chars[i]));
    };
    auto runStart = [&](int32_t i) {
        while (i > 0 && inWord(PrevCharIndex(row, i))) i = PrevCharIndex(row, i);
        return i;
    };
    auto runEnd = [&](int32_t i) {
        while (inWord(i)) i = NextCharIndex(row, i);
        return i;
    };
    int32_t wordStart = -1, wordEnd = -1;
    // The caret is on the first character of a word, so the word runs from there to the right.
    if (inWord(at) && (at == 0 || !inWord(PrevCharIndex(row, at)))) {
        wordStart = at;
        wordEnd = runEnd(at);
    } else {
        // Left on the row for a word character; the run around it is the word.
        int32_t i = at;
        while (i > 0 && !inWord(PrevCharIndex(row, i))) i = PrevCharIndex(row, i);
        if (i > 0) {
            int32_t inside = PrevCharIndex(row, i);
            wordStart = runStart(inside);
            wordEnd = runEnd(inside);
        } else {
            // None to the left: the first word to the right, else the row's start.
            i = at;
            while (i < end && !inWord(i)) i = NextCharIndex(row, i);
            if (i < end) {
                wordStart = i;
                wordEnd = runEnd(i);
            }
        }
    }
    if (wordStart >= 0)
        SelectRange(pos.start + wordStart, pos.start + wordEnd);
    else
        SelectRange(pos.start, pos.start);
}

}  // namespace tintora
