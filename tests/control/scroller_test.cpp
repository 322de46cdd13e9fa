// The scroller on its own: limits, scroll-bar requests, the 16-bit scale, following the caret.
#include <gtest/gtest.h>

#include <climits>

#include "control/scroller.h"

namespace tintora::testing {
namespace {

// Every extent gets a fixed 20-row, 60-column window and page, so each test varies only the text's
// row count and widest line.
TScrollExtent Extent(int32_t rows, int32_t widest) {
    TScrollExtent e;
    e.rows = rows;
    e.widest = widest;
    e.visibleRows = 20;
    e.visibleColumns = 60;
    e.pageRows = 20;
    e.pageColumns = 60;
    return e;
}

TEST(Scroller, ScrollToStaysOnTheText) {
    TScroller s;
    const TScrollExtent e = Extent(100, 300);
    EXPECT_TRUE(s.ScrollTo(10, 50, e));
    EXPECT_FALSE(s.ScrollTo(10, 50, e));  // already there
    // The clamp is uneven: the row stops at the last row (rows - 1 = 99), while the column may
    // reach the widest line itself (300).
    EXPECT_TRUE(s.ScrollTo(INT_MAX, INT_MAX, e));
    EXPECT_EQ(s.TopRow(), 99);
    EXPECT_EQ(s.LeftColumn(), 300);
    EXPECT_TRUE(s.ScrollTo(-4, -4, e));
    EXPECT_EQ(s.TopRow(), 0);
    EXPECT_EQ(s.LeftColumn(), 0);
    // With zero rows and zero width there is no position to move to, so ScrollTo reports no
    // change.
    EXPECT_FALSE(s.ScrollTo(5, 5, Extent(0, 0)));  // an empty text has nowhere to go
}

TEST(Scroller, RequestTargets) {
    TScroller s;
    const TScrollExtent e = Extent(100, 300);
    s.ScrollTo(30, 40, e);
    struct Case {
        TScrollBarKind bar;
        int32_t code, pos, column, row;
    };
    const auto H = TScrollBarKind::Horizontal, V = TScrollBarKind::Vertical;
    // From column 30, row 40: a line step moves by one, a vertical page by pageRows (40 - 20 = 20,
    // 40 + 20 = 60), a horizontal page up clamps at 0 (30 - 60), and thumb codes take pos as it
    // is.
    for (Case c : {Case{V, SB_LINEUP, 0, 30, 39}, Case{V, SB_LINEDOWN, 0, 30, 41}, Case{V, SB_PAGEUP, 0, 30, 20},
                   Case{V, SB_PAGEDOWN, 0, 30, 60}, Case{V, SB_THUMBTRACK, 7, 30, 7}, Case{V, SB_TOP, 0, 30, 0},
                   Case{V, SB_BOTTOM, 0, 30, 99}, Case{H, SB_LINEUP, 0, 29, 40}, Case{H, SB_PAGEUP, 0, 0, 40},
                   Case{H, SB_THUMBPOSITION, 12, 12, 40}, Case{H, SB_BOTTOM, 0, 300, 40}}) {
        int32_t column = -1, row = -1;
        EXPECT_TRUE(s.Target(c.bar, c.code, c.pos, e, column, row)) << c.code;
        EXPECT_EQ(column, c.column) << c.code;
        EXPECT_EQ(row, c.row) << c.code;
    }
    int32_t column = 0, row = 0;
    // The end-of-scroll code gives no target, so Target returns false.
    EXPECT_FALSE(s.Target(V, SB_ENDSCROLL, 0, e, column, row));
}

TEST(Scroller, LongTextsAreScaledToSixteenBits) {
    TScroller s;
    TScrollExtent e = Extent(100000, 10);
    // The expected scales are 1 at 31999 rows, 2 at 32000 and 4 at 100000.
    EXPECT_EQ(TScroller::VerticalScale(31999), 1);
    EXPECT_EQ(TScroller::VerticalScale(32000), 2);
    EXPECT_EQ(TScroller::VerticalScale(100000), 4);
    s.ScrollTo(0, 80000, e);
    TScrollInfo v = s.VerticalInfo(e);
    // The vertical figures are divided by the scale of 4: Max is 100000 / 4, Pos is 80000 / 4 and
    // Page is 20 / 4.
    EXPECT_EQ(v.Max, 25000);
    EXPECT_EQ(v.Pos, 20000);
    EXPECT_EQ(v.Page, 5);
    EXPECT_LE(v.Max, 32767);
    // The thumb position comes back scaled up.
    int32_t column = 0, row = 0;
    s.Target(TScrollBarKind::Vertical, SB_THUMBPOSITION, 20000, e, column, row);
    // 20000 * 4 = 80000.
    EXPECT_EQ(row, 80000);
}

TEST(Scroller, WrappedTextHasNoHorizontalRange) {
    TScroller s;
    TScrollExtent e = Extent(10, 500);
    EXPECT_EQ(s.HorizontalInfo(e).Max, 500);
    e.wordWrap = true;
    EXPECT_EQ(s.HorizontalInfo(e).Max, 0);
}

TEST(Scroller, FollowBringsTheCaretIntoView) {
    TScroller s;
    TScrollExtent e = Extent(1000, 1000);
    // 10 rows of 17 pixels fit a window of 170.
    EXPECT_TRUE(s.Follow(25, 0, 170, 17, e));
    EXPECT_EQ(s.TopRow(), 16);  // the caret's row is the last whole row
    // Row 20 already lies between 16 and 25, so nothing moves.
    EXPECT_FALSE(s.Follow(20, 0, 170, 17, e));
    EXPECT_TRUE(s.Follow(3, 0, 170, 17, e));
    EXPECT_EQ(s.TopRow(), 3);
    // Sideways in steps of eight columns.
    EXPECT_TRUE(s.Follow(3, 61, 170, 17, e));
    EXPECT_EQ(s.LeftColumn(), 8);
    EXPECT_TRUE(s.Follow(3, 200, 170, 17, e));
    EXPECT_GT(200, s.LeftColumn());
    EXPECT_LT(200, s.LeftColumn() + 60);
    EXPECT_EQ(s.LeftColumn() % 8, 0);
    EXPECT_TRUE(s.Follow(3, 5, 170, 17, e));
    EXPECT_EQ(s.LeftColumn(), 0);
}

TEST(Scroller, WheelRows) {
    // One 120-unit notch is three rows, with the sign reversed.
    EXPECT_EQ(TScroller::WheelRows(120), -3);
    EXPECT_EQ(TScroller::WheelRows(-240), 6);
    EXPECT_EQ(TScroller::WheelRows(60), 0);
    // Dividing by 120 before multiplying by -3 keeps INT_MIN in range.
    EXPECT_EQ(TScroller::WheelRows(INT_MIN), (INT_MIN / 120) * -3);  // no overflow
}

}  // namespace
}  // namespace tintora::testing
