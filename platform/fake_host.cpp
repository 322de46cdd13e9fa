// A host window without a window, for tests.
#include "platform/fake_host.h"

namespace tintora {

// The measuring surface is built with the starting client size; SetClientSize later changes only
// clientSize_, not the surface.
TFakeHost::TFakeHost(TSize clientSize) : clientSize_(clientSize), measure_(clientSize) {}

void TFakeHost::Invalidate(const TRect* rect) {
    // A null rect stands for the whole client area: it sets the flag and adds no rectangle. Both
    // the list and the flag build up until ClearInvalidated.
    if (rect)
        invalidated_.push_back(*rect);
    else
        wholeInvalidated_ = true;
}

void TFakeHost::CreateCaret(int32_t width, int32_t height) {
    // Resetting first drops any earlier position and show count, so a re-created caret starts
    // hidden at 0,0 with ShowCount 0.
    caret_ = TCaretState{};
    caret_.Exists = true;
    caret_.Width = width;
    caret_.Height = height;
}

// A new caret starts hidden; it shows once ShowCaret has been called as often as HideCaret plus one.
void TFakeHost::ShowCaret() {
    // With no caret the call is ignored and the count is left alone.
    if (!caret_.Exists) return;
    ++caret_.ShowCount;
    caret_.Visible = caret_.ShowCount > 0;
}

void TFakeHost::HideCaret() {
    if (!caret_.Exists) return;
    // The count can go below zero. For example, two HideCaret calls then one ShowCaret leave -1,
    // so the caret is still hidden and needs one more ShowCaret.
    --caret_.ShowCount;
    caret_.Visible = caret_.ShowCount > 0;
}

TColor TFakeHost::SysColor(int32_t index) {
    auto it = sysColors_.find(index);
    // Colours set with SetSysColor take precedence; any other index falls back to the classic
    // table, which gives black outside 0..24.
    return it != sysColors_.end() ? it->second : DefaultSysColor(index);
}

int32_t TFakeHost::SystemMetric(int32_t index) { return DefaultSystemMetric(index); }

int32_t TFakeHost::MessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
    messageBoxes_.push_back(TMessageBoxCall{text, caption, flags});
    // Queued answers are used in order, one per call, whatever the box's flags ask for.
    if (!answers_.empty()) {
        int32_t a = answers_.front();
        answers_.pop_front();
        return a;
    }
    // Only the low four bits choose the button set; higher flag bits do not change the default
    // answer.
    switch (flags & 0x0F) {
        case MB_OK:
        case MB_OKCANCEL:
            return IDOK;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return IDYES;
        case MB_RETRYCANCEL:
            return IDRETRY;
        default:
            return IDABORT;
    }
}

TDropEffect TFakeHost::DoDragDrop(const std::string& text, bool allowMove, bool /*utf8*/) {
    // The text is recorded for every drag, whatever its result.
    dragged_.push_back(text);
    TDropEffect result = dragResult_;
    // A script, when set, replaces the fixed result for this drag.
    if (dragScript_) result = dragScript_(text, allowMove);
    // A copy-only drag never reports Move to the control: Move is turned into Copy.
    if (result == TDropEffect::Move && !allowMove) return TDropEffect::Copy;
    return result;
}

}  // namespace tintora
