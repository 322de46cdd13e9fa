// The HTML and RTF writers, byte for byte, on a small styled text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/stream.h"
#include "control/export_writer.h"
#include "parser/settings.h"
#include "text/text_store.h"

namespace tintora::testing {
namespace {

// Styles 0, 1 and 2 are plain black on white, bold red, and italic underlined blue on yellow;
// token bytes 0, 1 and 7 map to them in that order. The document fields fill the HTML head and the
// RTF font table.
class ExportWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        TSM_Style plain;
        plain.Foreground = 0x000000;
        plain.Background = 0xFFFFFF;
        plain.InUse = 1;
        settings_.SetStyle(0, plain);
        TSM_Style bold = plain;
        bold.FontStyle = kFontBold;
        bold.Foreground = 0x0000FF;  // red as 0x00BBGGRR
        settings_.SetStyle(1, bold);
        TSM_Style slanted = plain;
        slanted.FontStyle = kFontItalic | kFontUnderline;
        slanted.Foreground = 0xFF0000;  // blue
        slanted.Background = 0x00FFFF;  // yellow
        settings_.SetStyle(2, slanted);
        settings_.SetTokenStyle(0, 0);
        settings_.SetTokenStyle(1, 1);
        settings_.SetTokenStyle(7, 2);
        document_.fileName = "t.c";
        document_.date = "13.12.26";
        document_.fontName = "Courier New";
        document_.fontSize = 10;
        document_.charset = 0;
    }

    // Two rows: a<b&c" (the "<b" token 1) and x{y}\'<TAB>z e9 a0 (the "x{y}" token 7).
    void FillSample() {
        // The first row's length of 7 counts its six characters plus the break stored as one CR.
        // The second row has ten characters, so each style array gives one byte per character.
        store_.Insert(0, "a<b&c\"\r\nx{y}\\'\tz\xe9\xa0");
        ASSERT_EQ(store_.RowCount(), 2);
        const std::vector<uint8_t> first{0, 1, 1, 0, 0, 0, 0};
        const std::vector<uint8_t> second{7, 7, 7, 7, 0, 0, 0, 0, 0, 0};
        ASSERT_EQ(store_.First()->length, first.size());
        ASSERT_EQ(store_.Last()->length, second.size());
        store_.SetStyles(store_.First(), first.data());
        store_.SetStyles(store_.Last(), second.data());
    }

    // The range is half-open: Html(2, 8) covers offsets 2 to 7, from "b" in the first row to "x"
    // in the second.
    std::string Html(int32_t start, int32_t end) {
        TMemoryStream out;
        WriteHtml(store_, start, end, settings_, document_, out);
        return Bytes(out);
    }
    std::string Rtf(int32_t start, int32_t end) {
        TMemoryStream out;
        WriteRtf(store_, start, end, settings_, document_, out);
        return Bytes(out);
    }
    static std::string Bytes(TMemoryStream& s) {
        std::string r(static_cast<size_t>(s.Size()), '\0');
        s.Seek(0, SeekOrigin::Begin);
        s.Read(r.data(), r.size());
        return r;
    }

    TSM_Settings settings_;
    TExportDocument document_;
    TTextStore store_;
};

const char* const kHtmlHead =
    "<HTML><HEAD>\r\n"
    "<META NAME=\"Generator\" CONTENT=\"TCustomTintEdit - tintora@kelvaro.invalid\">\r\n"
    "<TITLE>t.c</TITLE>\r\n"
    "<META NAME=\"Date\" CONTENT=\"13.12.26\">\r\n"
    "</HEAD>\r\n"
    "<BODY TEXT=\"#000000\" BGCOLOR=\"#ffffff\">\r\n"
    "<PRE><FONT FACE=\"Courier New\">\r\n";
const char* const kHtmlTail = "</PRE></FONT></BODY></HTML>\r\n";

TEST_F(ExportWriterTest, HtmlOfStyledText) {
    FillSample();
    // A style change closes the open FONT tag and opens one with the new colour. A colour stored
    // as 0x00BBGGRR, such as 0x0000FF, is written as #ff0000, and the tab becomes &nbsp;.
    const std::string expected = std::string(kHtmlHead) +
                                 "a</FONT><FONT COLOR=\"#ff0000\"><B>&lt;b</FONT><FONT COLOR=\"#000000\"></B>"
                                 "&amp;c&quot;\r\n"
                                 "</FONT><FONT COLOR=\"#0000ff\"><I><U>x{y}</FONT><FONT COLOR=\"#000000\"></I></U>"
                                 "\\'&nbsp;z&#233;&nbsp;\r\n" +
                                 kHtmlTail;
    EXPECT_EQ(Html(0, store_.CharCount()), expected);
}

