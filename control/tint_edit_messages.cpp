// The editor control's message dispatcher: the standard edit-control messages and the
// control's own SMM_ messages, each carried out on the text store and the control's state.
#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>

#include "base/exceptions.h"
#include "control/tint_edit.h"
#include "parser/settings.h"
#include "text/text_editor.h"

namespace tintora {

namespace {

// Both overloads keep only the low 32 bits; a wParam of -1 comes back as -1 on the usual two's
// complement targets, because the first cast through intptr_t keeps the sign before the narrowing.
int32_t AsInt(TWParam w) { return static_cast<int32_t>(static_cast<intptr_t>(w)); }
int32_t AsInt(TLParam l) { return static_cast<int32_t>(l); }

// The number of stored line ends (CRs) in the whole text.
int32_t CountLineEnds(TTextStore& store) {
    // Walks every row from First to Next, so the cost grows with the row count, not the character
    // count.
    int32_t n = 0;
    for (TLineNode* row = store.First(); row; row = store.Next(row))
        if (row->EndsInCR()) ++n;
    return n;
}

}  // namespace

// Every message, standard or own, runs inside Operate, the same wrapper KeyPress uses around
// typing.
TLResult TCustomTintEdit::Perform(uint32_t msg, TWParam wParam, TLParam lParam) {
    return Operate([&] { return Dispatch(msg, wParam, lParam); });
}

// The three tables are tried in this order, and each answers nullopt for a code it does not
// handle, so a message goes to the first table that lists it.
TLResult TCustomTintEdit::Dispatch(uint32_t msg, TWParam wParam, TLParam lParam) {
    if (std::optional<TLResult> r = DispatchText(msg, wParam, lParam)) return *r;
    if (std::optional<TLResult> r = DispatchView(msg, wParam, lParam)) return *r;
    if (std::optional<TLResult> r = DispatchOwn(msg, wParam, lParam)) return *r;
    // A message the control does not know.
    return 0;
}

// The standard messages on the text, the selection and the undo log.
std::optional<TLResult> TCustomTintEdit::DispatchText(uint32_t msg, TWParam wParam, TLParam lParam) {
    switch (msg) {
        case WM_SETTEXT: return DoSetText(reinterpret_cast<const char*>(lParam));
        case WM_GETTEXT: return DoGetText(wParam, reinterpret_cast<char*>(lParam));
        case WM_GETTEXTLENGTH: return DoGetTextLength();
        case WM_GETDLGCODE: return static_cast<TLResult>(DlgCode());
        // The packed result carries anchor and caret, not start and end, so the low half can be
        // greater than the high half.
        case EM_GETSEL: return DoGetSel(wParam, lParam);
        case EM_SETSEL: return DoSetSelMessage(AsInt(wParam), AsInt(lParam));
        // Never below 1, so an empty text still reports one line.
        case EM_GETLINECOUNT: return std::max<int32_t>(1, store_->RowCount());
        case EM_LINEINDEX: return DoLineIndex(AsInt(wParam));
        case EM_LINELENGTH: return DoLineLength(AsInt(wParam));
        case EM_GETLINE: return DoGetLine(AsInt(wParam), reinterpret_cast<char*>(lParam));
        case EM_LINEFROMCHAR: return DoLineFromChar(AsInt(wParam));
        case EM_REPLACESEL: return DoReplaceSel(reinterpret_cast<const char*>(lParam), true);
        case EM_GETMODIFY: return editor_->Modified() ? 1 : 0;
        // DoModified only ever clears the flag, so a nonzero wParam leaves Modified as it is.
        case EM_SETMODIFY: return DoModified(SMP_SET, wParam != 0 ? 1 : 0);
        case EM_CANUNDO: return editor_->CanUndo() ? 1 : 0;
        case EM_UNDO:
        case WM_UNDO: return DoUndo(false);
        case EM_EMPTYUNDOBUFFER: editor_->ClearUndo(); return 0;
        case WM_CUT: return DoCut();
        case WM_COPY: return DoCopy();
        case WM_PASTE: return DoPaste();
        // A null text replaces the selection with nothing, which deletes it and repaints.
        case WM_CLEAR: return DoReplaceSel(nullptr, true);
        default: return std::nullopt;
    }
}

// The standard messages on the view: redrawing, scrolling, positions.
std::optional<TLResult> TCustomTintEdit::DispatchView(uint32_t msg, TWParam wParam, TLParam lParam) {
    switch (msg) {
        case WM_SETREDRAW: return DoSetRedraw(wParam != 0);
        case EM_LINESCROLL: return DoLineScroll(AsInt(wParam), AsInt(lParam));
        case EM_SCROLLCARET:
            ScrollCaretIntoView();
            Change();
            return 1;
        case EM_GETFIRSTVISIBLELINE: return scroller_.TopRow();
        // PosFromChar gives -1 for an axis outside the view, and that value is packed as it
        // stands.
        case EM_POSFROMCHAR: {
            TPoint p = PosFromChar(AsInt(wParam));
            return static_cast<TLResult>(MakeLong(static_cast<uint32_t>(p.X), static_cast<uint32_t>(p.Y)));
        }
        case EM_CHARFROMPOS: return DoCharFromPos(lParam);
        case WM_HSCROLL:
        case WM_VSCROLL:
            // The low word of wParam is the scroll code and the high word the thumb position.
            DoScroll(msg == WM_HSCROLL ? TScrollBarKind::Horizontal : TScrollBarKind::Vertical,
                     static_cast<int32_t>(LowWord(wParam)), static_cast<int32_t>(HighWord(wParam)));
            return 0;
        default: return std::nullopt;
    }
}

// The control's own messages.
std::optional<TLResult> TCustomTintEdit::DispatchOwn(uint32_t msg, TWParam wParam, TLParam lParam) {
    // Read once for all own messages; only the cases that change state look at it.
    const bool set = (wParam & SMP_SET) != 0;
    switch (msg) {
        case SMM_SELECTION: return DoSelection(wParam, reinterpret_cast<TSelectionPair*>(lParam));
        // Without SMP_SET the current word is returned and lParam is ignored.
        case SMM_OPTIONS:
            if (!set) return static_cast<TLResult>(settings_->OptionWord());
            return DoOptions(wParam, static_cast<uint32_t>(lParam));
        case SMM_REPLACESEL: return DoReplaceSel(reinterpret_cast<const char*>(lParam), !(wParam & SMP_NOREPAINT));
        case SMM_UPDATELOCK: return DoUpdateLock(wParam, lParam);
        case SMM_LOADSTREAM: return DoLoadStream(reinterpret_cast<TStream*>(lParam));
        case SMM_SAVESTREAM: return DoSaveStream(wParam, reinterpret_cast<TStream*>(lParam));
        case SMM_MODIFIED: return DoModified(wParam, lParam);
        // The answer is the top row as read after ScrollTo, so a caller sees where the view
        // actually went.
        case SMM_TOPROW:
            if (set) ScrollTo(scroller_.LeftColumn(), AsInt(lParam));
            return scroller_.TopRow();
        case SMM_LEFTCOLUMN:
            if (set) ScrollTo(AsInt(lParam), scroller_.TopRow());
            return scroller_.LeftColumn();
        case SMM_FIND: return DoFind(static_cast<uint8_t>(wParam), reinterpret_cast<const char*>(lParam));
        case SMM_REPLACEDIALOG: OpenReplaceDialog(static_cast<uint8_t>(wParam)); return 0;
        case SMM_GETTEXTBUF: return DoGetTextBuf(wParam, reinterpret_cast<char*>(lParam));
        case SMM_CANREDO: return editor_->CanRedo() ? 1 : 0;
        case SMM_REDO: return DoUndo(true);
        case SMM_APPLYSETTINGS: ApplySettingsBlock(true); return 0;
        // The count comes in wParam; bit 0 of lParam is passed only for indenting, while
        // unindenting always passes false.
        case SMM_BLOCKINDENT: return DoBlockIndent(AsInt(wParam), false, (lParam & 1) != 0);
        case SMM_BLOCKUNINDENT: return DoBlockIndent(AsInt(wParam), true, false);
        case SMM_UNDOSTACK: return DoUndoStack(wParam, lParam);
        case SMM_TEXTSTORE: return DoTextStore(wParam, lParam);
        case SMM_VERSION: {
            // Built once, on first use; the returned pointer stays valid for the rest of the
            // program and must not be freed by the caller.
            static const std::string version = std::string("TCustomTintEdit ") + TINTORA_VERSION;
            return reinterpret_cast<TLResult>(version.c_str());
        }
        default: return std::nullopt;
    }
}

// ---------------------------------------------------------------- messages with arguments to unpack

TLResult TCustomTintEdit::DoGetSel(TWParam anchorOut, TLParam caretOut) {
    // Either out pointer may be null; each non-null one receives a 32-bit value.
    if (anchorOut) *reinterpret_cast<int32_t*>(anchorOut) = sel_.Anchor();
    if (caretOut) *reinterpret_cast<int32_t*>(caretOut) = sel_.Caret();
    return static_cast<TLResult>(MakeLong(static_cast<uint32_t>(sel_.Anchor()), static_cast<uint32_t>(sel_.Caret())));
}

TLResult TCustomTintEdit::DoSetSelMessage(int32_t anchor, int32_t caret) {
    // Checked before the caret -1 rule below, so the pair 0,-1 does not become 0..CharCount but
    // reaches DoSetSel with a start of -1.
    if (anchor == 0 && caret == -1) return DoSetSel(-1, 0, true);
    // A start of -1 drops the selection and keeps the caret where it is.
    if (anchor == -1) return DoSetSel(sel_.Caret(), sel_.Caret(), true);
    // A caret of -1 means the end: on a 100-character text, 5,-1 selects 5..100.
    if (caret == -1) caret = store_->CharCount();
    return DoSetSel(anchor, caret, true);
}

TLResult TCustomTintEdit::DoLineScroll(int32_t columns, int32_t rows) {
    // Added in 64 bits: a huge delta scrolls to the end instead of wrapping round.
    auto add = [](int32_t base, int32_t delta) {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{base} + delta, INT32_MIN, INT32_MAX));
    };
    // ScrollTo takes column first, matching wParam carrying columns and lParam rows.
    ScrollTo(add(scroller_.LeftColumn(), columns), add(scroller_.TopRow(), rows));
    return 1;
}

