// Qt keys as virtual-key codes. Punctuation keys take the code of their place on a US keyboard,
// which is what stored key maps expect.
#include "platform/qt/key_translation.h"

namespace tintora::qt {

using namespace tintora::keys;

// Converts Qt key codes and modifier and button flags into the virtual-key codes and shift-state
// bits that key chords use. VirtualKeyFromQt first maps letters, digits and function keys by their
// offset in Qt's ranges, then maps named keys through a switch; the keypad modifier picks numpad
// codes for digits and arithmetic keys. Keys it does not know give 0. ShiftFromQt works on its own
// and sets one bit for each modifier or mouse button held.
uint16_t VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Letters map by offset from Key_A: Qt::Key_C, two past Key_A, gives 'C'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint16_t>('A' + (key - Qt::Key_A));
    // Digits map by offset too; keypad 5 gives VK_NUMPAD0 + 5, the top-row 5 gives '5'.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<uint16_t>((keypad ? VK_NUMPAD0 : '0') + (key - Qt::Key_0));
    // Key_F3 gives VK_F1 + 2; the range ends at F24.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<uint16_t>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Tab:
        // Shift+Tab arrives as Backtab and still becomes VK_TAB; the shift itself reaches the
        // chord through ShiftFromQt.
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Clear:
            return VK_CLEAR;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_Alt:
        // AltGr is not told apart from Alt.
        case Qt::Key_AltGr:
            return VK_MENU;
        case Qt::Key_Pause:
            return VK_PAUSE;
        case Qt::Key_CapsLock:
            return VK_CAPITAL;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Select:
            return VK_SELECT;
        case Qt::Key_Printer:
            return VK_PRINT;
        case Qt::Key_Execute:
            return VK_EXECUTE;
        case Qt::Key_Print:
            return VK_SNAPSHOT;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Help:
            return VK_HELP;
        case Qt::Key_Meta:
        // Meta and left Super share VK_LWIN; only right Super gives VK_RWIN.
        case Qt::Key_Super_L:
            return VK_LWIN;
        case Qt::Key_Super_R:
            return VK_RWIN;
        case Qt::Key_Menu:
            return VK_APPS;
        case Qt::Key_NumLock:
            return VK_NUMLOCK;
        case Qt::Key_ScrollLock:
            return VK_SCROLL;
        // Off the keypad a shifted character takes the code of its US key, so '*' gives '8', the
        // key it shares on a US keyboard.
        case Qt::Key_Asterisk:
            return keypad ? VK_MULTIPLY : '8';
        case Qt::Key_Plus:
            return keypad ? VK_ADD : VK_OEM_PLUS;
        case Qt::Key_Minus:
            return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
        case Qt::Key_Period:
            return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
        case Qt::Key_Slash:
            return keypad ? VK_DIVIDE : VK_OEM_2;
        case Qt::Key_Comma:
            return keypad ? VK_SEPARATOR : VK_OEM_COMMA;
        case Qt::Key_Semicolon:
        // Characters that share a US key share its code: ';' and ':' both give VK_OEM_1.
        case Qt::Key_Colon:
            return VK_OEM_1;
        case Qt::Key_Equal:
            return VK_OEM_PLUS;
        case Qt::Key_Less:
        case Qt::Key_Greater:
            return VK_OEM_102;
        case Qt::Key_Underscore:
            return VK_OEM_MINUS;
        case Qt::Key_Question:
            return VK_OEM_2;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde:
            return VK_OEM_3;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft:
            return VK_OEM_4;
        case Qt::Key_Backslash:
        case Qt::Key_Bar:
            return VK_OEM_5;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight:
            return VK_OEM_6;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl:
            return VK_OEM_7;
        // The shifted symbols of the digit row give their digit: '!' gives '1', '(' gives '9'.
        case Qt::Key_Exclam:
            return '1';
        case Qt::Key_At:
            return '2';
        case Qt::Key_NumberSign:
            return '3';
        case Qt::Key_Dollar:
            return '4';
        case Qt::Key_Percent:
            return '5';
        case Qt::Key_AsciiCircum:
            return '6';
        case Qt::Key_Ampersand:
            return '7';
        case Qt::Key_ParenLeft:
            return '9';
        case Qt::Key_ParenRight:
            return '0';
        // 0 tells the caller the key has no virtual-key code.
        default:
            return 0;
    }
}

TShiftState ShiftFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    // Only Shift, Control and Alt set bits; other modifiers such as Meta add nothing. With the
    // default Qt::NoButton no mouse bits are set.
    TShiftState s = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) s |= scShift;
    if (modifiers.testFlag(Qt::ControlModifier)) s |= scCtrl;
    if (modifiers.testFlag(Qt::AltModifier)) s |= scAlt;
    if (buttons.testFlag(Qt::LeftButton)) s |= ssLeft;
    if (buttons.testFlag(Qt::RightButton)) s |= ssRight;
    if (buttons.testFlag(Qt::MiddleButton)) s |= ssMiddle;
    return s;
}

}  // namespace tintora::qt
