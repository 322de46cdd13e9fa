// Layout numbers a settings block receives from a script, a stored parser or the registry: the
// block answers within the control's limits, but keeps and writes back the values it was given.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "base/stream.h"
#include "parser/settings.h"
#include "parser/settings_text.h"

namespace tintora {
namespace {

std::vector<uint8_t> Bytes(const TSM_Settings& s) {
    TMemoryStream m;
    s.SaveToStream(m);
    return m.Data();
}

int32_t Int32At(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24));
}

struct Field {
    const char* name;
    std::function<void(TSM_Settings&, int32_t)> set;
    std::function<int32_t(const TSM_Settings&)> get;
};

const Field kGutter{"gutter", &TSM_Settings::SetGutterWidth, &TSM_Settings::GutterWidth};
const Field kLeft{"left margin", &TSM_Settings::SetLeftMargin, &TSM_Settings::LeftMargin};
const Field kRight{"right margin", &TSM_Settings::SetRightMargin, &TSM_Settings::RightMargin};
const Field kIndent{"indent step", &TSM_Settings::SetIndentStep, &TSM_Settings::IndentStep};
const Field kTab{"tab default", &TSM_Settings::SetTabDefault, &TSM_Settings::TabDefault};
const Field kFont{"font size", &TSM_Settings::SetFontSize, &TSM_Settings::FontSize};
const Field kGutterFont{"gutter font size",
                        [](TSM_Settings& s, int32_t v) {
                            TFontDesc f = s.GutterFont();
                            f.Size = v;
                            s.SetGutterFont(f);
                        },
                        [](const TSM_Settings& s) { return s.GutterFont().Size; }};

TEST(SettingsLimits, ValuesAreAnsweredWithinTheControlsLimits) {
    struct Case {
        const Field& field;
        int32_t given;
        int32_t answered;
    } cases[] = {
        {kGutter, 0, 0},          {kGutter, 34, 34},        {kGutter, 33, 33},
        {kGutter, 1, 1},         {kGutter, -5, 0},         {kGutter, INT32_MIN, 0},
        {kGutter, 4096, 4096},    {kGutter, INT32_MAX, 4096},
        {kLeft, 0, 0},            {kLeft, 2, 2},            {kLeft, -1, 0},
        {kLeft, INT32_MAX, 1024}, {kLeft, INT32_MIN, 0},
        {kRight, 80, 80},         {kRight, 0, 0},           {kRight, -1, 0},
        {kRight, 65535, 65535},   {kRight, INT32_MAX, 65535},
        {kIndent, 1, 1},          {kIndent, 19, 19},        {kIndent, 0, 1},
        {kIndent, 20, 19},        {kIndent, INT32_MIN, 1},
        {kTab, 4, 4},             {kTab, 0, 4},             {kTab, -4, 4},
        {kTab, 65535, 65535},     {kTab, 65536, 4},         {kTab, INT32_MAX, 4},
        {kFont, 10, 10},          {kFont, 0, 1},            {kFont, -12, 1},
        {kFont, 1638, 1638},      {kFont, INT32_MAX, 1638},
        {kGutterFont, 8, 8},      {kGutterFont, 0, 1},      {kGutterFont, INT32_MAX, 1638},
    };
    for (const Case& c : cases) {
        TSM_Settings s;
        c.field.set(s, c.given);
        EXPECT_EQ(c.field.get(s), c.answered) << c.field.name << " given " << c.given;
    }
}

// A stored block with absurd layout numbers: the bytes after the three strings of the default
// block (4 + 21 + 7 bytes) are the option word, left margin, right margin, wrap column, gutter
// width, indent step, four colours and the default tab width.
TEST(SettingsLimits, StoredValuesReadBackAndWriteOutUnchanged) {
    TSM_Settings s;
    s.SetLeftMargin(INT32_MIN);
    s.SetRightMargin(INT32_MAX);
    s.SetGutterWidth(INT32_MAX);
    s.SetIndentStep(-7);
    s.SetTabDefault(0x12345678);
    s.SetFontSize(INT32_MAX);
    TFontDesc g = s.StoredGutterFont();
    g.Size = -3;
    s.SetGutterFont(g);
    std::vector<uint8_t> bytes = Bytes(s);
    const std::vector<uint8_t> expected = {
        0x00, 0x00, 0x00, 0x80,  // left margin
        0xFF, 0xFF, 0xFF, 0x7F,  // right margin
        0x00, 0x00, 0x00, 0x00,  // wrap column
        0xFF, 0xFF, 0xFF, 0x7F,  // gutter width
        0xF9, 0xFF, 0xFF, 0xFF,  // indent step
    };
    ASSERT_GT(bytes.size(), 76u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 36, bytes.begin() + 56), expected);
    EXPECT_EQ(Int32At(bytes, 72), 0x12345678);

    TSM_Settings read;
    TMemoryStream in(bytes);
    read.LoadFromStream(in);
    EXPECT_EQ(Bytes(read), bytes);
    EXPECT_EQ(read.LeftMargin(), 0);
    EXPECT_EQ(read.RightMargin(), 65535);
    EXPECT_EQ(read.GutterWidth(), 4096);
    EXPECT_EQ(read.IndentStep(), 1);
    EXPECT_EQ(read.TabDefault(), 4);
    EXPECT_EQ(read.FontSize(), 1638);
    EXPECT_EQ(read.GutterFont().Size, 1);
    EXPECT_EQ(read.StoredGutterFont().Size, -3);

    // The registry text carries the values as given, too.
    std::string text = SettingsText(read);
    EXPECT_NE(text.find("GWD#10#2147483647"), std::string::npos) << text;
    EXPECT_NE(text.find("FOS#10#2147483647"), std::string::npos) << text;
    EXPECT_NE(text.find("RMG#10#2147483647"), std::string::npos) << text;
    EXPECT_NE(text.find("IDS#2#-7"), std::string::npos) << text;
    EXPECT_NE(text.find("LNS#2#-3"), std::string::npos) << text;
}

// The fonts a block builds for a device come from the bounded size, so the pixel height of a
// huge stored size is that of the largest size, not an overflowed product.
TEST(SettingsLimits, StyleFontsOfAHugeSizeStayBounded) {
    TSM_Settings s;
    s.SetFontSize(INT32_MAX);
    s.BuildStyleFonts(96);
    EXPECT_EQ(s.StyleLogFont(0).Size, 1638);
    EXPECT_EQ(s.StyleLogFont(0).Height, -((1638 * 96 + 36) / 72));
    EXPECT_EQ(FontHeightFromSize(INT32_MAX, INT32_MAX), -INT32_MAX);
    EXPECT_EQ(FontHeightFromSize(10, 96), -13);
    EXPECT_EQ(FontSizeFromHeight(INT32_MIN, 1), INT32_MAX);
}

}  // namespace
}  // namespace tintora
