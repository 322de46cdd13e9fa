// Tests of the regular-expression engine: syntax, compile errors, matching, the element log and
// the bounds on a search's work.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/char_source.h"
#include "search/chunk_provider.h"
#include "tests/search/windowless_source.h"
#include "search/re_parser.h"

namespace tintora {
namespace {

// Tests TREParser: compile errors with their id and position, escapes, sets, alternation including
// the either-order operator, line anchors, greedy repeats that backtrack, backward searches, and
// the element log. It also covers the limits on log size, backtracking steps, stack depth and
// program size. Result keeps log positions 0 to ElementCount after one search: entry 0 is the
// match start and the last entry its end. One Find helper runs a compiled parser over a span or a
// windowless source; the other compiles the pattern first, and a failed compile is reported
// without stopping the test.
struct Result {
    bool found = false;
    int32_t start = -1;
    int32_t end = -1;
    std::vector<int32_t> log;  // entries 0..count
};

Result Find(TREParser& re, std::string_view text, int32_t from = 0, bool forward = true, bool contiguous = true) {
    TSpanCharSource span(text);
    TWindowlessSource windowless(text);
    TCharSource& source = contiguous ? static_cast<TCharSource&>(span) : windowless;
    // Search starts at the source's current position, so the position is set first.
    source.SetPosition(from);
    Result r;
    if (!re.Search(&source, forward)) return r;
    r.found = true;
    r.start = re.LogPosition(0);
    r.end = re.LogPosition(re.ElementCount());
    for (int i = 0; i <= re.ElementCount(); ++i) r.log.push_back(re.LogPosition(i));
    // Every successful search is also checked to leave the source just past the match.
    EXPECT_EQ(source.Position(), r.end);
    return r;
}

Result Find(std::string_view pattern, std::string_view text, int32_t from = 0, bool forward = true) {
    TREParser re;
    EXPECT_TRUE(re.CompilePattern(pattern)) << pattern << ": " << RegexMessage(re.ErrorId());
    return Find(re, text, from, forward);
}

TEST(REParser, ElementLogOfPlainCharacters) {
    Result r = Find("ab", "xab");
    ASSERT_TRUE(r.found);
    // Each entry after the first is the position just past its element: a ends at 2, b at 3.
    EXPECT_EQ(r.log, (std::vector<int32_t>{1, 2, 3}));  // element 1 = a, element 2 = b
}

TEST(REParser, QuotedStringIsLiteralAndOneElement) {
    Result r = Find("\"a.b\"", "axb a.b");
    ASSERT_TRUE(r.found);
    // The quoted text is one element with a literal dot, so the log has only the start 4 and the
    // end 7.
    EXPECT_EQ(r.log, (std::vector<int32_t>{4, 7}));
    EXPECT_FALSE(Find("\"a.b\"", "axb").found);
}

TEST(REParser, OutermostGroupKeepsItsStartTwice) {
    Result r = Find("(ab)c", "zabc");
    ASSERT_TRUE(r.found);
    // Element 1 empty (the group), element 2 the group's text, element 3 the c.
    EXPECT_EQ(r.log, (std::vector<int32_t>{1, 1, 3, 4}));
    // A group that logged nothing inside still gets a sound inner element.
    r = Find("x(b?)c", "xc");
    ASSERT_TRUE(r.found);
    // x ends at 1; the group's empty element, the group's text and the empty b? all sit at 1; c
    // ends at 2.
    EXPECT_EQ(r.log, (std::vector<int32_t>{0, 1, 1, 1, 2}));
}

TEST(REParser, RepeatLogsOnceAtItsStart) {
    Result r = Find("xa*b", "xaaab");
    ASSERT_TRUE(r.found);
    // a* is one element: x ends at 1, the whole run of a's at 4, b at 5.
    EXPECT_EQ(r.log, (std::vector<int32_t>{0, 1, 4, 5}));
}

struct CompileErrorCase {
    const char* pattern;
    int id;
    int position;
};

TEST(REParser, CompileErrorsCarryIdAndPosition) {
    // The position is one past where the error is found: "a**" reports 3 for the second star at
    // index 2, and the unclosed "(a" reports 3, one past its end.
    const CompileErrorCase cases[] = {
        {"", kReInvalidParameter, 0},
        {"[a-]", kReInvalidRange, 4},
        {"[a-", kReInvalidRange, 4},
        {"[z-a]", kReInvalidRange, 4},
        {"[]", kReUnmatchedBracket, 2},
        {"[^]", kReUnmatchedBracket, 3},
        {"[abc", kReUnmatchedBracket, 5},
        {"a**", kReNestedRepeat, 3},
        {"a+?", kReNestedRepeat, 3},
        {"a?*", kReNestedRepeat, 3},
        {"a{2}+", kReNestedRepeat, 5},
        {"(a", kReUnmatchedParenthesis, 3},
        {"a)", kReUnmatchedParenthesis, 2},
        {")", kReUnmatchedParenthesis, 1},
        {"*a", kReInvalidRepeat, 1},
        {"a|+", kReInvalidRepeat, 3},
        {"(?)", kReInvalidRepeat, 2},
        {"(a*)*", kReInvalidRepeat, 5},
        {"^+", kReInvalidRepeat, 2},
        {"$*", kReInvalidRepeat, 2},
        {"\"\"*", kReInvalidRepeat, 3},
        {"(b?){2}", kReInvalidRepeat, 5},
        {"a{}", kReInvalidRange, 3},
        {"a{,}", kReInvalidRange, 4},
        {"a{3,2}", kReInvalidRange, 6},
        {"a{2", kReInvalidRange, 4},
        {"a{x}", kReInvalidRange, 3},
        {"a{70000}", kReInvalidRange, 7},
        {"\\xg", kReHexDigitExpected, 3},
        {"\\x", kReHexDigitExpected, 3},
        {"[\\x]", kReHexDigitExpected, 4},
        {"\\", kReUnexpectedEnd, 2},
        {"[a\\", kReUnexpectedEnd, 4},
        {"\"abc", kReQuoteExpected, 5},
        {"\"a\\", kReUnexpectedEnd, 4},
        {"((((((((((a))))))))))", kReTooManySubExpressions, 10},
    };
    for (const auto& c : cases) {
        TREParser re;
        EXPECT_FALSE(re.CompilePattern(c.pattern)) << c.pattern;
        EXPECT_EQ(re.ErrorId(), c.id) << c.pattern << ": " << RegexMessage(re.ErrorId());
        EXPECT_EQ(re.ErrorPosition(), c.position) << c.pattern;
        // A failed compile leaves no pattern behind.
        EXPECT_TRUE(re.Pattern().empty());
    }
}

TEST(REParser, MessagesAreTheProgramsOwn) {
    EXPECT_STREQ(RegexMessage(kReNoError), "No errors detected");
    EXPECT_STREQ(RegexMessage(kReInvalidRange), "Invalid range");
    EXPECT_STREQ(RegexMessage(kReQuoteExpected), "' expected");
    EXPECT_STREQ(RegexMessage(kReTooManySubExpressions), "Too many sub-expressions");
    EXPECT_STREQ(RegexMessage(kReIndexRange), "Index range error");
}

TEST(REParser, NineNestedGroupsCompileTenDoNot) {
    TREParser re;
    // Nine nested groups fit the sub-expression limit and still search; a tenth level is refused.
    EXPECT_TRUE(re.CompilePattern("(((((((((a)))))))))"));
    EXPECT_EQ(re.ErrorId(), kReNoError);
    EXPECT_TRUE(Find(re, "xa").found);
    EXPECT_FALSE(re.CompilePattern("((((((((((a))))))))))"));
    EXPECT_EQ(re.ErrorId(), kReTooManySubExpressions);
}

TEST(REParser, Escapes) {
    struct Case {
        const char* pattern;
        const char* text;
        int32_t start, end;
    } cases[] = {
        {"\\x41B", "xxAB", 2, 4},   {"\\101", "zA", 1, 2},      {"\\x4", "a\x04", 1, 2},
        {"\\n", "a\rb", 1, 2},      {"\\N", "a\rb", 1, 2},      {"\\r", "a\nb", 1, 2},
        {"\\t", "a\tb", 1, 2},      {"\\ ", "a b", 1, 2},       {"\\.", "ab.", 2, 3},
        {"\\d+", "ab123c", 2, 5},   {"\\D", "12a", 2, 3},       {"\\w+", "  a_1 ", 2, 5},
        {"\\W", "ab-", 2, 3},       {"\\s", "ab\tc", 2, 3},     {"\\S", " \ra", 2, 3},
        {"[\\d_]+", "x1_2y", 1, 4}, {"[\\x41-C]+", "zABCD", 1, 4}, {"\"\\x41\\n\"", "A\r", 0, 2},
    };
    for (const auto& c : cases) {
        Result r = Find(c.pattern, c.text);
        EXPECT_TRUE(r.found) << c.pattern;
        EXPECT_EQ(r.start, c.start) << c.pattern;
        EXPECT_EQ(r.end, c.end) << c.pattern;
    }
    // Octal codes are taken modulo 256: 0411 is 265, so a tab.
    Result r = Find("\\411", "ab\tc");
    EXPECT_EQ(r.start, 2);
}

TEST(REParser, SetsAndAny) {
    EXPECT_EQ(Find("[a-c]+", "xxabcd").end, 5);
    EXPECT_EQ(Find("[^a-c]", "abcd").start, 3);
    // A hyphen first in a set is a literal, not a range.
    EXPECT_EQ(Find("[-a]+", "x-a-").end, 4);
    EXPECT_FALSE(Find("b.c", "ab\rcd").found);  // . never matches CR
    EXPECT_TRUE(Find("[^a]", "a\r").found);     // a negated set does
}

TEST(REParser, EitherOrderAlternation) {
    for (const char* text : {"abcd", "cdab", "ab", "cd"}) {
        Result r = Find("ab||cd", text);
        ASSERT_TRUE(r.found) << text;
        EXPECT_EQ(r.start, 0) << text;
        EXPECT_EQ(r.end, static_cast<int32_t>(std::string(text).size())) << text;
    }
    TREParser re;
    ASSERT_TRUE(re.CompilePattern("ab||cd"));
    // a||b means a then an optional b, or b then an optional a, spelled out in groups.
    EXPECT_EQ(re.RewrittenPattern(), "(((ab)(cd)?)|((cd)(ab)?))");
    ASSERT_TRUE(re.CompilePattern("(ab)||cd|e"));
    // Only the operands on either side of || are rewritten; the plain | and e stay outside.
    EXPECT_EQ(re.RewrittenPattern(), "(((ab)(cd)?)|((cd)(ab)?))|e");
    // A part that merely starts with a group is wrapped as a whole.
    Result r = Find("(c)d||e", "ecd");
    EXPECT_EQ(r.start, 0);
    EXPECT_EQ(r.end, 3);
    // Chained operators nest and run into the group limit instead of growing without bound.
    EXPECT_TRUE(re.CompilePattern("a||b||c"));
    EXPECT_EQ(Find(re, "cab").end, 3);
    EXPECT_TRUE(re.CompilePattern("a||b||c||d||e"));
    // Five operands still compile; with a sixth the nested groups exceed the sub-expression limit.
    EXPECT_FALSE(re.CompilePattern("a||b||c||d||e||f"));
    EXPECT_EQ(re.ErrorId(), kReTooManySubExpressions);
}

TEST(REParser, LineAnchors) {
    Result r = Find("x$", "ax\rbx");
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.start, 1);
    EXPECT_EQ(r.end, 2);
    // $ needs a CR after the character; the end of the text does not count.
    EXPECT_FALSE(Find("x$", "abx").found);
    r = Find("^x", "xa\rxb");
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.start, 3);  // the CR is consumed but not part of the match
    EXPECT_EQ(r.end, 4);
    // ^ needs a CR before the character; the start of the text does not count.
    EXPECT_FALSE(Find("^x", "xa").found);
}

