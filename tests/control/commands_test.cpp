// The editor commands, the key path and typed characters on a control with the fake host.
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "control_fixture.h"
#include "parser/settings.h"

namespace tintora::testing {
namespace {

using keys::scCtrl;
using keys::scShift;

// Sets an indent step of 2 on the shared control fixture; the block-indent and typing cases rely
// on that width.
class CommandTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        edit.SetIndentStep(2);
    }
    // Changes one option by reading the whole option set, editing it and writing it back.
    void Option(TSMOption option, bool on) {
        TSMOptions o = edit.Options();
        o.Set(option, on);
        edit.SetOptions(o);
    }
    // One key as the host delivers it: the key, then its character unless the key was taken.
    void Key(uint16_t vk, keys::TShiftState shift = 0, uint8_t ch = 0) {
        // KeyDown reports whether a command took the key. Only an untaken key that has a character
        // goes on to KeyPress, and KeyUp always follows, in the order the host sends them.
        bool taken = edit.KeyDown(vk, shift);
        if (!taken && ch) edit.KeyPress(ch);
        edit.KeyUp(vk, shift);
    }
    // A CR goes through the full key path as Return, so Enter handling such as auto indent runs.
    // Every other character, Tab included, arrives only as KeyPress.
    void Type(const std::string& text) {
        for (char c : text) {
            if (c == '\r')
                Key(keys::VK_RETURN, 0, 13);
            else
                edit.KeyPress(static_cast<uint8_t>(c));
        }
    }
    // Returns the raw store text, where each line break is a single CR. The print test shows that
    // an LF passed to SetText comes back as CR.
    std::string Stored() { return edit.Store().Text(); }
};

struct CommandCase {
    const char* name;
    const char* text;  // CR separates lines
    int32_t anchor, caret;
    int32_t command;
    bool extend;
    const char* after;
    int32_t anchorAfter, caretAfter;
};

