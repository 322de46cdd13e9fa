// Scrolling and the scroll bars, the basic mouse path, and the plain-text clipboard path with
// its undo groups.
#include <gtest/gtest.h>

#include <string>

#include "control_fixture.h"
#include "parser/settings.h"

namespace tintora::testing {
namespace {

// Pixel geometry of the fixture's font: 17-pixel rows, 8-pixel cells, and text from x = 36, so
// column c of row r sits at kLeft + c * kCell, r * kRow.
constexpr int32_t kRow = 17;
constexpr int32_t kCell = 8;
constexpr int32_t kLeft = 36;

// Builds n lines "row i", each ended by CR LF.
std::string Rows(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "row " + std::to_string(i) + "\r\n";
    return s;
}

// The bar range is 100000 / 4 = 25000, so one bar unit stands for four rows: thumb position 100
// puts row 400 on top, and the bar reads back the unscaled 100.
TEST_F(ControlTest, VerticalScrollBarIsScaledToSixteenBits) {
    SetText(Rows(100000));
    ASSERT_EQ(edit.Perform(EM_GETLINECOUNT), 100000);
    TScrollInfo v = host.GetScrollInfo(TScrollBarKind::Vertical);
    EXPECT_EQ(v.Max, 100000 / 4);
    edit.Scroll(TScrollBarKind::Vertical, SB_THUMBTRACK, 100);
    EXPECT_EQ(edit.TopRow(), 400);
    EXPECT_EQ(host.GetScrollInfo(TScrollBarKind::Vertical).Pos, 100);
}

// Rows 0 to 100, the last one 300 columns wide, set the clamp limits below; the page sizes assume
// a 640 by 480 client area.
TEST_F(ControlTest, ScrollMessagesMoveTheViewAndClamp) {
    SetText(Rows(100) + std::string(300, 'w'));
    edit.Perform(EM_LINESCROLL, 0, 10);
    EXPECT_EQ(edit.Perform(EM_GETFIRSTVISIBLELINE), 10);
    // With SMP_SET the value actually applied is returned, here the last row, 100.
    EXPECT_EQ(edit.Perform(SMM_TOPROW, SMP_SET, 5000), 100);  // the last row at most
    edit.Perform(SMM_TOPROW, SMP_SET, 3);
    EXPECT_EQ(edit.Perform(SMM_TOPROW), 3);
    edit.Scroll(TScrollBarKind::Vertical, SB_LINEDOWN, 0);
    EXPECT_EQ(edit.TopRow(), 4);
    edit.Scroll(TScrollBarKind::Vertical, SB_PAGEDOWN, 0);
    // A page is the whole rows that fit, 480 / 17 = 28, so the top moves from 4 to 32.
    EXPECT_EQ(edit.TopRow(), 4 + 480 / kRow);
    edit.Scroll(TScrollBarKind::Vertical, SB_TOP, 0);
    EXPECT_EQ(edit.TopRow(), 0);

    EXPECT_EQ(edit.Perform(SMM_LEFTCOLUMN, SMP_SET, 12), 12);
    EXPECT_EQ(edit.Perform(SMM_LEFTCOLUMN, SMP_SET, 100000), 300);  // the widest row
    EXPECT_EQ(host.GetScrollInfo(TScrollBarKind::Horizontal).Max, 300);
    edit.Scroll(TScrollBarKind::Horizontal, SB_PAGEUP, 0);
    // A horizontal page is 640 / 8 = 80 columns, so paging up from 300 leaves 220.
    EXPECT_EQ(edit.LeftColumn(), 300 - 640 / kCell);
    // Scrolling leaves the caret where it was.
    EXPECT_EQ(edit.Caret(), 0);
}

// Wrapped rows never exceed the window, so no horizontal range remains.
TEST_F(ControlTest, WordWrapRemovesTheHorizontalRange) {
    SetText(std::string(300, 'w'));
    edit.SetWordWrap(true);
    EXPECT_EQ(host.GetScrollInfo(TScrollBarKind::Horizontal).Max, 0);
}

// Scrolling stops once the caret's row is the last full one: with 28 rows visible, row 50 gives
// top row 23.
TEST_F(ControlTest, CaretIsBroughtIntoView) {
    SetText(Rows(100));
    Select(edit.Perform(EM_LINEINDEX, 50), edit.Perform(EM_LINEINDEX, 50));
    int32_t visible = 480 / kRow;
    EXPECT_EQ(edit.TopRow(), 50 - visible + 1);
    Select(0, 0);
    EXPECT_EQ(edit.TopRow(), 0);
    SetText(std::string(200, 'w'));
    Select(150, 150);
    // Steps of 8 columns until the caret fits.
    EXPECT_EQ(edit.LeftColumn() % 8, 0);
    EXPECT_LE(edit.LeftColumn(), 150);
    EXPECT_GT(edit.LeftColumn() + edit.VisibleColumns(), 150);
}

// A line end takes one offset in the buffer, so row 1 starts at offset 12 although Text holds CR
// LF.
TEST_F(ControlTest, ClickPlacesTheCaretAndDragSelects) {
    SetText("hello world\r\nsecond line");
    using keys::TMouseButton;
    // Column 3 of row 0: x in the left half of the cell.
    edit.MouseDown(TMouseButton::Left, 0, kLeft + 3 * kCell + 2, 5);
    // x = 36 + 24 + 2 is 2 pixels into column 3's cell, left of its middle, giving offset 3.
    EXPECT_EQ(edit.Caret(), 3);
    EXPECT_EQ(edit.Anchor(), 3);
    EXPECT_TRUE(host.Focused());
    // The right half of a cell gives the next column.
    edit.MouseMove(keys::ssLeft, kLeft + 5 * kCell + 6, kRow + 3);
    EXPECT_EQ(edit.Anchor(), 3);
    EXPECT_EQ(edit.Caret(), 12 + 6);
    edit.MouseUp(TMouseButton::Left, 0, kLeft + 5 * kCell + 6, kRow + 3);
    EXPECT_EQ(edit.SelText(), "lo world\r\nsecond");
    // Past the end of a row the caret stops at its line end.
    host.AdvanceTicks(5000);
    edit.MouseDown(TMouseButton::Left, 0, 600, 5);
    edit.MouseUp(TMouseButton::Left, 0, 600, 5);
    EXPECT_EQ(edit.Caret(), 11);
    EXPECT_EQ(edit.Anchor(), 11);
}

// From 4..6, column 2 is nearer the 4 end, which moves; after the pause, column 8 is nearer 6,
// giving 2..8.
TEST_F(ControlTest, ShiftClickMovesTheNearerEnd) {
    SetText("0123456789");
    Select(4, 6);
    edit.MouseDown(keys::TMouseButton::Left, keys::scShift, kLeft + 2 * kCell, 5);
    EXPECT_EQ(edit.SelStart(), 2);
    EXPECT_EQ(std::max(edit.Anchor(), edit.Caret()), 6);
    edit.MouseUp(keys::TMouseButton::Left, 0, 0, 0);
    host.AdvanceTicks(5000);
    edit.MouseDown(keys::TMouseButton::Left, keys::scShift, kLeft + 8 * kCell, 5);
    EXPECT_EQ(edit.SelStart(), 2);
    EXPECT_EQ(edit.SelLength(), 6);
}

// The press keeps the selection 2..8 whole; the release without a move collapses it to offset 5.
TEST_F(ControlTest, ClickInsideTheSelectionCollapsesOnRelease) {
    SetText("0123456789");
    Select(2, 8);
    edit.MouseDown(keys::TMouseButton::Left, 0, kLeft + 5 * kCell, 5);
    EXPECT_EQ(edit.SelLength(), 6);
    edit.MouseUp(keys::TMouseButton::Left, 0, kLeft + 5 * kCell, 5);
    EXPECT_EQ(edit.Caret(), 5);
    EXPECT_EQ(edit.SelLength(), 0);
}

// Presses 100 ticks apart count up: the third selects the row "second", offsets 6 to 12, with no
// line end after it, and the fourth only places the caret at 6 + 2.
TEST_F(ControlTest, TripleClickSelectsTheRowAndAFourthPlacesTheCaret) {
    SetText("first\r\nsecond");
    int32_t x = kLeft + 2 * kCell, y = kRow + 2;
    edit.MouseDown(keys::TMouseButton::Left, 0, x, y);
    edit.MouseUp(keys::TMouseButton::Left, 0, x, y);
    host.AdvanceTicks(100);
    edit.DoubleClick(keys::TMouseButton::Left, 0, x, y);
    edit.MouseUp(keys::TMouseButton::Left, 0, x, y);
    host.AdvanceTicks(100);
    edit.MouseDown(keys::TMouseButton::Left, 0, x, y);
    EXPECT_EQ(edit.SelStart(), 6);
    EXPECT_EQ(edit.SelLength(), 6);
    edit.MouseUp(keys::TMouseButton::Left, 0, x, y);
    host.AdvanceTicks(100);
    edit.MouseDown(keys::TMouseButton::Left, 0, x, y);
    edit.MouseUp(keys::TMouseButton::Left, 0, x, y);
    EXPECT_EQ(edit.SelLength(), 0);
    EXPECT_EQ(edit.Caret(), 8);
}

// x = 10 is in the gutter: the handler gets the row index + 1 (row 2 gives 3) and the caret stays.
// x = 35, between gutter and text, selects a row with its line end.
TEST_F(ControlTest, GutterAndMarginClicks) {
    SetText("one\r\ntwo\r\nthree");
    int32_t line = 0;
    edit.OnGutterClick = [&](TCustomTintEdit&, int32_t lineNo) { line = lineNo; };
    edit.MouseDown(keys::TMouseButton::Left, 0, 10, kRow * 2 + 3);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(edit.Caret(), 0);
    host.AdvanceTicks(5000);
    edit.MouseDown(keys::TMouseButton::Left, 0, 35, kRow + 3);  // the margin strip
    EXPECT_EQ(edit.SelStart(), 4);
    EXPECT_EQ(edit.SelText(), "two\r\n");
}

// Each move at y = 500, below the client area, scrolls one row; the anchor stays at the press
// point.
TEST_F(ControlTest, DragBelowTheWindowScrollsOneRowPerMove) {
    SetText(Rows(100));
    edit.MouseDown(keys::TMouseButton::Left, 0, kLeft, 2);
    edit.MouseMove(keys::ssLeft, kLeft, 500);
    edit.MouseMove(keys::ssLeft, kLeft, 500);
    EXPECT_EQ(edit.TopRow(), 2);
    EXPECT_EQ(edit.Anchor(), 0);
    EXPECT_GT(edit.Caret(), 0);
}

// A copy without a selection leaves "before"; offsets 1 to 4 cover "b", the one-offset line end
// and "c", copied out as CR LF.
TEST_F(ControlTest, CopyPutsCrLfTextAndLeavesTheClipboardAloneWithoutSelection) {
    SetText("ab\r\ncd");
    edit.SetClipCopyFormats(smTEXT);
    host.MemoryClipboard().SetText(TClipFormat::Text, "before");
    edit.CopyToClipboard();
    EXPECT_EQ(host.MemoryClipboard().GetText(TClipFormat::Text), "before");
    Select(1, 4);
    edit.CopyToClipboard();
    EXPECT_EQ(host.MemoryClipboard().GetText(TClipFormat::Text), "b\r\nc");
    EXPECT_FALSE(host.MemoryClipboard().HasFormat(TClipFormat::Rtf));
    EXPECT_EQ(edit.Text(), "ab\r\ncd");
}

// One Undo brings back all of " world" and leaves nothing to undo.
TEST_F(ControlTest, CutAndPasteAreOneUndoStepEach) {
    SetText("hello world");
    Select(5, 11);
    edit.CutToClipboard();
    EXPECT_EQ(edit.Text(), "hello");
    EXPECT_EQ(host.MemoryClipboard().GetText(TClipFormat::Text), " world");
    edit.Undo();
    EXPECT_EQ(edit.Text(), "hello world");
    EXPECT_FALSE(edit.CanUndo());

    // The explicit length keeps the NUL and "tail"; paste stops at the NUL and expands the LF to
    // CR LF, leaving the caret at 3.
    host.MemoryClipboard().SetText(TClipFormat::Text, std::string("X\nY\0tail", 8));
    Select(0, 5);
    edit.PasteFromClipboard();
    EXPECT_EQ(edit.Text(), "X\r\nY world");  // up to the NUL, line break normalised
    EXPECT_EQ(edit.Caret(), 3);
    // Undoing the paste also restores the replaced selection 0..5.
    edit.Undo();
    EXPECT_EQ(edit.Text(), "hello world");
    EXPECT_EQ(edit.SelStart(), 0);
    EXPECT_EQ(edit.SelLength(), 5);
}

// "zzz" survives the refused cut; only the copy, still allowed, replaces it.
TEST_F(ControlTest, ReadOnlyRefusesCutAndPaste) {
    SetText("abc");
    edit.SetReadOnly(true);
    Select(0, 3);
    host.MemoryClipboard().SetText(TClipFormat::Text, "zzz");
    edit.CutToClipboard();
    edit.PasteFromClipboard();
    EXPECT_EQ(edit.Text(), "abc");
    edit.CopyToClipboard();
    EXPECT_EQ(host.MemoryClipboard().GetText(TClipFormat::Text), "abc");
}

// Without an OnDataDrop handler the HTML text is inserted whole, header and markers included.
TEST_F(ControlTest, PasteOfHtmlFollowsTheSourceTypes) {
    const std::string html =
        "Version:0.9\r\n<html><!--StartFragment-->bold text here, long enough<!--EndFragment--></html>";
    host.MemoryClipboard().SetText(TClipFormat::Html, html);
    edit.PasteFromClipboard();
    EXPECT_EQ(
        edit.Text(),
        "Version:0.9\r\n<html><!--StartFragment-->bold text here, long enough<!--EndFragment--></html>");

    edit.Clear();
    TSourceTypes seen = 0;
    // The handler receives the source types by reference; adding stHTMLFragment makes the paste
    // keep only the text between the fragment markers.
    edit.OnDataDrop = [&](TCustomTintEdit&, TSourceTypes& types) {
        seen = types;
        types |= stHTMLFragment;
    };
    edit.PasteFromClipboard();
    EXPECT_EQ(seen, stHTML | stFromClipboard);
    EXPECT_EQ(edit.Text(), "bold text here, long enough");

    // stHTMLFromTag drops what precedes the first tag; stPreserveHTML overrides that.
    EXPECT_EQ(FilterHtml("junk<b>x</b>", stHTML | stHTMLFromTag), "<b>x</b>");
    EXPECT_EQ(FilterHtml("junk<b>x</b>", stHTML | stHTMLFromTag | stPreserveHTML), "junk<b>x</b>");
}

}  // namespace
}  // namespace tintora::testing

