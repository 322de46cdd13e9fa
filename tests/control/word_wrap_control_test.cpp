// Word wrap in the control: the triggers that lay the rows out again and what the view keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_fixture.h"
#include "parser/options.h"
#include "platform/keys.h"

namespace tintora::testing {
namespace {

// Each helper reads the store directly: Rows lists every stored row's bytes in order, RowCount
// counts those rows, and Stored joins them back into the text, which no re-wrap may change.
class WordWrapControl : public ControlTest {
protected:
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        // Walks the rows from First through Next until it gets null, copying each row's length
        // bytes, the line end included.
        for (TLineNode* r = edit.Store().First(); r; r = edit.Store().Next(r)) rows.emplace_back(r->Chars(), r->length);
        return rows;
    }
    int32_t RowCount() { return edit.Store().RowCount(); }
    std::string Stored() { return edit.Store().Text(); }
    void Key(uint16_t vk, keys::TShiftState shift = 0) { edit.KeyDown(vk, shift); }
};

// A wrap column of 10 lets 9 cells stay below the wrap width.
const std::string kPara = "aaa bbb ccc ddd eee\r";

// Setting the column while wrap is off changes nothing until SetWordWrap(true). Turning wrap off
// again must join the rows back into whole lines and reset a scrolled left column to 0.
TEST_F(WordWrapControl, TogglingWordWrapRewrapsAndJoins) {
    SetText(kPara + "x");
    edit.SetWrapAtColumn(10);
    EXPECT_EQ(RowCount(), 2);  // off: the column is only stored
    edit.SetWordWrap(true);
    // With column 10, "aaa bbb " is 8 cells, and adding "ccc" would pass the limit, so each row
    // takes two words and its blank.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"aaa bbb ", "ccc ddd ", "eee\r", "x"}));
    EXPECT_EQ(edit.Store().LogicalLineCount(), 2);
    edit.SetWrapAtColumn(14);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"aaa bbb ccc ", "ddd eee\r", "x"}));
    edit.SetLeftColumn(3);
    edit.SetWordWrap(false);
    EXPECT_EQ(Rows(), (std::vector<std::string>{kPara, "x"}));
    EXPECT_EQ(edit.LeftColumn(), 0);
    EXPECT_EQ(Stored(), kPara + "x");
}

// With no wrap column set, rows break at the window edge, so narrowing the host and the control to
// 320 pixels gives more rows. Once a column is set, a resize keeps the row count.
TEST_F(WordWrapControl, ResizeRewrapsOnlyAtTheWindowEdge) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "word ";
    SetText(text);
    edit.SetWordWrap(true);
    const int32_t wide = RowCount();
    ASSERT_GT(wide, 1);
    host.SetClientSize(TSize{320, 480});
    edit.Resize(320, 480);
    const int32_t narrow = RowCount();
    EXPECT_GT(narrow, wide);
    edit.SetWrapAtColumn(30);
    const int32_t atColumn = RowCount();
    edit.Resize(200, 480);
    EXPECT_EQ(RowCount(), atColumn);
    EXPECT_EQ(Stored(), text);
}

// With smoWrapOverride on, the line starting with "> " stays one row although it passes column 10.
// Changing the override text to "|" makes it an ordinary line that wraps.
TEST_F(WordWrapControl, AWrapOverrideLineStaysWhole) {
    const std::string quote = "> " + std::string(300, 'q') + " tail\r";
    SetText(quote + kPara);
    edit.SetWrapAtColumn(10);
    TSMOptions options = edit.Options();
    options.Include(smoWrapOverride);
    edit.SetOptions(options);
    edit.SetWordWrap(true);
    EXPECT_EQ(Rows(), (std::vector<std::string>{quote, "aaa bbb ", "ccc ddd ", "eee\r"}));
    edit.SetWrapOverride("|");
    EXPECT_GT(RowCount(), 5);  // the quote line wraps now
    EXPECT_EQ(Stored(), quote + kPara);
}

// Wrap is off by default, yet a 5000-character line is still cut into rows of at most
// kMaxRowLength.
TEST_F(WordWrapControl, LongLinesAreSplitWithoutWordWrap) {
    std::string text;
    while (text.size() < 5000) text += "word ";
    text.resize(5000);
    SetText(text);
    EXPECT_FALSE(edit.WordWrap());
    EXPECT_GT(RowCount(), 2);
    for (TLineNode* r = edit.Store().First(); r; r = edit.Store().Next(r)) EXPECT_LE(r->length, kMaxRowLength);
    EXPECT_EQ(Stored(), text);
}

