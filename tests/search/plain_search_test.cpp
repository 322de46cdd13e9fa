// Tests of the plain-text search: skip tables, case, whole words, both directions, both kinds
// of source.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/char_source.h"
#include "base/stream.h"
#include "search/chunk_provider.h"
#include "tests/search/windowless_source.h"
#include "search/ed_stream_source.h"
#include "search/plain_search.h"
#include "text/text_store.h"

namespace tintora {
namespace {

// Tests TPlainSearch: its skip tables, and Find over a contiguous span, over a source without a
// window and over the text store read row by row. This helper runs one search over the same text
// as either kind of source, so each case can be checked over both. The random tests pair each
// query with a naive matcher that applies the same case and whole-word rules. They compare forward
// and backward results against it, where a backward search finds a match that starts at or before
// the start position. Find returns the match start, or -1 when there is none.
int32_t Find(std::string_view text, std::string_view what, int32_t from, bool forward = true,
             bool matchCase = true, bool wholeWord = false, bool contiguous = true) {
    TPlainSearch search;
    TSpanCharSource span(text);
    TWindowlessSource windowless(text);
    // Both branches of the conditional need the same type, so the span is cast to the base
    // reference.
    TCharSource& source = contiguous ? static_cast<TCharSource&>(span) : windowless;
    return search.Find(source, what, from, forward, matchCase, wholeWord);
}

// Forward skip for a byte is its distance from its last occurrence before the final character to
// the pattern's end: in "abcab", 'a' at index 3 gives 5-1-3 = 1, 'b' at index 1 gives 3, 'c' gives
// 2, and an absent byte gives the length 5.
TEST(PlainSearch, SkipTables) {
    TPlainSearch s;
    s.SetPattern("abcab");
    const int32_t* f = s.ForwardSkip(false);
    const int32_t* b = s.BackwardSkip(false);
    EXPECT_EQ(f[uint8_t{'a'}], 1);
    EXPECT_EQ(f[uint8_t{'b'}], 3);  // its final occurrence does not count
    EXPECT_EQ(f[uint8_t{'c'}], 2);
    EXPECT_EQ(f[uint8_t{'x'}], 5);
    // Backward skip is measured from the first occurrence after index 0: 'b' at 1, 'c' at 2, 'a'
    // at 3; absent bytes again get 5.
    EXPECT_EQ(b[uint8_t{'b'}], 1);
    EXPECT_EQ(b[uint8_t{'c'}], 2);
    EXPECT_EQ(b[uint8_t{'a'}], 3);  // its first occurrence does not count
    EXPECT_EQ(b[uint8_t{'x'}], 5);
    s.SetPattern("aB");
    EXPECT_EQ(s.UpperPattern(), "AB");
    // Ignoring case, the table comes from the upper-cased pattern "AB": 'A' at index 0 gives 1,
    // and lowercase 'a' does not occur in it, so it gets the full length 2.
    EXPECT_EQ(s.ForwardSkip(true)[uint8_t{'A'}], 1);
    EXPECT_EQ(s.ForwardSkip(true)[uint8_t{'a'}], 2);
}

TEST(PlainSearch, Directions) {
    const std::string text = "ab ab ab";
    EXPECT_EQ(Find(text, "ab", 0), 0);
    EXPECT_EQ(Find(text, "ab", 1), 3);
    // The last "ab" starts at 6, before position 7, so a forward search from 7 finds nothing.
    EXPECT_EQ(Find(text, "ab", 7), -1);
    EXPECT_EQ(Find(text, "ab", 8, false), 6);
    EXPECT_EQ(Find(text, "ab", 5, false), 3);  // starts at or before the position
    EXPECT_EQ(Find(text, "ab", 3, false), 3);
    EXPECT_EQ(Find(text, "ab", 2, false), 0);
    // Matches may overlap: the one starting at 1 shares a character with the one at 0.
    EXPECT_EQ(Find("aaa", "aa", 1), 1);
    EXPECT_EQ(Find("ab", "abc", 0), -1);
    // An empty pattern never matches.
    EXPECT_EQ(Find("abc", "", 0), -1);
    EXPECT_EQ(Find("a\rb", "a\rb", 0), 0);
}

TEST(PlainSearch, IgnoringCase) {
    EXPECT_EQ(Find("say HeLLo", "hello", 0, true, false), 4);
    EXPECT_EQ(Find("say HeLLo", "hello", 0, true, true), -1);
    EXPECT_EQ(Find("x \xC9t\xC9", "\xE9t\xE9", 0, true, false), 2);  // accented letters too
    // Backward from the end with case ignored stops at the later "hello" at 6, not at "HELLO" at
    // 0.
    EXPECT_EQ(Find("HELLO hello", "Hello", 11, false, false), 6);
    EXPECT_TRUE(SameTextIgnoringCase("ab\xFF", "AB\x9F"));
    EXPECT_FALSE(SameTextIgnoringCase("ab", "abc"));
}

// By these cases the default word tests count underscore, hyphen, apostrophe and digits as word
// characters, while space and parentheses end a word.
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
    // Backward from 10: "ab_" at 7 fails on the underscore and "abc" at 3 on the c, so the match
    // is the one at 0.
    EXPECT_EQ(Find("ab abc ab_", "ab", 10, false, true, true), 0);
    // The control's own word tests replace the default ones.
    TPlainSearch s;
    TBufferCharSource source("ab-c");
    TWordTests words;
    // Only lowercase letters count now, so the hyphen ends the word and "ab" in "ab-c" is whole.
    words.isInWord = [](uint8_t c) { return c >= 'a' && c <= 'z'; };
    words.startsWord = words.isInWord;
    EXPECT_EQ(s.Find(source, "ab", 0, true, true, true, words), 0);
}

// The scans against a naive search, on random texts where matches and near misses abound.
TEST(PlainSearch, AgreesWithANaiveSearch) {
    // A fixed seed makes every run see the same texts.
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
        // Matching the default rules on this alphabet, every character but space counts as part of
        // a word, hyphen included.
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
        // Both naive scans include the start position itself, so a match starting exactly at from
        // is found in either direction.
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

// UTF-8 mode: umlauts fold only as whole two-byte characters, ß and other letters stay.
TEST(PlainSearch, Utf8Folding) {
    struct Case {
        const char* name;
        std::string text, what;
        int32_t expected;
    };
    const Case cases[] = {
        {"a umlaut finds A umlaut", "x\xC3\x84rger", "\xC3\xA4RGER", 1},
        {"o and u umlauts", "\xC3\x96L \xC3\x9C", "\xC3\xB6l \xC3\xBC", 0},
        {"sharp s stays itself", "STRASSE", "stra\xC3\x9F" "e", -1},
        {"e acute is not folded", "CAF\xC3\x89", "caf\xC3\xA9", -1},
        // A4 folds only after C3: after C4 it is the second byte of another letter.
        {"the umlaut byte after another lead", "\xC4\x84", "\xC4\xA4", -1},
        {"Windows-1252 letters are not folded", "\xC0", "\xE0", -1},
    };
    for (const Case& c : cases) {
        for (bool contiguous : {true, false}) {
            TPlainSearch search;
            TSpanCharSource span(c.text);
            TWindowlessSource windowless(c.text);
            TCharSource& source = contiguous ? static_cast<TCharSource&>(span) : windowless;
            // The empty braces keep the default word tests; the backward search from the text's
            // end must find the same single match as the forward one.
            EXPECT_EQ(search.Find(source, c.what, 0, true, false, false, {}, TTextEncoding::Utf8), c.expected)
                << c.name;
            EXPECT_EQ(search.Find(source, c.what, static_cast<int32_t>(c.text.size()), false, false, false, {},
                                  TTextEncoding::Utf8),
                      c.expected)
                << c.name << " (backward)";
        }
    }
    // In UTF-8 mode the lone trailing byte without its lead byte stays as it is, while the ASCII
    // letter folds.
    EXPECT_EQ(FoldCase("\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F" "a\xA4", TTextEncoding::Utf8),
              "\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F" "A\xA4");
    // In Windows-1252 each byte folds on its own, so the first byte changes and the second stays.
    EXPECT_EQ(FoldCase("\xE4\xA4", TTextEncoding::Windows1252), "\xC4\xA4");
}

// The scans over the control's store, read row by row (short rows, rows cut at 2047, line
// breaks in the pattern), against a naive search; in both encodings.
TEST(PlainSearch, StoreAgreesWithANaiveSearch) {
    std::mt19937 rng(5);
    // Indices 0 to 3 are letters, 4 is space, 5 is CR, and the rest are two-byte letters and their
    // lone bytes, which test UTF-8 folding at odd boundaries.
    const std::string pieces[] = {"a", "b", "A", "B", " ", "\r", "\xC3\xA4", "\xC3\x84", "\xC3", "\xA4"};
    for (int round = 0; round < 60; ++round) {
        std::string text;
        const int lines = 1 + static_cast<int>(rng() % 300);
        for (int l = 0; l < lines; ++l) {
            // About one line in 25 is 2000 to 4999 bytes long, so it runs past the 2047-character
            // row cut.
            const int len = rng() % 25 == 0 ? 2000 + static_cast<int>(rng() % 3000) : static_cast<int>(rng() % 90);
            // One piece in five comes from indices 4 to 9, so spaces, CRs and non-ASCII bytes
            // appear often without crowding out the letters.
            for (int i = 0; i < len; ++i) text += pieces[rng() % 5 == 0 ? 4 + rng() % 6 : rng() % 4];
            text += '\r';
        }
        // Rows made by edits and rows packed by a load sit differently in memory.
        TTextStore store;
        // Odd rounds load through a stream and even rounds insert, so both ways rows sit in memory
        // are searched.
        if (round % 2) {
            TMemoryStream in(text.data(), text.size());
            store.LoadFromStream(in);
        } else {
            store.Insert(0, text);
        }
        // The naive results are computed on text, so the store must hold exactly the same
        // characters.
        ASSERT_EQ(store.Text(), text);
        const int32_t length = static_cast<int32_t>(text.size());
        for (int q = 0; q < 8; ++q) {
            std::string what;
            const int plen = 1 + static_cast<int>(rng() % 6);
            for (int i = 0; i < plen; ++i) what += pieces[rng() % 3 == 0 ? 4 + rng() % 6 : rng() % 4];
            const bool matchCase = rng() % 2;
            const bool whole = rng() % 3 == 0;
            const TTextEncoding encoding = rng() % 2 ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
            const bool utf8 = encoding == TTextEncoding::Utf8;
            const int32_t wlen = static_cast<int32_t>(what.size());
            // In UTF-8 mode the naive model counts any byte from 0x80 up as part of a word, on top
            // of the default test.
            auto isWord = [&](uint8_t c) { return (utf8 && c >= 0x80) || TWordTests::DefaultIsInWord(c); };
            auto matchesAt = [&](int32_t p) {
                if (p < 0 || p + wlen > length) return false;
                std::string_view piece(text.data() + p, static_cast<size_t>(wlen));
                // Ignoring case, both sides fold with the query's encoding, as the search itself
                // is asked to do.
                if (matchCase ? piece != what : FoldCase(piece, encoding) != FoldCase(what, encoding)) return false;
                if (!whole) return true;
                if (p > 0 && isWord(static_cast<uint8_t>(text[p - 1]))) return false;
                if (p + wlen < length && isWord(static_cast<uint8_t>(text[p + wlen]))) return false;
                return true;
            };
            const int32_t from = static_cast<int32_t>(rng() % (length + 1));
            int32_t fwd = -1, back = -1;
            for (int32_t p = from; p <= length && fwd < 0; ++p)
                if (matchesAt(p)) fwd = p;
            for (int32_t p = from; p >= 0 && back < 0; --p)
                if (matchesAt(p)) back = p;
            // One source serves the forward and then the backward search, so the first search must
            // leave it fit for the second.
            TEdStream stream(store);
            TEdStreamSource source(stream);
            TPlainSearch search;
            EXPECT_EQ(search.Find(source, what, from, true, matchCase, whole, {}, encoding), fwd)
                << "round " << round << " query " << q;
            EXPECT_EQ(search.Find(source, what, from, false, matchCase, whole, {}, encoding), back)
                << "round " << round << " query " << q;
            // The same text in one block.
            TSpanCharSource span(text);
            // The same query over one contiguous span must agree with the row-by-row result.
            EXPECT_EQ(search.Find(span, what, from, true, matchCase, whole, {}, encoding), fwd);
        }
    }
}

}  // namespace
}  // namespace tintora