TEST(REParser, AcrossALineBreak) {
    Result r = Find("b\\nc", "ab\rcd");
    EXPECT_EQ(r.start, 1);
    EXPECT_EQ(r.end, 4);
}

TEST(REParser, RepeatsAreGreedyAndBacktrack) {
    struct Case {
        const char* pattern;
        const char* text;
        int32_t start, end;
    } cases[] = {
        {"a*ab", "aaab", 0, 4},       {"a+", "baaa", 1, 4},          {"ba?", "baa", 0, 2},
        {".*x", "axbx\rx", 0, 4},     {"a{2,3}", "aaaa", 0, 3},      {"a{2}", "aaa", 0, 2},
        {"a{,2}b", "aaab", 1, 4},     {"a{2,}", "baaaa", 1, 5},      {"(ab){2}", "abababa", 0, 4},
        {"(ab)+c", "xababc", 1, 6},   {"(ab)*c", "abxc", 3, 4},      {"a{1}", "a", 0, 1},
        {"a{0}", "a", 0, 1},          {"(a|b){2,3}c", "abbac", 1, 5}, {"\"ab\"+", "ababx", 0, 4},
        {"a|ab", "ab", 0, 1},         {"(x|xy)z", "xyz", 0, 3},      {"[a-z]+ing[^a-z]", "singx thing.", 6, 12},
    };
    for (const auto& c : cases) {
        Result r = Find(c.pattern, c.text);
        EXPECT_TRUE(r.found) << c.pattern;
        EXPECT_EQ(r.start, c.start) << c.pattern;
        EXPECT_EQ(r.end, c.end) << c.pattern;
    }
}

