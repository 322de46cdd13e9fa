// tintora-tool --encoding: the detection rule by default, the chosen encoding on request, for
// export (charset and escapes), stats (where rows are cut) and tokens (byte offsets either way).
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/tool_test.h"

namespace {

class EncodingTool : public TToolTest {};

const std::string kUmlautWord = "\xC3\x9C" "bung";

TEST_F(EncodingTool, ExportReadsTheFileAsTheEditorWould) {
    Write("u.txt", kUmlautWord);
    struct TCase {
        const char* option;
        bool utf8;
    };
    // The default and auto both detect UTF-8; with windows-1252 each of the two bytes is its own
    // character, so HTML escapes them separately and declares no charset.
    for (const TCase& c : {TCase{"", true}, TCase{"--encoding auto", true}, TCase{"--encoding utf-8", true},
                           TCase{"--encoding windows-1252", false}}) {
        ASSERT_EQ(Run(std::string("export --format html ") + c.option + " " + Q("u.txt")), 0) << err_;
        EXPECT_EQ(out_.find("charset=UTF-8") != std::string::npos, c.utf8) << c.option;
        EXPECT_EQ(out_.find(kUmlautWord) != std::string::npos, c.utf8) << c.option;
        EXPECT_EQ(out_.find("&#195;&#156;bung") != std::string::npos, !c.utf8) << c.option;
        ASSERT_EQ(Run(std::string("export --format rtf ") + c.option + " " + Q("u.txt")), 0) << err_;
        EXPECT_EQ(out_.find("\\u220?bung") != std::string::npos, c.utf8) << c.option;
    }
    // A Windows-1252 file stays one.
    Write("w.txt", "\xDC" "bung");
    // A lone 0xDC byte is not valid UTF-8, so detection falls back to windows-1252 and the HTML
    // keeps no charset declaration.
    ASSERT_EQ(Run("export --format html " + Q("w.txt")), 0) << err_;
    EXPECT_NE(out_.find("&#220;bung"), std::string::npos);
    EXPECT_EQ(out_.find("charset"), std::string::npos);
}

TEST_F(EncodingTool, StatsCutRowsBetweenCharacters) {
    Write("long.txt", std::string(2046, 'a') + "\xE2\x82\xAC");
    // The 2049 bytes go past the 2047 a row can hold; under UTF-8 that cut would split the
    // three-byte euro sign, so the first row stops at 2046 and the sign starts row two.
    ASSERT_EQ(Run("stats " + Q("long.txt")), 0) << err_;
    EXPECT_EQ(out_, "rows 2\ncharacters 2049\nlines 1\nlongest 2046\n");
    ASSERT_EQ(Run("stats --encoding windows-1252 " + Q("long.txt")), 0) << err_;
    // Read as windows-1252 every byte is a character, so the cut stays at 2047.
    EXPECT_EQ(out_, "rows 2\ncharacters 2049\nlines 1\nlongest 2047\n");
    // A cut that falls between characters anyway is kept.
    Write("between.txt", std::string(2047, 'a') + "\xC3\xA9\r\n" + std::string(2040, 'b') + "\xE2\x82\xAC" + std::string(9, 'c'));
    // Exactly 2047 a's end before the é, and on the second line the cut lands among the c's after
    // the euro sign, so both cuts keep 2047 bytes, giving four rows.
    ASSERT_EQ(Run("stats " + Q("between.txt")), 0) << err_;
    EXPECT_EQ(out_, "rows 4\ncharacters 4102\nlines 2\nlongest 2047\n");
}

TEST_F(EncodingTool, TokensCountBytesAndBadValuesAreUsageErrors) {
    Write("u.txt", kUmlautWord);
    // Token offsets count bytes, so the output is the same whichever encoding reads the file.
    ASSERT_EQ(Run("tokens --lang plain --encoding utf-8 " + Q("u.txt")), 0) << err_;
    const std::string utf8 = out_;
    ASSERT_EQ(Run("tokens --lang plain --encoding windows-1252 " + Q("u.txt")), 0) << err_;
    EXPECT_EQ(out_, utf8);
    // An unknown encoding name is a usage error, exit 2.
    EXPECT_EQ(Run("stats --encoding latin-9 " + Q("u.txt")), 2);
    EXPECT_NE(err_.find("unknown encoding: latin-9"), std::string::npos);
}

}  // namespace
