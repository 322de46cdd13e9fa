// The control's window events other than the mouse: attaching to a host, size, focus, keys,
// timers and drops, and the recovery after an event failed half way.
#include <algorithm>

#include "base/utf8.h"
#include "control/tint_edit.h"
#include "parser/settings.h"
#include "text/text_editor.h"
#include "text/undo_stack.h"

namespace tintora {

void TCustomTintEdit::AttachHost(THostWindow* host) {
    host_ = host;
    if (!host_) return;
    metrics_.Invalidate();
    bool h = scrollBars_ == TScrollBars::Horizontal || scrollBars_ == TScrollBars::Both;
    bool v = scrollBars_ == TScrollBars::Vertical || scrollBars_ == TScrollBars::Both;
    host_->ShowScrollBar(TScrollBarKind::Horizontal, h);
    host_->ShowScrollBar(TScrollBarKind::Vertical, v);
    host_->AcceptFiles(HasOption(smoProcessDroppedFiles));
    TSize size = host_->ClientSize();
    Resize(size.Width, size.Height);
}

void TCustomTintEdit::Resize(int32_t width, int32_t height) {
    metrics_.SetClient(width, height);
    EnsureMetrics();
    if (settings_->WrapColumn() == 0) UpdateWrapLayout();
    AddChange(ckView);
    InvalidateAll();
    UpdateScrollBars();
    Change();
}

void TCustomTintEdit::FocusIn() {
    if (focused_) return;
    focused_ = true;
    if (!store_->Empty()) MarkRowsForRepaint(0, store_->RowCount());
    InvalidateAll();
}

void TCustomTintEdit::FocusOut() {
    if (!focused_) return;
    focused_ = false;
    mouse_.SetSelecting(false);
    if (host_) {
        host_->DestroyCaret();
        host_->SetCapture(false);
    }
    // Repaint every row so that HideSelection takes effect.
    if (!store_->Empty()) MarkRowsForRepaint(0, store_->RowCount());
    InvalidateAll();
}

bool TCustomTintEdit::KeyDown(uint16_t key, keys::TShiftState shift) {
    keyConsumed_ = false;
    if (OnKeyDown) OnKeyDown(*this, key, shift);
    // A handler that took the key leaves nothing to type either.
    if (key == 0) return keyConsumed_ = true;
    AddChange(ckView);
    // The typing aids see every key before the key map: templates first, then auto-replace.
    if (TryCodeTemplate(key, shift) || TryAutoReplace(key, shift)) return keyConsumed_ = true;
    extendKey_ = (shift & keys::scShift) != 0;
    if (key <= 255 && shiftExtend_.test(key)) shift &= ~keys::scShift;
    TKeyboardActionContoller& bindings = settings_->KeyBindings();
    // The block may serve several controls: the completed sequence runs on the one with the key.
    bindings.SetOnAction([this](TKeyboardActionContoller& sender, int32_t& code) {
        AddChange(ckView);
        if (OnCommandRecognised) OnCommandRecognised(sender, code);
        keyConsumed_ = true;
        ExecuteCommand(code, extendKey_);
    });
    TKeyShift keyShift = shift & keys::scModifiers;
    bool handled = false;
    bindings.HandleKeyDown(key, keyShift, handled);
    if (handled) keyConsumed_ = true;
    return handled;
}

void TCustomTintEdit::KeyPress(uint8_t ch) {
    if (!host_ || !host_->Enabled()) return;
    if (OnKeyPress) OnKeyPress(*this, ch);
    // The character of a key that ran a command, or that a handler dropped, is not typed.
    if (keyConsumed_) {
        keyConsumed_ = false;
        return;
    }
    if (ch == 0) return;
    Operate([&] {
        TypeCharacter(ch);
        ScrollCaretIntoView();
        UpdateScrollBars();
        Invalidate();
    });
}

void TCustomTintEdit::CharInput(char32_t ch, uint8_t ansi) {
    if (encoding_ != TTextEncoding::Utf8) {
        TControlEvents::CharInput(ch, ansi);
        return;
    }
    if (ch < 0x80) {
        if (ch != 0 && ch != 127) KeyPress(static_cast<uint8_t>(ch));
        return;
    }
    if (!host_ || !host_->Enabled()) return;
    // The handler sees the character's Windows-1252 byte, or "?"; setting it to 0 drops it.
    uint8_t key = ansi != 0 ? ansi : '?';
    if (OnKeyPress) OnKeyPress(*this, key);
    if (keyConsumed_) {
        keyConsumed_ = false;
        return;
    }
    if (key == 0 || readOnly_) return;
    const std::string bytes = utf8::Encode(ch);
    Operate([&] {
        InsertTyped(static_cast<uint8_t>(bytes[0]), bytes);
        ScrollCaretIntoView();
        UpdateScrollBars();
        Invalidate();
    });
}

// The consumed flag belongs to one key: a character that comes without its key is typed.
void TCustomTintEdit::KeyUp(uint16_t /*key*/, keys::TShiftState /*shift*/) { keyConsumed_ = false; }

uint32_t TCustomTintEdit::DlgCode() {
    uint32_t code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (wantTab_) code |= DLGC_WANTTAB;
    return code;
}

void TCustomTintEdit::Timer(int32_t id) {
    if (id == kRestyleTimer) RestyleIdle();
}

void TCustomTintEdit::Recover() noexcept {
    // The guard calls this while it reports a failure: nothing may escape from here.
    mouse_.Cancel();
    loading_ = false;
    metrics_.Invalidate();
    fullRepaint_ = true;
    try {
        // A group a failed command left open would swallow the next edits into its undo step.
        if (TUndoStack* log = store_->UndoStack(); log && log->Grouping())
            editor_->CloseGroup(log->GroupCode());
    } catch (...) {
        // A log that cannot be closed cannot be trusted to fit the text either.
        editor_->ClearUndo();
    }
    const int32_t length = store_->CharCount();
    if (sel_.End() > length) sel_.Set(sel_.Anchor(), sel_.Caret(), length);
    scroller_.ClampTopRow(store_->RowCount());
    rowCountSeen_ = store_->RowCount();
    if (!host_) return;
    try {
        host_->SetCapture(false);
        if (redraw_ && !updateLock_) host_->Invalidate(nullptr);
    } catch (...) {
        // The next paint of the window draws everything anyway (fullRepaint_).
    }
}

}  // namespace tintora