TEST(REParser, EmptyMatchStopsTheSearch) {
    // x* matches empty text at the first candidate; the caller counts that as not found.
    Result r = Find("x*", "abx");
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.start, r.end);
}

TEST(REParser, BackwardSearch) {
    EXPECT_EQ(Find("ab", "ab ab ab", 8, false).start, 6);
    EXPECT_EQ(Find("ab", "ab ab ab", 5, false).start, 3);
    EXPECT_EQ(Find("ab", "ab ab ab", 0, false).start, 0);
    // Backward from 2 only starts at 2 or before are tried, and the "ab" at 3 lies beyond them.
    EXPECT_FALSE(Find("ab", "xx ab", 2, false).found);
    EXPECT_FALSE(Find("a", "", 0, false).found);
    // The last "b" at 4 follows a CR, so it satisfies ^.
    EXPECT_EQ(Find("^b", "a\rb\rb", 5, false).start, 4);
    // Forward from the end tries nothing.
    EXPECT_FALSE(Find("b", "ab", 2, true).found);
}

TEST(REParser, RecompilingTheSamePatternKeepsTheProgram) {
    TREParser re;
    ASSERT_TRUE(re.CompilePattern("a(b)"));
    EXPECT_TRUE(re.CompilePattern("a(b)"));
    // Recompiling the same pattern succeeds and keeps it; a failed compile clears it.
    EXPECT_EQ(re.Pattern(), "a(b)");
    EXPECT_FALSE(re.CompilePattern("a("));
    EXPECT_EQ(re.Pattern(), "");
}

