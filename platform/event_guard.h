// TEventGuard: the one door through which the toolkit's events enter the core. An exception
// from inside an event -- the core's own errors, out-of-memory, anything a handler throws --
// must never unwind into the toolkit's event loop, where it would end the process. The guard
// catches it, lets the control put itself back into a state that paints and edits
// (TControlEvents::Recover), and shows the error through the host's message box.
#pragma once

#include <exception>
#include <string>
#include <type_traits>

#include "platform/control_events.h"
#include "platform/host_window.h"

namespace tintora {

class TEventGuard {
public:
    // The caption of the error box.
    static constexpr const char* kErrorCaption = "Error";

    TEventGuard(THostWindow& host, TControlEvents& control) : host_(host), control_(control) {}

    // Runs one event; returns what it returns, or `failed` when it raised.
    template <class F, class R = std::invoke_result_t<F>>
    R Run(F&& event, R failed) noexcept {
        try {
            return event();
        } catch (...) {
            Fail(std::current_exception());
            return failed;
        }
    }
    // The same for an event without a result; false when it raised.
    template <class F>
    bool Run(F&& event) noexcept {
        try {
            event();
            return true;
        } catch (...) {
            Fail(std::current_exception());
            return false;
        }
    }

    // The text shown for a failure: the error's own message; out-of-memory and foreign
    // exceptions get fixed texts.
    static std::string MessageOf(std::exception_ptr error);

    int Failures() const { return failures_; }

private:
    void Fail(std::exception_ptr error) noexcept;

    THostWindow& host_;
    TControlEvents& control_;
    int failures_ = 0;
    // A message box runs the toolkit's event loop: an event failing again while the box is up
    // recovers but shows no second box, so that a failing paint cannot stack boxes endlessly.
    bool reporting_ = false;
};

}  // namespace tintora

namespace tintora {

// A control as the toolkit sees it: every event passes through one TEventGuard on its way to
// the real control. A failed event answers as an event that did nothing would.
class TGuardedEvents final : public TControlEvents {
public:
    TGuardedEvents(THostWindow& host, TControlEvents& control) : guard_(host, control), control_(control) {}

    TEventGuard& Guard() { return guard_; }
    TControlEvents& Control() { return control_; }

    void AttachHost(THostWindow* host) override;
    void Paint(TSurface& surface, const TRect& rect) override;
    void Resize(int32_t width, int32_t height) override;
    bool KeyDown(uint16_t key, keys::TShiftState shift) override;
    void KeyPress(uint8_t ch) override;
    void CharInput(char32_t ch, uint8_t ansi) override;
    void KeyUp(uint16_t key, keys::TShiftState shift) override;
    uint32_t DlgCode() override;
    void MouseDown(keys::TMouseButton button, keys::TShiftState shift, int32_t x, int32_t y) override;
    void MouseMove(keys::TShiftState shift, int32_t x, int32_t y) override;
    void MouseUp(keys::TMouseButton button, keys::TShiftState shift, int32_t x, int32_t y) override;
    void DoubleClick(keys::TMouseButton button, keys::TShiftState shift, int32_t x, int32_t y) override;
    // A wheel turn that failed counts as taken, so the host does not scroll on its own after it.
    bool MouseWheel(int32_t delta, keys::TShiftState shift, int32_t x, int32_t y) override;
    void MouseLeave() override;
    void FocusIn() override;
    void FocusOut() override;
    void Scroll(TScrollBarKind bar, TScrollCode code, int32_t pos) override;
    void Timer(int32_t id) override;
    TDropEffect DragEnter(const TDropData& data, keys::TShiftState shift, int32_t x, int32_t y) override;
    TDropEffect DragOver(const TDropData& data, keys::TShiftState shift, int32_t x, int32_t y) override;
    void DragLeave() override;
    TDropEffect Drop(const TDropData& data, keys::TShiftState shift, int32_t x, int32_t y) override;
    void Recover() noexcept override { control_.Recover(); }

private:
    TEventGuard guard_;
    TControlEvents& control_;
};

}  // namespace tintora