TLResult TCustomTintEdit::DoCharFromPos(TLParam packedPoint) {
    // The full offset, not the 16-bit halves, so that long texts stay addressable.
    auto x = static_cast<int16_t>(LowWord(static_cast<uint64_t>(packedPoint)));
    auto y = static_cast<int16_t>(HighWord(static_cast<uint64_t>(packedPoint)));
    return CharFromPos(x, y);
}

TLResult TCustomTintEdit::DoUndo(bool redo) {
    // Read-only text is not changed by the undo log either (a menu item or key reaches here).
    if (readOnly_) return 0;
    // Read before the step runs, so the result says whether there was a step to take; Undo or Redo
    // is called either way.
    bool could = redo ? editor_->CanRedo() : editor_->CanUndo();
    if (redo)
        editor_->Redo();
    else
        editor_->Undo();
    return could ? 1 : 0;
}

// ---------------------------------------------------------------- text

TLResult TCustomTintEdit::DoSetText(const char* text) {
    // A null text loads an empty stream, which clears the whole text.
    if (text) {
        TMemoryStream stream(text, std::strlen(text));
        LoadText(stream);
    } else {
        TMemoryStream empty;
        LoadText(empty);
    }
    return 1;
}

void TCustomTintEdit::LoadText(TStream& stream) {
    {
        // A failed load shows its scroll bars once the flags are back (the guards run in
        // reverse order).
        TRollback showBars([&] { UpdateScrollBars(); });
        // Redraw is off and loading_ set only for the load itself; restore puts both back on a
        // normal exit and on a failure alike.
        const bool wasOn = redraw_;
        redraw_ = false;
        loading_ = true;
        TRollback restore([&] {
            loading_ = false;
            redraw_ = wasOn;
        });
        editor_->LoadFromStream(stream);
        // On success the scroll bars are left to the steps after this block, so only a failed load
        // runs the update here.
        showBars.Dismiss();
    }
    // The load's TextLoaded has dropped every row's style bytes already (through the
    // restyler); a second pass over millions of rows would find nothing left to drop.
    sel_.Reset();
    scroller_.Reset();
    AddChange(ckText | ckSelection | ckView);
    Relayout();
    // Reports the whole new text, from 0 to its character count, as changed.
    if (OnTextChange) OnTextChange(*this, 0, store_->CharCount());
    Change();
}

