// The editor control's message dispatcher: the standard edit-control messages and the
// control's own SMM_ messages, each carried out on the text store and the control's state.
#include <algorithm>
#include <cstring>
#include <exception>

#include "base/exceptions.h"
#include "control/tint_edit.h"
#include "parser/settings.h"
#include "text/text_editor.h"

namespace tintora {

namespace {

int32_t AsInt(TWParam w) { return static_cast<int32_t>(static_cast<intptr_t>(w)); }
int32_t AsInt(TLParam l) { return static_cast<int32_t>(l); }

// The number of stored line ends (CRs) in the whole text.
int32_t CountLineEnds(TTextStore& store) {
    int32_t n = 0;
    for (TLineNode* row = store.First(); row; row = row->next)
        if (row->EndsInCR()) ++n;
    return n;
}

}  // namespace

TCustomTintEdit::TOperation::~TOperation() {
    if (--edit_.depth_ == 0 && std::uncaught_exceptions() == 0) edit_.Change();
}

TLResult TCustomTintEdit::Perform(uint32_t msg, TWParam wParam, TLParam lParam) {
    TOperation operation(*this);
    return Dispatch(msg, wParam, lParam);
}

TLResult TCustomTintEdit::Dispatch(uint32_t msg, TWParam wParam, TLParam lParam) {
    switch (msg) {
        // ---- standard window and edit-control messages
        case WM_SETTEXT:
            return DoSetText(reinterpret_cast<const char*>(lParam));
        case WM_GETTEXT:
            return DoGetText(wParam, reinterpret_cast<char*>(lParam));
        case WM_GETTEXTLENGTH:
            return DoGetTextLength();
        case WM_SETREDRAW:
            return DoSetRedraw(wParam != 0);
        case WM_GETDLGCODE:
            return static_cast<TLResult>(DlgCode());
        case EM_GETSEL: {
            if (wParam) *reinterpret_cast<int32_t*>(wParam) = anchor_;
            if (lParam) *reinterpret_cast<int32_t*>(lParam) = caret_;
            return static_cast<TLResult>(
                MakeLong(static_cast<uint32_t>(anchor_), static_cast<uint32_t>(caret_)));
        }
        case EM_SETSEL: {
            int32_t a = AsInt(wParam), c = AsInt(lParam);
            if (a == 0 && c == -1) return DoSetSel(-1, 0, true);
            // A start of -1 drops the selection and keeps the caret where it is.
            if (a == -1) return DoSetSel(caret_, caret_, true);
            if (c == -1) c = store_->CharCount();
            return DoSetSel(a, c, true);
        }
        case EM_GETLINECOUNT:
            return std::max<int32_t>(1, store_->RowCount());
        case EM_LINEINDEX:
            return DoLineIndex(AsInt(wParam));
        case EM_LINELENGTH:
            return DoLineLength(AsInt(wParam));
        case EM_GETLINE:
            return DoGetLine(AsInt(wParam), reinterpret_cast<char*>(lParam));
        case EM_LINEFROMCHAR:
            return DoLineFromChar(AsInt(wParam));
        case EM_REPLACESEL:
            return DoReplaceSel(reinterpret_cast<const char*>(lParam), true);
        case EM_GETMODIFY:
            return editor_->Modified() ? 1 : 0;
        case EM_SETMODIFY:
            return DoModified(SMP_SET, wParam != 0 ? 1 : 0);
        case EM_CANUNDO:
            return editor_->CanUndo() ? 1 : 0;
        case EM_UNDO:
        case WM_UNDO: {
            bool could = editor_->CanUndo();
            editor_->Undo();
            return could ? 1 : 0;
        }
        case EM_EMPTYUNDOBUFFER:
            editor_->ClearUndo();
            return 0;
        case EM_LINESCROLL: {
            // Added in 64 bits: a huge delta scrolls to the end instead of wrapping round.
            auto add = [](int32_t base, int32_t delta) {
                return static_cast<int32_t>(std::clamp<int64_t>(int64_t{base} + delta, INT32_MIN, INT32_MAX));
            };
            ScrollTo(add(leftColumn_, AsInt(wParam)), add(topRow_, AsInt(lParam)));
            return 1;
        }
        case EM_SCROLLCARET:
            ScrollCaretIntoView();
            Change();
            return 1;
        case EM_GETFIRSTVISIBLELINE:
            return topRow_;
        case EM_POSFROMCHAR: {
            TPoint p = PosFromChar(AsInt(wParam));
            return static_cast<TLResult>(MakeLong(static_cast<uint32_t>(p.X), static_cast<uint32_t>(p.Y)));
        }
        case EM_CHARFROMPOS: {
            // The full offset, not the 16-bit halves, so that long texts stay addressable.
            auto x = static_cast<int16_t>(LowWord(static_cast<uint64_t>(lParam)));
            auto y = static_cast<int16_t>(HighWord(static_cast<uint64_t>(lParam)));
            return CharFromPos(x, y);
        }
        case WM_CUT:
            return DoCut();
        case WM_COPY:
            return DoCopy();
        case WM_PASTE:
            return DoPaste();
        case WM_CLEAR:
            return DoReplaceSel(nullptr, true);
        case WM_HSCROLL:
            DoScroll(TScrollBarKind::Horizontal, static_cast<int32_t>(LowWord(wParam)),
                     static_cast<int32_t>(HighWord(wParam)));
            return 0;
        case WM_VSCROLL:
            DoScroll(TScrollBarKind::Vertical, static_cast<int32_t>(LowWord(wParam)),
                     static_cast<int32_t>(HighWord(wParam)));
            return 0;

        // ---- the control's own messages
        case SMM_SELECTION:
            return DoSelection(wParam, reinterpret_cast<TSelectionPair*>(lParam));
        case SMM_OPTIONS:
            if (!(wParam & SMP_SET)) return static_cast<TLResult>(settings_->OptionWord());
            return DoOptions(wParam, static_cast<uint32_t>(lParam));
        case SMM_REPLACESEL:
            return DoReplaceSel(reinterpret_cast<const char*>(lParam), !(wParam & SMP_NOREPAINT));
        case SMM_UPDATELOCK:
            return DoUpdateLock(wParam, lParam);
        case SMM_LOADSTREAM:
            return DoLoadStream(reinterpret_cast<TStream*>(lParam));
        case SMM_SAVESTREAM:
            return DoSaveStream(wParam, reinterpret_cast<TStream*>(lParam));
        case SMM_MODIFIED:
            return DoModified(wParam, lParam);
        case SMM_TOPROW:
            if (!(wParam & SMP_SET)) return topRow_;
            ScrollTo(leftColumn_, AsInt(lParam));
            return topRow_;
        case SMM_LEFTCOLUMN:
            if (!(wParam & SMP_SET)) return leftColumn_;
            ScrollTo(AsInt(lParam), topRow_);
            return leftColumn_;
        case SMM_FIND:
            return DoFind(static_cast<uint8_t>(wParam), reinterpret_cast<const char*>(lParam));
        case SMM_REPLACEDIALOG:
            OpenReplaceDialog(static_cast<uint8_t>(wParam));
            return 0;
        case SMM_GETTEXTBUF:
            return DoGetTextBuf(wParam, reinterpret_cast<char*>(lParam));
        case SMM_CANREDO:
            return editor_->CanRedo() ? 1 : 0;
        case SMM_REDO: {
            bool could = editor_->CanRedo();
            editor_->Redo();
            return could ? 1 : 0;
        }
        case SMM_APPLYSETTINGS:
            ApplySettingsBlock(true);
            return 0;
        case SMM_UNDOSTACK:
            return DoUndoStack(wParam, lParam);
        case SMM_TEXTSTORE:
            return DoTextStore(wParam, lParam);
        case SMM_VERSION: {
            static const std::string version = std::string("TCustomTintEdit ") + TINTORA_VERSION;
            return reinterpret_cast<TLResult>(version.c_str());
        }
        default:
            return 0;
    }
}

// ---------------------------------------------------------------- text

TLResult TCustomTintEdit::DoSetText(const char* text) {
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
    bool wasOn = redraw_;
    redraw_ = false;
    loading_ = true;
    try {
        editor_->LoadFromStream(stream);
    } catch (...) {
        loading_ = false;
        redraw_ = wasOn;
        UpdateScrollBars();
        throw;
    }
    loading_ = false;
    store_->InvalidateStyles();
    anchor_ = caret_ = 0;
    desiredColumn_ = 0;
    topRow_ = 0;
    leftColumn_ = 0;
    redraw_ = wasOn;
    AddChange(ckText | ckSelection | ckView);
    Relayout();
    if (OnTextChange) OnTextChange(*this, 0, store_->CharCount());
    Change();
}

TLResult TCustomTintEdit::DoGetText(TWParam count, char* buffer) {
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
    if (SelLineStyle() == lsCRLF) n += CountLineEnds(*store_);
    return n;
}

TLResult TCustomTintEdit::DoGetLine(int32_t row, char* buffer) {
    if (!buffer) return 0;
    size_t capacity =
        static_cast<uint8_t>(buffer[0]) | (static_cast<size_t>(static_cast<uint8_t>(buffer[1])) << 8);
    if (row < 0 || row >= store_->RowCount()) return 0;
    TLineNode* node = store_->RowAt(row);
    size_t length = node->EndsInCR() ? node->length - 1u : node->length;
    size_t n = std::min(length, capacity);
    std::memcpy(buffer, node->text, n);
    return static_cast<TLResult>(n);
}

TLResult TCustomTintEdit::DoLineIndex(int32_t row) {
    if (row == -1) row = RowOfOffset(caret_);
    if (row < 0) return -1;
    return store_->RowStart(row);
}

TLResult TCustomTintEdit::DoLineLength(int32_t offset) {
    if (store_->Empty()) return 0;
    if (offset == -1) offset = caret_;
    TRowPos pos = store_->FindRow(offset);
    if (!pos.row) return 0;
    return pos.row->EndsInCR() ? pos.row->length - 1 : pos.row->length;
}

TLResult TCustomTintEdit::DoLineFromChar(int32_t offset) {
    if (offset == -1) offset = caret_;
    return RowOfOffset(offset);
}

TLResult TCustomTintEdit::DoGetTextBuf(TWParam capacity, char* buffer) {
    int32_t a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    std::string text = store_->GetText(a, b);
    // Without a capacity the caller only learns the size it needs (without the NUL).
    if (!buffer || capacity == 0) return static_cast<TLResult>(text.size());
    size_t n = std::min(text.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<TLResult>(n);
}

TLResult TCustomTintEdit::DoReplaceSel(const char* text, bool repaint) {
    MarkSelectionRows(anchor_, caret_);
    editor_->ReplaceSelection(text ? std::string_view(text) : std::string_view());
    AddChange(ckText | ckSelection);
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
    MarkSelectionRows(anchor_, caret_);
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
    if (form & SMS_RTF)
        format = sfRTF;
    else if (form & SMS_HTML)
        format = sfHTML;
    else if (form & SMS_LF)
        format = sfUNIX;
    // The plain form follows the bits, whatever the line style says.
    TSelLineStyle style = SelLineStyle();
    store_->SetSelLineStyle(form & SMS_CRLF ? lsCRLF : lsLF);
    bool wasLocked = updateLock_;
    updateLock_ = true;
    try {
        editor_->SaveToStream(stream, format);
    } catch (...) {
        store_->SetSelLineStyle(style);
        updateLock_ = wasLocked;
        throw;
    }
    store_->SetSelLineStyle(style);
    updateLock_ = wasLocked;
    return 1;
}

TLResult TCustomTintEdit::DoModified(TWParam wParam, TLParam lParam) {
    if (wParam & SMP_SET) {
        if (lParam == 0) editor_->SetModified(false);
    }
    return editor_->Modified() ? 1 : 0;
}

TLResult TCustomTintEdit::DoUndoStack(TWParam wParam, TLParam lParam) {
    if (!(wParam & SMP_SET)) return reinterpret_cast<TLResult>(store_->UndoStack());
    // Detaching hands the log to the caller; attaching hands it to the store.
    TUndoStack* old = store_->DetachUndoStack().release();
    if (lParam) store_->AttachUndoStack(std::unique_ptr<TUndoStack>(reinterpret_cast<TUndoStack*>(lParam)));
    return reinterpret_cast<TLResult>(old);
}

TLResult TCustomTintEdit::DoTextStore(TWParam wParam, TLParam lParam) {
    if (wParam == 0) {
        if (lParam) *reinterpret_cast<TTextStore**>(lParam) = store_;
        return reinterpret_cast<TLResult>(store_);
    }
    auto* other = reinterpret_cast<TTextStore*>(lParam);
    if (!other || other == store_) return 0;
    store_->RemoveView(this);
    // Share ownership where the store is shared-owned (every control's store is), so closing
    // the control that made it cannot pull the text from under this one.
    std::shared_ptr<TTextStore> keep = other->weak_from_this().lock();
    store_ = other;
    editor_->SetStore(*other);
    storeRef_ = std::move(keep);
    anchor_ = caret_ = 0;
    topRow_ = 0;
    leftColumn_ = 0;
    for (TLineNode* row = store_->First(); row; row = row->next) row->flags |= kRowRepaint;
    AddChange(ckText | ckSelection | ckView);
    Relayout();
    Change();
    return 1;
}

// ---------------------------------------------------------------- selection and options

TLResult TCustomTintEdit::DoSetSel(int32_t anchor, int32_t caret, bool repaint) {
    TSelectionPair pair{anchor, caret};
    return DoSelection(SMP_SET | (repaint ? 0 : SMP_NOREPAINT), &pair);
}

TLResult TCustomTintEdit::DoSelection(TWParam wParam, TSelectionPair* pair) {
    if (!pair) return 0;
    if (!(wParam & SMP_SET)) {
        pair->anchor = anchor_;
        pair->caret = caret_;
        return 1;
    }
    int32_t length = store_->CharCount();
    int32_t oldStart = std::min(anchor_, caret_), oldEnd = std::max(anchor_, caret_);
    int32_t a = pair->anchor, c = pair->caret;
    if (a == -1) {
        a = 0;
        c = length;
    }
    a = std::clamp(a, 0, length);
    c = std::clamp(c, 0, length);
    // A caret placed by offset keeps the column it lands on for later vertical moves.
    if (!HasOption(smoCaretAfterEOL)) desiredColumn_ = ColumnOfOffset(c);
    if (oldStart != oldEnd || showFocusLine_) MarkSelectionRows(oldStart, oldEnd);
    anchor_ = a;
    caret_ = c;
    if (a != c || showFocusLine_) MarkSelectionRows(a, c);
    bool changed = std::min(a, c) != oldStart || std::max(a, c) != oldEnd;
    if (!(wParam & SMP_NOREPAINT) && redraw_) {
        if (changed) AddChange(ckSelection);
        ScrollCaretIntoView();
        Change();
        Invalidate();
    }
    return 1;
}

TLResult TCustomTintEdit::DoOptions(TWParam wParam, uint32_t word) {
    bool wrapWas = settings_->WordWrap();
    settings_->SetOptionWord(word);
    if (host_) host_->AcceptFiles(settings_->HasOption(smoProcessDroppedFiles));
    if (wrapWas != settings_->WordWrap()) {
        leftColumn_ = 0;
        Relayout();
    }
    lastOptionWord_ = word;
    lastWrapColumn_ = settings_->WrapColumn();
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
    if (!updateLock_) {
        UpdateScrollBars();
        Change();
        InvalidateAll();
    }
    return updateLock_ ? 1 : 0;
}

TLResult TCustomTintEdit::DoSetRedraw(bool on) {
    redraw_ = on;
    if (on) {
        UpdateScrollBars();
        Change();
        InvalidateAll();
    }
    return 0;
}

}  // namespace tintora
