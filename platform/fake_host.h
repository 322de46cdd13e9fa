// A host window without a window: records what the control asks for, for tests.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/fake_list_popup.h"
#include "platform/fake_printer.h"
#include "platform/host_window.h"
#include "platform/memory_clipboard.h"
#include "platform/recording_surface.h"

namespace tintora {

// The caret as the control last left it. CreateCaret and DestroyCaret both reset it to these
// defaults.
struct TCaretState {
    bool Exists = false;
    bool Visible = false;  // shown at least as often as hidden since it was made
    int32_t Width = 0, Height = 0, X = 0, Y = 0;
    int32_t ShowCount = 0;  // ShowCaret calls minus HideCaret calls
};

// One MessageBox call, kept in call order in MessageBoxes.
struct TMessageBoxCall {
    std::string Text;
    std::string Caption;
    uint32_t Flags = 0;
};

// The control's calls set fields or bump counters here, and the test reads them back through the
// accessors under Results. The test controls preset what the getters return.
class TFakeHost final : public THostWindow {
public:
    // The default 640 x 480 also sizes the measuring surface.
    explicit TFakeHost(TSize clientSize = {640, 480});

    TSize ClientSize() override { return clientSize_; }
    void Invalidate(const TRect* rect) override;
    // Update only counts calls; it leaves the invalidated list and flag as they are.
    void Update() override { ++updates_; }
    TSurface& MeasureSurface() override { return measure_; }

    // Both bars share two-slot arrays chosen by Index: Horizontal uses slot 0, and every other
    // kind uses slot 1.
    void SetScrollInfo(TScrollBarKind bar, const TScrollInfo& info) override { scroll_[Index(bar)] = info; }
    TScrollInfo GetScrollInfo(TScrollBarKind bar) override { return scroll_[Index(bar)]; }
    void ShowScrollBar(TScrollBarKind bar, bool show) override { scrollVisible_[Index(bar)] = show; }

    void SetCursor(TCursorShape shape) override { cursor_ = shape; }
    TCursorShape Cursor() override { return cursor_; }

    // SetFocus can only set the flag; SetFocused lets a test also take the focus away.
    void SetFocus() override { focused_ = true; }
    bool Focused() override { return focused_; }
    bool Enabled() override { return enabled_; }
    bool Visible() override { return visible_; }

    void CreateCaret(int32_t width, int32_t height) override;
    // The position is stored even with no caret; the next CreateCaret resets it to 0,0.
    void SetCaretPos(int32_t x, int32_t y) override {
        caret_.X = x;
        caret_.Y = y;
    }
    void ShowCaret() override;
    void HideCaret() override;
    // After this, ShowCaret and HideCaret are ignored until CreateCaret runs again.
    void DestroyCaret() override { caret_ = TCaretState{}; }

    void SetCapture(bool capture) override { captured_ = capture; }

    // Time stays fixed until the test calls SetTickCount or AdvanceTicks, so timing in tests is
    // repeatable.
    uint32_t TickCount() override { return tick_; }
    uint32_t DoubleClickTime() override { return doubleClickTime_; }
    TColor SysColor(int32_t index) override;
    int32_t SystemMetric(int32_t index) override;

    void Beep() override { ++beeps_; }
    // Answers from the queue of SetMessageBoxAnswers, then IDOK for MB_OK and MB_OKCANCEL boxes,
    // IDYES for Yes/No boxes, IDRETRY or IDABORT for the others.
    int32_t MessageBox(const std::string& text, const std::string& caption, uint32_t flags) override;
    void ProcessMessages() override { ++processMessages_; }

    // Setting an id again replaces its interval. Killing an unknown id does nothing, and no timer
    // ever fires by itself.
    void SetTimer(int32_t id, uint32_t milliseconds) override { timers_[id] = milliseconds; }
    void KillTimer(int32_t id) override { timers_.erase(id); }

    TDropEffect DoDragDrop(const std::string& text, bool allowMove, bool utf8) override;
    void AcceptFiles(bool accept) override { acceptFiles_ = accept; }