// This table is shared by the three tests below. Right on selection 0..2 moves the caret on to 3,
// not to the selection end. Up from offset 7 in "abcd\rxy" keeps column 2 and lands on offset 2.
// Down from 3 ends at 7, the end of the shorter line. Block indent with a selection ending at
// offset 3, the start of "cd", leaves that line alone. Un-indent takes at most two blanks, so "
// ab" keeps one.
const CommandCase kCommandCases[] = {
    {"left", "abc", 2, 2, caLEFT, false, "abc", 1, 1},
    {"left over a line end", "ab\rcd", 3, 3, caLEFT, false, "ab\rcd", 2, 2},
    {"left at the start", "ab", 0, 0, caLEFT, false, "ab", 0, 0},
    {"left extends", "abc", 2, 2, caLEFT, true, "abc", 2, 1},
    {"right stops at the end", "ab", 2, 2, caRIGHT, false, "ab", 2, 2},
    {"right collapses a selection", "abcd", 0, 2, caRIGHT, false, "abcd", 3, 3},
    {"line start", "ab\rcd", 4, 4, caLINEHOME, false, "ab\rcd", 3, 3},
    {"line end before trailing blanks", "ab  \rx", 0, 0, caLINEEND, false, "ab  \rx", 2, 2},
    {"line end extends", "ab\rx", 0, 0, caLINEEND, true, "ab\rx", 0, 2},
    {"up keeps the column", "abcd\rxy", 7, 7, caUP, false, "abcd\rxy", 2, 2},
    {"down to a shorter line", "abcd\rxy", 3, 3, caDOWN, false, "abcd\rxy", 7, 7},
    {"down on a last line without break", "ab\rcd", 4, 4, caDOWN, false, "ab\rcd", 4, 4},
    {"up on the first line", "ab\rcd", 1, 1, caUP, false, "ab\rcd", 1, 1},
    {"word right", "foo bar", 0, 0, caWORDRIGHT, false, "foo bar", 4, 4},
    {"word right without a next word", "foo bar", 5, 5, caWORDRIGHT, false, "foo bar", 5, 5},
    {"word right over a line end", "foo\r  bar", 1, 1, caWORDRIGHT, false, "foo\r  bar", 6, 6},
    {"word left", "foo bar", 6, 6, caWORDLEFT, false, "foo bar", 4, 4},
    {"word left without a previous word", "  foo", 2, 2, caWORDLEFT, false, "  foo", 0, 0},
    {"word left keeps don't whole", "x don't", 7, 7, caWORDLEFT, false, "x don't", 2, 2},
    {"word right extends", "foo bar", 0, 0, caWORDRIGHT, true, "foo bar", 0, 4},
    {"document start", "ab\rcd", 4, 4, caDOCSTART, false, "ab\rcd", 0, 0},
    {"document end extends", "ab\rcd", 1, 1, caDOCEND, true, "ab\rcd", 1, 5},
    {"delete", "abc", 1, 1, caDELETE, false, "ac", 1, 1},
    {"delete at the end", "abc", 3, 3, caDELETE, false, "abc", 3, 3},
    {"delete joins lines", "ab\rcd", 2, 2, caDELETE, false, "abcd", 2, 2},
    {"delete the selection", "abcd", 3, 1, caDELETE, false, "ad", 1, 1},
    {"backspace", "abc", 1, 1, caBACKSPACE, false, "bc", 0, 0},
    {"backspace at the start", "abc", 0, 0, caBACKSPACE, false, "abc", 0, 0},
    {"backspace over a line end", "ab\rcd", 3, 3, caBACKSPACE, false, "abcd", 2, 2},
    {"delete line", "ab\rcd\ref", 4, 4, caDELETELINE, false, "ab\ref", 3, 3},
    {"delete the last line", "ab\rcd", 4, 4, caDELETELINE, false, "ab\r", 3, 3},
    {"delete line needs an empty selection", "ab\rcd", 3, 4, caDELETELINE, false, "ab\rcd", 3, 4},
    {"delete previous word", "foo bar", 7, 7, caDELPREVWORD, false, "foo ", 4, 4},
    {"delete next word", "foo bar", 0, 0, caDELNEXTWORD, false, "bar", 0, 0},
    {"delete next word without one", "foo", 1, 1, caDELNEXTWORD, false, "foo", 1, 1},
    {"block indent", "ab\rcd\ref", 0, 4, caBLOCKIND, false, "  ab\r  cd\ref", 0, 8},
    {"block indent leaves a last line selected at its start", "ab\rcd", 0, 3, caBLOCKIND, false, "  ab\rcd",
     0, 5},
    {"block un-indent", "   ab\r cd\rx", 0, 9, caBLOCKUND, false, " ab\rcd\rx", 0, 6},
    {"block indent needs a selection", "ab", 1, 1, caBLOCKIND, false, "ab", 1, 1},
    {"unknown code", "ab", 1, 1, 48, false, "ab", 1, 1},
    {"negative code", "ab", 1, 1, -1, false, "ab", 1, 1},
};

// Runs each table row on a freshly set text and selection.
TEST_F(CommandTest, CommandTable) {
    for (const CommandCase& c : kCommandCases) {
        SCOPED_TRACE(c.name);
        SetText(c.text);
        Select(c.anchor, c.caret);
        edit.ExecuteCommand(c.command, c.extend);
        EXPECT_EQ(Stored(), c.after);
        EXPECT_EQ(edit.Anchor(), c.anchorAfter);
        EXPECT_EQ(edit.Caret(), c.caretAfter);
    }
}

TEST_F(CommandTest, EveryEditIsOneUndoStep) {
    for (const CommandCase& c : kCommandCases) {
        // Rows that leave the text unchanged have no undo step to check.
        if (std::string(c.text) == c.after) continue;
        SCOPED_TRACE(c.name);
        SetText(c.text);
        Select(c.anchor, c.caret);
        edit.ExecuteCommand(c.command, c.extend);
        // Undo must restore the text in a single step, and redo must replay it.
        edit.ExecuteCommand(caUNDO, false);
        EXPECT_EQ(Stored(), c.text);
        edit.ExecuteCommand(caREDO, false);
        EXPECT_EQ(Stored(), c.after);
    }
}

