// Tests of the row list: cutting, normalisation, editing, lookups, columns and loading.
#include "text/text_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>
#if __has_include(<sys/stat.h>)
#include <sys/stat.h>
#endif

#include "base/exceptions.h"
#include "base/utf8.h"
#include "fake_view.h"
#include "store_check.h"
#include "text/text_normaliser.h"

namespace tintora {
namespace {

using test::FakeView;
using test::Rows;
using test::RowsAreSound;

void Load(TTextStore& store, const std::string& bytes) {
    TMemoryStream s(bytes.data(), bytes.size());
    store.LoadFromStream(s);
}

TEST(TextNormaliser, LineBreaksAndControlCharacters) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"a\r\nb", "a\rb"},
        {"a\n\rb", "a\rb"},
        {"a\nb", "a\rb"},
        {"a\rb", "a\rb"},
        {"\r\n\r\n", "\r\r"},
        {"\n\r\n", "\r\r"},
        {"\r\r\n", "\r\r"},
        {"\n\n", "\r\r"},
        {std::string("a\0b", 3), "a.b"},
        {"a\tb\x1f\x7f\x80\xff", "a\tb.\x7f\x80\xff"},
        {std::string("x\0", 2), "x."},  // the last character of a block too
        {"\n", "\r"},                   // one character: only LF changes
        {std::string("\0", 1), std::string("\0", 1)},
        {"\x1b", "\x1b"},
    };
    for (const auto& c : cases) EXPECT_EQ(TTextNormaliser::NormaliseBlock(c.in), c.out) << c.in;
}

TEST(TextNormaliser, PiecesGiveTheSameAsOneBlock) {
    std::mt19937 rng(7);
    const char alphabet[] = "ab\r\n\t\0";
    std::string in;
    for (int i = 0; i < 5000; ++i) in += alphabet[rng() % 6];
    TTextNormaliser n;
    std::string out, buf(in.size(), '\0');
    for (size_t pos = 0; pos < in.size();) {
        size_t take = std::min<size_t>(1 + rng() % 7, in.size() - pos);
        out.append(buf.data(), n.Feed(in.data() + pos, take, buf.data()));
        pos += take;
    }
    EXPECT_EQ(out, test::ReferenceNormalise(in));
}

TEST(TextStore, LoadsCrLfAsOneBreak) {
    TTextStore store;
    Load(store, "a\r\nb");
    EXPECT_EQ(Rows(store), (std::vector<std::string>{"a\r", "b"}));
    EXPECT_EQ(store.CharCount(), 3);
    EXPECT_EQ(store.LogicalLineCount(), 2);
    EXPECT_TRUE(RowsAreSound(store));
}

TEST(TextStore, LongLineIsCutIntoContinuationRows) {
    TTextStore store;
    Load(store, std::string(5000, 'x'));
    ASSERT_EQ(store.RowCount(), 3);
    const TLineNode* r = store.First();
    EXPECT_EQ(r->length, 2047);
    EXPECT_EQ(r->marks, 0);
    EXPECT_EQ(store.Next(r)->length, 2047);
    EXPECT_EQ(store.Next(r)->marks, kMarkContinuation);
    EXPECT_EQ(store.Next(store.Next(r))->length, 906);
    EXPECT_EQ(store.Next(store.Next(r))->marks, kMarkContinuation);
    EXPECT_EQ(store.LogicalLineCount(), 1);
    EXPECT_TRUE(RowsAreSound(store));
}

TEST(TextStore, RowEndsAtCrOrAfter2047Characters) {
    TTextStore store;
    // 2046 characters and a CR as the 2047th: one row; then a row of 2047 and one more.
    Load(store, std::string(2046, 'a') + "\r" + std::string(2048, 'b'));
    ASSERT_EQ(store.RowCount(), 3);
    EXPECT_TRUE(store.First()->EndsInCR());
    EXPECT_EQ(store.First()->length, 2047);
    EXPECT_EQ(store.Next(store.First())->marks, 0);
    EXPECT_EQ(store.Last()->length, 1);
    EXPECT_TRUE(store.Last()->IsContinuation());
}

TEST(TextStore, BreakAcrossTheLoadBlockBoundaryCountsOnce) {
    for (const char* pair : {"\r\n", "\n\r"}) {
        TTextStore store;
        std::string bytes(8191, 'x');
        bytes += pair;  // its first byte is the 8192nd of the file
        bytes += "y";
        Load(store, bytes);
        EXPECT_EQ(store.CharCount(), 8193);
        EXPECT_EQ(store.LogicalLineCount(), 2);
        EXPECT_EQ(store.Text().find('\r'), 8191u);
        EXPECT_EQ(store.Text().rfind('\r'), 8191u);
        EXPECT_TRUE(RowsAreSound(store));
    }
}