    // Clipboard, printer and list popup are members, so the returned pointers live as long as the
    // host and their state carries over between calls.
    TClipboard* Clipboard() override { return &clipboard_; }
    TPrinter* Printer() override { return &printer_; }
    // This returns whatever SetSearchDialogs last stored.
    TSearchDialogs* SearchDialogs() override { return searchDialogs_; }
    // Not owned; nullptr (the default) leaves the control without dialogs.
    void SetSearchDialogs(TSearchDialogs* dialogs) { searchDialogs_ = dialogs; }
    TListPopup* ListPopup() override { return &popup_; }

    // Test controls.
    void SetClientSize(TSize size) { clientSize_ = size; }
    void SetFocused(bool focused) { focused_ = focused; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    void SetVisible(bool visible) { visible_ = visible; }
    void SetTickCount(uint32_t tick) { tick_ = tick; }
    // The unsigned addition wraps modulo 2^32.
    void AdvanceTicks(uint32_t ms) { tick_ += ms; }
    void SetDoubleClickTime(uint32_t ms) { doubleClickTime_ = ms; }
    void SetSysColor(int32_t index, TColor color) { sysColors_[index] = color; }
    // This replaces the whole queue, so answers left over from earlier are dropped.
    void SetMessageBoxAnswers(std::deque<int32_t> answers) { answers_ = std::move(answers); }
    // This result is used only while no drag script is set.
    void SetDragResult(TDropEffect effect) { dragResult_ = effect; }
    // What happens during a drag the control starts, as the user would move and drop it (for
    // example onto the same control); its answer is the drag's result instead of SetDragResult.
    using TDragScript = std::function<TDropEffect(const std::string& text, bool allowMove)>;
    void SetDragScript(TDragScript script) { dragScript_ = std::move(script); }

    // Results.
    TRecordingSurface& Measure() { return measure_; }
    TMemoryClipboard& MemoryClipboard() { return clipboard_; }
    TFakePrinter& FakePrinter() { return printer_; }
    TFakeListPopup& FakePopup() { return popup_; }
    const std::vector<TRect>& Invalidated() const { return invalidated_; }
    bool WholeInvalidated() const { return wholeInvalidated_; }
    // Clearing both the list and the flag lets a test check only what a later step invalidates.
    void ClearInvalidated() {
        invalidated_.clear();
        wholeInvalidated_ = false;
    }
    int Updates() const { return updates_; }
    // The result is the last ShowScrollBar value, or true before any call.
    bool ScrollBarVisible(TScrollBarKind bar) const { return scrollVisible_[Index(bar)]; }
    const TCaretState& Caret() const { return caret_; }
    bool Captured() const { return captured_; }
    int Beeps() const { return beeps_; }
    const std::vector<TMessageBoxCall>& MessageBoxes() const { return messageBoxes_; }
    int ProcessMessagesCalls() const { return processMessages_; }
    const std::map<int32_t, uint32_t>& Timers() const { return timers_; }
    bool AcceptsFiles() const { return acceptFiles_; }
    const std::vector<std::string>& Dragged() const { return dragged_; }

private:
    TSearchDialogs* searchDialogs_ = nullptr;
    // Any kind other than Horizontal maps to slot 1.
    static int Index(TScrollBarKind bar) { return bar == TScrollBarKind::Horizontal ? 0 : 1; }

    TSize clientSize_;
    TRecordingSurface measure_;
    TMemoryClipboard clipboard_;
    TFakePrinter printer_;
    TFakeListPopup popup_;
    std::vector<TRect> invalidated_;
    bool wholeInvalidated_ = false;
    int updates_ = 0;
    TScrollInfo scroll_[2];
    // Both bars count as shown until the control hides them.
    bool scrollVisible_[2] = {true, true};
    TCursorShape cursor_ = TCursorShape::Default;
    bool focused_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    TCaretState caret_;
    bool captured_ = false;
    // Ticks start at 100000 ms and the double-click time at 500 ms.
    uint32_t tick_ = 100000;
    uint32_t doubleClickTime_ = 500;
    std::map<int32_t, TColor> sysColors_;
    int beeps_ = 0;
    std::deque<int32_t> answers_;
    std::vector<TMessageBoxCall> messageBoxes_;
    int processMessages_ = 0;
    std::map<int32_t, uint32_t> timers_;
    // With no script and no SetDragResult, a drag reports None.
    TDropEffect dragResult_ = TDropEffect::None;
    TDragScript dragScript_;
    std::vector<std::string> dragged_;
    bool acceptFiles_ = false;
};

}  // namespace tintora