// Read-only mode must block every command in the table and all typed characters, Return and Tab
// included. Only the text is checked, not the selection.
TEST_F(CommandTest, ReadOnlyRefusesEveryEditingCommandAndTyping) {
    for (const CommandCase& c : kCommandCases) {
        SCOPED_TRACE(c.name);
        SetText(c.text);
        Select(c.anchor, c.caret);
        edit.SetReadOnly(true);
        edit.ExecuteCommand(c.command, c.extend);
        Type("x\r\t");
        EXPECT_EQ(Stored(), c.text);
        edit.SetReadOnly(false);
    }
}

struct KeyStep {
    uint16_t vk;
    keys::TShiftState shift;
    uint8_t ch;  // the character the key makes, 0 for none
};

struct KeyCase {
    const char* name;
    const char* text;
    int32_t anchor, caret;
    std::vector<KeyStep> keys;
    const char* after;
    int32_t anchorAfter, caretAfter;
};

TEST_F(CommandTest, KeySequences) {
    const KeyCase cases[] = {
        {"Ctrl+K, I indents", "ab\rcd", 0, 4, {{'K', scCtrl, 11}, {'I', 0, 'i'}}, "  ab\r  cd", 0, 8},
        {"Ctrl+K, Ctrl+I indents too", "ab", 0, 2, {{'K', scCtrl, 11}, {'I', scCtrl, 9}}, "  ab", 0, 4},
        {"Ctrl+K, X types the X", "ab", 1, 1, {{'K', scCtrl, 11}, {'X', 0, 'x'}}, "axb", 2, 2},
        {"Ctrl+K, U un-indents", "  ab", 0, 4, {{'K', scCtrl, 11}, {'U', 0, 'u'}}, "ab", 0, 2},
        {"Shift+Left extends", "abc", 2, 2, {{keys::VK_LEFT, scShift, 0}}, "abc", 2, 1},
        {"Shift+Ctrl+Right extends by words",
         "foo bar baz",
         0,
         0,
         {{keys::VK_RIGHT, scShift | scCtrl, 0}, {keys::VK_RIGHT, scShift | scCtrl, 0}},
         "foo bar baz",
         0,
         8},
        {"Shift+Backspace deletes", "abc", 2, 2, {{keys::VK_BACK, scShift, 8}}, "ac", 1, 1},
        {"Shift+Delete is not bound", "abc", 1, 1, {{keys::VK_DELETE, scShift, 0}}, "abc", 1, 1},
        {"an unbound key changes nothing", "abc", 1, 1, {{keys::VK_F1 + 4, 0, 0}}, "abc", 1, 1},
        {"Ctrl+Y deletes the line", "ab\rcd", 1, 1, {{'Y', scCtrl, 25}}, "cd", 0, 0},
        {"Ctrl+Z undoes a keystroke", "ab", 2, 2, {{'X', 0, 'x'}, {'Z', scCtrl, 26}}, "ab", 2, 2},
        {"Ctrl+Shift+Z redoes it",
         "ab",
         2,
         2,
         {{'X', 0, 'x'}, {'Z', scCtrl, 26}, {'Z', scCtrl | scShift, 26}},
         "abx",
         3,
         3},
        {"a letter replaces the selection", "abcd", 1, 3, {{'X', 0, 'x'}}, "axd", 2, 2},
        {"Insert switches to overwrite",
         "abcd",
         1,
         1,
         {{keys::VK_INSERT, 0, 0}, {'X', 0, 'x'}, {'Y', 0, 'y'}},
         "axyd",
         3,
         3},
        {"overwrite stops at the line end",
         "ab\rcd",
         1,
         1,
         {{keys::VK_INSERT, 0, 0}, {'X', 0, 'x'}, {'Y', 0, 'y'}},
         "axy\rcd",
         3,
         3},
        {"Ctrl+Down moves a caret off the top row",
         "a\rb\rc",
         0,
         0,
         {{keys::VK_DOWN, scCtrl, 0}},
         "a\rb\rc",
         2,
         2},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text);
        // Insert mode is reset for each case, because the Insert cases switch to overwrite and
        // that state would otherwise carry over.
        edit.SetInsertMode(true);
        Select(c.anchor, c.caret);
        for (const KeyStep& k : c.keys) Key(k.vk, k.shift, k.ch);
        EXPECT_EQ(Stored(), c.after);
        EXPECT_EQ(edit.Anchor(), c.anchorAfter);
        EXPECT_EQ(edit.Caret(), c.caretAfter);
    }
}

