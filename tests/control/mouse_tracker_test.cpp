// The mouse and drag tracker on its own: click counting, pending and margin drags.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "control/mouse_tracker.h"

namespace tintora::testing {
namespace {

TEST(MouseTracker, ClicksCountUpToThreeThenStartOver) {
    TMouseTracker m;
    const uint32_t dbl = 500;
    std::vector<int> counts;
    uint32_t t = 1000;
    for (int i = 0; i < 5; ++i, t += 100) counts.push_back(m.CountClick(t, dbl));
    // Single, double, triple, the fourth state, then a new single.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 1}));
    // A slow second click is a new single click.
    EXPECT_EQ(m.CountClick(t + 2000, dbl), 1);
    EXPECT_EQ(m.CountClick(t + 2000 + dbl, dbl), 2);
    EXPECT_EQ(m.CountClick(t + 2000 + 3 * dbl, dbl), 1);
}

TEST(MouseTracker, TheTickCounterMayWrapBetweenClicks) {
    TMouseTracker m;
    EXPECT_EQ(m.CountClick(UINT32_MAX - 50, 500), 1);
    EXPECT_EQ(m.CountClick(49, 500), 2);  // 100 ms later, across the wrap
}

TEST(MouseTracker, APendingDragIsTakenOnce) {
    TMouseTracker m;
    int32_t offset = -1;
    EXPECT_FALSE(m.TakePendingDrag(offset));
    m.StartPendingDrag(17);
    EXPECT_TRUE(m.PendingDrag());
    EXPECT_TRUE(m.TakePendingDrag(offset));
    EXPECT_EQ(offset, 17);
    EXPECT_FALSE(m.TakePendingDrag(offset));
}

TEST(MouseTracker, MarginDragMovesToColumnsFromOne) {
    TMouseTracker m;
    EXPECT_FALSE(m.MoveMarginDrag(5));  // no drag going on
    m.StartMarginDrag(true, 80);
    EXPECT_FALSE(m.MoveMarginDrag(80));  // the same column
    EXPECT_FALSE(m.MoveMarginDrag(0));   // column 0 has no line
    EXPECT_TRUE(m.MoveMarginDrag(72));
    bool right = false;
    int32_t column = 0;
    EXPECT_TRUE(m.EndMarginDrag(right, column));
    EXPECT_TRUE(right);
    EXPECT_EQ(column, 72);
    EXPECT_FALSE(m.EndMarginDrag(right, column));
}

TEST(MouseTracker, AutoScrollSteps) {
    struct Case {
        int32_t at, low, high;
        bool canGoBack;
        int32_t step;
    };
    for (Case c : {Case{-1, 0, 100, true, -1}, Case{-1, 0, 100, false, 0}, Case{0, 0, 100, true, 0},
                   Case{100, 0, 100, true, 0}, Case{101, 0, 100, false, 1}}) {
        EXPECT_EQ(TMouseTracker::AutoScrollStep(c.at, c.low, c.high, c.canGoBack), c.step) << c.at;
    }
}

TEST(MouseTracker, CancelForgetsEveryPressInProgress) {
    TMouseTracker m;
    m.SetSelecting(true);
    m.StartPendingDrag(3);
    m.StartMarginDrag(false, 40);
    m.SetOverMarginLine(true);
    m.Cancel();
    EXPECT_FALSE(m.Selecting());
    EXPECT_FALSE(m.PendingDrag());
    EXPECT_FALSE(m.MarginDrag());
    EXPECT_FALSE(m.OverMarginLine());
}

}  // namespace
}  // namespace tintora::testing
