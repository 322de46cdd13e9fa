// Tests of the plain-text search: skip tables, case, whole words, both directions, both kinds
// of source.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/char_source.h"
#include "search/chunk_provider.h"
#include "tests/search/windowless_source.h"
#include "search/plain_search.h"

namespace tintora {
namespace {

int32_t Find(std::string_view text, std::string_view what, int32_t from, bool forward = true,
             bool matchCase = true, bool wholeWord = false, bool contiguous = true) {
    TPlainSearch search;
    TSpanCharSource span(text);
    TWindowlessSource windowless(text);
    TCharSource& source = contiguous ? static_cast<TCharSource&>(span) : windowless;
    return search.Find(source, what, from, forward, matchCase, wholeWord);
}

TEST(PlainSearch, SkipTables) {
    TPlainSearch s;
    s.SetPattern("abcab");
    const int32_t* f = s.ForwardSkip(false);
    const int32_t* b = s.BackwardSkip(false);
    EXPECT_EQ(f[uint8_t{'a'}], 1);
    EXPECT_EQ(f[uint8_t{'b'}], 3);  // its final occurrence does not count
    EXPECT_EQ(f[uint8_t{'c'}], 2);
    EXPECT_EQ(f[uint8_t{'x'}], 5);
    EXPECT_EQ(b[uint8_t{'b'}], 1);
    EXPECT_EQ(b[uint8_t{'c'}], 2);
    EXPECT_EQ(b[uint8_t{'a'}], 3);  // its first occurrence does not count
    EXPECT_EQ(b[uint8_t{'x'}], 5);
    s.SetPattern("aB");
    EXPECT_EQ(s.UpperPattern(), "AB");
    EXPECT_EQ(s.ForwardSkip(true)[uint8_t{'A'}], 1);
    EXPECT_EQ(s.ForwardSkip(true)[uint8_t{'a'}], 2);
}

TEST(PlainSearch, Directions) {
    const std::string text = "ab ab ab";
    EXPECT_EQ(Find(text, "ab", 0), 0);
    EXPECT_EQ(Find(text, "ab", 1), 3);
    EXPECT_EQ(Find(text, "ab", 7), -1);
    EXPECT_EQ(Find(text, "ab", 8, false), 6);
    EXPECT_EQ(Find(text, "ab", 5, false), 3);  // starts at or before the position
    EXPECT_EQ(Find(text, "ab", 3, false), 3);
    EXPECT_EQ(Find(text, "ab", 2, false), 0);
    EXPECT_EQ(Find("aaa", "aa", 1), 1);
    EXPECT_EQ(Find("ab", "abc", 0), -1);
    EXPECT_EQ(Find("abc", "", 0), -1);
    EXPECT_EQ(Find("a\rb", "a\rb", 0), 0);
}

TEST(PlainSearch, IgnoringCase) {
    EXPECT_EQ(Find("say HeLLo", "hello", 0, true, false), 4);
    EXPECT_EQ(Find("say HeLLo", "hello", 0, true, true), -1);
    EXPECT_EQ(Find("x \xC9t\xC9", "\xE9t\xE9", 0, true, false), 2);  // accented letters too
    EXPECT_EQ(Find("HELLO hello", "Hello", 11, false, false), 6);
    EXPECT_TRUE(SameTextIgnoringCase("ab\xFF", "AB\x9F"));
    EXPECT_FALSE(SameTextIgnoringCase("ab", "abc"));
}

TEST(PlainSearch, WholeWords) {
    struct Case {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"ab_c", -1}, {"ab-c", -1}, {"ab xyz", 0}, {"xab", -1},  {"ab", 0},
        {"x ab", 2},  {"abc", -1},  {"ab'", -1},   {"ab1 ab", 4}, {"(ab)", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Find(c.text, "ab", 0, true, true, true), c.expected) << c.text;
        EXPECT_EQ(Find(c.text, "ab", 0, true, true, true, false), c.expected) << c.text;
    }
    EXPECT_EQ(Find("ab abc ab_", "ab", 10, false, true, true), 0);
    // The control's own word tests replace the default ones.
    TPlainSearch s;
    TBufferCharSource source("ab-c");
    TWordTests words;
    words.isInWord = [](uint8_t c) { return c >= 'a' && c <= 'z'; };
    words.startsWord = words.isInWord;
    EXPECT_EQ(s.Find(source, "ab", 0, true, true, true, words), 0);
}

// The scans against a naive search, on random texts where matches and near misses abound.
TEST(PlainSearch, AgreesWithANaiveSearch) {
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        std::string text, what;
        int len = static_cast<int>(rng() % 200);
        for (int i = 0; i < len; ++i) text += "abAB -"[rng() % 6];
        int plen = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < plen; ++i) what += "abAB"[rng() % 4];
        bool matchCase = rng() % 2;
        bool whole = rng() % 3 == 0;
        int32_t from = len ? static_cast<int32_t>(rng() % (len + 1)) : 0;
        auto isWord = [](char c) { return c != ' '; };
        auto matchesAt = [&](int32_t p) {
            if (p < 0 || p + plen > len) return false;
            std::string_view piece(text.data() + p, plen);
            if (matchCase ? piece != what : !SameTextIgnoringCase(piece, what)) return false;
            if (!whole) return true;
            if (p > 0 && isWord(text[p - 1])) return false;
            if (p + plen < len && isWord(text[p + plen])) return false;
            return true;
        };
        int32_t fwd = -1, back = -1;
        for (int32_t p = from; p <= len && fwd < 0; ++p)
            if (matchesAt(p)) fwd = p;
        for (int32_t p = from; p >= 0 && back < 0; --p)
            if (matchesAt(p)) back = p;
        for (bool contiguous : {true, false}) {
            EXPECT_EQ(Find(text, what, from, true, matchCase, whole, contiguous), fwd) << text << " / " << what;
            EXPECT_EQ(Find(text, what, from, false, matchCase, whole, contiguous), back) << text << " / " << what;
        }
    }
}

}  // namespace
}  // namespace tintora
