// The window that hosts a control: everything the control asks of the windowing system.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics_types.h"
#include "platform/surface.h"

namespace tintora {

class TClipboard;
class TListPopup;
class TPrinter;
class TSearchDialogs;

enum class TScrollBarKind : uint8_t { Horizontal = 0, Vertical = 1 };

// Scroll-bar request codes, numbered as the scroll messages number them.
enum TScrollCode : int32_t {
    SB_LINEUP = 0,  // also line left
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};

// Scroll-bar state. The bar shows positions Min .. Max - Page + 1; Page 0 means "no page".
struct TScrollInfo {
    int32_t Min = 0;
    int32_t Max = 0;
    int32_t Page = 0;
    int32_t Pos = 0;
    friend bool operator==(const TScrollInfo&, const TScrollInfo&) = default;
};

// Cursor shapes the control sets. Custom numbers (22 .. 30 in the control's own range) are
// passed through as TCursorShape values of their own; a host shows the arrow for unknown ones.
enum class TCursorShape : int32_t {
    Default = 0,
    Arrow = 1,
    IBeam = 2,
    HSplit = 3,  // the two-headed horizontal split cursor over a margin line
    VSplit = 4,
    Hand = 5,
    Wait = 6,
    Drag = 7,
    NoDrop = 8,
};

// System metrics indexes, as the platform numbers them.
enum TSystemMetric : int32_t {
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CXVSCROLL = 2,
    SM_CYHSCROLL = 3,
    SM_CXBORDER = 5,
    SM_CYBORDER = 6,
    SM_CXEDGE = 45,
    SM_CYEDGE = 46,
    SM_CXDOUBLECLK = 36,
    SM_CYDOUBLECLK = 37,
    SM_CXDRAG = 68,
    SM_CYDRAG = 69,
};

// The metric of a plain 1024 x 768 desktop; hosts answer from it where they know no better.
int32_t DefaultSystemMetric(int32_t index);

// Message box buttons and icons, and the codes it returns, numbered as the platform does.
enum TMessageBoxFlags : uint32_t {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_ABORTRETRYIGNORE = 0x02,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_RETRYCANCEL = 0x05,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};
enum TMessageBoxResult : int32_t {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

enum class TDropEffect : uint8_t { None, Copy, Move };

class THostWindow {
public:
    virtual ~THostWindow() = default;

    // Client area in pixels; 0 x 0 while the window has no size yet.
    virtual TSize ClientSize() = 0;
    // Marks a part of the client area (nullptr: all of it) for painting; the host calls the
    // control's Paint later with a surface for it.
    virtual void Invalidate(const TRect* rect) = 0;
    // Paints the invalidated parts now.
    virtual void Update() = 0;
    // A surface for measuring text outside of painting (same resolution as the screen).
    virtual TSurface& MeasureSurface() = 0;

    virtual void SetScrollInfo(TScrollBarKind bar, const TScrollInfo& info) = 0;
    virtual TScrollInfo GetScrollInfo(TScrollBarKind bar) = 0;
    virtual void ShowScrollBar(TScrollBarKind bar, bool show) = 0;

    virtual void SetCursor(TCursorShape shape) = 0;
    virtual TCursorShape Cursor() = 0;

    virtual void SetFocus() = 0;
    virtual bool Focused() = 0;
    virtual bool Enabled() = 0;
    virtual bool Visible() = 0;

    // The caret, drawn by the host over the painted content (inverting) and blinking while shown.
    virtual void CreateCaret(int32_t width, int32_t height) = 0;
    virtual void SetCaretPos(int32_t x, int32_t y) = 0;
    virtual void ShowCaret() = 0;
    virtual void HideCaret() = 0;
    virtual void DestroyCaret() = 0;

    // Mouse capture keeps mouse moves coming while a button is held outside the window.
    virtual void SetCapture(bool capture) = 0;

    // Milliseconds since some fixed start; wraps around like a 32-bit counter.
    virtual uint32_t TickCount() = 0;
    virtual uint32_t DoubleClickTime() = 0;
    // A system colour index (TSysColorIndex) as an RGB colour.
    virtual TColor SysColor(int32_t index) = 0;
    virtual int32_t SystemMetric(int32_t index) = 0;
    // Resolves a system colour to RGB; RGB colours pass unchanged.
    TColor ResolveColor(TColor color) {
        return IsSystemColor(color) ? SysColor(SystemColorIndex(color)) : color;
    }

    virtual void Beep() = 0;
    // A modal message box; returns one of TMessageBoxResult.
    virtual int32_t MessageBox(const std::string& text, const std::string& caption, uint32_t flags) = 0;
    // Runs pending events (painting, input) once and returns.
    virtual void ProcessMessages() = 0;

    // Timers fire TControlEvents::Timer(id) until killed; setting an id again restarts it.
    virtual void SetTimer(int32_t id, uint32_t milliseconds) = 0;
    virtual void KillTimer(int32_t id) = 0;

    // Drag and drop: starts a drag of text (modal until the drop), returns what the drop did.
    // The text is Windows-1252, or UTF-8 when utf8 is set.
    virtual TDropEffect DoDragDrop(const std::string& text, bool allowMove, bool utf8) = 0;
    // Whether the control takes files dropped from a file manager (it also sees them in its drops).
    virtual void AcceptFiles(bool accept) = 0;

    // Services of the system; nullptr when the host has none.
    virtual TClipboard* Clipboard() = 0;
    virtual TPrinter* Printer() = 0;
    // The find and replace dialogs the control opens itself; nullptr when the host has none.
    virtual TSearchDialogs* SearchDialogs() { return nullptr; }
    // The pop-up list beside the caret (code templates); nullptr when the host has none.
    virtual TListPopup* ListPopup() { return nullptr; }
};

}  // namespace tintora