TEST(TextStore, ControlBytesReadAsDotsWhereverTheyFall) {
    TTextStore store;
    std::string bytes(8191, 'x');
    bytes += '\0';  // the last byte of the first block
    bytes += std::string("a\0b\x01", 4);
    Load(store, bytes);
    EXPECT_EQ(store.Text().substr(8191), ".a.b.");
}

TEST(TextStore, ArbitraryBytesLoadAsTheReferenceRuleSays) {
    std::mt19937 rng(11);
    for (int round = 0; round < 20; ++round) {
        std::string bytes(rng() % 30000, '\0');
        const bool lineHeavy = round % 2;
        for (auto& b : bytes) {
            unsigned v = rng() % 256;
            b = static_cast<char>(lineHeavy && v < 64 ? (v & 1 ? 13 : 10) : v);
        }
        TTextStore store;
        Load(store, bytes);
        ASSERT_EQ(store.Text(), test::ReferenceNormalise(bytes));
        ASSERT_TRUE(RowsAreSound(store));
    }
}

TEST(TextStore, EmptyStreamAndDeletingEverything) {
    TTextStore store;
    FakeView view;
    store.InstallView(&view);
    Load(store, "");
    EXPECT_EQ(store.RowCount(), 0);
    EXPECT_EQ(store.First(), nullptr);
    Load(store, "ab\r\ncd");
    store.Delete(0, store.CharCount());
    EXPECT_EQ(store.RowCount(), 0);
    EXPECT_EQ(store.CharCount(), 0);
    EXPECT_EQ(store.LongestRow(), 0);
    ASSERT_FALSE(view.changes.empty());
    EXPECT_EQ(view.changes.back(), std::make_pair(0, 0));
    store.RemoveView(&view);
}

TEST(TextStore, SingleCharacterIsInsertedInPlace) {
    TTextStore store;
    FakeView view;
    store.InstallView(&view);
    store.Insert(0, "abc\rdef");
    TLineNode* row = store.First();
    row->flags = 0;
    store.Insert(1, "\t");
    EXPECT_EQ(store.First(), row);  // same row, edited in place
    EXPECT_EQ(row->Text(), "a\tbc\r");
    EXPECT_EQ(row->flags, kRowRepaint | kRowRescan | kRowHasTab);
    EXPECT_EQ(view.changes.back(), std::make_pair(1, 1));
    for (int i = 0; i < 40; ++i) store.Insert(4, "z");  // grows past its first block
    EXPECT_EQ(store.RowCount(), 2);
    EXPECT_EQ(Rows(store)[0], "a\tbc" + std::string(40, 'z') + "\r");
    EXPECT_TRUE(RowsAreSound(store));
    store.RemoveView(&view);
}

TEST(TextStore, TypingIntoAFullRowAndBreakingLinesKeepsTheRules) {
    TTextStore store;
    store.Insert(0, std::string(2047, 'a') + "b");  // rows of 2047 and 1
    store.Insert(10, "X");
    EXPECT_TRUE(RowsAreSound(store));
    EXPECT_EQ(store.CharCount(), 2049);
    store.Insert(2047, "\n");  // a break ends the long line: the following row is no longer a continuation
    EXPECT_TRUE(RowsAreSound(store));
    store.Delete(2047, 2048);  // and joining them again
    EXPECT_TRUE(RowsAreSound(store));
    EXPECT_EQ(store.Text(), std::string(10, 'a') + "X" + std::string(2037, 'a') + "b");
    // Appending after a final CR starts a new row.
    store.Insert(store.CharCount(), "\r");
    store.Insert(store.CharCount(), "q");
    EXPECT_EQ(store.Last()->Text(), "q");
    EXPECT_TRUE(RowsAreSound(store));
}

TEST(TextStore, NewRowsAndTheVisibleRowsAfterThemAreFlaggedForRescan) {
    TTextStore store;
    FakeView view;
    view.visibleRows = 3;
    store.InstallView(&view);
    std::string text;
    for (int i = 0; i < 30; ++i) text += "row\r";
    store.Insert(0, text);
    for (TLineNode* r = store.First(); r; r = store.Next(r)) r->flags = 0;
    store.Insert(store.RowStart(5) + 1, "x\ry");  // row 5 becomes rows 5 and 6
    std::vector<int> flagged;
    int i = 0;
    for (TLineNode* r = store.First(); r; r = store.Next(r), ++i)
        if (r->flags & kRowRescan) flagged.push_back(i);
    EXPECT_EQ(flagged, (std::vector<int>{5, 6, 7, 8, 9}));  // the new rows, then up to 3 + 2 in all
    store.RemoveView(&view);
}