TEST_F(CommandTest, OnCommandRecognisedMayChangeTheCommand) {
    SetText("abc");
    Select(1, 1);
    std::vector<int32_t> seen;
    // The handler sees the recognised code once and may rewrite it. Rewritten to caDOCEND, the
    // Left key moves the caret to the end, offset 3.
    edit.OnCommandRecognised = [&](TKeyboardActionContoller&, int32_t& code) {
        seen.push_back(code);
        if (code == caLEFT) code = caDOCEND;
    };
    Key(keys::VK_LEFT);
    EXPECT_EQ(seen, std::vector<int32_t>{caLEFT});
    EXPECT_EQ(edit.Caret(), 3);
}

TEST_F(CommandTest, AKeyMapBindingAnUnknownCodeIsIgnoredForThatCode) {
    SetText("abc");
    Select(1, 1);
    // A binding to a code with no command still takes the key, so KeyDown returns true. Yet
    // nothing changes, and later keys behave as usual.
    edit.Settings().KeyBindings().AddBinding(keys::VK_F1 + 5, 0, 999);
    EXPECT_TRUE(edit.KeyDown(keys::VK_F1 + 5, 0));
    EXPECT_EQ(Stored(), "abc");
    Key(keys::VK_RIGHT);
    EXPECT_EQ(edit.Caret(), 2);
}

// The set of keys that Shift turns into extending moves is rebuilt only when the settings are
// applied. After resetting the map and binding Ctrl+J to caLEFT, J joins the set and Left leaves
// it.
TEST_F(CommandTest, TheShiftExtendSetFollowsTheAppliedKeyMap) {
    EXPECT_TRUE(edit.ShiftExtendKeys().test(keys::VK_LEFT));
    TKeyboardActionContoller& map = edit.Settings().KeyBindings();
    map.Reset();
    map.AddBinding(ShortCut('J', scCtrl), 0, caLEFT);
    edit.Perform(SMM_APPLYSETTINGS);
    EXPECT_TRUE(edit.ShiftExtendKeys().test('J'));
    EXPECT_FALSE(edit.ShiftExtendKeys().test(keys::VK_LEFT));
    SetText("abc");
    Select(2, 2);
    // So Shift+Ctrl+J extends to the left: the anchor stays at 2 and the caret moves to 1.
    Key('J', scCtrl | scShift);
    EXPECT_EQ(edit.Anchor(), 2);
    EXPECT_EQ(edit.Caret(), 1);
}

TEST_F(CommandTest, CtrlKPPrintsTheSelectedLines) {
    TSMOptions options = edit.Options();
    // Line numbers, file name, date and page numbers are turned off, so the page holds only the
    // text lines.
    for (TSMOption o : {smoPrintLineNos, smoPrintFilename, smoPrintDate, smoPrintPageNos}) options.Exclude(o);
    edit.SetOptions(options);
    SetText("one\ntwo\nthree\nfour");
    Select(5, 10);  // "wo\nthr": lines 2 and 3
    Key('K', scCtrl);
    Key('P', 0, 'p');
    const TFakePrinter& printer = host.FakePrinter();
    ASSERT_EQ(printer.DocumentsFinished(), 1);
    ASSERT_EQ(printer.Pages().size(), 1u);
    std::string printed;
    for (const TDrawCall& c : printer.Pages()[0]->CallsOf(TDrawKind::Text)) printed += c.Text + "|";
    // Only the selected lines are printed, each as one text call, and the stored text keeps its
    // content.
    EXPECT_EQ(printed, "two|three|");
    EXPECT_EQ(Stored(), "one\rtwo\rthree\rfour");
}

// ---------------------------------------------------------------- typed characters

