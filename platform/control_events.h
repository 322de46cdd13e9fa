// What the host window forwards to the control it hosts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/drag_drop.h"
#include "platform/graphics_types.h"
#include "platform/host_window.h"
#include "platform/keys.h"
#include "platform/surface.h"

namespace tintora {

// Dialog codes: which keys the control wants for itself instead of leaving them to the window
// (focus moves, default buttons).
enum TDlgCode : uint32_t {
    DLGC_WANTARROWS = 0x01,
    DLGC_WANTTAB = 0x02,
    DLGC_WANTALLKEYS = 0x04,
    DLGC_WANTCHARS = 0x80,
};

// Coordinates are client pixels; `shift` carries the modifier bits and held buttons
// (keys::TShiftState). Key codes are virtual-key codes (keys::VK_...).
class TControlEvents {
public:
    virtual ~TControlEvents() = default;

    // The host gives its window to the control before any other call, and nullptr when it goes.
    virtual void AttachHost(THostWindow* host) = 0;

    // Paints `rect` (the part that needs it) on the surface; the surface keeps what is not
    // painted again from the last time.
    virtual void Paint(TSurface& surface, const TRect& rect) = 0;
    virtual void Resize(int32_t width, int32_t height) = 0;

    // KeyDown returns true when the key ran a command; the character it would make is then not
    // sent to KeyPress.
    virtual bool KeyDown(uint16_t key, keys::TShiftState shift) = 0;
    // A typed character in Windows-1252 (Enter is 13, Tab 9, Escape 27, Backspace 8).
    virtual void KeyPress(uint8_t ch) = 0;
    // A typed character as Unicode, with its Windows-1252 byte (0 when it has none); the host
    // sends typed text this way. A control that reads its text as Windows-1252 takes the byte.
    virtual void CharInput(char32_t ch, uint8_t ansi) {
        (void)ch;
        if (ansi != 0 && ansi != 127) KeyPress(ansi);
    }
    virtual void KeyUp(uint16_t key, keys::TShiftState shift) = 0;
    virtual uint32_t DlgCode() = 0;

    virtual void MouseDown(keys::TMouseButton button, keys::TShiftState shift, int32_t x, int32_t y) = 0;
    virtual void MouseMove(keys::TShiftState shift, int32_t x, int32_t y) = 0;
    virtual void MouseUp(keys::TMouseButton button, keys::TShiftState shift, int32_t x, int32_t y) = 0;
    // Sent instead of the second MouseDown of a double click.
    virtual void DoubleClick(keys::TMouseButton button, keys::TShiftState shift, int32_t x, int32_t y) = 0;
    // delta in 120ths of a notch, positive away from the user; returns true when taken.
    virtual bool MouseWheel(int32_t delta, keys::TShiftState shift, int32_t x, int32_t y) = 0;
    virtual void MouseLeave() = 0;

    virtual void FocusIn() = 0;
    virtual void FocusOut() = 0;

    // A scroll-bar request; pos is the thumb position for SB_THUMBTRACK and SB_THUMBPOSITION.
    virtual void Scroll(TScrollBarKind bar, TScrollCode code, int32_t pos) = 0;
    virtual void Timer(int32_t id) = 0;

    // A drag over the control: it enters, moves, leaves, or is dropped. Each answers the effect
    // the drop has (or would have); None refuses it. Files from a file manager come this way too.
    virtual TDropEffect DragEnter(const TDropData& data, keys::TShiftState shift, int32_t x, int32_t y) = 0;
    virtual TDropEffect DragOver(const TDropData& data, keys::TShiftState shift, int32_t x, int32_t y) = 0;
    virtual void DragLeave() = 0;
    virtual TDropEffect Drop(const TDropData& data, keys::TShiftState shift, int32_t x, int32_t y) = 0;

    // An event failed half way (see TEventGuard): put the control back into a state that
    // paints and edits -- no press or drag in progress, no flag left holding painting back,
    // no undo group left open -- and ask for a full repaint.
    virtual void Recover() noexcept {}
};

}  // namespace tintora