TEST(TextStore, LargePasteInTheMiddleIsOneChange) {
    TTextStore store;
    FakeView view;
    store.InstallView(&view);
    store.Insert(0, "head|tail");
    std::string paste;
    for (int i = 0; paste.size() < 20000; ++i) paste += i % 3 ? "word \r\n" : "x\n\r";
    const int32_t n = store.Insert(5, paste);
    const std::string expected = "head|" + test::ReferenceNormalise(paste) + "tail";
    EXPECT_EQ(store.Text(), expected);
    EXPECT_EQ(n, static_cast<int32_t>(expected.size()) - 9);
    ASSERT_EQ(view.changes.size(), 2u);
    EXPECT_EQ(view.changes.back(), std::make_pair(5, n));
    EXPECT_TRUE(RowsAreSound(store));
    store.RemoveView(&view);
}

TEST(TextStore, DeletionJoinsHeadAndTail) {
    TTextStore store;
    FakeView view;
    store.InstallView(&view);
    store.Insert(0, "one\rtwo\rthree\rfour");
    store.Delete(2, 10);  // "on" + "ree\r"
    EXPECT_EQ(Rows(store), (std::vector<std::string>{"onree\r", "four"}));
    EXPECT_EQ(view.changes.back(), std::make_pair(2, -8));
    EXPECT_EQ(store.First()->flags & kRowRescan, kRowRescan);
    store.Delete(5, 6);  // the line break
    EXPECT_EQ(Rows(store), (std::vector<std::string>{"onreefour"}));
    EXPECT_TRUE(RowsAreSound(store));
    store.RemoveView(&view);
}

struct Tracked : TRowObject {
    explicit Tracked(int* freed) : freed_(freed) {}
    ~Tracked() override { ++*freed_; }
    int* freed_;
};

TEST(TextStore, AttachedObjectFollowsTheFirstRowAndDiesWithIt) {
    TTextStore store;
    int freed = 0;
    store.Insert(0, "ab\rcd\ref");
    auto* first = new Tracked(&freed);
    auto* second = new Tracked(&freed);
    store.SetObject(store.First(), first);
    store.SetObject(store.Next(store.First()), second);
    store.Insert(1, "x\ry");  // splits row 0: the object stays on the first part
    EXPECT_EQ(store.Object(store.First()), first);
    EXPECT_EQ(first->Row(), store.First());
    store.Delete(1, 7);  // joins rows: the second row's object goes
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(store.Object(store.First()), first);
    store.Clear();
    EXPECT_EQ(freed, 2);
}

TEST(TextStore, FindRowFromAnyStartingPoint) {
    TTextStore store;
    std::string text;
    for (int i = 0; i < 500; ++i) text += std::to_string(i) + "\r";
    store.Insert(0, text);
    std::mt19937 rng(3);
    for (int k = 0; k < 300; ++k) {
        int line = static_cast<int>(rng() % 500);
        int32_t start = static_cast<int32_t>(text.find(std::to_string(line) + "\r", line == 0 ? 0 : text.find("\r" + std::to_string(line) + "\r") + 1));
        TRowPos p = store.FindRow(start + 1);
        ASSERT_EQ(p.index, line);
        ASSERT_EQ(p.start, start);
        ASSERT_EQ(store.RowStart(line), start);
        ASSERT_EQ(store.RowAt(line), p.row);
    }
    EXPECT_EQ(store.FindRow(store.CharCount()).row, store.Last());
    EXPECT_EQ(store.RowStart(500), store.CharCount());
}

TEST(TextStore, ColumnsAndCharacterIndexes) {
    TTextStore store;
    store.Insert(0, "a\tbc\rxy");
    const TLineNode* tabbed = store.First();
    const TLineNode* last = store.Last();
    // a at 0, the tab fills 1..3, b at 4, c at 5, the CR.
    struct {
        int32_t column, index;
    } toIndex[] = {{0, 0}, {1, 1}, {3, 1}, {4, 2}, {5, 3}, {6, 4}, {40, 4}};
    for (auto c : toIndex) EXPECT_EQ(store.ColumnToIndex(tabbed, c.column), c.index) << c.column;
    EXPECT_EQ(store.IndexToColumn(tabbed, 2), 4);
    EXPECT_EQ(store.IndexToColumn(tabbed, 9), 6);
    EXPECT_EQ(store.ColumnToIndex(last, 1), 1);
    EXPECT_EQ(store.ColumnToIndex(last, 9), 2);  // the end of the last row
    EXPECT_EQ(store.IndexToColumn(last, 9), 2);
}