struct TypingCase {
    const char* name;
    // These are the options switched on and off on top of the defaults for one case.
    std::vector<TSMOption> on, off;
    const char* text;
    int32_t caret;
    const char* typed;
    const char* after;
};

TEST_F(CommandTest, TypingRules) {
    // The tab cases fit tab stops every four columns. A Tab at column 2 fills two blanks up to 4.
    // A Tab at column 4 under a shorter line fills to 8. Smart fill writes the 10-column indent as
    // two tabs and two blanks. Tab to column takes the column of the next word on the line above,
    // here 5 for "efg".
    const TypingCase cases[] = {
        {"Enter at the end of an indented line", {smoAutoIndent}, {smoUseTAB}, "  ab", 4, "\r", "  ab\r  "},
        {"Enter inside the leading blanks", {smoAutoIndent}, {smoUseTAB}, "  ab", 1, "\r", " \r  ab"},
        {"Enter inside the text has no indent", {smoAutoIndent}, {}, "  abcd", 4, "\r", "  ab\rcd"},
        {"Enter on an empty line takes the indent above",
         {smoAutoIndent},
         {smoUseTAB},
         "    x;\r",
         7,
         "\r",
         "    x;\r\r    "},
        {"no auto indent", {}, {smoAutoIndent}, "  ab", 4, "\r", "  ab\r"},
        {"smart fill with tabs",
         {smoAutoIndent, smoUseTAB, smoSmartFill},
         {},
         "          x",
         11,
         "\r",
         "          x\r\t\t  "},
        {"tab to column under the second word",
         {smoTabToColumn},
         {smoUseTAB},
         "abcd efg\r",
         9,
         "\t",
         "abcd efg\r     "},
        {"tab to column below a shorter line",
         {smoTabToColumn},
         {smoUseTAB},
         "ab\rabcd",
         7,
         "\t",
         "ab\rabcd    "},
        {"tab character with smoUseTAB", {smoUseTAB}, {smoTabToColumn}, "ab", 2, "\t", "ab\t"},
        {"tab fills to the stop without smoUseTAB", {}, {smoTabToColumn, smoUseTAB}, "ab", 2, "\t", "ab  "},
        {"control characters are ignored", {}, {}, "ab", 1, "\x01\x1b\x7f", "ab"},
        {"Windows-1252 bytes are typed", {}, {}, "", 0, "\x80\xe4", "\x80\xe4"},
    };
    // Every case starts from the default options, so earlier cases leave no trace.
    const TSMOptions defaults = edit.Options();
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        edit.SetOptions(defaults);
        for (TSMOption o : c.on) Option(o, true);
        for (TSMOption o : c.off) Option(o, false);
        SetText(c.text);
        Select(c.caret, c.caret);
        Type(c.typed);
        EXPECT_EQ(Stored(), c.after);
        // Each keystroke is one undo step, its indent included.
        for (size_t i = 0; i < std::string(c.typed).size(); ++i) edit.Undo();
        EXPECT_EQ(Stored(), c.text);
    }
}

// By default KeyPress(10) adds nothing. With WantReturns off, 13 is refused and 10 inserts the
// line break.
TEST_F(CommandTest, WantReturnsDecidesBetweenEnterAndCtrlEnter) {
    SetText("ab");
    Select(1, 1);
    edit.KeyPress(10);
    EXPECT_EQ(Stored(), "ab");
    edit.SetWantReturns(false);
    edit.KeyPress(13);
    EXPECT_EQ(Stored(), "ab");
    edit.KeyPress(10);
    EXPECT_EQ(Stored(), "a\rb");
}

// SMM_BLOCKINDENT takes the indent width in its first parameter, 3 here. The selection 0..7 ends
// inside "ef", so all three lines move. OnTextChange fires once per line, and a single Undo
// removes all three indents.
TEST_F(CommandTest, BlockIndentFiresOnTextChangePerLine) {
    SetText("ab\rcd\ref");
    Select(0, 7);
    std::vector<std::pair<int32_t, int32_t>> changes;
    edit.OnTextChange = [&](TCustomTintEdit&, int32_t start, int32_t extent) {
        changes.emplace_back(start, extent);
    };
    edit.Perform(SMM_BLOCKINDENT, 3, 0);
    EXPECT_EQ(Stored(), "   ab\r   cd\r   ef");
    EXPECT_EQ(changes.size(), 3u);
    edit.Undo();
    EXPECT_EQ(Stored(), "ab\rcd\ref");
}