// "&" is written as "&amp;", so that a text holding "&lt;" does not show as "<".
TEST_F(ExportWriterTest, HtmlEscapesTheAmpersand) {
    store_.Insert(0, "&lt; &amp;");
    EXPECT_EQ(Html(0, store_.CharCount()), std::string(kHtmlHead) + "&amp;lt; &amp;amp;\r\n" + kHtmlTail);
}

TEST_F(ExportWriterTest, HtmlOfRangeAndOpenFontStyles) {
    FillSample();
    // From "b" to after "x": italic and underline, open at the end, are not closed.
    const std::string expected = std::string(kHtmlHead) +
                                 "</FONT><FONT COLOR=\"#ff0000\"><B>b</FONT><FONT COLOR=\"#000000\"></B>&amp;c&quot;\r\n"
                                 "</FONT><FONT COLOR=\"#0000ff\"><I><U>x\r\n" +
                                 kHtmlTail;
    EXPECT_EQ(Html(2, 8), expected);
    // An empty range still writes the whole head and tail.
    EXPECT_EQ(Html(5, 5), std::string(kHtmlHead) + kHtmlTail);
}

// A line longer than a row is split into rows; the export keeps it one line.
TEST_F(ExportWriterTest, HtmlKeepsLongLineWhole) {
    const std::string line(5000, 'a');
    store_.Insert(0, line + "\r\nb");
    // The 5000 characters fill more than one row, but no break is written between those rows.
    ASSERT_GT(store_.RowCount(), 2);
    EXPECT_EQ(Html(0, store_.CharCount()), std::string(kHtmlHead) + line + "\r\nb\r\n" + kHtmlTail);
}

TEST_F(ExportWriterTest, HtmlResolvesSystemColours) {
    TSM_Style plain = settings_.GetStyle(0);
    plain.Foreground = kClWindowText;
    plain.Background = kClWindow;
    settings_.SetStyle(0, plain);
    // Colours written through sysColor have their bytes reversed, so 0x332211 for COLOR_WINDOW
    // becomes BGCOLOR #112233, and 0x665544 becomes TEXT #445566.
    document_.sysColor = [](int index) { return index == COLOR_WINDOW ? TColor(0x332211) : TColor(0x665544); };
    EXPECT_NE(Html(0, 0).find("<BODY TEXT=\"#445566\" BGCOLOR=\"#112233\">"), std::string::npos);
}

// The colour table holds five entries, taken from the styles in use: white, then red, blue and
// yellow. The \cf and \cb indexes count from 0.
const char* const kRtfHead =
    "{\\rtf1 \\deff1{\\fonttbl {\\f1 \\fnil\\fcharset0 Courier New;}}\r\n"
    "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red255\\green0\\blue0;"
    "\\red0\\green0\\blue255;\\red255\\green255\\blue0;}\r\n"
    "{\\f1\\fs20\\cf0\\cb1 ";

TEST_F(ExportWriterTest, RtfOfStyledText) {
    FillSample();
    // A style change turns on its font bits and colours, and the next change turns them off again.
    // A backslash doubles, while the quote and the high bytes become \' hex escapes.
    const std::string expected = std::string(kRtfHead) +
                                 "a\\b1 \\cf2 <b\\b0 \\cf0 &c\"\\line \r\n"
                                 "\\i1 \\ul1 \\cf3 \\cb4 x\\{y\\}\\i0 \\ul0 \\cf0 \\cb1 \\\\\\'27\\tab z\\'e9\\'a0\r\n"
                                 "}}";
    EXPECT_EQ(Rtf(0, store_.CharCount()), expected);
}

TEST_F(ExportWriterTest, RtfOfUnstyledRange) {
    store_.Insert(0, "{x}\\\r\ny");
    // The range 0 to 4 stops before the break, so no \line is written; the range from 1 starts at
    // "x".
    EXPECT_EQ(Rtf(0, 4), std::string(kRtfHead) + "\\{x\\}\\\\\r\n}}");
    EXPECT_EQ(Rtf(1, store_.CharCount()), std::string(kRtfHead) + "x\\}\\\\\\line \r\ny\r\n}}");
}

// Styles not in use add no colours; a colour missing from the table is written as entry 0 or 1.
TEST_F(ExportWriterTest, RtfColourTableTakesStylesInUse) {
    TSM_Style unused;
    unused.Foreground = 0x123456;
    unused.Background = 0x654321;
    unused.InUse = 0;
    settings_.SetStyle(3, unused);
    // Style 3 is not in use, so its colours are missing from the table, and text of token 9 is
    // written with \cf0 and \cb1.
    settings_.SetTokenStyle(9, 3);
    store_.Insert(0, "ab");
    const std::vector<uint8_t> bytes{9, 0};
    store_.SetStyles(store_.First(), bytes.data());
    EXPECT_EQ(Rtf(0, 2), std::string(kRtfHead) + "\\cf0 \\cb1 a\\cf0 \\cb1 b\r\n}}");
}

}  // namespace
}  // namespace tintora::testing
