// The caret and selection state on its own.
#include <gtest/gtest.h>

#include "control/caret_selection.h"

namespace tintora::testing {
namespace {

TEST(CaretSelection, SetClampsAndReportsARangeChange) {
    TCaretSelection s;
    EXPECT_TRUE(s.Set(2, 7, 10));
    EXPECT_EQ(s.Anchor(), 2);
    EXPECT_EQ(s.Caret(), 7);
    EXPECT_FALSE(s.Set(7, 2, 10));  // the same range the other way round
    EXPECT_EQ(s.Start(), 2);
    EXPECT_EQ(s.End(), 7);
    EXPECT_TRUE(s.Set(-5, 99, 10));
    EXPECT_EQ(s.Anchor(), 0);
    EXPECT_EQ(s.Caret(), 10);
    EXPECT_TRUE(s.Set(3, 3, 0));  // an empty text leaves only offset 0
    EXPECT_EQ(s.Caret(), 0);
    EXPECT_TRUE(s.Empty());
}

TEST(CaretSelection, ContainsIncludesBothEndsOfANonEmptySelection) {
    TCaretSelection s;
    s.Set(3, 3, 10);
    EXPECT_FALSE(s.Contains(3));
    s.Set(6, 3, 10);
    EXPECT_FALSE(s.Contains(2));
    EXPECT_TRUE(s.Contains(3));
    EXPECT_TRUE(s.Contains(6));
    EXPECT_FALSE(s.Contains(7));
}

TEST(CaretSelection, ExtendingMovesTheNearerEnd) {
    TCaretSelection s;
    s.Set(10, 5, 20);
    int32_t a = 0, c = 0;
    s.ExtendTo(2, a, c);  // before the start: the end stays
    EXPECT_EQ(a, 10);
    EXPECT_EQ(c, 2);
    s.ExtendTo(15, a, c);  // behind the start: the start stays
    EXPECT_EQ(a, 5);
    EXPECT_EQ(c, 15);
}

TEST(CaretSelection, PastEndAndModes) {
    TCaretSelection s;
    s.Set(4, 4, 10);
    s.SetPastEnd(12);
    EXPECT_TRUE(s.PastEnd());
    EXPECT_EQ(s.VirtualColumn(), 12);
    // Any placement by offset puts the caret back on the text.
    s.Set(4, 4, 10);
    EXPECT_FALSE(s.PastEnd());

    s.SetDesiredColumn(9);
    s.Reset();
    EXPECT_EQ(s.DesiredColumn(), 0);
    EXPECT_EQ(s.Caret(), 0);

    EXPECT_TRUE(s.InsertMode());
    EXPECT_FALSE(s.SetInsertMode(true));
    EXPECT_TRUE(s.SetInsertMode(false));
    EXPECT_FALSE(s.InsertMode());
}

}  // namespace
}  // namespace tintora::testing
