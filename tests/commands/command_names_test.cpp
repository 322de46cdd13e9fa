// The descriptions that the default key map gives the editor commands, as users see them.
#include <gtest/gtest.h>

#include <string>

#include "commands/command_table.h"
#include "commands/keyboard_action_controller.h"

namespace tintora {
namespace {

// Indexed by command code 0 to 47: the text users see for each command.
constexpr const char* kDescriptions[48] = {
    "Cursor left",
    "Cursor right",
    "Line start",
    "Line end",
    "Up one line",
    "Down one line",
    "Up one page",
    "Down one page",
    "Move to word before",
    "Move to word after",
    "Document start",
    "Document end",
    "Cut to clipboard",
    "Copy to clipboard",
    "Paste from clipboard",
    "Delete character at cursor",
    "Delete character before caret",
    "Indent selected block",
    "Un-indent selected block",
    "Toggle insert/overwrite mode",
    "Set Bookmark 0",
    "Set Bookmark 1",
    "Set Bookmark 2",
    "Set Bookmark 3",
    "Set Bookmark 4",
    "Set Bookmark 5",
    "Set Bookmark 6",
    "Set Bookmark 7",
    "Set Bookmark 8",
    "Set Bookmark 9",
    "Goto Bookmark 0",
    "Goto Bookmark 1",
    "Goto Bookmark 2",
    "Goto Bookmark 3",
    "Goto Bookmark 4",
    "Goto Bookmark 5",
    "Goto Bookmark 6",
    "Goto Bookmark 7",
    "Goto Bookmark 8",
    "Goto Bookmark 9",
    "Delete current line",
    "Undo",
    "Redo",
    "Delete previous word",
    "Print selection",
    "Delete next word",
    "Scroll display up one line",
    "Scroll display down one line",
};

TEST(CommandNames, DefaultControllerNamesEveryCommand) {
    TKeyboardActionContoller c;
    // An empty controller takes its names from the default map only through Assign.
    c.Assign(DefaultKeyboardController());
    for (int32_t code = 0; code < 48; ++code) {
        SCOPED_TRACE(code);
        // The controller's copied names and the static command table must agree for each code.
        EXPECT_EQ(c.GetCommandName(code), kDescriptions[code]);
        EXPECT_STREQ(FindCommand(code)->description, kDescriptions[code]);
    }
    // A code past the table has no name and gives an empty text rather than failing.
    EXPECT_EQ(c.GetCommandName(48), "");
}

}  // namespace
}  // namespace tintora