TLResult TCustomTintEdit::DoGetText(TWParam count, char* buffer) {
    // count includes the terminating NUL: with count 10 and a 25-character text, 9 characters are
    // copied, the NUL follows, and 9 is returned.
    if (!buffer || count == 0) return 0;
    TLineBreak form = SelLineStyle() == lsCRLF ? TLineBreak::CRLF : TLineBreak::Stored;
    std::string text = store_->GetText(0, store_->CharCount(), form);
    size_t n = std::min(text.size(), static_cast<size_t>(count) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<TLResult>(n);
}

TLResult TCustomTintEdit::DoGetTextLength() {
    int32_t n = store_->CharCount();
    // Matches the form DoGetText copies: in CRLF style each stored CR gains an LF, so a stored
    // "a\rb" of 3 characters reports 4.
    if (SelLineStyle() == lsCRLF) n += CountLineEnds(*store_);
    return n;
}

TLResult TCustomTintEdit::DoGetLine(int32_t row, char* buffer) {
    if (!buffer) return 0;
    // The capacity is read from the buffer's first two bytes, low byte first, before the row is
    // checked; the copy overwrites them and no NUL is written.
    size_t capacity =
        static_cast<uint8_t>(buffer[0]) | (static_cast<size_t>(static_cast<uint8_t>(buffer[1])) << 8);
    if (row < 0 || row >= store_->RowCount()) return 0;
    TLineNode* node = store_->RowAt(row);
    // A trailing CR is not part of the line's text.
    size_t length = node->EndsInCR() ? node->length - 1u : node->length;
    size_t n = std::min(length, capacity);
    std::memcpy(buffer, node->Chars(), n);
    return static_cast<TLResult>(n);
}

TLResult TCustomTintEdit::DoLineIndex(int32_t row) {
    // -1 stands for the caret's row; a row still negative after that answers -1.
    if (row == -1) row = RowOfOffset(sel_.Caret());
    if (row < 0) return -1;
    return store_->RowStart(row);
}

TLResult TCustomTintEdit::DoLineLength(int32_t offset) {
    if (store_->Empty()) return 0;
    // wParam here is a character offset, not a row as in EM_LINEINDEX; -1 takes the caret's
    // offset.
    if (offset == -1) offset = sel_.Caret();
    TRowPos pos = store_->FindRow(offset);
    if (!pos.row) return 0;
    return pos.row->EndsInCR() ? pos.row->length - 1 : pos.row->length;
}

TLResult TCustomTintEdit::DoLineFromChar(int32_t offset) {
    if (offset == -1) offset = sel_.Caret();
    return RowOfOffset(offset);
}

TLResult TCustomTintEdit::DoGetTextBuf(TWParam capacity, char* buffer) {
    // Only the selection, with line breaks as stored.
    std::string text = store_->GetText(sel_.Start(), sel_.End());
    // Without a capacity the caller only learns the size it needs (without the NUL).
    if (!buffer || capacity == 0) return static_cast<TLResult>(text.size());
    size_t n = std::min(text.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<TLResult>(n);
}

TLResult TCustomTintEdit::DoReplaceSel(const char* text, bool repaint) {
    // Marked before the replace so that the rows of the old selection repaint too.
    MarkSelectionRows(sel_.Anchor(), sel_.Caret());
    editor_->ReplaceSelection(text ? std::string_view(text) : std::string_view());
    AddChange(ckText | ckSelection);
    // The text changes either way; only the view update waits for both repaint and redraw_.
    if (repaint && redraw_) {
        ScrollCaretIntoView();
        UpdateScrollBars();
        Change();
        Invalidate();
    }
    return 1;
}

TLResult TCustomTintEdit::DoLoadStream(TStream* stream) {
    if (!stream) return 0;
    MarkSelectionRows(sel_.Anchor(), sel_.Caret());
    // Unlike WM_SETTEXT, the stream replaces the selection, not the whole text.
    editor_->ReplaceSelectionFromStream(*stream);
    AddChange(ckText | ckSelection);
    ScrollCaretIntoView();
    UpdateScrollBars();
    Change();
    Invalidate();
    return 1;
}

TLResult TCustomTintEdit::DoSaveStream(TWParam form, TStream* stream) {
    TSaveFormat format = sfTEXT;
    // RTF wins over HTML, and HTML over LF; with none of these bits the plain text format is used.
    if (form & SMS_RTF)
        format = sfRTF;
    else if (form & SMS_HTML)
        format = sfHTML;
    else if (form & SMS_LF)
        format = sfUNIX;
    // The plain form follows the bits, whatever the line style says.
    const TSelLineStyle style = SelLineStyle();
    const bool wasLocked = updateLock_;
    // The CRLF bit alone picks the break form, whatever style the control had; restore puts the
    // old style and lock back on every exit.
    store_->SetSelLineStyle(form & SMS_CRLF ? lsCRLF : lsLF);
    updateLock_ = true;
    TRollback restore([&] {
        store_->SetSelLineStyle(style);
        updateLock_ = wasLocked;
    });
    editor_->SaveToStream(stream, format);
    return 1;
}

TLResult TCustomTintEdit::DoModified(TWParam wParam, TLParam lParam) {
    if (wParam & SMP_SET) {
        // Only clearing is honoured: SMP_SET with lParam 0 clears the flag, any other lParam
        // leaves it unchanged.
        if (lParam == 0) editor_->SetModified(false);
    }
    return editor_->Modified() ? 1 : 0;
}

TLResult TCustomTintEdit::DoUndoStack(TWParam wParam, TLParam lParam) {
    // Getting hands out the store's log without giving up ownership.
    if (!(wParam & SMP_SET)) return reinterpret_cast<TLResult>(store_->UndoStack());
    // Detaching hands the log to the caller; attaching hands it to the store.
    TUndoStack* old = store_->DetachUndoStack().release();
    if (lParam) store_->AttachUndoStack(std::unique_ptr<TUndoStack>(reinterpret_cast<TUndoStack*>(lParam)));
    return reinterpret_cast<TLResult>(old);
}

TLResult TCustomTintEdit::DoTextStore(TWParam wParam, TLParam lParam) {
    if (wParam == 0) {
        // With wParam 0 the store is only read, and also written through lParam when a pointer is
        // given.
        if (lParam) *reinterpret_cast<TTextStore**>(lParam) = store_;
        return reinterpret_cast<TLResult>(store_);
    }
    auto* other = reinterpret_cast<TTextStore*>(lParam);
    if (!other || other == store_) return 0;
    // The control leaves the old store's view list before pointing at the new one.
    store_->RemoveView(this);
    // Share ownership where the store is shared-owned (every control's store is), so closing
    // the control that made it cannot pull the text from under this one.
    std::shared_ptr<TTextStore> keep = other->weak_from_this().lock();
    store_ = other;
    // The rows of a shared text are cut for its encoding: the view reads them the same way.
    encoding_ = other->Encoding();
    editor_->SetStore(*other);
    // Replacing storeRef_ lets go of this control's hold on the previous store.
    storeRef_ = std::move(keep);
    // Offsets into the old text do not fit the new one, so the selection goes to 0.
    sel_.Set(0, 0, 0);
    scroller_.Reset();
    for (TLineNode* row = store_->First(); row; row = store_->Next(row)) row->flags |= kRowRepaint;
    AddChange(ckText | ckSelection | ckView);
    Relayout();
    Change();
    return 1;
}

// ---------------------------------------------------------------- options and redrawing

TLResult TCustomTintEdit::DoOptions(TWParam wParam, uint32_t word) {
    bool wrapWas = settings_->WordWrap();
    settings_->SetOptionWord(word);
    if (host_) host_->AcceptFiles(settings_->HasOption(smoProcessDroppedFiles));
    // A change of the override bit counts only while wrapping is on.
    const bool overrideChanged = settings_->WordWrap() &&
                                 ((word ^ lastOptionWord_) & OptionMask(smoWrapOverride)) != 0;
    if (wrapWas != settings_->WordWrap() || overrideChanged) {
        // The left column goes back to 0 while the top row is kept.
        scroller_.Reset(0, scroller_.TopRow());
        Relayout();
    }
    // Kept for the next call's comparison.
    lastOptionWord_ = word;
    lastWrapColumn_ = settings_->WrapColumn();
    // SMP_NOREPAINT skips the scroll-bar update and the settings pass.
    if (!(wParam & SMP_NOREPAINT)) {
        UpdateScrollBars();
        AddChange(ckLayout);
        ApplySettingsBlock(false);
    }
    return static_cast<TLResult>(word);
}

TLResult TCustomTintEdit::DoUpdateLock(TWParam wParam, TLParam lParam) {
    if (!(wParam & SMP_SET)) return updateLock_ ? 1 : 0;
    updateLock_ = lParam != 0;
    // Unlocking catches up on the scroll bars and repaints everything changed meanwhile.
    if (!updateLock_) {
        UpdateScrollBars();
        Change();
        InvalidateAll();
    }
    return updateLock_ ? 1 : 0;
}

TLResult TCustomTintEdit::DoSetRedraw(bool on) {
    redraw_ = on;
    // Turning redraw back on catches up at once; the message answers 0 either way.
    if (on) {
        UpdateScrollBars();
        Change();
        InvalidateAll();
    }
    return 0;
}

}  // namespace tintora
