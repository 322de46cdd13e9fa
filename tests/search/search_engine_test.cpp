// Tests of the search side of the control's find and replace, and of replacement templates.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "search/chunk_provider.h"
#include "search/replace_template.h"
#include "search/search_engine.h"

namespace tintora {
namespace {

TEST(ReplaceTemplate, Sequences) {
    std::map<int, std::string> elements = {{1, "A"}, {2, "B"}, {12, "L"}};
    auto element = [&](int n) { return elements.count(n) ? elements[n] : std::string(); };
    struct Case {
        const char* templ;
        std::string expected;
    } cases[] = {
        {"%2%1", "BA"},       {"%%", "%"},          {"50%", "50%"},      {"%12x", "Lx"},
        {"%0|%256|%9", "||"}, {"%x%", "x%"},        {"\\\\", "\\"},      {"a\\", "a\\"},
        {"\\n\\N", "\r\r"},   {"\\r", "\n"},        {"\\t\\b\\f\\s", "\t\b\f "},
        {"\\x41B", "AB"},     {"ab\\xZcd", "ab"},   {"\\101", "A"},      {"x\\477y", "x"},
        {"\\q", "q"},         {"\\X4a", "J"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpandReplacement(c.templ, element), c.expected) << c.templ;
}

TEST(ReplaceTemplate, ElementsOfAMatch) {
    TREParser re;
    ASSERT_TRUE(re.CompilePattern("ab"));
    TBufferCharSource text("ab");
    ASSERT_TRUE(re.Search(&text, true));
    EXPECT_EQ(ExpandReplacement("%2%1", re, text), "ba");
    EXPECT_EQ(ExpandReplacement("[%3]", re, text), "[]");  // beyond the last entry
}

// With the caret at 1 the search starts past the "one" at 0, so the next occurrence, at 8, is the
// hit.
TEST(SearchEngine, SearchCore) {
    TSearchEngine engine;
    TSpanCharSource text("one two one");
    TSearchOptions plain{ksfDirect, {}};
    TSearchOutcome o = engine.SearchCore(text, "one", plain, 1, 1);
    EXPECT_TRUE(o.found);
    EXPECT_EQ(o.start, 8);
    // Forward with the caret at the end, or backward from the start: nothing is scanned.
    EXPECT_FALSE(engine.SearchCore(text, "one", plain, 11, 11).found);
    TSearchOptions back{static_cast<uint8_t>(ksfDirect | ksfBackward), {}};
    EXPECT_FALSE(engine.SearchCore(text, "one", back, 0, 0).found);
    // Backward from a selection of 7 to 9 the "one" at 8 is not before the start, so the search
    // goes back to the one at 0.
    EXPECT_EQ(engine.SearchCore(text, "one", back, 7, 9).start, 0);

    TSearchOptions regex{static_cast<uint8_t>(ksfDirect | ksfRegExpr), {}};
    o = engine.SearchCore(text, "t[a-z]+", regex, 0, 0);
    EXPECT_TRUE(o.found);
    EXPECT_EQ(o.start, 4);
    // The end is exclusive: "two" covers 4, 5 and 6.
    EXPECT_EQ(o.end, 7);
    // A match of only empty text is not found.
    EXPECT_FALSE(engine.SearchCore(text, "x*", regex, 0, 0).found);
    o = engine.SearchCore(text, "a**", regex, 0, 0);
    EXPECT_FALSE(o.found);
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.errorMessage, "Nested repeat");
    // The box text is the message, the pattern and a caret line joined by CR LF; the two spaces
    // put the caret under the second '*'.
    EXPECT_EQ(RegexErrorBoxText(o.errorMessage, "a**", o.errorPosition), "Nested repeat\r\na**\r\n  ^");
    TSpanCharSource empty("");
    EXPECT_FALSE(engine.SearchCore(empty, "a", plain, 0, 0).found);
}

// On sixty a's with no b, the alternatives can split the run in very many ways, so the matcher
// gives up with its backtracking limit instead of a result. The limit is a run-time error, not a
// compile error, and ReplaceAll carries it in its failure with no edits.
TEST(SearchEngine, RunawayPatternComesBackAsAnError) {
    TSearchEngine engine;
    std::string s(60, 'a');
    TSpanCharSource text(s);
    TSearchOptions regex{static_cast<uint8_t>(ksfDirect | ksfRegExpr), {}};
    TSearchOutcome o = engine.SearchCore(text, "(a|aa)*b", regex, 0, 0);
    EXPECT_FALSE(o.found);
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.errorId, kReTooMuchBacktracking);
    EXPECT_FALSE(o.compileError);
    TReplaceAllResult r = engine.ReplaceAll(text, "(a|aa)*b", "x", regex, 0);
    EXPECT_TRUE(r.edits.empty());
    EXPECT_FALSE(r.compileError);
    EXPECT_EQ(r.failure.errorId, kReTooMuchBacktracking);
}

TEST(SearchEngine, DialogFindMovesOnFromTheLastHit) {
    TSearchEngine engine;
    TSpanCharSource text("ab ab ab");
    TSearchOptions plain{ksfDirect, {}};
    // The last argument is the start of the previous hit, -1 when there is none; given it, the
    // search steps past that hit in either direction.
    TSearchOutcome first = engine.FindFromDialog(text, "ab", plain, 0, 0, -1);
    ASSERT_TRUE(first.found);
    EXPECT_EQ(first.start, 0);
    TSearchOutcome second = engine.FindFromDialog(text, "ab", plain, first.start, first.end, first.start);
    EXPECT_EQ(second.start, 3);
    TSearchOptions back{static_cast<uint8_t>(ksfDirect | ksfBackward), {}};
    TSearchOutcome up = engine.FindFromDialog(text, "ab", back, 6, 8, 6);
    EXPECT_EQ(up.start, 3);
}

// When the selected text equals the search text (with the flag true "AB" equals "ab"), the
// selection collapses to one past its start, here 4, so the next search cannot find the selected
// match again. Otherwise the selection is left alone.
TEST(SearchEngine, FindNextSkipsTheSelectedMatch) {
    int32_t s = 3, e = 5;
    AdjustSelectionForFindNext("AB", "ab", true, s, e);
    EXPECT_EQ(s, 4);
    EXPECT_EQ(e, 4);
    s = 3, e = 5;
    AdjustSelectionForFindNext("AB", "ab", false, s, e);
    EXPECT_EQ(s, 3);
    AdjustSelectionForFindNext("xy", "ab", true, s, e);
    EXPECT_EQ(s, 3);
}

TEST(SearchEngine, ReplaceAllPlainShiftsLaterMatches) {
    TSearchEngine engine;
    std::string s = "a-b-a a";
    TSpanCharSource text(s);
    TSearchOptions plain{static_cast<uint8_t>(ksfDirect | ksfWholeWord), {}};
    // '-' is a word character, so only the last a is a whole word.
    TReplaceAllResult r = engine.ReplaceAll(text, "a", "xyz", plain, 0);
    ASSERT_EQ(r.edits.size(), 1u);
    EXPECT_EQ(ApplyReplacements(s, r.edits), "a-b-a xyz");
    plain.flags = ksfDirect;
    // Starting at 1 skips the "a" at 0. Each edit start is in the text after the earlier edits:
    // "xyz" replacing "a" adds 2, so the "a" at 6 becomes 8, which is also the caret reported.
    r = engine.ReplaceAll(text, "a", "xyz", plain, 1);
    ASSERT_EQ(r.edits.size(), 2u);
    EXPECT_EQ(r.edits[0].start, 4);
    EXPECT_EQ(r.edits[1].start, 8);  // 6 shifted by the first replacement's growth
    EXPECT_EQ(r.caret, 8);
    EXPECT_EQ(ApplyReplacements(s, r.edits), "a-b-xyz xyz");
    EXPECT_TRUE(engine.ReplaceAll(text, "q", "x", plain, 0).edits.empty());
}

TEST(SearchEngine, ReplaceAllRegexUsesTheTemplate) {
    TSearchEngine engine;
    std::string s = "ab cab ab";
    TSpanCharSource text(s);
    TSearchOptions regex{static_cast<uint8_t>(ksfDirect | ksfRegExpr), {}};
    TReplaceAllResult r = engine.ReplaceAll(text, "ab", "%2%1", regex, 0);
    // With no groups, element 1 is the pattern's "a" and element 2 its "b", so "%2%1" swaps them.
    EXPECT_EQ(ApplyReplacements(s, r.edits), "ba cba ba");
    r = engine.ReplaceAll(text, "b+", "<%1>", regex, 0);
    EXPECT_EQ(ApplyReplacements(s, r.edits), "a<b> ca<b> a<b>");
    EXPECT_TRUE(engine.ReplaceAll(text, "a(", "x", regex, 0).compileError);
    // An empty match ends the collection.
    EXPECT_TRUE(engine.ReplaceAll(text, "x*", "y", regex, 0).edits.empty());
}

// UTF-8 text: a byte-based match is widened to whole characters, the elements at its edges with
// it; a malformed sequence is left as it is; Windows-1252 is never widened.
TEST(SearchEngine, RegexMatchesKeepWholeUtf8Characters) {
    struct Case {
        const char* name;
        std::string text, pattern;
        TTextEncoding encoding;
        int32_t start, end;
    };
    const Case cases[] = {
        {"end inside a two-byte character", "x\xC3\xA4y", "x.", TTextEncoding::Utf8, 0, 3},
        {"end inside a four-byte character", "x\xF0\x9F\x98\x80", "x..", TTextEncoding::Utf8, 0, 5},
        {"start inside a three-byte character", "\xE2\x82\xAC!", "\xAC!", TTextEncoding::Utf8, 0, 4},
        {"a truncated sequence is not widened", "x\xE2\x82y", "x.", TTextEncoding::Utf8, 0, 2},
        {"a stray continuation byte", "\xA4\xA4", "\xA4", TTextEncoding::Utf8, 0, 1},
        {"Windows-1252", "x\xC3\xA4y", "x.", TTextEncoding::Windows1252, 0, 2},
    };
    for (const Case& c : cases) {
        TSearchEngine engine;
        TSpanCharSource source(c.text);
        TSearchOptions options{static_cast<uint8_t>(ksfDirect | ksfRegExpr), {}, c.encoding};
        // The matcher works on bytes; the expected spans show how the edges are moved. "x." first
        // ends after the lead byte of a two-byte character, and the end moves to 3. "\xAC!" starts
        // on the last byte of a three-byte character, and the start moves back to 0. A lead byte
        // that lacks its continuation bytes, or a stray continuation byte, keeps its span.
        TSearchOutcome o = engine.FindAt(source, c.pattern, options, 0);
        ASSERT_TRUE(o.found) << c.name;
        EXPECT_EQ(std::make_pair(o.start, o.end), std::make_pair(c.start, c.end)) << c.name;
    }
    // The element of "." keeps the whole character for the replacement.
    TSearchEngine engine;
    std::string s = "\xC3\xA4-\xC3\xB6";
    TSpanCharSource text(s);
    TSearchOptions regex{static_cast<uint8_t>(ksfDirect | ksfRegExpr), {}, TTextEncoding::Utf8};
    // "." first matches the lead byte alone; the element grows with the match, so "%1" copies each
    // whole two-byte character.
    TReplaceAllResult r = engine.ReplaceAll(text, ".", "[%1]", regex, 0);
    EXPECT_EQ(ApplyReplacements(s, r.edits), "[\xC3\xA4][-][\xC3\xB6]");
}

TEST(SearchEngine, MessageTexts) {
    EXPECT_EQ(NotFoundText("abc"), "Search string \"abc\" not found.");
    // The "%s" in the search text is copied as it is, not used as a format.
    EXPECT_EQ(ReplaceQuestionText("a%s", "b"), "Replace this occurence of 'a%s' with 'b' ?");
}

}  // namespace
}  // namespace tintora
