// Shared by the fuzzers whose input ends up as a parser: the parser is attached to a control on
// the test doubles, which lays out, paints and answers a few messages with the parser's settings
// and styles, so that hostile layout numbers or style tables are caught where they are used.
#pragma once

#include <string>

#include "control/edit_messages.h"
#include "control/tint_edit.h"
#include "parser/tintedit_parser.h"
#include "platform/fake_host.h"
#include "platform/keys.h"
#include "platform/recording_surface.h"

namespace tintora::fuzz {

inline void ExerciseControl(TTintEditParser& parser) {
    static const std::string kText =
        "int x = 1.5e3; /* c */ \"s\\\"\" 'c' <a href=\"x\">\r\n\t// end\tof\tline\r\nz\r\n\r\n" +
        std::string(300, 'w') + " tail";
    TFakeHost host{TSize{320, 200}};
    TTintEdit edit;
    edit.AttachHost(&host);
    edit.SetParser(1, &parser);
    edit.Perform(WM_SETTEXT, 0, reinterpret_cast<TLParam>(kText.c_str()));
    edit.FocusIn();
    TRecordingSurface surface{TSize{320, 200}};
    edit.Paint(surface, TRect{0, 0, 320, 200});

    // Every drawing option, word wrap, a selection, moving and typing, scrolling; then paint.
    edit.Perform(SMM_OPTIONS, SMP_SET, edit.OptionWord() | 0x07FFFFFFu);
    edit.Perform(EM_SETSEL, 3, 40);
    edit.KeyDown(keys::VK_END, keys::scShift);
    edit.KeyDown(keys::VK_RIGHT, 0);
    edit.KeyPress('{');
    edit.KeyPress('\r');
    edit.KeyPress('\t');
    edit.MouseDown(keys::TMouseButton::Left, keys::ssLeft, 60, 20);
    edit.MouseMove(keys::ssLeft, 300, 60);
    edit.MouseUp(keys::TMouseButton::Left, 0, 300, 60);
    edit.Perform(SMM_LEFTCOLUMN, SMP_SET, 30);
    edit.Perform(SMM_TOPROW, SMP_SET, 1);
    TRecordingSurface again{TSize{320, 200}};
    edit.Paint(again, TRect{0, 0, 320, 200});
    edit.Resize(100, 40);
    edit.Perform(EM_POSFROMCHAR, 20, 0);
    edit.Perform(EM_CHARFROMPOS, 0, MakeLong(250, 30));
    TRecordingSurface small{TSize{100, 40}};
    edit.Paint(small, TRect{0, 0, 100, 40});
    edit.SetParser(1, nullptr);
}

}  // namespace tintora::fuzz