TEST(REParser, InvalidParameters) {
    TREParser re;
    TBufferCharSource text("abc");
    try {
        // Searching before any pattern is compiled throws with the invalid-parameter id and
        // message.
        re.Search(&text, true);
        FAIL();
    } catch (const ERegularExpression& e) {
        EXPECT_EQ(e.Id(), kReInvalidParameter);
        EXPECT_STREQ(e.what(), "Invalid parameter");
    }
    ASSERT_TRUE(re.CompilePattern("a"));
    EXPECT_THROW(re.Search(nullptr, true), ERegularExpression);
    EXPECT_THROW(re.LogPosition(256), ERegularExpression);
    // Log indices reach 255; 256 throws.
    EXPECT_NO_THROW(re.LogPosition(255));
}

TEST(REParser, AtMost255LoggedElements) {
    std::string text(300, 'a');
    TREParser re;
    ASSERT_TRUE(re.CompilePattern(std::string(255, 'a')));
    // Each literal character is a logged element, so 255 fit and the match ends at 255.
    EXPECT_EQ(Find(re, text).end, 255);
    ASSERT_TRUE(re.CompilePattern(std::string(256, 'a')));
    try {
        Find(re, text);
        FAIL();
    } catch (const ERegularExpression& e) {
        EXPECT_EQ(e.Id(), kReIndexRange);
        // The overflow is thrown from the search and also left in ErrorId.
        EXPECT_EQ(re.ErrorId(), kReIndexRange);
    }
    ASSERT_TRUE(re.CompilePattern("a{300}"));
    EXPECT_THROW(Find(re, text), ERegularExpression);
}

