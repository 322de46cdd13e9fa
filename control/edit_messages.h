// Message numbers answered by the editor control's dispatcher: the standard edit-control set
// with its window-system values, and the control's own SMM_ messages.
#pragma once

#include <cstdint>

namespace tintora {

using TWParam = uintptr_t;
using TLParam = intptr_t;
using TLResult = intptr_t;

// Standard window messages.
constexpr uint32_t WM_SETREDRAW = 0x000B;
constexpr uint32_t WM_SETTEXT = 0x000C;
constexpr uint32_t WM_GETTEXT = 0x000D;
constexpr uint32_t WM_GETTEXTLENGTH = 0x000E;
constexpr uint32_t WM_GETDLGCODE = 0x0087;
constexpr uint32_t WM_HSCROLL = 0x0114;
constexpr uint32_t WM_VSCROLL = 0x0115;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_CUT = 0x0300;
constexpr uint32_t WM_COPY = 0x0301;
constexpr uint32_t WM_PASTE = 0x0302;
constexpr uint32_t WM_CLEAR = 0x0303;
constexpr uint32_t WM_UNDO = 0x0304;

// Standard edit-control messages.
constexpr uint32_t EM_GETSEL = 0x00B0;
constexpr uint32_t EM_SETSEL = 0x00B1;
constexpr uint32_t EM_LINESCROLL = 0x00B6;
constexpr uint32_t EM_SCROLLCARET = 0x00B7;
constexpr uint32_t EM_GETMODIFY = 0x00B8;
constexpr uint32_t EM_SETMODIFY = 0x00B9;
constexpr uint32_t EM_GETLINECOUNT = 0x00BA;
constexpr uint32_t EM_LINEINDEX = 0x00BB;
constexpr uint32_t EM_LINELENGTH = 0x00C1;
constexpr uint32_t EM_REPLACESEL = 0x00C2;
constexpr uint32_t EM_GETLINE = 0x00C4;
constexpr uint32_t EM_CANUNDO = 0x00C6;
constexpr uint32_t EM_UNDO = 0x00C7;
constexpr uint32_t EM_LINEFROMCHAR = 0x00C9;
constexpr uint32_t EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr uint32_t EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr uint32_t EM_POSFROMCHAR = 0x00D6;
constexpr uint32_t EM_CHARFROMPOS = 0x00D7;

// The dialog codes of WM_GETDLGCODE (DLGC_...) are in platform/control_events.h and the
// scroll request codes (SB_...) in platform/host_window.h.

// The control's own messages. For those that set or get, wParam bit SMP_SET selects setting
// (else getting) and SMP_NOREPAINT suppresses the repaint (a selection or option change then
// also goes unreported until the next operation).
//   SMM_SELECTION     lParam: TSelectionPair*; set clamps both to the text, anchor -1 selects all
//   SMM_OPTIONS       set: lParam is the new option word; get: returns the word
//   SMM_REPLACESEL    lParam: NUL-terminated text replacing the selection (0 deletes it)
//   SMM_UPDATELOCK    set: lParam non-zero holds the lock, 0 releases it and repaints
//   SMM_LOADSTREAM    lParam: TStream*, its rest streamed in over the selection (one undo step)
//   SMM_SAVESTREAM    lParam: TStream*, the whole text written; wParam: SMS_ bits below
//   SMM_MODIFIED      get: the Modified flag; set with lParam 0 records a save point
//   SMM_TOPROW        set: lParam is the row to show on top (clamped); returns the top row
//   SMM_LEFTCOLUMN    set: lParam is the first visible column (clamped); returns it
//   SMM_GETTEXTBUF    lParam: char buffer for the selection (stored form, NUL-terminated);
//                     wParam: the buffer's size; with wParam 0 only the length is returned
//   SMM_CANREDO       returns 1 when the undo log can redo
//   SMM_REDO          redoes one step
//   SMM_APPLYSETTINGS re-applies the current settings block
//   SMM_UNDOSTACK     get: returns the store's TUndoStack*; set: detaches the log and returns
//                     it (the caller then owns it), and attaches lParam's log when not 0 (the
//                     store then owns it)
//   SMM_TEXTSTORE     wParam 0: writes the TTextStore* to the TTextStore** at lParam (and
//                     returns it); 1: shows the store at lParam, which its owner keeps
//   SMM_VERSION       returns a const char* to the version text
//   SMM_FIND          wParam: search flags, lParam: the text (null: the current one); returns the
//                     match offset or -1
//   SMM_REPLACEDIALOG wParam: search flags; opens the replace dialog through its hook
// SMM_BLOCKINDENT, SMM_BLOCKUNINDENT and the style-byte messages belong to editing commands and
// highlighting; until those are in, they answer 0.
constexpr uint32_t SMM_SELECTION = 0x0C00;
constexpr uint32_t SMM_OPTIONS = 0x0C01;
constexpr uint32_t SMM_REPLACESEL = 0x0C02;
constexpr uint32_t SMM_UPDATELOCK = 0x0C05;
constexpr uint32_t SMM_LOADSTREAM = 0x0C06;
constexpr uint32_t SMM_SAVESTREAM = 0x0C07;
constexpr uint32_t SMM_MODIFIED = 0x0C08;
constexpr uint32_t SMM_TOPROW = 0x0C09;
constexpr uint32_t SMM_LEFTCOLUMN = 0x0C0A;
constexpr uint32_t SMM_FIND = 0x0C0B;
constexpr uint32_t SMM_REPLACEDIALOG = 0x0C0C;
constexpr uint32_t SMM_GETTEXTBUF = 0x0C0D;
constexpr uint32_t SMM_CANREDO = 0x0C0E;
constexpr uint32_t SMM_REDO = 0x0C0F;
constexpr uint32_t SMM_BLOCKINDENT = 0x0C10;
constexpr uint32_t SMM_BLOCKUNINDENT = 0x0C11;
constexpr uint32_t SMM_APPLYSETTINGS = 0x0C12;
constexpr uint32_t SMM_SETSTYLEBYTES = 0x0C13;
constexpr uint32_t SMM_GETSTYLEBYTES = 0x0C14;
constexpr uint32_t SMM_UNDOSTACK = 0x0C15;
constexpr uint32_t SMM_TEXTSTORE = 0x0C18;
constexpr uint32_t SMM_VERSION = 0x0C40;

// wParam bits of the SMM_ messages that set or get.
constexpr TWParam SMP_SET = 1;        // set (else get)
constexpr TWParam SMP_NOREPAINT = 2;  // do not repaint after the change

// wParam bits of SMM_SAVESTREAM: the line-end form of the written text.
constexpr TWParam SMS_CRLF = 1;  // a CR LF for each stored CR (0: the store as it is)
constexpr TWParam SMS_RTF = 2;
constexpr TWParam SMS_HTML = 4;
constexpr TWParam SMS_LF = 8;  // a LF for each stored CR

// The pair of offsets SMM_SELECTION reads and writes through lParam.
struct TSelectionPair {
    int32_t anchor;
    int32_t caret;
};

// Packs two 16-bit halves the way the window system does for wParam and results.
constexpr uint32_t MakeLong(uint32_t low, uint32_t high) { return (low & 0xFFFF) | ((high & 0xFFFF) << 16); }
constexpr uint32_t LowWord(uint64_t v) { return static_cast<uint32_t>(v & 0xFFFF); }
constexpr uint32_t HighWord(uint64_t v) { return static_cast<uint32_t>((v >> 16) & 0xFFFF); }

}  // namespace tintora