namespace tintora::testing {
namespace {

// Each case double-clicks 1 pixel into its cell; the 5000-tick pause keeps cases from joining one
// click series, and every word selection must run forward.
TEST_F(ControlTest, DoubleClickSelectsAWord) {
    SetText("say don't e-mail  now\r\n   x");
    struct Case {
        int32_t column;
        int32_t row;
        const char* word;
    };
    // In row 0, "don't" spans columns 4 to 8, "e-mail" 10 to 15, and 16 and 17 are blanks.
    const Case cases[] = {
        {5, 0, "don't"},    // inside a word with an apostrophe
        {12, 0, "e-mail"},  // a hyphen stays in the word
        {10, 0, "e-mail"},  // at a word's start
        {17, 0, "e-mail"},  // on the blanks after a word: the word to the left
        {1, 1, "x"},        // no word to the left on the row: the first one to the right
    };
    for (const Case& c : cases) {
        host.AdvanceTicks(5000);
        int32_t x = 36 + c.column * 8 + 1, y = c.row * 17 + 2;
        edit.MouseDown(keys::TMouseButton::Left, 0, x, y);
        edit.MouseUp(keys::TMouseButton::Left, 0, x, y);
        host.AdvanceTicks(100);
        edit.DoubleClick(keys::TMouseButton::Left, 0, x, y);
        edit.MouseUp(keys::TMouseButton::Left, 0, x, y);
        EXPECT_EQ(edit.SelText(), c.word) << c.column;
        EXPECT_GT(edit.Caret(), edit.Anchor());
    }
    // Without the option a double click only places the caret.
    edit.Perform(SMM_OPTIONS, SMP_SET, edit.OptionWord() & ~OptionMask(smoWordSelect));
    host.AdvanceTicks(5000);
    edit.MouseDown(keys::TMouseButton::Left, 0, 36 + 5 * 8 + 1, 2);
    host.AdvanceTicks(100);
    edit.DoubleClick(keys::TMouseButton::Left, 0, 36 + 5 * 8 + 1, 2);
    EXPECT_EQ(edit.SelLength(), 0);
}

}  // namespace
}  // namespace tintora::testing