// ---------------------------------------------------------------- bookmarks

TEST_F(CommandTest, BookmarksSetToggleAndGo) {
    // 200 rows place the bookmark row well below the first page.
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\r";
    SetText(text);
    const int32_t row50 = edit.Store().RowStart(50);
    Select(row50 + 2, row50 + 2);
    Key('K', scCtrl);
    Key('3', 0, '3');
    // Bookmark 3 shows up as bit 3 in the row's marks.
    EXPECT_EQ(edit.Store().RowAt(50)->marks & 0x3FF, 1u << 3);
    Key(keys::VK_HOME, scCtrl);
    Key('Q', scCtrl);
    Key('3', 0, '3');
    EXPECT_EQ(edit.Caret(), row50 + 2);
    // Going to the bookmark restores the exact offset and puts row 50 in the middle of the view.
    EXPECT_EQ(edit.TopRow(), 50 - edit.VisibleRows() / 2);
    // Setting it again on its row removes it; going to it then does nothing.
    edit.ExecuteCommand(caSETBOOKMARK0 + 3, false);
    EXPECT_EQ(edit.Store().RowAt(50)->marks & 0x3FF, 0u);
    Select(0, 0);
    // With the mark gone, the go command leaves the caret at 0 and the text as it was.
    edit.ExecuteCommand(caGOTOBOOKMARK0 + 3, false);
    EXPECT_EQ(edit.Caret(), 0);
    EXPECT_EQ(Stored(), text);
}

// ---------------------------------------------------------------- caret past the line end

TEST_F(CommandTest, CaretPastTheLineEndFillsWhenTyping) {
    Option(smoCaretAfterEOL, true);
    Option(smoUseTAB, false);
    if (!edit.FixedPitch()) GTEST_SKIP() << "the fake host's font is not fixed pitch";
    SetText("ab\rcd");
    Select(2, 2);
    Key(keys::VK_RIGHT);
    Key(keys::VK_RIGHT);
    // The two Right presses past the line end move only the virtual column; the caret offset stays
    // at 2.
    EXPECT_EQ(edit.Caret(), 2);
    Type("x");
    // Typing fills the two columns with blanks before the x, since tabs are off, and one Undo
    // takes back the fill and the x together.
    EXPECT_EQ(Stored(), "ab  x\rcd");
    edit.Undo();
    EXPECT_EQ(Stored(), "ab\rcd");
}

TEST_F(CommandTest, ColumnTrackKeepsTheColumnOverAShortLine) {
    Option(smoColumnTrack, true);
    SetText("abcdef\rab\rabcdef");
    Select(5, 5);
    Key(keys::VK_DOWN);
    // The caret starts at column 5 of row 0. Row 1, "ab", starts at 7, so the caret stops at its
    // end, 9. Column tracking then restores column 5 on row 2, which starts at 10, giving 15.
    EXPECT_EQ(edit.Caret(), 9);
    Key(keys::VK_DOWN);
    EXPECT_EQ(edit.Caret(), 15);
}

TEST_F(CommandTest, PageDownMovesCaretAndView) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "row\r";
    SetText(text);
    const int32_t page = edit.VisibleRows();
    Key(keys::VK_NEXT);
    // Page Down moves both the caret row and the top row by VisibleRows; Page Up brings both back
    // to 0.
    EXPECT_EQ(edit.Store().FindRow(edit.Caret()).index, page);
    EXPECT_EQ(edit.TopRow(), page);
    Key(keys::VK_PRIOR);
    EXPECT_EQ(edit.Caret(), 0);
    EXPECT_EQ(edit.TopRow(), 0);
}

}  // namespace
}  // namespace tintora::testing

