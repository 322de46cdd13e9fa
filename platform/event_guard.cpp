// TEventGuard: catching, recovering and reporting failures of the toolkit's events.
#include "platform/event_guard.h"

#include <new>
#include <stdexcept>

namespace tintora {

// Rethrowing is how the stored exception's type is found; bad_alloc is caught before
// std::exception, which it derives from, so out of memory gets the fixed text rather than what().
std::string TEventGuard::MessageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "Out of memory";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        // Exceptions not derived from std::exception have no message to show, so they get this
        // fixed text.
        return "Internal error";
    }
}

void TEventGuard::Fail(std::exception_ptr error) noexcept {
    // Every failure is counted, including those that only beep.
    ++failures_;
    // Recovery runs first, before any message, so the control is usable again even if reporting
    // fails.
    control_.Recover();
    // A failure while a box is already up only beeps; the beep's own errors are swallowed because
    // Fail is noexcept.
    if (reporting_) {
        try {
            host_.Beep();
        } catch (...) {
        }
        return;
    }
    // Set before the box because the box runs the event loop, where another event can fail and
    // re-enter Fail.
    reporting_ = true;
    try {
        host_.MessageBox(MessageOf(error), kErrorCaption, MB_OK | MB_ICONERROR);
    } catch (...) {
        // Not even the box could be shown (no memory left for it): the control has recovered,
        // which is what matters; the next event tries again.
    }
    // Reached even when the box raised, since the catch above swallows it, so later failures can
    // show a box again.
    reporting_ = false;
}

// ---------------------------------------------------------------- TGuardedEvents

void TGuardedEvents::AttachHost(THostWindow* host) {
    // For events without a result, Run's bool is dropped; a failure has already been recovered and
    // reported.
    guard_.Run([&] { control_.AttachHost(host); });
}
void TGuardedEvents::Paint(TSurface& surface, const TRect& rect) {
    guard_.Run([&] { control_.Paint(surface, rect); });
}
void TGuardedEvents::Resize(int32_t width, int32_t height) {
    guard_.Run([&] { control_.Resize(width, height); });
}
bool TGuardedEvents::KeyDown(uint16_t key, keys::TShiftState shift) {
    // A key whose command failed counts as handled: it must not type a character as well.
    return guard_.Run([&] { return control_.KeyDown(key, shift); }, true);
}
void TGuardedEvents::KeyPress(uint8_t ch) {
    guard_.Run([&] { control_.KeyPress(ch); });
}
void TGuardedEvents::CharInput(char32_t ch, uint8_t ansi) {
    // The control's own CharInput runs inside this one guard; the default version calls the
    // control's KeyPress directly, not this wrapper, so the character is not guarded twice.
    guard_.Run([&] { control_.CharInput(ch, ansi); });
}
void TGuardedEvents::KeyUp(uint16_t key, keys::TShiftState shift) {
    guard_.Run([&] { control_.KeyUp(key, shift); });
}
uint32_t TGuardedEvents::DlgCode() {
    // A failed DlgCode still claims arrows and characters but not Tab or all keys, so the window
    // keeps its focus moves.
    return guard_.Run([&] { return control_.DlgCode(); }, uint32_t{DLGC_WANTARROWS | DLGC_WANTCHARS});
}
void TGuardedEvents::MouseDown(keys::TMouseButton button, keys::TShiftState shift, int32_t x, int32_t y) {
    guard_.Run([&] { control_.MouseDown(button, shift, x, y); });
}
void TGuardedEvents::MouseMove(keys::TShiftState shift, int32_t x, int32_t y) {
    guard_.Run([&] { control_.MouseMove(shift, x, y); });
}
void TGuardedEvents::MouseUp(keys::TMouseButton button, keys::TShiftState shift, int32_t x, int32_t y) {
    guard_.Run([&] { control_.MouseUp(button, shift, x, y); });
}
void TGuardedEvents::DoubleClick(keys::TMouseButton button, keys::TShiftState shift, int32_t x, int32_t y) {
    guard_.Run([&] { control_.DoubleClick(button, shift, x, y); });
}
bool TGuardedEvents::MouseWheel(int32_t delta, keys::TShiftState shift, int32_t x, int32_t y) {
    return guard_.Run([&] { return control_.MouseWheel(delta, shift, x, y); }, true);
}
void TGuardedEvents::MouseLeave() {
    guard_.Run([&] { control_.MouseLeave(); });
}
void TGuardedEvents::FocusIn() {
    guard_.Run([&] { control_.FocusIn(); });
}
void TGuardedEvents::FocusOut() {
    guard_.Run([&] { control_.FocusOut(); });
}
void TGuardedEvents::Scroll(TScrollBarKind bar, TScrollCode code, int32_t pos) {
    guard_.Run([&] { control_.Scroll(bar, code, pos); });
}
void TGuardedEvents::Timer(int32_t id) {
    guard_.Run([&] { control_.Timer(id); });
}
TDropEffect TGuardedEvents::DragEnter(const TDropData& data, keys::TShiftState shift, int32_t x, int32_t y) {
    // A failed drag event answers None, which refuses the drop.
    return guard_.Run([&] { return control_.DragEnter(data, shift, x, y); }, TDropEffect::None);
}
TDropEffect TGuardedEvents::DragOver(const TDropData& data, keys::TShiftState shift, int32_t x, int32_t y) {
    return guard_.Run([&] { return control_.DragOver(data, shift, x, y); }, TDropEffect::None);
}
void TGuardedEvents::DragLeave() {
    guard_.Run([&] { control_.DragLeave(); });
}
TDropEffect TGuardedEvents::Drop(const TDropData& data, keys::TShiftState shift, int32_t x, int32_t y) {
    return guard_.Run([&] { return control_.Drop(data, shift, x, y); }, TDropEffect::None);
}

}  // namespace tintora