// Inserting "zzzz " at offset 4 rewraps the first line, and undo must bring back the exact rows.
// kPara's CR sits at offset 19, so selecting 19 to 20 takes only the line end.
TEST_F(WordWrapControl, EditsRewrapTheirLineAndUndoRestoresTheRows) {
    SetText(kPara + "x");
    edit.SetWrapAtColumn(10);
    edit.SetWordWrap(true);
    const auto before = Rows();
    Select(4, 4);
    Replace("zzzz ");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"aaa zzzz ", "bbb ccc ", "ddd eee\r", "x"}));
    edit.Undo();
    EXPECT_EQ(Rows(), before);
    // Removing the line end joins two lines into one wrapped line.
    Select(19, 20);
    Replace("");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"aaa bbb ", "ccc ddd ", "eeex"}));
}

TEST_F(WordWrapControl, CaretMovesByRows) {
    SetText(kPara + "x");
    edit.SetWrapAtColumn(10);
    edit.SetWordWrap(true);
    // The caret starts at column 1 of the first row. Down keeps column 1 on the second row, which
    // begins at offset 8.
    Select(1, 1);
    Key(keys::VK_DOWN);
    EXPECT_EQ(edit.SelStart(), 9);  // the second row of the same line
    Key(keys::VK_END);
    EXPECT_EQ(edit.SelStart(), 15);  // the end of that row: its last blank, not the next row
    Key(keys::VK_HOME);
    EXPECT_EQ(edit.SelStart(), 8);
}

// Each kPara wraps into three rows, so top row 20 must be renumbered onto a row of the same line.
// Unwrapping brings it back to 20.
TEST_F(WordWrapControl, TheTopRowStaysOnItsLine) {
    std::string text;
    for (int line = 0; line < 40; ++line) text += kPara;
    SetText(text);
    edit.SetWrapAtColumn(10);
    edit.SetTopRow(20);  // line 21
    edit.SetWordWrap(true);
    EXPECT_EQ(edit.Store().RowToLine(edit.TopRow() + 1, 1).line, 21);
    edit.SetWordWrap(false);
    EXPECT_EQ(edit.TopRow(), 20);
}

TEST_F(WordWrapControl, DraggingTheWrapColumnLineRewraps) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "word ";
    SetText("x\r" + text);
    // Adds the show-wrap-column option to the current option word through SMM_OPTIONS, leaving the
    // other options as they were.
    edit.Perform(SMM_OPTIONS, SMP_SET, edit.OptionWord() | OptionMask(smoShowWrapColumn));
    edit.SetWrapAtColumn(20);
    edit.SetWordWrap(true);
    // 20 "word " make 100 characters; at column 20 that is five rows, plus the "x\r" row.
    EXPECT_EQ(RowCount(), 1 + 5);  // rows of four words
    // The line stands past the end of the first row's text.
    const int32_t y = 2;
    const int32_t x = edit.TextLeftEdge() + 20 * edit.CellWidth();
    edit.MouseMove(0, x, y);
    edit.MouseDown(keys::TMouseButton::Left, 0, x, y);
    // The drop point is one pixel into column 40, and WrapAtColumn must read 40 after the drag.
    const int32_t to = edit.TextLeftEdge() + 40 * edit.CellWidth() + 1;
    edit.MouseMove(keys::ssLeft, to, y);
    edit.MouseUp(keys::TMouseButton::Left, 0, to, y);
    ASSERT_EQ(edit.WrapAtColumn(), 40);
    EXPECT_EQ(RowCount(), 1 + 3);  // rows of eight words
    EXPECT_EQ(Stored(), "x\r" + text);
}

// A window one pixel wide and then wrap column 1 must still lay out a 100000-character line and
// 3000 blanks. The character count 100000 + 1 + 3000 = 103001 shows nothing was lost.
TEST_F(WordWrapControl, BadWidthsNeverHang) {
    SetText(std::string(100000, 'x') + "\r" + std::string(3000, ' '));
    edit.SetWordWrap(true);
    host.SetClientSize(TSize{1, 480});
    edit.Resize(1, 480);  // narrower than one character
    EXPECT_EQ(edit.Store().CharCount(), 103001);
    edit.SetWrapAtColumn(1);
    EXPECT_GE(RowCount(), 100000 / kMaxRowLength);
    EXPECT_TRUE(Stored() == std::string(100000, 'x') + "\r" + std::string(3000, ' '));
}

}  // namespace
}  // namespace tintora::testing
