// Re-wrapping lines into rows on a bare text store: where rows break, which lines stay whole,
// and that no character or style byte is lost or moved.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "control/word_wrapper.h"
#include "text/text_store.h"

namespace tintora::testing {
namespace {

// Lists each row's bytes in order so a test sees exactly where a line broke.
std::vector<std::string> Rows(TTextStore& store) {
    std::vector<std::string> rows;
    for (TLineNode* r = store.First(); r; r = store.Next(r)) rows.emplace_back(r->Chars(), r->length);
    return rows;
}

// Concatenates the style bytes of every styled row. A row whose styles are null adds nothing, so
// lost styles show up as a shorter vector.
std::vector<uint8_t> Styles(TTextStore& store) {
    std::vector<uint8_t> out;
    for (TLineNode* r = store.First(); r; r = store.Next(r))
        if (store.Styles(r)) out.insert(out.end(), store.Styles(r), store.Styles(r) + r->length);
    return out;
}

// Rows start a line exactly when the previous row ends in CR; no row is empty or too long.
void ExpectWellFormed(TTextStore& store) {
    // Counts rows as it walks, so the total can be checked against the store's own RowCount.
    int32_t rows = 0;
    for (TLineNode* r = store.First(); r; r = store.Next(r), ++rows) {
        ASSERT_GE(r->length, 1);
        ASSERT_LE(r->length, kMaxRowLength);
        // A row continues a line exactly when a previous row exists and does not end in CR, so the
        // first row never continues one.
        bool continues = store.Prev(r) && !store.Prev(r)->EndsInCR();
        EXPECT_EQ(r->IsContinuation(), continues) << "row " << rows;
        // The row's tab flag must agree with its bytes after every re-wrap.
        EXPECT_EQ(r->HasTab(), std::string_view(r->Chars(), r->length).find('\t') != std::string_view::npos);
    }
    EXPECT_EQ(rows, store.RowCount());
}

// Builds parameters in which the wrap width is a column count; the flag turns wrap on or off.
TWrapParams Columns(int32_t columns, bool wrap = true) {
    TWrapParams p;
    p.wordWrap = wrap;
    p.cellWidth = 1;
    p.wrapWidth = columns;  // one pixel per cell: the width is the column count
    return p;
}

TEST(WordWrapper, BreaksTable) {
    struct Case {
        const char* name;
        std::string text;
        TWrapParams params;
        std::vector<std::string> rows;
    };
    // overrideOn with no override characters set; the cases below show that lines led by ">" stay
    // whole under it.
    TWrapParams override = Columns(5);
    override.overrideOn = true;
    const std::string word300(300, 'w');
    const std::string longQuote = ">" + std::string(1500, 'q');
    std::vector<std::string> hard;
    // Slices the 300-character word into 39-character pieces at 0, 39, … 273, giving seven full
    // pieces and a last one of 27.
    for (size_t at = 0; at < 300; at += 39) hard.push_back(word300.substr(at, 39));
    const Case cases[] = {
        // The width must stay below the wrap width: 39 cells fit a 40-column wrap.
        {"a long word is cut hard", word300, Columns(40), hard},
        {"blanks stay at the end of a row", "aaa bbb ccc", Columns(10), {"aaa bbb ", "ccc"}},
        {"a run of blanks stays whole", "aaa   bbb", Columns(5), {"aaa   ", "bbb"}},
        {"the line end stays with its row", "aa bb\rcc", Columns(4), {"aa ", "bb\r", "cc"}},
        {"a fitting line is one row", "short line\r", Columns(40), {"short line\r"}},
        {"an override line stays whole", longQuote + "\r", override, {longQuote + "\r"}},
        {"other lines wrap beside it", ">" + std::string(12, 'q') + "\rab cd ef\r", override,
         {">" + std::string(12, 'q') + "\r", "ab ", "cd ", "ef\r"}},
        {"wrap off joins a line", "aaa bbb ccc", Columns(5, false), {"aaa bbb ccc"}},
        {"wrap column 1 gives one character a row", "ab c", Columns(1), {"a", "b ", "c"}},
        {"only blanks", std::string(30, ' '), Columns(4), {std::string(30, ' ')}},
        {"tabs take their cells", "\tab\tcd", Columns(12), {"\tab\t", "cd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTextStore store;
        store.Insert(0, c.text);
        // Passes -1 for both row bounds, the form these tests use to re-wrap the whole store.
        RewrapRows(store, -1, -1, c.params);
        EXPECT_EQ(Rows(store), c.rows);
        // Besides the expected breaks, the text must come back byte for byte and every row must be
        // well formed.
        EXPECT_EQ(store.Text(), c.text);
        ExpectWellFormed(store);
    }
}

TEST(WordWrapper, LongLinesAreSplitWithoutWordWrap) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"5000 characters of words", [] {
             std::string s;
             while (s.size() < 5000) s += "word ";
             return s.substr(0, 5000);
         }()},
        {"one million characters without a blank", std::string(1000000, 'x')},
        {"5000 blanks", std::string(5000, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTextStore store;
        store.Insert(0, c.text);
        // A window wider than a row can be: rows still end at 2047 characters.
        TWrapParams p = Columns(1 << 30, false);
        RewrapRows(store, -1, -1, p);
        EXPECT_EQ(store.Text(), c.text);
        // 5000 characters exceed one row's 2047, so even wrap off must give more than one row.
        EXPECT_GT(store.RowCount(), 1);
        ExpectWellFormed(store);
        // Word wrap on with a narrow window over the same text.
        p = Columns(80);
        // Re-wraps the already split rows with wrap on, so joining across the forced cuts is
        // exercised too.
        RewrapRows(store, -1, -1, p);
        EXPECT_EQ(store.Text(), c.text);
        ExpectWellFormed(store);
    }
}

TEST(WordWrapper, BadMeasurementsStillAdvance) {
    TTextStore store;
    const std::string text = "some words here and there\r" + std::string(5000, 'y');
    store.Insert(0, text);
    // Zero width, zero cell width and a measure returning 0, then negative widths: the wrapper
    // must still give each row at least one character and finish with the text unchanged.
    TWrapParams p = Columns(0);  // narrower than one character
    p.measure = [](const char*, int32_t) { return 0; };  // a font that reports no width
    p.cellWidth = 0;
    RewrapRows(store, -1, -1, p);
    EXPECT_EQ(store.Text(), text);
    ExpectWellFormed(store);
    p.measure = [](const char*, int32_t n) { return -5 * n; };
    RewrapRows(store, -1, -1, p);
    EXPECT_EQ(store.Text(), text);
    ExpectWellFormed(store);
}

TEST(WordWrapper, WordBreakProcReplacesTheRule) {
    TTextStore store;
    store.Insert(0, "aaa-bbb-ccc");
    TWrapParams p = Columns(9);
    // Walks back from pos to just after the nearest preceding '-', or to 0. For width 9 that
    // breaks "aaa-bbb-ccc" after the second hyphen.
    p.wordStart = [](std::string_view line, int32_t pos) {
        while (pos > 0 && line[pos - 1] != '-') --pos;
        return pos;
    };
    RewrapRows(store, -1, -1, p);
    EXPECT_EQ(Rows(store), (std::vector<std::string>{"aaa-bbb-", "ccc"}));
}

TEST(WordWrapper, OnlyTheLinesOfTheRangeAreRewrapped) {
    TTextStore store;
    store.Insert(0, "aa bb cc\raa bb cc\raa bb cc\r");
    RewrapRows(store, -1, -1, Columns(4));
    ASSERT_EQ(store.RowCount(), 9);
    // Row 4 is the middle of the second line: only that line joins.
    TWrapResult r = RewrapRows(store, 4, 4, Columns(4, false));
    EXPECT_EQ(r.rowsBefore, 3);
    EXPECT_EQ(r.rowsAfter, 1);
    EXPECT_EQ(Rows(store), (std::vector<std::string>{"aa ", "bb ", "cc\r", "aa bb cc\r", "aa ", "bb ",
                                                      "cc\r"}));
}

TEST(WordWrapper, BookmarksStayOnTheFirstRowOfTheirLine) {
    TTextStore store;
    store.Insert(0, "aa bb cc dd\r");
    // Bit 0 of marks is bookmark 0.
    store.First()->marks |= 1;  // bookmark 0
    RewrapRows(store, -1, -1, Columns(4));
    // After the line splits into rows, the bookmark must stay on its first row.
    EXPECT_EQ(store.First()->marks & kMarkBookmarks, 1);
    RewrapRows(store, -1, -1, Columns(4, false));
    EXPECT_EQ(store.RowCount(), 1);
    // After joining, marks must be exactly 1: the re-wraps added no other mark bits.
    EXPECT_EQ(store.First()->marks, 1);
}

TEST(WordWrapper, JoiningAndRewrappingKeepsBytesAndStyles) {
    // A fixed seed keeps every round the same from run to run.
    std::mt19937 rng(1234);
    const char alphabet[] = "abc de\tf  gh ij\r\r";
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::string text;
        const int length = std::uniform_int_distribution<int>(0, 9000)(rng);
        // Every fifth round fills positions 101 to 4499 with 'L', a word far longer than a row,
        // which forces hard cuts.
        const bool longWord = round % 5 == 0;
        for (int i = 0; i < length; ++i)
            text += longWord && i > 100 && i < 4500 ? 'L' : alphabet[rng() % (sizeof alphabet - 1)];
        TTextStore store;
        store.Insert(0, text);
        text = store.Text();  // as stored
        // Every row styled: each byte gets a value from its position.
        int32_t offset = 0;
        std::vector<uint8_t> styles;
        for (TLineNode* r = store.First(); r; r = store.Next(r)) {
            std::vector<uint8_t> s(r->length);
            // 7 and 251 share no factor, so any 251 consecutive bytes get distinct values (offset
            // 36 gives 252 % 251 = 1). A byte moved to another place therefore changes the vector.
            for (auto& b : s) b = static_cast<uint8_t>(offset++ * 7 % 251);
            store.SetStyles(r, s.data());
            styles.insert(styles.end(), s.begin(), s.end());
        }
        for (int pass = 0; pass < 4; ++pass) {
            // Wrap is on in passes 0 and 2 and off in 1 and 3. Pass 2 also treats lines led by 'a'
            // as override lines, all at a random width from 1 to 120.
            TWrapParams p = Columns(std::uniform_int_distribution<int>(1, 120)(rng), pass % 2 == 0);
            p.overrideOn = pass == 2;
            p.overrideChars = "a";
            RewrapRows(store, -1, -1, p);
            ASSERT_EQ(store.Text(), text);
            ASSERT_EQ(Styles(store), styles);
            ExpectWellFormed(store);
        }
        // A range in the middle, then the whole text again.
        if (store.RowCount() > 2) {
            // Re-wraps only the rows from a third to half of the store at 17 columns, a width the
            // rest of the store was not wrapped at.
            RewrapRows(store, store.RowCount() / 3, store.RowCount() / 2, Columns(17));
            ASSERT_EQ(store.Text(), text);
            ASSERT_EQ(Styles(store), styles);
            ExpectWellFormed(store);
        }
    }
}

TEST(WordWrapper, AnUnstyledRowDropsTheStylesOfItsLine) {
    TTextStore store;
    store.Insert(0, "aa bb cc\r");
    RewrapRows(store, -1, -1, Columns(4));
    // Styles only the first of the three rows; the other two stay unstyled.
    std::vector<uint8_t> s(3, 9);
    store.SetStyles(store.First(), s.data());
    // Joining a line in which any row is unstyled leaves the joined row with no styles and marks
    // it with kRowRescan.
    RewrapRows(store, -1, -1, Columns(4, false));
    EXPECT_EQ(store.Styles(store.First()), nullptr);
    EXPECT_TRUE(store.First()->flags & kRowRescan);
}

TEST(WordWrapper, WrapWidth) {
    // A wrap column gives column times cell width: 60 × 7 = 420.
    EXPECT_EQ(WrapWidthPixels(60, 7, 300, 40, 16), 420);
    EXPECT_EQ(WrapWidthPixels(0, 7, 300, 40, 16), 228);
    // A client too narrow and a font of no width both give the same 8 pixels, never zero or a
    // negative width.
    EXPECT_EQ(WrapWidthPixels(0, 7, 50, 40, 16), 8);  // narrower than nothing
    EXPECT_EQ(WrapWidthPixels(1, 0, 50, 40, 16), 8);  // a font of no width
}

}  // namespace
}  // namespace tintora::testing