namespace tintora::testing {
namespace {

TEST_F(CommandTest, AFailedKeystrokeLeavesTextAndUndoLogConsistent) {
    SetText("ab");
    Select(1, 1);
    Type("1");
    int calls = 0;
    // The text-change handler throws on its first call during the keystroke. After Recover, the
    // test requires only that undo and redo agree with whatever text remains.
    edit.OnTextChange = [&](TCustomTintEdit&, int32_t, int32_t) {
        if (++calls == 1) throw std::runtime_error("handler failed");
    };
    EXPECT_ANY_THROW(edit.KeyPress('x'));
    edit.Recover();
    edit.OnTextChange = nullptr;
    // Whatever the failed keystroke left, undoing and redoing everything agree with the text.
    const std::string after = Stored();
    while (edit.CanUndo()) edit.Undo();
    const std::string undone = Stored();
    // A full undo ends either at the text before "1" was typed or, if nothing stayed undoable, at
    // the current text.
    EXPECT_TRUE(undone == "ab" || undone == after) << undone;
    while (edit.CanRedo()) edit.Redo();
    EXPECT_EQ(Stored(), after);
    // No group was left open: the next keystroke is an undo step of its own.
    Select(0, 0);
    Type("y");
    edit.Undo();
    EXPECT_EQ(Stored(), after);
}

TEST_F(CommandTest, ASecondKeyThatMatchesNothingEndsTheSequence) {
    SetText("abc");
    Select(1, 1);
    // Ctrl+Q starts a two-key sequence that Left does not complete.
    Key('Q', scCtrl);
    Key(keys::VK_LEFT);  // ends the wait as an unbound key: no move
    EXPECT_EQ(edit.Caret(), 1);
    Key(keys::VK_LEFT);  // and the map is idle again
    EXPECT_EQ(edit.Caret(), 0);
    EXPECT_EQ(Stored(), "abc");
}

}  // namespace
}  // namespace tintora::testing

namespace tintora::testing {
namespace {

// This sweep covers both caret-after-EOL settings, six texts (empty, trailing breaks, tabs,
// blanks, an apostrophe), every offset, and every code from -1 up to kCommandCount, one past the
// command codes.
TEST_F(CommandTest, EveryCommandAnywhereKeepsTheSelectionInsideTheText) {
    const char* texts[] = {"", "a", "ab\r", "\r\r", "  x\ty \r\tz", "don't e-mail\rfoo"};
    for (bool afterEol : {false, true}) {
        Option(smoCaretAfterEOL, afterEol);
        for (const char* text : texts) {
            const int32_t length = static_cast<int32_t>(std::string(text).size());
            for (int32_t at = 0; at <= length; ++at)
                for (int32_t code = -1; code <= kCommandCount; ++code) {
                    SCOPED_TRACE(std::string(text) + " at " + std::to_string(at) + " code " +
                                 std::to_string(code));
                    SetText(text);
                    Select(at, at);
                    // Even codes extend the selection. Since -1 % 2 is -1, code -1 does not. The
                    // keystroke after each command checks that the state it left still accepts
                    // typing.
                    edit.ExecuteCommand(code, code % 2 == 0);
                    edit.KeyPress('q');
                    const int32_t now = edit.CharCount();
                    EXPECT_LE(edit.Anchor(), now);
                    EXPECT_LE(edit.Caret(), now);
                    while (edit.CanUndo()) edit.Undo();
                    // Undoing everything must restore the starting text, so no command may leave
                    // an edit outside the undo log.
                    EXPECT_EQ(Stored(), text);
                }
        }
    }
}

TEST_F(CommandTest, TypingAfterAFinalLineBreakStartsTheNewRow) {
    SetText("ab\r");
    Select(3, 3);
    Type("x");
    // Typing at offset 3, after the final CR, puts the x on a new row. Up from its column 1 goes
    // to offset 1, and down returns to 4.
    EXPECT_EQ(Stored(), "ab\rx");
    Key(keys::VK_UP);
    EXPECT_EQ(edit.Caret(), 1);
    Key(keys::VK_DOWN);
    EXPECT_EQ(edit.Caret(), 4);
}

}  // namespace
}  // namespace tintora::testing