TEST(REParser, RunawayBacktrackingIsStopped) {
    TREParser re;
    ASSERT_TRUE(re.CompilePattern("(a|aa)*c"));
    // Each a can be matched alone or in a pair, so the failing attempts multiply.
    std::string text(100, 'a');  // no c: exponentially many ways to fail
    try {
        Find(re, text);
        FAIL() << "the search should have been aborted";
    } catch (const ERegularExpression& e) {
        EXPECT_EQ(e.Id(), kReTooMuchBacktracking);
        EXPECT_STREQ(e.what(), "Search aborted: the pattern needs too much backtracking");
    }
    // The allowance for a whole search bounds many cheap candidates as well.
    ASSERT_TRUE(re.CompilePattern("a*a*a*a*b"));
    re.SetStepLimits(1'000'000, 20'000, 0);
    // With lower limits, many cheap failing candidates over 2000 a's use up the whole-search
    // allowance.
    EXPECT_THROW(Find(re, std::string(2000, 'a')), ERegularExpression);
    // Ordinary searches stay well inside the default allowance.
    re.SetStepLimits(2'000'000, 200'000'000, 64);
    ASSERT_TRUE(re.CompilePattern("[a-z]+ing[^a-z]"));
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "walkingx talker runs ";
    big += "sing.";
    // The only match is "sing." at the very end, so the search passes every "walkingx", whose x
    // breaks the pattern.
    EXPECT_EQ(Find(re, big).start, static_cast<int32_t>(big.size()) - 5);
}

TEST(REParser, DeepRecursionIsStopped) {
    std::string pattern;
    for (int i = 0; i < 4300; ++i) pattern += "b?";
    pattern += "c";
    TREParser re;
    ASSERT_TRUE(re.CompilePattern(pattern));
    // Every level takes some stack, so 4300 levels overrun a 32 KB allowance in any build.
    re.SetStackBudget(32 * 1024);
    try {
        Find(re, "xxc");
        FAIL();
    } catch (const ERegularExpression& e) {
        EXPECT_EQ(e.Id(), kReTooDeep);
    }
    re.SetStackBudget(TREParser::kDefaultStackBudget);
    pattern.clear();
    for (int i = 0; i < 50; ++i) pattern += "b?";
    ASSERT_TRUE(re.CompilePattern(pattern + "c"));
    // With the default budget restored, 50 levels search normally and find the c at 2.
    EXPECT_EQ(Find(re, "xxc").start, 2);
}

TEST(REParser, HugePatternsAreRefused) {
    TREParser re;
    std::string pattern;
    for (int i = 0; i < 300; ++i) pattern += "[ab]|";
    pattern += "c";
    EXPECT_FALSE(re.CompilePattern(pattern));  // more program than 16-bit offsets reach
    EXPECT_EQ(re.ErrorId(), kReOutOfMemory);
    // A plain run of 70000 characters is refused as out of memory too.
    EXPECT_FALSE(re.CompilePattern(std::string(70000, 'a')));
    EXPECT_EQ(re.ErrorId(), kReOutOfMemory);
}

TEST(REParser, ChunkedAndPlainSourcesAgree) {
    std::string text;
    // A CR starts every seventh piece, so the text has many lines for the anchors and \n.
    for (int i = 0; i < 3000; ++i) text += (i % 7 == 0) ? "\rline " : "word ab";
    text += "xyz";
    for (const char* pattern : {"xyz", "^line", "b\\nl", "[a-z]+z", "(ab)+ ?x"}) {
        TREParser a, b;
        ASSERT_TRUE(a.CompilePattern(pattern));
        ASSERT_TRUE(b.CompilePattern(pattern));
        for (bool forward : {true, false}) {
            int32_t from = forward ? 5 : static_cast<int32_t>(text.size());
            // The same pattern over a span and over a windowless source must give identical logs
            // in both directions.
            Result x = Find(a, text, from, forward, true);
            Result y = Find(b, text, from, forward, false);
            EXPECT_EQ(x.found, y.found) << pattern;
            EXPECT_EQ(x.log, y.log) << pattern;
        }
    }
}

// Random patterns over a small alphabet: the forward search must find the first position where
// an attempt succeeds; the backward search from just before it, which tries every position,
// must find nothing there.
TEST(REParser, ForwardSearchFindsTheFirstCandidate) {
    std::mt19937 rng(7);
    const char* atoms[] = {"a", "b", "[ab]", ".", "(a|b)", "(ab)", "\\n", "c"};
    const char* repeats[] = {"", "", "*", "+", "?", "{1,2}"};
    for (int round = 0; round < 400; ++round) {
        std::string pattern;
        int pieces = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < pieces; ++i) {
            pattern += atoms[rng() % std::size(atoms)];
            pattern += repeats[rng() % std::size(repeats)];
        }
        std::string text;
        int len = static_cast<int>(rng() % 30);
        for (int i = 0; i < len; ++i) text += "abc\r"[rng() % 4];
        TREParser re;
        ASSERT_TRUE(re.CompilePattern(pattern)) << pattern;
        Result fwd = Find(re, text, 0, true);
        // A source without a window is read character by character and must agree exactly.
        Result slow = Find(re, text, 0, true, false);
        EXPECT_EQ(slow.found, fwd.found) << pattern << " in " << text;
        EXPECT_EQ(slow.log, fwd.log) << pattern << " in " << text;
        if (fwd.found) {
            if (fwd.start > 0) {
                // No earlier start succeeds, so a backward search from just before the match finds
                // nothing.
                EXPECT_FALSE(Find(re, text, fwd.start - 1, false).found) << pattern << " in " << text;
            }
            Result again = Find(re, text, fwd.start, false);
            // Backward from the match start, the first try is that start and must give the same
            // log.
            EXPECT_EQ(again.log, fwd.log) << pattern << " in " << text;
        } else if (!text.empty()) {
            // With no match anywhere, a backward search from the end, which tries every position,
            // finds nothing either.
            EXPECT_FALSE(Find(re, text, static_cast<int32_t>(text.size()), false).found) << pattern << " in " << text;
        }
    }
}

}  // namespace
}  // namespace tintora
