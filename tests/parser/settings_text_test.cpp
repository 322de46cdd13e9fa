// The settings text that a parser writes to the registry.
#include "parser/settings_text.h"

#include <gtest/gtest.h>

namespace tintora {
namespace {

TEST(SettingsText, StyleListOfTwoStyles) {
    TSM_Settings s;
    TSM_Style st;
    st.FontStyle = kFontBold;
    st.Foreground = 16711680;
    st.Background = 16777215;
    st.BackgroundAsDefault = 1;
    st.InUse = 1;
    s.SetStyle(3, st);
    // The list opens with the number of styles in use, then gives each as index, foreground,
    // background and letters; X stands for background-as-default and B for bold.
    EXPECT_EQ(StyleListText(s), "2,0,0,16777215,;3,16711680,16777215,XB;");
}

TEST(SettingsText, StyleListFlagsAndFullBlock) {
    TSM_Settings s;
    TSM_Style st;
    st.FontStyle = kFontBold | kFontItalic | kFontUnderline | kFontStrikeOut;
    st.ForegroundAsDefault = st.BackgroundAsDefault = 1;
    st.InUse = 1;
    s.SetStyle(1, st);
    EXPECT_EQ(StyleListText(s), "2,0,0,16777215,;1,0,16777215,XYBIU;");
    for (int i = 0; i < 256; ++i) s.SetStyle(i, TSM_Style{0, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(StyleListText(s).substr(0, 6), "255,0,");
    TSM_Settings none;
    none.SetStyle(0, TSM_Style{});
    // A block with no style in use writes only the count 0.
    EXPECT_EQ(StyleListText(none), "0");
}

TEST(SettingsText, DefaultBlock) {
    TSM_Settings s;
    s.SetOptionWord(1);
    // Each entry is key#length#value, so 34 gives GWD#2#34 and the system colour 0x8000000F is
    // written signed as GCL#11#-2147483633; the text ends with #END#.
    EXPECT_EQ(SettingsText(s),
              "Vendra6:OPT#1#1GWD#2#34GCL#11#-2147483633WRC#1#0IDS#1#1WRO#3#>|:FON#11#Courier New"
              "FOS#2#10STC#11#-2147483634STB#11#-2147483635TBC#0#TBD#1#4EFF#16#1,0,0,16777215,;"
              "GDF#1#0MDF#1#0SDF#1#0BDF#1#0FOC#1#1RMG#2#80LNN#13#MS Sans SerifLNS#1#8"
              "LNC#11#-2147483640LNT#1#1LNE#0##END#");
}

TEST(SettingsText, TabsAndGutterFont) {
    TSM_Settings s;
    std::array<int32_t, kTabColumnCount> tabs;
    tabs.fill(-1);
    tabs[0] = 4;
    tabs[1] = 8;
    tabs[3] = 20;  // after the first unset entry: not written
    s.SetTabColumns(tabs);
    s.SetGutterFont(TFontDesc{"Arial", 9, 0, kFontStrikeOut | kFontBold | kFontItalic, 255});
    std::string text = SettingsText(s);
    // Each written tab column is one more than its stored value, so 4 and 8 become "5 9", with
    // length 3. Writing stops at the first unset entry.
    EXPECT_NE(text.find("TBC#3#5 9TBD"), std::string::npos) << text;
    // The gutter font's style is written as letters: I, B and S for italic, bold and strikeout.
    EXPECT_NE(text.find("LNN#5#ArialLNS#1#9LNC#3#255LNT#1#0LNE#3#IBS#END#"), std::string::npos) << text;
}

}  // namespace
}  // namespace tintora
