// Breakpoints, the code-break marker and line marks through edits, and on the painted rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/row_marks.h"
#include "control_fixture.h"
#include "platform/recording_surface.h"

namespace tintora::testing {
namespace {

// In each case breakpoints are placed at 3 and 6 and one edit is applied; a positive extent
// inserts and a negative one removes. For example, "insert at the row start" inserts 1 at 3, which
// moves both breakpoints to 4 and 7. Removing [2, 5) takes away the row start at 3, so that
// breakpoint is freed and reported as 3, while 6 moves back to 3.
TEST(RowMarks, BreakpointsFollowEditsAndDieWithTheirRow) {
    // Rows of the text "ab\rcd\ref\r": starts 0, 3, 6.
    struct Case {
        const char* name;
        int32_t start, extent;
        std::vector<int32_t> offsets;  // of the breakpoints at 3 and 6 afterwards
        std::vector<int32_t> freed;
    };
    const Case cases[] = {
        {"insert before", 1, 2, {5, 8}, {}},
        {"insert at the row start", 3, 1, {4, 7}, {}},
        {"insert after", 7, 1, {3, 6}, {}},
        {"remove before", 0, -2, {1, 4}, {}},
        {"remove the row end before", 2, -1, {2, 5}, {}},  // the row at 3 joins the first
        {"remove a row start", 2, -3, {3}, {3}},  // "\rcd" goes: the row at 3 joins the first
        {"remove a whole row", 3, -3, {3}, {3}},  // "cd\r" goes with its breakpoint; "ef" moves up
    };
    for (const Case& c : cases) {
        TRowMarks marks;
        std::vector<int32_t> freed;
        marks.OnBreakpointFree = [&](TSM_BreakpointData& bp) { freed.push_back(bp.offset); };
        marks.AddBreakpoint(6);
        marks.AddBreakpoint(3, false);
        marks.TextChanged(c.start, c.extent);
        std::vector<int32_t> offsets;
        // BreakpointAt matches only exact offsets, so every offset is scanned to find where the
        // breakpoints now are.
        for (int32_t o = 0; o < 20; ++o) {
            TBreakpointLook look;
            if (marks.BreakpointAt(o, look)) offsets.push_back(o);
        }
        EXPECT_EQ(offsets, c.offsets) << c.name;
        EXPECT_EQ(freed, c.freed) << c.name;
    }
}

// Where both are set on a row, the code break's look is shown. Removing [1, 5) deletes row start
// 3: the breakpoint is freed and the code break is only switched off.
TEST(RowMarks, TheCodeBreakIsSwitchedOffNotFreedAndWinsOverABreakpoint) {
    TRowMarks marks;
    marks.AddBreakpoint(3);
    marks.SetCodeBreak(3, true);
    TBreakpointLook look;
    ASSERT_TRUE(marks.BreakpointAt(3, look));
    EXPECT_EQ(look.glyph, 12);
    EXPECT_EQ(look.back, RGB(0, 0, 0x80));
    marks.TextChanged(1, -4);
    EXPECT_FALSE(marks.CodeBreakActive());
    EXPECT_EQ(marks.BreakpointCount(), 0u);
}

// Marks() is kept in start order, so [2, 5) comes first. Inserting 3 at 15 lengthens [10, 20) to
// [10, 23) and moves [30, 40) to [33, 43). Removing [1, 7) then frees [2, 5), moves [10, 23) to
// [4, 17) and moves [33, 43) to [27, 37).
TEST(RowMarks, LineMarksGrowShrinkMoveAndGo) {
    TRowMarks marks;
    std::vector<int32_t> freed, changed;
    marks.OnMarkFree = [&](const TLineMarkSpan& m) { freed.push_back(m.owner); };
    marks.OnMarkChange = [&](const TLineMarkSpan& m) { changed.push_back(m.owner); };
    marks.AddMark({10, 20, 0, 1});
    marks.AddMark({2, 5, 0, 2});
    marks.AddMark({30, 40, 0, 3});
    marks.TextChanged(15, 3);  // inside mark 1: it grows; mark 3 moves
    EXPECT_EQ(marks.Marks()[1].end, 23);
    EXPECT_EQ(marks.Marks()[2].start, 33);
    marks.TextChanged(1, -6);  // [1, 7): mark 2 lies inside, mark 1 starts inside it
    EXPECT_EQ(freed, (std::vector<int32_t>{2}));
    ASSERT_EQ(marks.Marks().size(), 2u);
    EXPECT_EQ(marks.Marks()[0].start, 4);
    EXPECT_EQ(marks.Marks()[0].end, 17);
    // Removing [10, 20) cuts the first mark to [4, 10) and moves the second mark from 27 to 17.
    marks.TextChanged(10, -10);  // cuts the end of mark 1, moves mark 3 back
    EXPECT_EQ(marks.Marks()[0].end, 10);
    EXPECT_EQ(marks.Marks()[1].start, 17);
    EXPECT_EQ(changed, (std::vector<int32_t>{1, 3, 1, 3}));
}

// In "one\r\ntwo\r\nthree" the second row starts at 4, and typing "xx" at 0 moves its breakpoint
// to 6. The mark [0, 2) lies on the first row, so its zigzag must appear above rowHeight.
TEST_F(ControlTest, ABreakpointRowIsPaintedInItsColoursAndFollowsTyping) {
    SetText("one\r\ntwo\r\nthree");
    TSM_BreakpointData& bp = edit.RowMarks().AddBreakpoint(4);
    Select(0, 0);
    Replace("xx");
    EXPECT_EQ(bp.offset, 6);
    edit.RowMarks().AddMark({0, 2, 0, 0});
    TRecordingSurface surface{TSize{640, 480}};
    edit.Paint(surface, TRect{0, 0, 640, 480});
    const int32_t rowHeight = edit.RowHeight();
    bool sawRow = false, sawZigzag = false;
    for (const TDrawCall& c : surface.CallsOf(TDrawKind::Text))
        if (c.Y == rowHeight && c.Text == "two") {
            sawRow = true;
            EXPECT_EQ(c.TextColor, clWhite);
            EXPECT_EQ(c.BkColor, RGB(0xFF, 0, 0));
        }
    for (const TDrawCall& c : surface.CallsOf(TDrawKind::Line)) sawZigzag |= c.Pen.Color == RGB(0xFF, 0, 0) && c.Y < rowHeight;
    EXPECT_TRUE(sawRow);
    EXPECT_TRUE(sawZigzag);

    // OnDrawMark takes the mark over.
    int drawn = 0;
    edit.OnDrawMark = [&](TCustomTintEdit&, const TRect&, const TLineMarkSpan&) { ++drawn; };
    // The first Paint cleared the rows' repaint marks, so they are marked again before the second
    // Paint, which lets OnDrawMark take the mark.
    edit.InvalidateAll();
    surface.Clear();
    edit.Paint(surface, TRect{0, 0, 640, 480});
    EXPECT_EQ(drawn, 1);
}

}  // namespace
}  // namespace tintora::testing