namespace tintora::testing {
namespace {

// The margin line sits at x = 36 + 40 * 8 = 356; hovering there shows the split cursor, and a
// press starts a margin drag, not a text click.
TEST_F(ControlTest, DraggingTheRightMarginLineSetsTheMargin) {
    SetText("short\r\nrow");
    edit.SetRightMargin(40);
    int32_t x = kLeft + 40 * kCell;
    edit.MouseMove(0, x, 3);
    EXPECT_EQ(host.Cursor(), TCursorShape::HSplit);
    edit.MouseDown(keys::TMouseButton::Left, 0, x, 3);
    // This is 1 pixel into column 72; the column only counts on release.
    edit.MouseMove(keys::ssLeft, kLeft + 72 * kCell + 1, 3);
    EXPECT_EQ(edit.RightMargin(), 40);  // only on release
    edit.MouseUp(keys::TMouseButton::Left, 0, kLeft + 72 * kCell + 1, 3);
    EXPECT_EQ(edit.RightMargin(), 72);
    EXPECT_EQ(edit.Caret(), 0);  // the text was not clicked
    // Over text the line is not taken: the click goes to the text.
    edit.SetRightMargin(3);
    edit.MouseMove(0, kLeft + 3 * kCell, 3);
    EXPECT_EQ(host.Cursor(), TCursorShape::IBeam);
}

}  // namespace
}  // namespace tintora::testing
