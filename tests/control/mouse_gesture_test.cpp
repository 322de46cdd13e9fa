// The mouse as a user drives it: sequences of presses, moves and releases against the fake
// host's clock, with what they select; hotspots; the cursor shapes; and events far outside the
// window, which may move the view but never change the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_fixture.h"
#include "parser/settings.h"
#include "text/line_node.h"

namespace tintora::testing {
namespace {

// The row height, column width and left text edge in pixels that the gestures assume. x = 10 lies
// in the gutter and kLeft - 1 in the margin strip.
constexpr int32_t kRow = 17;
constexpr int32_t kCell = 8;
constexpr int32_t kLeft = 36;

using keys::TMouseButton;

// Double calls DoubleClick. Wait advances the clock 5000 ms without any event, so the click count
// starts again.
enum class Act { Down, Up, Double, Move, Wait };

// One mouse action, its position, and the shift state sent with it.
struct Step {
    Act act;
    int32_t column = 0;  // text column, or an absolute x when absolute is set
    int32_t row = 0;
    keys::TShiftState shift = 0;
    bool absolute = false;
};

// Left half of a column's cell on a row.
int32_t XOf(const Step& s) { return s.absolute ? s.column : kLeft + s.column * kCell + 1; }
// Three pixels into the row: row 1 gives y = 20.
int32_t YOf(const Step& s) { return s.absolute ? s.row : s.row * kRow + 3; }

// A case: its name, the selection before, the steps, the selection expected after, and the line
// OnGutterClick must report (0 when none is reported).
struct Gesture {
    const char* name;
    int32_t anchor, caret;  // the selection before
    std::vector<Step> steps;
    int32_t wantAnchor, wantCaret;
    int32_t wantGutterLine = 0;
};

class MouseGestureTest : public ControlTest {
protected:
    // The clock moves 50 ms before each step. Moves always carry ssLeft, so every move is a drag
    // with the button held.
    void Run(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            // Steps come 50 ms apart, well inside the double-click time.
            host.AdvanceTicks(50);
            switch (s.act) {
                case Act::Down:
                    edit.MouseDown(TMouseButton::Left, s.shift, XOf(s), YOf(s));
                    break;
                case Act::Up:
                    edit.MouseUp(TMouseButton::Left, s.shift, XOf(s), YOf(s));
                    break;
                case Act::Double:
                    edit.DoubleClick(TMouseButton::Left, s.shift, XOf(s), YOf(s));
                    break;
                case Act::Move:
                    edit.MouseMove(s.shift | keys::ssLeft, XOf(s), YOf(s));
                    break;
                case Act::Wait:
                    host.AdvanceTicks(5000);
                    break;
            }
        }
    }
};

TEST_F(MouseGestureTest, GesturesSelect) {
    // Row 0 "say don't e-mail  now" (offsets 0..21, CR LF), row 1 starts at 23: "   x y".
    const std::string text = "say don't e-mail  now\r\n   x y";
    // Row 0 holds 21 characters and one CR, so row 1 begins at offset 22.
    constexpr int32_t kRow1 = 22;  // the store keeps one CR per line end
    // Reused steps at column 5, which falls inside "don't".
    const Step down{Act::Down, 5, 0}, up{Act::Up, 5, 0}, dbl{Act::Double, 5, 0};
    const Gesture cases[] = {
        {"click", 0, 0, {{Act::Down, 7, 0}, {Act::Up, 7, 0}}, 7, 7},
        {"click past the row end", 0, 0, {{Act::Down, 40, 0}, {Act::Up, 40, 0}}, 21, 21},
        {"double click don't", 0, 0, {down, up, dbl, up}, 4, 9},
        {"double click e-mail",
         0,
         0,
         {{Act::Down, 12, 0}, {Act::Up, 12, 0}, {Act::Double, 12, 0}, {Act::Up, 12, 0}},
         10,
         16},
        {"double click the blanks after a word",
         0,
         0,
         {{Act::Down, 17, 0}, {Act::Up, 17, 0}, {Act::Double, 17, 0}, {Act::Up, 17, 0}},
         10,
         16},
        {"double click before the first word of a row",
         0,
         0,
         {{Act::Down, 1, 1}, {Act::Up, 1, 1}, {Act::Double, 1, 1}, {Act::Up, 1, 1}},
         kRow1 + 3,
         kRow1 + 4},
        {"triple click selects the row", 0, 0, {down, up, dbl, up, down}, 0, kRow1},
        {"a fourth click places the caret", 0, 0, {down, up, dbl, up, down, up, down, up}, 5, 5},
        {"clicks too far apart do not count up",
         0,
         0,
         {down, up, {Act::Wait}, down, up, {Act::Wait}, down, up},
         5,
         5},
        {"shift+click before the selection moves its start",
         8,
         12,
         {{Act::Down, 2, 0, keys::scShift}, {Act::Up, 2, 0}},
         12,
         2},
        {"shift+click after the selection moves its end",
         8,
         12,
         {{Act::Down, 19, 0, keys::scShift}, {Act::Up, 19, 0}},
         8,
         19},
        {"drag selects across rows",
         0,
         0,
         {{Act::Down, 4, 0}, {Act::Move, 2, 1}, {Act::Up, 2, 1}},
         4,
         kRow1 + 2},
        {"click inside the selection and release collapses",
         4,
         9,
         {{Act::Down, 6, 0}, {Act::Up, 6, 0}},
         6,
         6},
        {"click inside the selection keeps it while held", 4, 9, {{Act::Down, 6, 0}}, 4, 9},
        {"without the drag source, click inside the selection and move selects from there",
         4,
         9,
         {{Act::Down, 6, 0}, {Act::Move, 12, 0}, {Act::Up, 12, 0}},
         6,
         12},
        {"margin strip selects the row with its line end",
         0,
         0,
         {{Act::Down, kLeft - 1, kRow + 3, 0, true}, {Act::Up, kLeft - 1, kRow + 3, 0, true}},
         kRow1,
         kRow1 + 6},
        {"gutter click reports the line and leaves the caret",
         3,
         3,
         {{Act::Down, 10, kRow + 3, 0, true}, {Act::Up, 10, kRow + 3, 0, true}},
         3,
         3,
         2},
    };
    // With smoOLEDragSource a move out of a press inside the selection drags it instead
    // (drag_drop_test.cpp).
    edit.Perform(SMM_OPTIONS, SMP_SET, edit.OptionWord() & ~OptionMask(smoOLEDragSource));
    // Each case reloads the text and installs the handler. The clock then jumps, so no earlier
    // click counts with this case.
    for (const Gesture& g : cases) {
        SCOPED_TRACE(g.name);
        SetText(text);
        int32_t gutterLine = 0;
        edit.OnGutterClick = [&](TCustomTintEdit&, int32_t line) { gutterLine = line; };
        host.AdvanceTicks(5000);
        Run({{Act::Wait}});
        // A throwaway click at column 30, row 5 ends any click sequence still running. The
        // selection is set both before it and again after it, because the click moves it.
        Select(g.anchor, g.caret);
        // A fresh start of the click count for every case.
        edit.MouseDown(TMouseButton::Left, 0, kLeft + 30 * kCell, 5 * kRow);
        edit.MouseUp(TMouseButton::Left, 0, kLeft + 30 * kCell, 5 * kRow);
        Select(g.anchor, g.caret);
        // The wait keeps the throwaway click from counting together with the case's first click.
        host.AdvanceTicks(5000);
        Run(g.steps);
        EXPECT_EQ(edit.Anchor(), g.wantAnchor);
        EXPECT_EQ(edit.Caret(), g.wantCaret);
        EXPECT_EQ(gutterLine, g.wantGutterLine);
        EXPECT_EQ(GetText(), text);
        // The button is released in case a step left it held, as the "keeps it while held" case
        // does.
        edit.MouseUp(TMouseButton::Left, 0, 0, 0);
    }
}

// With an OnTripleClick handler, the third click hands over its point and offset instead of
// selecting the row. Row 1 starts at 6, so column 2 is offset 8.
TEST_F(MouseGestureTest, TripleClickHandlerReplacesTheRowSelection) {
    SetText("first\r\nsecond");
    TPoint at{};
    int32_t offset = -1;
    edit.OnTripleClick = [&](TCustomTintEdit&, TPoint p, int32_t charOffset) {
        at = p;
        offset = charOffset;
    };
    const Step down{Act::Down, 2, 1}, up{Act::Up, 2, 1}, dbl{Act::Double, 2, 1};
    Run({down, up, dbl, up, down, up});
    EXPECT_EQ(offset, 8);
    EXPECT_EQ(at.X, XOf(down));
    EXPECT_EQ(at.Y, YOf(down));
    EXPECT_EQ(edit.SelLength(), 6);  // the double click's word, not the row
    EXPECT_EQ(edit.SelText(), "second");
}

// A double-click time of 30 ms is shorter than the 50 ms between steps, so no click follows
// another quickly enough to count. With 500 ms, the third click selects the whole single row.
TEST_F(MouseGestureTest, ClickCountFollowsTheHostsDoubleClickTime) {
    SetText("alpha beta");
    host.SetDoubleClickTime(30);  // the steps come 50 ms apart: every click is a first one
    Run({{Act::Down, 1, 0},
         {Act::Up, 1, 0},
         {Act::Down, 1, 0},
         {Act::Up, 1, 0},
         {Act::Down, 1, 0},
         {Act::Up, 1, 0}});
    EXPECT_EQ(edit.SelLength(), 0);
    host.SetDoubleClickTime(500);
    Run({{Act::Wait},
         {Act::Down, 1, 0},
         {Act::Up, 1, 0},
         {Act::Double, 1, 0},
         {Act::Up, 1, 0},
         {Act::Down, 1, 0}});
    EXPECT_EQ(edit.SelText(), "alpha beta");
}

// "see www.x.de now": the link carries style 5, a hotspot; the rest style 0.
class HotspotTest : public MouseGestureTest {
protected:
    void SetUp() override {
        MouseGestureTest::SetUp();
        SetText("see www.x.de now\r\nnext");
        TSM_Style link = edit.Settings().GetStyle(5);
        link.Hotspot = 1;
        link.InUse = 1;
        edit.Settings().SetStyle(5, link);
        std::vector<uint8_t> styles(edit.Store().First()->length, 0);
        for (int i = 4; i < 12; ++i) styles[i] = 5;
        edit.Store().SetStyles(edit.Store().First(), styles.data());
        edit.OnHyperlinkHover = [&](TCustomTintEdit&, const std::string& data, uint8_t type) {
            hovered = data;
            hoverType = type;
        };
        edit.OnHyperlinkClick = [&](TCustomTintEdit&, const std::string& data, uint8_t type) {
            clicked = data;
            clickType = type;
        };
    }
    // What the hover and click handlers last received. They are cleared before each check.
    std::string hovered, clicked;
    int hoverType = -1, clickType = -1;
};

// Columns 4 to 11 of row 0 lie on the link. Column 3, column 12, row 1 and a point past the row's
// end do not.
TEST_F(HotspotTest, HoverAndClickReportTheLink) {
    struct Case {
        int32_t column, row;
        bool overLink;
    };
    const Case cases[] = {
        {4, 0, true},   {11, 0, true}, {7, 0, true},   {3, 0, false},
        {12, 0, false}, {2, 1, false}, {30, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        hovered.clear();
        clicked.clear();
        // The host cursor is reset to the I-beam first, so the check shows whether the move
        // changed it to the hand.
        host.SetCursor(TCursorShape::IBeam);
        edit.MouseMove(0, kLeft + c.column * kCell + 1, c.row * kRow + 3);
        EXPECT_EQ(host.Cursor(), c.overLink ? TCursorShape::Hand : TCursorShape::IBeam);
        EXPECT_EQ(hovered, c.overLink ? "www.x.de" : "");
        Run({{Act::Wait}, {Act::Down, c.column, c.row}, {Act::Up, c.column, c.row}});
        EXPECT_EQ(clicked, c.overLink ? "www.x.de" : "");
        if (c.overLink) {
            EXPECT_EQ(clickType, 5);
        }
    }
    // The application's own cursor choice is kept; a HyperCursor of its choice is used.
    edit.SetHyperCursor(TCursorShape::Drag);
    // Over the link the control uses the cursor given to SetHyperCursor.
    host.SetCursor(TCursorShape::IBeam);
    edit.MouseMove(0, kLeft + 5 * kCell + 1, 3);
    EXPECT_EQ(host.Cursor(), TCursorShape::Drag);
    // A host cursor other than the I-beam is left as it is.
    host.SetCursor(TCursorShape::Wait);
    edit.MouseMove(0, kLeft + 5 * kCell + 1, 3);
    EXPECT_EQ(host.Cursor(), TCursorShape::Wait);
}

// Once style 5 is no longer a hotspot, moving and clicking over the same characters report nothing
// and keep the I-beam.
TEST_F(HotspotTest, WithoutAHotspotStyleNoLinkIsLookedFor) {
    TSM_Style link = edit.Settings().GetStyle(5);
    link.Hotspot = 0;
    edit.Settings().SetStyle(5, link);
    edit.MouseMove(0, kLeft + 5 * kCell + 1, 3);
    Run({{Act::Down, 5, 0}, {Act::Up, 5, 0}});
    EXPECT_EQ(hovered, "");
    EXPECT_EQ(clicked, "");
    EXPECT_EQ(host.Cursor(), TCursorShape::IBeam);
}

// A press inside the selection over the link reports nothing. The release reports the link and
// collapses the caret to 6.
TEST_F(HotspotTest, ClickInsideASelectionOnALinkFiresOnRelease) {
    Select(0, 14);
    Run({{Act::Down, 6, 0}});
    EXPECT_EQ(clicked, "");
    Run({{Act::Up, 6, 0}});
    EXPECT_EQ(clicked, "www.x.de");
    EXPECT_EQ(edit.Caret(), 6);
}

// The right margin at column 30 shows the split cursor on every row. With smoOLEDragSource, the
// selected 0..4 shows the default arrow, as the gutter does.
TEST_F(MouseGestureTest, CursorShapes) {
    SetText("some text here\r\nrow");
    edit.SetRightMargin(30);
    edit.Perform(SMM_OPTIONS, SMP_SET,
                 edit.OptionWord() | OptionMask(smoShowRMargin) | OptionMask(smoOLEDragSource));
    Select(0, 4);
    struct Case {
        int32_t x, y;
        TCursorShape want;
    };
    const Case cases[] = {
        {kLeft + 8 * kCell + 1, 3, TCursorShape::IBeam},    // text
        {kLeft + 2 * kCell + 1, 3, TCursorShape::Default},  // over a selection that can be dragged
        {10, 3, TCursorShape::Default},                     // the gutter
        {kLeft + 30 * kCell, 3, TCursorShape::HSplit},      // the right-margin line
        {kLeft + 30 * kCell, kRow + 3, TCursorShape::HSplit},
    };
    for (const Case& c : cases) {
        edit.MouseMove(0, c.x, c.y);
        EXPECT_EQ(host.Cursor(), c.want) << c.x << "," << c.y;
    }
}

// The wrap column keeps its value of 40 while the line is dragged and takes the new column, 60,
// only on release. The caret does not move.
TEST_F(MouseGestureTest, DraggingTheWrapColumnLineSetsTheWrapColumn) {
    SetText("short row\r\nanother");
    edit.Perform(SMM_OPTIONS, SMP_SET, edit.OptionWord() | OptionMask(smoShowWrapColumn));
    edit.SetWrapAtColumn(40);
    edit.SetWordWrap(true);
    // Past the row's text on the wrap line.
    const int32_t x = kLeft + 40 * kCell;
    edit.MouseMove(0, x, 3);
    ASSERT_EQ(host.Cursor(), TCursorShape::HSplit);
    edit.MouseDown(TMouseButton::Left, 0, x, 3);
    edit.MouseMove(keys::ssLeft, kLeft + 60 * kCell + 1, 3);
    EXPECT_EQ(edit.WrapAtColumn(), 40);
    edit.MouseUp(TMouseButton::Left, 0, kLeft + 60 * kCell + 1, 3);
    EXPECT_EQ(edit.WrapAtColumn(), 60);
    EXPECT_EQ(edit.Caret(), 0);
}

// Far-off points are sent both with and without an earlier press inside the text. The text, the
// modified flag and the undo history must stay as they were, and the caret and anchor stay within
// the text.
TEST_F(MouseGestureTest, EventsFarOutsideTheWindowNeverChangeTheText) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + " with some words\r\n";
    const int32_t far[][2] = {{-100000, -100000}, {100000, 100000}, {-5, 300},
                              {5000, 3},          {300, -5000},     {0, 0}};
    for (bool pressedInside : {false, true}) {
        SetText(text);
        Select(10, 20);
        host.AdvanceTicks(5000);
        // The press is at column 3 on the top edge of row 2.
        if (pressedInside) edit.MouseDown(TMouseButton::Left, 0, kLeft + 3 * kCell, kRow * 2);
        for (const auto& p : far) {
            edit.MouseMove(keys::ssLeft, p[0], p[1]);
            edit.MouseDown(TMouseButton::Left, keys::scShift, p[0], p[1]);
            edit.DoubleClick(TMouseButton::Left, 0, p[0], p[1]);
            edit.MouseMove(keys::ssLeft, p[0], p[1]);
            edit.MouseUp(TMouseButton::Left, 0, p[0], p[1]);
            edit.MouseDown(TMouseButton::Right, 0, p[0], p[1]);
            edit.MouseUp(TMouseButton::Right, 0, p[0], p[1]);
            EXPECT_EQ(GetText(), text);
            EXPECT_LE(edit.Caret(), edit.CharCount());
            EXPECT_LE(edit.Anchor(), edit.CharCount());
            EXPECT_GE(edit.TopRow(), 0);
        }
        EXPECT_FALSE(edit.Modified());
        EXPECT_FALSE(edit.CanUndo());
    }
}

}  // namespace
}  // namespace tintora::testing

