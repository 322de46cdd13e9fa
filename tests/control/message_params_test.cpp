// Edit messages given extreme or negative parameters: they clamp instead of overflowing.
#include <climits>
#include <string>

#include "control_fixture.h"

namespace tintora::testing {
namespace {

// The row delta goes in lParam: after (3, 10) the top row is 10. Deltas of INT32_MAX and INT32_MIN
// must not wrap. They stop the view with the last line at the top, or at row 0 and column 0.
TEST_F(ControlTest, LineScrollClampsHugeDeltas) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "a line of some length\r\n";
    SetText(text);
    edit.Perform(EM_LINESCROLL, 3, 10);
    ASSERT_EQ(edit.TopRow(), 10);
    edit.Perform(EM_LINESCROLL, static_cast<TWParam>(INT32_MAX), INT32_MAX);
    EXPECT_EQ(edit.TopRow(), edit.Perform(EM_GETLINECOUNT) - 1);
    edit.Perform(EM_LINESCROLL, static_cast<TWParam>(INT32_MIN), INT32_MIN);
    EXPECT_EQ(edit.TopRow(), 0);
    EXPECT_EQ(edit.LeftColumn(), 0);
}

// From start 4 in ten characters, a length of INT32_MAX stops at the text's end, giving "456789".
// A length of INT32_MIN selects backwards only as far as offset 0, giving "0123".
TEST_F(ControlTest, SelLengthClampsAHugeLength) {
    SetText("0123456789");
    edit.SetSelStart(4);
    edit.SetSelLength(INT32_MAX);
    EXPECT_EQ(edit.SelText(), "456789");
    edit.SetSelStart(4);
    edit.SetSelLength(INT32_MIN);
    EXPECT_EQ(edit.SelText(), "0123");
}

// A negative wheel delta scrolls down and a positive one scrolls up. Extreme deltas clamp to the
// last line and to row 0, and the wheel is still reported as handled.
TEST_F(ControlTest, WheelTakesExtremeDeltas) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "row\r\n";
    SetText(text);
    EXPECT_TRUE(edit.MouseWheel(INT32_MIN, {}, 0, 0));
    EXPECT_EQ(edit.TopRow(), edit.Perform(EM_GETLINECOUNT) - 1);
    EXPECT_TRUE(edit.MouseWheel(INT32_MAX, {}, 0, 0));
    EXPECT_EQ(edit.TopRow(), 0);
}

}  // namespace
}  // namespace tintora::testing
