// Typed characters: a line break with auto indent, Tab with tab to column and its alignment
// search, the blank fill rule, overwrite mode, the fill past a row's end, and block indent and
// un-indent. Each keystroke is one undo group.
#include <algorithm>

#include "control/tint_edit.h"
#include "parser/settings.h"
#include "text/text_editor.h"
#include "text/undo_stack.h"

namespace tintora {

namespace {

// Undo tags for OpenGroup/CloseGroup; each kind of edit below opens its own group, so one
// keystroke or one block indent undoes as a whole.
constexpr int32_t kGroupTyping = 60;
constexpr int32_t kGroupTabFill = 61;
constexpr int32_t kGroupBlockIndent = 62;
constexpr int32_t kGroupBlockUnindent = 63;

// Only space and tab count here; block un-indent below also strips character 160.
bool IsIndentChar(uint8_t c) { return c == ' ' || c == '\t'; }

}  // namespace

void TCustomTintEdit::TypeCharacter(uint8_t ch) {
    if (readOnly_) return;
    switch (ch) {
        // A CR is typed only when the control wants returns; otherwise Enter is left to its owner.
        case 13:
            if (!wantReturns_) return;
            break;
        case 10:
            // Ctrl+Enter stands for Enter where Enter belongs to the dialog.
            if (wantReturns_) return;
            ch = 13;
            break;
        // Tab aligns to the row above only without word wrap; otherwise it inserts a real tab when
        // smoUseTAB is set, or blanks to the next stop.
        case 9:
            if (HasOption(smoTabToColumn) && !WordWrap())
                TabToColumn(true);
            else if (HasOption(smoUseTAB))
                InsertTyped(9);
            else
                TabToColumn(false);
            return;
        default:
            // Any other control character, and DEL, is dropped.
            if (ch < 32 || ch == 127) return;
            break;
    }
    InsertTyped(ch);
}

// The group and rollback close the undo group even on an early return, so the fill, the character
// and the auto indent undo together.
void TCustomTintEdit::InsertTyped(uint8_t ch, std::string_view sequence) {
    editor_->OpenGroup(kGroupTyping);
    TRollback close([&] { editor_->CloseGroup(kGroupTyping); });
    AddChange(ckSelection | ckText);
    // The fill past a row's end comes first, so the caret read next already stands at the filled
    // column.
    FillPastEnd();
    const int32_t caret = sel_.Caret();
    const int32_t row = RowOfOffset(caret);
    // The indent is measured before the break is inserted, on the row being split; -1 means no
    // indent follows.
    int32_t indent = (ch == 13 && HasOption(smoAutoIndent)) ? AutoIndentAt(caret) : -1;
    // Overwrite never swallows the line end: at or past RowTextEnd the character is inserted
    // instead.
    if (!sel_.InsertMode() && sel_.Empty() && ch != 13 && !store_->Empty() && caret < RowTextEnd(row)) {
        // Overwrite: the typed character takes the place of the next one.
        TSelectionPair pair{caret, NextCharOffset(caret)};
        Perform(SMM_SELECTION, SMP_SET | SMP_NOREPAINT, reinterpret_cast<TLParam>(&pair));
    }
    const std::string text = sequence.empty() ? std::string(1, static_cast<char>(ch)) : std::string(sequence);
    // When an indent follows, the break is inserted without repainting, and the blank fill
    // repaints afterwards.
    Perform(SMM_REPLACESEL, indent >= 0 ? SMP_NOREPAINT : 0, reinterpret_cast<TLParam>(text.c_str()));
    if (indent < 0) return;
    // An indent of 0 also arises from an empty store, so this search then finds no row and adds
    // nothing.
    if (indent == 0) {
        // An unindented break takes the indent of the nearest row above that has text.
        for (int32_t r = RowOfOffset(sel_.Caret()) - 1; r >= 0; --r) {
            const int32_t start = store_->RowStart(r);
            const int32_t end = RowTextEnd(r);
            int32_t i = start;
            while (i < end && IsIndentChar(CharAtOffset(i))) ++i;
            if (i < end) {
                indent = LeadingColumns(r);
                break;
            }
        }
    }
    // The new line starts at column 0, so the fill spans columns 0 to indent.
    if (indent > 0) Perform(SMM_REPLACESEL, 0, reinterpret_cast<TLParam>(BlankFill(0, indent).c_str()));
}

int32_t TCustomTintEdit::LeadingColumns(int32_t row) {
    const int32_t start = store_->RowStart(row);
    const int32_t end = RowTextEnd(row);
    int32_t i = start;
    while (i < end && IsIndentChar(CharAtOffset(i))) ++i;
    // Tabs in the leading run are counted as display columns by ColumnOfOffset.
    return ColumnOfOffset(i);
}

// With row "    foo" (spaces): a caret at offset 2 gives 2, a caret after "foo" gives 4, and a
// caret between "f" and "o" gives -1 (no indent).
int32_t TCustomTintEdit::AutoIndentAt(int32_t caret) {
    if (store_->Empty()) return 0;
    const int32_t row = RowOfOffset(caret);
    const int32_t start = RowStartOffset(row);
    const int32_t end = RowTextEnd(row);
    int32_t leading = start;
    while (leading < end && IsIndentChar(CharAtOffset(leading))) ++leading;
    // Inside the leading run or at its end: the caret's own column; at the row's end: the run.
    if (caret <= leading) return ColumnOfOffset(caret);
    if (caret >= end) return ColumnOfOffset(leading);
    return -1;
}

std::string TCustomTintEdit::BlankFill(int32_t from, int32_t to) {
    std::string fill;
    if (to <= from) return fill;
    int32_t column = from;
    // With stops every 4, from 2 to 9 gives two tabs (to 4, then 8) and one space; the next >
    // column test stops the loop if a stop fails to advance.
    if (HasOption(smoUseTAB) && HasOption(smoSmartFill)) {
        for (int32_t next = NextTabStop(column); next <= to && next > column; next = NextTabStop(column)) {
            fill.push_back('\t');
            column = next;
        }
    }
    fill.append(static_cast<size_t>(to - column), ' ');
    return fill;
}

// Only an empty selection in virtual space past the row's end is filled, with blanks up to the
// virtual column.
void TCustomTintEdit::FillPastEnd() {
    if (!sel_.PastEnd() || !sel_.Empty()) return;
    const int32_t virtualColumn = sel_.VirtualColumn();
    const int32_t from = ColumnOfOffset(sel_.Caret());
    sel_.ClearPastEnd();
    if (virtualColumn > from)
        Perform(SMM_REPLACESEL, SMP_NOREPAINT,
                reinterpret_cast<TLParam>(BlankFill(from, virtualColumn).c_str()));
}

void TCustomTintEdit::TabToColumn(bool align) {
    editor_->OpenGroup(kGroupTabFill);
    TRollback close([&] { editor_->CloseGroup(kGroupTabFill); });
    FillPastEnd();
    const int32_t caret = sel_.Caret();
    const int32_t start = ColumnOfOffset(caret);
    int32_t target = NextTabStop(start);
    // Only the nearest row above that reaches past the start column decides; shorter rows are
    // skipped.
    for (int32_t r = RowOfOffset(caret) - 1; align && r >= 0; --r) {
        TDisplayRow display;
        // The row is expanded by its tab stops, so indices into the display text are columns.
        display.Expand(RowTextOf(*store_, store_->RowAt(r), encoding_), TabStops());
        const int32_t length = DisplayLength(RowTextOf(*store_, store_->RowAt(r), encoding_), TabStops());
        if (length <= start) continue;
        // The next word after the start column there: past the rest of its word and the blanks.
        const std::string& text = display.Text();
        int32_t c = start;
        while (c < length && text[c] != ' ') ++c;
        while (c < length && text[c] == ' ') ++c;
        if (c > start) target = c;
        break;
    }
    Perform(SMM_REPLACESEL, 0, reinterpret_cast<TLParam>(BlankFill(start, target).c_str()));
}

// ---------------------------------------------------------------- block indent

TLResult TCustomTintEdit::DoBlockIndent(int32_t step, bool unindent, bool tabs) {
    // Returns 0 when nothing is done, and 1 after an edit.
    if (sel_.Empty() || readOnly_ || store_->Empty()) return 0;
    if (step <= 0) step = IndentStep();
    const int32_t s = sel_.Start(), e = sel_.End();
    const bool caretAtStart = sel_.Caret() < sel_.Anchor();
    int32_t first = RowOfOffset(s), last = RowOfOffset(e);
    // A selection that ends exactly at a row's start leaves that row out; the first row then moves
    // back to the start of its wrapped line.
    if (last > first && e == store_->RowStart(last)) --last;
    while (first > 0 && store_->RowAt(first)->IsContinuation()) --first;
    // The starts of the lines, collected first and edited from the last, so that the edits
    // do not move the offsets still to come.
    std::vector<int32_t> starts;
    // Continuation rows of a wrapped line are skipped, so each line is shifted once.
    for (int32_t r = first; r <= last; ++r)
        if (r == first || !store_->RowAt(r)->IsContinuation()) starts.push_back(store_->RowStart(r));
    const int32_t code = unindent ? kGroupBlockUnindent : kGroupBlockIndent;
    editor_->OpenGroup(code);
    TRollback close([&] { editor_->CloseGroup(code); });
    // Tabs go in only when both the caller and smoUseTAB ask for them.
    const std::string insert(static_cast<size_t>(step), tabs && HasOption(smoUseTAB) ? '\t' : ' ');
    int32_t shiftBeforeEnd = 0;
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        const int32_t at = *it;
        int32_t n = 0;
        if (unindent) {
            while (n < step && at + n < store_->CharCount()) {
                const uint8_t c = CharAtOffset(at + n);
                if (c != ' ' && c != '\t' && c != 160) break;
                ++n;
            }
            if (n == 0) continue;
            // Only blanks before the old end move it: min(n, e - at).
            shiftBeforeEnd -= std::min(n, std::max(0, e - at));
        } else {
            n = step;
            shiftBeforeEnd += n;
        }
        TSelectionPair pair{at, unindent ? at + n : at};
        Perform(SMM_SELECTION, SMP_SET | SMP_NOREPAINT, reinterpret_cast<TLParam>(&pair));
        // For un-indent, the blanks are selected and replaced with nothing.
        Perform(SMM_REPLACESEL, SMP_NOREPAINT, unindent ? 0 : reinterpret_cast<TLParam>(insert.c_str()));
    }
    // Edits happen at line starts, so the first start keeps its offset and the new selection
    // covers whole lines from it.
    const int32_t newStart = starts.front();
    const int32_t newEnd = std::max(newStart, e + shiftBeforeEnd);
    if (caretAtStart)
        SelectRange(newEnd, newStart);
    else
        SelectRange(newStart, newEnd);
    InvalidateAll();
    return 1;
}

}  // namespace tintora