namespace tintora::testing {
namespace {

// While a button dragged from inside is held, each move outside the text area scrolls one column
// or one row in that direction. A move inside does not scroll. The selection grows with the
// scroll.
TEST_F(MouseGestureTest, DragOutsideTheWindowScrollsOneStepPerMove) {
    std::string text;
    // Eighty rows of 200 characters each leave room to scroll in both directions from row 10,
    // column 40.
    for (int i = 0; i < 80; ++i) text += std::string(200, 'a' + i % 26) + "\r\n";
    struct Case {
        const char* name;
        int32_t x, y;
        int32_t wantLeftStep, wantTopStep;
    };
    const Case cases[] = {
        {"right of the window", 700, 100, 1, 0}, {"in the gutter", 5, 100, -1, 0},
        {"below the window", 300, 600, 0, 1},    {"above the window", 300, -40, 0, -1},
        {"above and left", 5, -40, -1, -1},      {"inside", 300, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(text);
        edit.SetTopRow(10);
        edit.SetLeftColumn(40);
        const int32_t top = edit.TopRow(), left = edit.LeftColumn();
        host.AdvanceTicks(5000);
        edit.MouseDown(TMouseButton::Left, 0, 300, 100);
        for (int i = 1; i <= 3; ++i) {
            edit.MouseMove(keys::ssLeft, c.x, c.y);
            EXPECT_EQ(edit.LeftColumn(), left + i * c.wantLeftStep);
            EXPECT_EQ(edit.TopRow(), top + i * c.wantTopStep);
        }
        edit.MouseUp(TMouseButton::Left, 0, c.x, c.y);
        if (c.wantLeftStep || c.wantTopStep) {
            EXPECT_GT(edit.SelLength(), 0);
        }
        EXPECT_EQ(GetText(), text);
        // Without the button held nothing follows the mouse.
        edit.MouseMove(0, c.x, c.y);
        EXPECT_EQ(edit.LeftColumn(), left + 3 * c.wantLeftStep);
        EXPECT_EQ(edit.TopRow(), top + 3 * c.wantTopStep);
    }
}

}  // namespace
}  // namespace tintora::testing

namespace tintora::testing {
namespace {

// The first link runs over offsets 3..10 and the second over 0..4 of the next line. The CR between
// them has style 0.
TEST_F(HotspotTest, ALinkGoesOnOverAWrappedRowButNotOverALineBreak) {
    // "ab www.x.de\r" then "www.y cd": both links in style 5; the first row cut after "www."
    // as wrapping cuts it.
    SetText("ab www.x.de\r\nwww.y cd");
    TTextStore& store = edit.Store();
    TLineNode* first = store.First();
    const std::vector<uint8_t> row0{0, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 0};
    const std::vector<uint8_t> row1{5, 5, 5, 5, 5, 0, 0, 0};
    store.SetStyles(first, row0.data());
    store.SetStyles(store.Next(first), row1.data());
    TLineNode* tail = store.SplitRow(first, 7);  // "ab www." | "x.de\r"
    ASSERT_TRUE(tail && tail->IsContinuation());
    struct Case {
        int32_t column, row;
        const char* link;
    };
    const Case cases[] = {{4, 0, "www.x.de"}, {1, 1, "www.x.de"}, {0, 2, "www.y"}, {4, 2, "www.y"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        clicked.clear();
        Run({{Act::Wait}, {Act::Down, c.column, c.row}, {Act::Up, c.column, c.row}});
        EXPECT_EQ(clicked, c.link);
    }
}

}  // namespace
}  // namespace tintora::testing

namespace tintora::testing {
namespace {

// With smoCaretAfterEOL, a click right of a row's text leaves the caret at the row's end but marks
// it past the end, with the clicked column. On the last row, "row2" starts at 6, so column 9 gives
// caret 10 and virtual column 9.
TEST_F(MouseGestureTest, ClickRightOfTheTextWithCaretAfterEndOfLine) {
    struct Case {
        bool option;
        int32_t column, row;
        int32_t caret;
        bool pastEnd;
        int32_t virtualColumn;
    };
    const Case cases[] = {
        {true, 12, 0, 5, true, 12},   // right of "short": the caret stays at the row's end
        {true, 3, 0, 3, false, 0},    // on the text
        {true, 9, 1, 10, true, 9},    // the last row, without a line end
        {true, 5, 0, 5, false, 0},    // right at the end is no past-end position
        {false, 12, 0, 5, false, 0},  // without the option
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        SetText("short\r\nrow2");
        // The option bit is cleared first, so each case sets it from a known word.
        const uint32_t word = edit.OptionWord() & ~OptionMask(smoCaretAfterEOL);
        edit.Perform(SMM_OPTIONS, SMP_SET, c.option ? word | OptionMask(smoCaretAfterEOL) : word);
        Run({{Act::Wait}, {Act::Down, c.column, c.row}, {Act::Up, c.column, c.row}});
        EXPECT_EQ(edit.Caret(), c.caret);
        EXPECT_EQ(edit.CaretPastEnd(), c.pastEnd);
        EXPECT_EQ(edit.CaretVirtualColumn(), c.virtualColumn);
    }
}

}  // namespace
}  // namespace tintora::testing
