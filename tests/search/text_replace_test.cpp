// Replacing a plain text in a string (the replace dialog's own replacing) and its ^p/^t escapes.
#include "search/text_replace.h"

#include <gtest/gtest.h>

namespace tintora {
namespace {

// The span [first, end) put back into the input, as a caller does.
std::string Apply(const std::string& text, const TTextReplaceResult& r) {
    if (r.count == 0) return text;
    return text.substr(0, r.first) + r.text + text.substr(r.end);
}

TEST(TextReplaceTest, Cases) {
    struct Case {
        const char* text;
        const char* find;
        const char* by;
        bool matchCase, all;
        const char* result;
        size_t count;
    } cases[] = {
        {"abcabc", "b", "XY", true, true, "aXYcaXYc", 2},
        {"abcabc", "b", "XY", true, false, "aXYcabc", 1},
        {"aBcAbC", "b", "-", false, true, "a-cA-C", 2},
        {"aBcAbC", "b", "-", true, true, "aBcA-C", 1},
        // Accented letters fold as the editor's search folds them.
        {"\xe4\xc4", "\xe4", "a", false, true, "aa", 2},
        // Left to right without overlapping.
        {"aaaa", "aa", "b", true, true, "bb", 2},
        {"aaa", "aa", "b", true, true, "ba", 1},
        // No word rule: inside words too.
        {"ab_ab", "ab", "x", true, true, "x_x", 2},
        {"abc", "", "x", true, true, "abc", 0},
        {"abc", "abcd", "x", true, true, "abc", 0},
        {"abc", "q", "x", true, true, "abc", 0},
        {"a\rb", "a\rb", "", true, true, "", 1},
    };
    for (const Case& c : cases) {
        TTextReplaceResult r = ReplaceText(c.text, c.find, c.by, c.matchCase, c.all);
        EXPECT_EQ(Apply(c.text, r), c.result) << c.text << " / " << c.find;
        EXPECT_EQ(r.count, c.count) << c.text << " / " << c.find;
    }
}

// In UTF-8 the umlauts fold as two-byte characters; the Windows-1252 letters do not.
TEST(TextReplaceTest, Utf8Folding) {
    const std::string text = "Gr\xC3\xB6\xC3\x9F" "e GR\xC3\x96\xC3\x9F" "E GR\xC3\x96SSE";
    TTextReplaceResult r = ReplaceText(text, "gr\xC3\xB6\xC3\x9F" "e", "X", false, true, SIZE_MAX, TTextEncoding::Utf8);
    EXPECT_EQ(Apply(text, r), "X X GR\xC3\x96SSE");
    r = ReplaceText(text, "gr\xC3\xB6\xC3\x9F" "e", "X", false, true, SIZE_MAX, TTextEncoding::Windows1252);
    EXPECT_EQ(Apply(text, r), "X GR\xC3\x96\xC3\x9F" "E GR\xC3\x96SSE");
    r = ReplaceText("\xE4\xC4", "\xE4", "a", false, true, SIZE_MAX, TTextEncoding::Utf8);
    EXPECT_EQ(r.count, 1u);
}

TEST(TextReplaceTest, OnlyTheChangedSpanIsReturned) {
    TTextReplaceResult r = ReplaceText("..ab..ab..", "ab", "X", true, true);
    EXPECT_EQ(r.first, 2u);
    EXPECT_EQ(r.end, 8u);
    EXPECT_EQ(r.text, "X..X");
}

TEST(TextReplaceTest, GrowthBeyondTheLimitIsRefusedBeforeBuilding) {
    std::string text(1000, 'a');
    std::string by(100, 'b');
    TTextReplaceResult r = ReplaceText(text, "a", by, true, true, 50000);
    EXPECT_TRUE(r.tooLarge);
    EXPECT_TRUE(r.text.empty());
    r = ReplaceText(text, "a", by, true, true, 100000);
    EXPECT_FALSE(r.tooLarge);
    EXPECT_EQ(r.text.size(), 100000u);
}

TEST(TextReplaceTest, CaretEscapes) {
    EXPECT_EQ(ExpandCaretEscapes("a^pb^Tc^P^t"), "a\rb\tc\r\t");
    EXPECT_EQ(ExpandCaretEscapes("^^p"), "^\r");
    EXPECT_EQ(ExpandCaretEscapes("^x^"), "^x^");
    EXPECT_EQ(ExpandCaretEscapes("^pt"), "\rt");
    EXPECT_EQ(ExpandCaretEscapes(""), "");
}

}  // namespace
}  // namespace tintora