TEST(TextStore, RowToLogicalLine) {
    TTextStore store;
    store.Insert(0, "ab\r" + std::string(3000, 'x') + "\rz");
    // Rows: "ab\r", 2047 x, 953 x + CR, "z".
    EXPECT_EQ(store.RowToLine(1, 2).line, 1);
    TLinePos p = store.RowToLine(3, 5);
    EXPECT_EQ(p.line, 2);
    EXPECT_EQ(p.character, 2047 + 4 + 1);
    EXPECT_EQ(store.RowToLine(4, 1).line, 3);
    EXPECT_EQ(store.RowToLine(1, 1).line, 1);  // back to the start after a later row
    store.Insert(0, "new\r");                  // an edit changes what a remembered walk knew
    EXPECT_EQ(store.RowToLine(5, 1).line, 4);
    EXPECT_EQ(store.RowToLine(4, 5).character, 2047 + 5);
}

TEST(TextStore, GetTextInEachLineBreakForm) {
    TTextStore store;
    store.Insert(0, "ab\ncd\n");
    EXPECT_EQ(store.GetText(0, 6), "ab\rcd\r");
    EXPECT_EQ(store.GetText(1, 5, TLineBreak::CRLF), "b\r\ncd");
    EXPECT_EQ(store.GetText(0, 6, TLineBreak::LF), "ab\ncd\n");
}

TEST(TextStore, MissingFileRaisesAndKeepsTheText) {
    TTextStore store;
    store.Insert(0, "keep");
    const std::string name = ::testing::TempDir() + "/no-such-file.txt";
    try {
        store.LoadFromFile(name);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "File '" + name + "' cannot be opened for reading");
    }
    EXPECT_EQ(store.Text(), "keep");
    EXPECT_THROW(store.LoadFromFile(::testing::TempDir()), EFOpenError);
}

TEST(TextStore, WordWrapSplitAndJoinKeepTheText) {
    TTextStore store;
    store.Insert(0, "hello world\rnext");
    TLineNode* row = store.First();
    TLineNode* tail = store.SplitRow(row, 6);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(Rows(store), (std::vector<std::string>{"hello ", "world\r", "next"}));
    EXPECT_TRUE(RowsAreSound(store));
    EXPECT_EQ(store.FindRow(7).row, tail);
    EXPECT_TRUE(store.JoinWithNext(row));
    EXPECT_FALSE(store.JoinWithNext(row));  // ends in CR now
    EXPECT_EQ(Rows(store), (std::vector<std::string>{"hello world\r", "next"}));
    EXPECT_TRUE(RowsAreSound(store));
}

TEST(TextStore, NamedBookmarksFollowEdits) {
    TTextStore store;
    FakeView view;
    store.InstallView(&view);
    store.Insert(0, "0123456789");
    store.Bookmarks().Add("a", 2);
    store.Bookmarks().Add("b", 5);
    store.Bookmarks().Add("c", 8);
    store.Insert(5, "xx");  // at b's offset: b moves
    EXPECT_EQ(store.Bookmarks().Find("a"), 2);
    EXPECT_EQ(store.Bookmarks().Find("b"), 7);
    EXPECT_EQ(store.Bookmarks().Find("c"), 10);
    store.Delete(6, 10);  // b inside, c at the end of the range
    EXPECT_EQ(store.Bookmarks().Find("b"), -1);
    EXPECT_EQ(store.Bookmarks().Find("c"), 6);
    EXPECT_EQ(view.freed, (std::vector<std::string>{"b"}));
    store.Delete(0, store.CharCount());
    EXPECT_EQ(store.Bookmarks().Count(), 0);
    EXPECT_EQ(view.freed, (std::vector<std::string>{"b", "a", "c"}));
    store.RemoveView(&view);
}

