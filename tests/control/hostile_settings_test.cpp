// A language whose script sets every layout number to the extreme: the control lays out, paints
// and answers with the numbers kept within its limits, never with overflowed pixel positions.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "control_fixture.h"
#include "parser/settings.h"
#include "parser/tintedit_parser.h"
#include "platform/recording_surface.h"
#include "script/compile_script.h"
#include "script/script_files.h"

namespace tintora::testing {
namespace {

class HostileSettingsTest : public ControlTest {
protected:
    void Use(const std::string& value) {
        std::string script = "%%language\n";
        for (const char* key : {"gutter", "marginwidth", "rightmargin", "fontsize", "GutterFontSize",
                                "tabdefault"})
            script += std::string(key) + " = " + value + "\n";
        script += "options = 67099632 + 1\n";  // the defaults with line numbers
        TNoScriptFiles files;
        CompileScript(parser, script, files, "hostile");
        edit.SetParser(1, &parser);
        SetText("one\r\ntwo\tthree\r\nfour");
    }
    void TearDown() override { edit.SetParser(1, nullptr); }

    TTintEditParser parser{"Hostile"};
};

TEST_F(HostileSettingsTest, LargestValuesAreHeldToTheLimits) {
    Use("2147483647");
    EXPECT_EQ(edit.Gutter(), 4096);
    EXPECT_EQ(edit.Margin(), 1024);
    EXPECT_EQ(edit.RightMargin(), 65535);
    EXPECT_EQ(edit.TabDefault(), 4);
    EXPECT_EQ(edit.Font().Size, 1638);
    // The text starts right of the gutter and the margin, not at an overflowed negative x.
    EXPECT_EQ(edit.TextLeftEdge(), 4096 + 1024);
    EXPECT_EQ(edit.PosFromChar(0).X, 4096 + 1024);
    // Paints without drawing anywhere absurd.
    TRecordingSurface surface{TSize{640, 480}};
    edit.Paint(surface, TRect{0, 0, 640, 480});
    for (const TDrawCall& c : surface.Calls()) {
        EXPECT_GE(c.X, 0);
        EXPECT_GE(c.Rect.Left, 0);
    }
    // The parser keeps what its script said.
    EXPECT_EQ(parser.Settings().StoredGutterFont().Size, INT32_MAX);
}

TEST_F(HostileSettingsTest, NegativeValuesAreHeldToTheLimits) {
    Use("0 - 2147483647");
    EXPECT_EQ(edit.Gutter(), 0);
    EXPECT_EQ(edit.Margin(), 0);
    EXPECT_EQ(edit.RightMargin(), 0);
    EXPECT_EQ(edit.TabDefault(), 4);
    EXPECT_EQ(edit.Font().Size, 1);
    EXPECT_EQ(edit.TextLeftEdge(), 0);
    TRecordingSurface surface{TSize{640, 480}};
    edit.Paint(surface, TRect{0, 0, 640, 480});
    EXPECT_FALSE(surface.CallsOf(TDrawKind::Text).empty());
}

}  // namespace
}  // namespace tintora::testing
