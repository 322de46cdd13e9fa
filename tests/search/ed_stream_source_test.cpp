// The searches over the control's own text store, read row by row as memory chunks.
#include "search/ed_stream_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/stream.h"

#include "search/plain_search.h"
#include "search/re_parser.h"
#include "text/text_store.h"

namespace tintora {
namespace {

TEST(EdStreamSource, SearchesAcrossRows) {
    TTextStore store;
    // Rows are cut at 2047 characters, so the long line spans several rows and the needle
    // straddles the first cut (at 11 + 2047).
    std::string text = "first line\r" + std::string(2045, 'x') + "needle" + std::string(3000, 'y') + "\rab\rend";
    store.Insert(0, text);
    TEdStream stream(store);
    TEdStreamSource source(stream);
    ASSERT_EQ(source.Length(), static_cast<int32_t>(text.size()));

    TPlainSearch plain;
    const int32_t needle = static_cast<int32_t>(text.find("needle"));
    EXPECT_EQ(plain.Find(source, "NEEDLE", 0, true, false, false), needle);
    EXPECT_EQ(plain.Find(source, "needle", source.Length(), false, true, false), needle);
    EXPECT_EQ(plain.Find(source, "xxneedleyy", 0, true, true, false), needle - 2);

    TREParser re;
    ASSERT_TRUE(re.CompilePattern("x+ne+dl"));
    source.SetPosition(0);
    ASSERT_TRUE(re.Search(&source, true));
    EXPECT_EQ(re.LogPosition(0), 11);
    EXPECT_EQ(source.Position(), needle + 5);
    ASSERT_TRUE(re.CompilePattern("y\\nab$"));
    source.SetPosition(source.Length());
    ASSERT_TRUE(re.Search(&source, false));
    EXPECT_EQ(re.LogPosition(0), static_cast<int32_t>(text.find("y\rab")));
}

// A search through a loaded text passes over the rows without a candidate inside the source, in
// both directions; it must stop at each kind of match beyond such a run: inside a row, behind a
// near miss (first and last byte right), across a row cut, across a line break, in rows that
// edits moved out of the load blocks, and in the unterminated last row.
TEST(EdStreamSource, PassingOverQuietRowsStopsAtEveryMatch) {
    std::string file;
    for (int line = 0; line < 3000; ++line) {
        const std::string words = "lorem ipsum dolor sit amet consectetur adipiscing elit ";
        const size_t len = static_cast<size_t>(line * 37 % 150);
        std::string row;
        while (row.size() < len) row += words;
        row.resize(len);
        if (line % 500 == 250) row += " nebble ";       // near miss
        if (line == 700) row += " needle ";             // plain match
        if (line == 1200) row += " NeEdLe ";            // only when ignoring case
        if (line == 1500) row += " xneedle ";           // not a whole word
        if (line == 1800) row += std::string(2044, 'k') + " needle ";  // across the row cut
        if (line == 2100) row += " nee";                // across the line break
        if (line == 2101) row = "dle " + row;
        file += row + "\n";
    }
    file += "the end: needle";  // unterminated last row
    TTextStore store;
    TMemoryStream in(std::vector<uint8_t>(file.begin(), file.end()));
    store.LoadFromStream(in);
    // Rows that edits made live outside the load blocks.
    const int32_t editAt = store.RowStart(900);
    store.Insert(editAt, "needle\rone row more\r");
    store.Insert(store.RowStart(2500) + 3, "needle");
    const std::string text = store.Text();

    struct Query {
        const char* what;
        bool matchCase;
        bool wholeWord;
    };
    const Query queries[] = {{"needle", true, false}, {"needle", false, false}, {"needle", true, true},
                             {"nee\rdle", true, false}, {"NEEDLE", false, true}, {"e\rd", true, false}};
    const int32_t length = static_cast<int32_t>(text.size());
    for (const Query& q : queries) {
        const std::string what = q.what;
        const std::string hay = q.matchCase ? text : FoldCase(text, TTextEncoding::Windows1252);
        const std::string needle = q.matchCase ? what : FoldCase(what, TTextEncoding::Windows1252);
        auto isWord = [](char c) { return TWordTests::DefaultIsInWord(static_cast<uint8_t>(c)); };
        auto matchesAt = [&](size_t p) {
            if (p + needle.size() > hay.size() || hay.compare(p, needle.size(), needle) != 0) return false;
            const size_t e = p + needle.size();
            return !q.wholeWord || ((p == 0 || !isWord(text[p - 1])) && (e >= text.size() || !isWord(text[e])));
        };
        auto expectedBack = [&](int32_t from) -> int32_t {
            for (int32_t p = from; p >= 0; --p)
                if (matchesAt(static_cast<size_t>(p))) return p;
            return -1;
        };
        auto expected = [&](int32_t from) -> int32_t {
            for (size_t p = hay.find(needle, static_cast<size_t>(from)); p != std::string::npos;
                 p = hay.find(needle, p + 1))
                if (matchesAt(p)) return static_cast<int32_t>(p);
            return -1;
        };
        // The search through the store, from a fresh stream each time.
        auto find = [&](int32_t from, bool forward) {
            TEdStream stream(store);
            TEdStreamSource source(stream);
            TPlainSearch search;
            return search.Find(source, what, from, forward, q.matchCase, q.wholeWord);
        };
        // From the start, and on from each match found, to the end.
        int32_t from = 0;
        int found = 0;
        for (;;) {
            const int32_t at = find(from, true);
            ASSERT_EQ(at, expected(from)) << q.what << " from " << from;
            if (at < 0) break;
            ++found;
            from = at + 1;
        }
        EXPECT_GE(found, 1) << q.what;
        // Backward from the end, and on from each match found, to the start.
        from = length;
        int back = 0;
        for (;;) {
            const int32_t at = find(from, false);
            ASSERT_EQ(at, expectedBack(from)) << q.what << " backward from " << from;
            if (at < 0) break;
            ++back;
            if (at == 0) break;
            from = at - 1;
        }
        EXPECT_EQ(back, found) << q.what;
        // The first search of a text often starts in its middle; one source serves both
        // directions, so a search must leave it fit for the next one.
        for (int32_t start : {1, length / 3, length / 2, length - 7}) {
            TEdStream stream(store);
            TEdStreamSource source(stream);
            TPlainSearch search;
            EXPECT_EQ(search.Find(source, what, start, true, q.matchCase, q.wholeWord), expected(start))
                << q.what << " from " << start;
            EXPECT_EQ(search.Find(source, what, start, false, q.matchCase, q.wholeWord), expectedBack(start))
                << q.what << " backward from " << start;
        }
    }
}

}  // namespace
}  // namespace tintora