// Lookups through the row index against a plain walk of the list, after every kind of change:
// loads, pastes, in-place typing, deletions of a few characters and of whole stretches, and
// the word-wrap splits and joins. The text is large enough for many index groups, and the
// deletions kill enough of them for the index to drop the dead ones.
TEST(TextStore, RowLookupsAgreeWithAWalkAfterRandomChanges) {
    TTextStore store;
    std::string text;
    std::mt19937 rng(5);
    for (int i = 0; i < 150000; ++i) text += (i % 7 ? "ab\r" : "x\r");
    Load(store, text);
    auto check = [&](int step) {
        ASSERT_TRUE(RowsAreSound(store)) << step;
        std::vector<const TLineNode*> rows;
        std::vector<int32_t> starts;
        std::vector<TLinePos> lines;  // the logical line and its characters before each row
        int32_t start = 0;
        TLinePos line;
        for (const TLineNode* r = store.First(); r; r = store.Next(r)) {
            rows.push_back(r);
            starts.push_back(start);
            lines.push_back(line);
            start += r->length;
            if (r->EndsInCR()) line = {line.line + 1, 1};
            else line.character += r->length;
        }
        const bool open = !rows.empty() && !rows.back()->EndsInCR();
        ASSERT_EQ(store.LogicalLineCount(), line.line - 1 + (open ? 1 : 0)) << step;
        if (rows.empty()) return;
        for (int k = 0; k < 30; ++k) {
            const int32_t i = static_cast<int32_t>(rng() % rows.size());
            ASSERT_EQ(store.RowAt(i), rows[i]) << step;
            ASSERT_EQ(store.RowStart(i), starts[i]) << step;
            ASSERT_EQ(store.IndexOf(rows[i]), i) << step;
            const int32_t offset = starts[i] + static_cast<int32_t>(rng() % rows[i]->length);
            TRowPos p = store.FindRow(offset);
            ASSERT_EQ(p.row, rows[i]) << step << " offset " << offset;
            ASSERT_EQ(p.index, i) << step;
            ASSERT_EQ(p.start, starts[i]) << step;
            const TLinePos l = store.RowToLine(i + 1, 1);
            ASSERT_EQ(l.line, lines[i].line) << step << " row " << i;
            ASSERT_EQ(l.character, lines[i].character) << step << " row " << i;
        }
    };
    for (int step = 0; step < 400; ++step) {
        const int32_t count = store.CharCount();
        const int32_t at = count ? static_cast<int32_t>(rng() % (count + 1)) : 0;
        switch (rng() % 8) {
            case 0: {  // a paste of many rows
                std::string paste;
                for (int n = static_cast<int>(rng() % 5000); n >= 0; --n) paste += "pq\r\n";
                store.Insert(at, paste);
                break;
            }
            case 1:
                store.Delete(at, at + static_cast<int32_t>(rng() % 40000));
                break;
            case 2:
                store.Delete(at, at + static_cast<int32_t>(rng() % 5));
                break;
            case 3:
                store.Insert(at, "z");
                break;
            case 4:
                store.Insert(at, "\r");
                break;
            case 5: {  // word wrap: split rows around the offset, then join some back
                TRowPos p = store.FindRow(at);
                for (int n = 0; n < 50 && p.row; ++n) {
                    TLineNode* tail = p.row->length > 1 ? store.SplitRow(p.row, 1) : nullptr;
                    p.row = tail ? tail : store.Next(p.row);
                }
                break;
            }
            case 6: {
                TRowPos p = store.FindRow(at);
                for (int n = 0; n < 50 && p.row; ++n) {
                    if (!store.JoinWithNext(p.row)) p.row = store.Next(p.row);
                }
                break;
            }
            default:
                if (rng() % 20 == 0) Load(store, text.substr(0, rng() % text.size()));
                break;
        }
        check(step);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// Style bytes, colours, track words and objects stay with their rows while the records around
// them move: pastes that overflow a chunk, deletions of whole stretches across chunks, rows
// inserted in front. Tracked rows "T<id>" alternate with filler rows "f" that the edits use.
TEST(TextStore, RowStateFollowsRowsThatMove) {
    struct Owned : TRowObject {
        Owned(int id, int* live) : id(id), live(live) { ++*live; }
        ~Owned() override { --*live; }
        int id;
        int* live;
    };
    TTextStore store;
    std::string text;
    const int kTracked = 6000;
    for (int id = 0; id < kTracked; ++id) text += "T" + std::to_string(id) + "\rf\r";
    Load(store, text);
    int live = 0;
    auto idOf = [](const TLineNode* r) {
        return r->length > 1 && r->Chars()[0] == 'T' ? std::atoi(std::string(r->Text()).c_str() + 1) : -1;
    };
    for (TLineNode* r = store.First(); r; r = store.Next(r)) {
        const int id = idOf(r);
        if (id < 0) continue;
        std::vector<uint8_t> styles(r->length, static_cast<uint8_t>(id % 251 + 1));
        store.SetStyles(r, styles.data());
        if (id % 5 == 0) store.SetObject(r, new Owned(id, &live));
        if (id % 7 == 0) store.SetRowColors(r, id, -1);
        if (id % 3 == 0) store.SetTrack(r, static_cast<uint16_t>(id));
    }
    auto check = [&](int step) {
        int objects = 0;
        for (TLineNode* r = store.First(); r; r = store.Next(r)) {
            const int id = idOf(r);
            if (id < 0) {
                ASSERT_EQ(store.Object(r), nullptr) << step;
                continue;
            }
            const uint8_t* styles = store.Styles(r);
            ASSERT_NE(styles, nullptr) << step << " row T" << id;
            for (int i = 0; i < r->length; ++i) ASSERT_EQ(styles[i], id % 251 + 1) << step << " row T" << id;
            auto* object = static_cast<Owned*>(store.Object(r));
            if (id % 5 == 0) {
                ASSERT_NE(object, nullptr) << step << " row T" << id;
                ASSERT_EQ(object->id, id) << step;
                ASSERT_EQ(object->Row(), r) << step;
                ++objects;
            } else {
                ASSERT_EQ(object, nullptr) << step << " row T" << id;
            }
            ASSERT_EQ(store.TextColor(r), id % 7 == 0 ? id : -1) << step << " row T" << id;
            ASSERT_EQ(store.Track(r), id % 3 == 0 ? id : 0) << step << " row T" << id;
        }
        ASSERT_EQ(objects, live) << step;  // the rows that went took their objects with them
        ASSERT_TRUE(RowsAreSound(store)) << step;
    };
    std::mt19937 rng(11);
    auto fillerRow = [&]() {
        for (;;) {
            const int32_t i = static_cast<int32_t>(rng() % store.RowCount());
            if (idOf(store.RowAt(i)) < 0) return i;
        }
    };
    for (int step = 0; step < 120; ++step) {
        const int32_t i = fillerRow();
        const int32_t at = store.RowStart(i);
        switch (rng() % 4) {
            case 0:
                store.Insert(at, "x\ry\r");
                break;
            case 1: {  // enough rows to overflow any chunk
                std::string paste;
                for (int n = static_cast<int>(rng() % 3000); n >= 0; --n) paste += "p\r";
                store.Insert(at, paste);
                break;
            }
            case 2:  // the filler row alone
                store.Delete(at, at + store.RowAt(i)->length);
                break;
            default: {  // whole rows, tracked ones among them, from a filler on
                const int32_t last = std::min(store.RowCount() - 1, i + static_cast<int32_t>(rng() % 2500));
                store.Delete(at, store.RowStart(last));
                break;
            }
        }
        check(step);
        if (::testing::Test::HasFatalFailure()) return;
    }
    store.Clear();
    EXPECT_EQ(live, 0);
}

// Splitting and joining rows keeps their style bytes, whether the rows point into a load block
// or have text buffers of their own.
TEST(TextStore, SplitAndJoinKeepStyleBytes) {
    for (const bool edited : {false, true}) {
        TTextStore store;
        Load(store, "abcdefgh\rnext\r");
        if (edited) {  // an edit gives the row a buffer of its own
            store.Insert(8, "i");
            ASSERT_EQ(std::string(store.First()->Text()), "abcdefghi\r");
        }
        TLineNode* row = store.First();
        std::vector<uint8_t> styles(row->length);
        for (size_t i = 0; i < styles.size(); ++i) styles[i] = static_cast<uint8_t>(10 + i);
        store.SetStyles(row, styles.data());
        TLineNode* tail = store.SplitRow(row, 3);
        ASSERT_NE(tail, nullptr);
        row = store.Prev(tail);
        ASSERT_EQ(std::string(row->Text()), "abc");
        ASSERT_NE(store.Styles(row), nullptr);
        ASSERT_NE(store.Styles(tail), nullptr);
        EXPECT_EQ(std::vector<uint8_t>(store.Styles(row), store.Styles(row) + 3),
                  std::vector<uint8_t>(styles.begin(), styles.begin() + 3)) << edited;
        EXPECT_EQ(std::vector<uint8_t>(store.Styles(tail), store.Styles(tail) + tail->length),
                  std::vector<uint8_t>(styles.begin() + 3, styles.end())) << edited;
        ASSERT_TRUE(store.JoinWithNext(row));
        EXPECT_EQ(std::string(row->Text()), edited ? "abcdefghi\r" : "abcdefgh\r");
        ASSERT_NE(store.Styles(row), nullptr);
        EXPECT_EQ(std::vector<uint8_t>(store.Styles(row), store.Styles(row) + row->length), styles) << edited;
        // A row whose other half lost its bytes joins into a row to scan again.
        tail = store.SplitRow(row, 4);
        store.SetStyles(tail, nullptr);
        row = store.Prev(tail);
        row->flags = 0;
        ASSERT_TRUE(store.JoinWithNext(row));
        EXPECT_EQ(store.Styles(row), nullptr);
        EXPECT_TRUE(row->flags & kRowRescan);
        EXPECT_TRUE(RowsAreSound(store));
    }
}

// A stream that gives up half-way, the way a failing disk or a full memory does.
class FailingStream : public TStream {
public:
    FailingStream(std::string data, size_t failAt, bool outOfMemory)
        : data_(std::move(data)), failAt_(failAt), outOfMemory_(outOfMemory) {}
    size_t Read(void* buffer, size_t count) override {
        if (pos_ >= failAt_) {
            if (outOfMemory_) throw std::bad_alloc();
            throw EReadError("Stream read error");
        }
        count = std::min({count, failAt_ - pos_, data_.size() - pos_});
        std::memcpy(buffer, data_.data() + pos_, count);
        pos_ += count;
        return count;
    }
    size_t Write(const void*, size_t) override { return 0; }
    int64_t Seek(int64_t, SeekOrigin) override { return static_cast<int64_t>(pos_); }

private:
    std::string data_;
    size_t pos_ = 0;
    size_t failAt_;
    bool outOfMemory_;
};

TEST(TextStore, AFailedLoadLeavesNoHalfText) {
    std::string bytes;
    for (int i = 0; i < 800000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
    // Early on, the load reads in the caller's thread; later, a thread of its own reads ahead.
    for (const size_t failAt : {bytes.size() / 10, bytes.size() * 3 / 4}) {
        for (bool outOfMemory : {true, false}) {
            TTextStore store;
            store.Insert(0, "old text");
            FailingStream stream(bytes, failAt, outOfMemory);
            try {
                store.LoadFromStream(stream);
                FAIL();
            } catch (const ETintEdit& e) {
                EXPECT_TRUE(outOfMemory);
                EXPECT_EQ(std::string(e.what()), "Not enough memory for operation");
            } catch (const EReadError&) {
                EXPECT_FALSE(outOfMemory);
            }
            EXPECT_EQ(store.CharCount(), 0);
            EXPECT_EQ(store.RowCount(), 0);
            EXPECT_EQ(store.First(), nullptr);
            EXPECT_TRUE(RowsAreSound(store));
            // The store works on as an empty text.
            store.Insert(0, "new\r\nrow");
            EXPECT_EQ(store.Text(), "new\rrow");
        }
    }
}

// The loader reads a megabyte at a time: breaks, control bytes and long rows that straddle that
// boundary load as the plain rule over the whole input says.
TEST(TextStore, LargeInputsStraddlingReadBlocksLoadAsTheReferenceRuleSays) {
    constexpr size_t kMiB = 1u << 20;
    std::mt19937 rng(17);
    for (const char* pair : {"\r\n", "\n\r", "\r\r", "\n\n", "\x01"}) {
        for (size_t before : {kMiB - 1, kMiB - 2, 2 * kMiB - 1}) {
            std::string bytes;
            while (bytes.size() < before) bytes += std::string(rng() % 3000, 'a') + "\n";
            bytes.resize(before);
            bytes += pair;
            bytes += std::string(5000, 'b');
            TTextStore store;
            Load(store, bytes);
            ASSERT_EQ(store.Text(), test::ReferenceNormalise(bytes));
            ASSERT_TRUE(RowsAreSound(store));
        }
    }
    std::string noise(3 * kMiB + 123, '\0');
    for (auto& b : noise) b = static_cast<char>(rng());
    TTextStore store;
    Load(store, noise);
    EXPECT_EQ(store.Text(), test::ReferenceNormalise(noise));
    EXPECT_TRUE(RowsAreSound(store));
}

// The rows of a normalised text as the cutting rule gives them: a row ends after a CR or at
// 2047 characters, and in UTF-8 mode a cut never falls inside a sequence.
std::vector<int> ReferenceRowLengths(const std::string& text, TTextEncoding encoding) {
    std::vector<int> rows;
    for (size_t s = 0; s < text.size();) {
        const size_t window = std::min<size_t>(text.size() - s, kMaxRowLength);
        const size_t cr = text.find('\r', s);
        size_t length;
        if (cr != std::string::npos && cr < s + window) length = cr - s + 1;
        else if (window < static_cast<size_t>(kMaxRowLength)) length = window;
        else if (encoding == TTextEncoding::Utf8)
            length = utf8::CutBefore(reinterpret_cast<const uint8_t*>(text.data() + s), kMaxRowLength);
        else length = kMaxRowLength;
        rows.push_back(static_cast<int>(length));
        s += length;
    }
    return rows;
}

// Loads large enough to be read ahead in a thread of their own, over every kind of row end,
// long rows cut inside sequences and control bytes, wherever the blocks and pieces of the
// reading happen to fall: the text and its rows are those of the rule over the whole input.
TEST(TextStore, LargeLoadsGiveTheRowsOfTheRule) {
    const char* ends[] = {"\r\n", "\n\r", "\n", "\r", "\r\r\n", "\n\n\r"};
    for (const unsigned seed : {5u, 6u}) {
        std::mt19937 rng(seed);
        std::string bytes;
        while (bytes.size() < (9u << 20)) {
            const unsigned kind = rng() % 16;
            size_t length = kind == 0 ? 2040 + rng() % 4200 : rng() % 120;
            for (size_t i = 0; i < length; ++i) {
                const unsigned v = rng() % 64;
                bytes += v == 0 ? char(rng() % 32) : v < 4 ? "\xc3\xa9\xe2\x82\xac"[rng() % 5] : char('a' + v % 26);
            }
            bytes += ends[rng() % 6];
        }
        for (const TTextEncoding encoding : {TTextEncoding::Windows1252, TTextEncoding::Utf8}) {
            TTextStore store;
            store.SetEncoding(encoding);
            Load(store, bytes);
            const std::string want = test::ReferenceNormalise(bytes);
            ASSERT_EQ(store.Text(), want);
            std::vector<int> rows;
            for (const TLineNode* r = store.First(); r; r = store.Next(r)) rows.push_back(r->length);
            ASSERT_EQ(rows, ReferenceRowLengths(want, encoding));
            ASSERT_TRUE(RowsAreSound(store));
        }
    }
}

// Reads a file through its own file stream and changes the file on disk after the first read
// (cut short, cut to nothing, or grown); it keeps every byte it handed out.
class ChangingFileStream final : public TStream {
public:
    enum class Change { Shrink, Empty, Grow };
    ChangingFileStream(const std::string& path, Change change) : file_(path, TFileStream::OpenRead), path_(path), change_(change) {}
    size_t Read(void* buffer, size_t count) override {
        const size_t got = file_.Read(buffer, count);
        delivered.append(static_cast<const char*>(buffer), got);
        if (reads_++ == 0) {
            firstRead = got;
            if (change_ == Change::Grow) {
                std::FILE* f = std::fopen(path_.c_str(), "ab");
                for (int i = 0; i < 50000; ++i) std::fprintf(f, "appended %d\n", i);
                std::fclose(f);
            } else {
                const auto size = std::filesystem::file_size(path_);
                std::filesystem::resize_file(path_, change_ == Change::Empty ? 0 : size - size / 3);
            }
        }
        return got;
    }
    size_t Write(const void*, size_t) override { return 0; }
    int64_t Seek(int64_t, SeekOrigin) override { return static_cast<int64_t>(delivered.size()); }

    std::string delivered;
    size_t firstRead = 0;

private:
    TFileStream file_;
    std::string path_;
    Change change_;
    int reads_ = 0;
};

// A file that shrinks or grows while it is read loads as exactly the bytes the reads gave: a
// whole, sound text, never rows of a size the file claimed at the start.
TEST(TextStore, FileChangingWhileItIsReadLoadsWhatWasRead) {
    using Change = ChangingFileStream::Change;
    const std::string name = ::testing::TempDir() + "tintora_changing_file.txt";
    for (Change change : {Change::Shrink, Change::Empty, Change::Grow}) {
        {
            std::FILE* f = std::fopen(name.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            for (int i = 0; i < 300000; ++i) std::fprintf(f, "row %d\tof the file\r\n", i);
            std::fclose(f);
        }
        TTextStore store;
        store.Insert(0, "old text");
        ChangingFileStream stream(name, change);
        store.LoadFromStream(stream);
        EXPECT_GT(stream.delivered.size(), 0u);
        if (change == Change::Grow) EXPECT_NE(stream.delivered.find("appended 49999\n"), std::string::npos);
        else {
            // Read to where the file now ends; the file stream's own buffer may still have
            // held a little of what was cut off.
            const uintmax_t end = std::max<uintmax_t>(std::filesystem::file_size(name), stream.firstRead);
            EXPECT_GE(stream.delivered.size(), end);
            EXPECT_LE(stream.delivered.size(), end + BUFSIZ);
        }
        EXPECT_EQ(store.Text(), test::ReferenceNormalise(stream.delivered));
        EXPECT_TRUE(RowsAreSound(store));
    }
    std::remove(name.c_str());
}

#if __has_include(<sys/stat.h>)
// A pipe has no size at all: the load reads it to its end, in whatever pieces it comes.
TEST(TextStore, FifoLoadsToItsEnd) {
    const std::string name = ::testing::TempDir() + "tintora_load_fifo";
    std::remove(name.c_str());
    ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
    std::string bytes;
    for (int i = 0; i < 100000; ++i) bytes += "piped line " + std::to_string(i) + (i % 7 ? "\n" : "\r\n");
    std::thread writer([&] {
        std::FILE* f = std::fopen(name.c_str(), "wb");
        if (!f) return;
        for (size_t at = 0; at < bytes.size();) {
            const size_t piece = std::min<size_t>(bytes.size() - at, 1 + at % 4093);
            std::fwrite(bytes.data() + at, 1, piece, f);
            std::fflush(f);
            at += piece;
        }
        std::fclose(f);
    });
    TTextStore store;
    store.LoadFromFile(name);
    writer.join();
    EXPECT_EQ(store.Text(), test::ReferenceNormalise(bytes));
    EXPECT_TRUE(RowsAreSound(store));
    std::remove(name.c_str());
}
#endif

}  // namespace
}  // namespace tintora
