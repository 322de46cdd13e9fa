// Tests of the read-only character stream over the text store.
#include "text/ed_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "text/text_store.h"

namespace tintora {
namespace {

// Fill puts a 3000-character line between two short ones, so the text runs over more than one of
// the store's rows, and keeps the expected text in step.
struct EdStream : ::testing::Test {
    TTextStore store;
    std::string text;
    void Fill() {
        text = "ab\r" + std::string(3000, 'x') + "y\rlast";
        store.Insert(0, text);
        for (auto& c : text)
            if (c == '\n') c = '\r';
    }
};

// At the end Peek gives 0 and Next does nothing. Going back, Previous comes before Peek, so each
// character is read after the step onto it.
TEST_F(EdStream, WalksEveryCharacterBothWays) {
    Fill();
    TEdStream s(store);
    EXPECT_EQ(s.Length(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(s.LastIndex(), static_cast<int32_t>(text.size()) - 1);
    std::string seen;
    while (!s.AtEnd()) {
        seen += static_cast<char>(s.Peek());
        s.Next();
    }
    EXPECT_EQ(seen, text);
    EXPECT_EQ(s.Peek(), 0);
    s.Next();  // stays one past the last character
    EXPECT_EQ(s.Position(), static_cast<int32_t>(text.size()));
    std::string back;
    while (s.Position() > 0) {
        s.Previous();
        back.insert(back.begin(), static_cast<char>(s.Peek()));
    }
    EXPECT_EQ(back, text);
    s.Previous();  // nothing at the very start
    EXPECT_EQ(s.Position(), 0);
}

TEST_F(EdStream, SetPositionAndSeekLandOnTheRightCharacter) {
    Fill();
    TEdStream s(store);
    std::mt19937 rng(5);
    for (int i = 0; i < 500; ++i) {
        // Positions run from 0 to the length inclusive; the end is a valid position whose Peek is
        // 0.
        int32_t p = static_cast<int32_t>(rng() % (text.size() + 1));
        s.SetPosition(p);
        ASSERT_EQ(s.Position(), p);
        ASSERT_EQ(s.Peek(), p < static_cast<int32_t>(text.size()) ? static_cast<uint8_t>(text[p]) : 0);
    }
    // SetPosition clamps: a negative position gives 0 and one past the length gives the end.
    s.SetPosition(-5);
    EXPECT_EQ(s.Position(), 0);
    s.SetPosition(1 << 30);
    EXPECT_TRUE(s.AtEnd());
    // From End the offset counts back from the length, so 4 lands on the 'l' of "last". From
    // Current, -2 goes two further back, to length - 6.
    EXPECT_EQ(s.Seek(4, SeekOrigin::End), static_cast<int64_t>(text.size()) - 4);
    EXPECT_EQ(s.Peek(), 'l');
    EXPECT_EQ(s.Seek(-2, SeekOrigin::Current), static_cast<int64_t>(text.size()) - 6);
    EXPECT_EQ(s.Seek(1, SeekOrigin::Begin), 1);
    EXPECT_EQ(s.Peek(), 'b');
    EXPECT_EQ(s.Size(), static_cast<int64_t>(text.size()));
}

TEST_F(EdStream, ReadCopiesAcrossRows) {
    Fill();
    TEdStream s(store);
    s.SetPosition(1);
    std::string buf(2100, '\0');
    // Starting at 1, 2100 bytes go past the end of the first rows, so Read has to continue into
    // the rows after them. It moves the position by the count it copied.
    ASSERT_EQ(s.Read(buf.data(), buf.size()), buf.size());
    EXPECT_EQ(buf, text.substr(1, 2100));
    EXPECT_EQ(s.Position(), 2101);
    EXPECT_EQ(s.Peek(), static_cast<uint8_t>(text[2101]));
    std::string rest(10000, '\0');
    // A request larger than the rest gives only the rest, length - 2101, and a read at the end
    // gives 0.
    EXPECT_EQ(s.Read(rest.data(), rest.size()), text.size() - 2101);
    EXPECT_EQ(s.Read(rest.data(), 1), 0u);
}

TEST_F(EdStream, WriteIsRefused) {
    Fill();
    TEdStream s(store);
    try {
        s.Write("x", 1);
        FAIL();
    } catch (const EStreamError& e) {
        EXPECT_STREQ(e.what(), "Cannot write to a read-only stream");
    }
}

// A stream over an empty store: every move is a no-op, any position clamps to 0 and LastIndex is
// 0, not -1.
TEST_F(EdStream, EmptyTextAndAttach) {
    TEdStream empty(store);
    EXPECT_TRUE(empty.AtEnd());
    EXPECT_EQ(empty.Peek(), 0);
    empty.Next();
    empty.Previous();
    empty.SetPosition(3);
    EXPECT_EQ(empty.Position(), 0);
    EXPECT_EQ(empty.LastIndex(), 0);
    char c;
    EXPECT_EQ(empty.Read(&c, 1), 0u);

    Fill();
    TRowPos p = store.FindRow(2050);
    // Attach takes a row, the offset in that row and the absolute position. FindRow gives the row
    // holding 2050 and its start, so the offset is 2050 minus that start. After Attach the stream
    // reports the filled text's length and reads both ways from 2050.
    empty.Attach(p.row, 2050 - p.start, 2050);
    EXPECT_EQ(empty.Length(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(empty.Peek(), static_cast<uint8_t>(text[2050]));
    empty.Previous();
    EXPECT_EQ(empty.Peek(), static_cast<uint8_t>(text[2049]));
}

// A text whose rows are full (2047 characters), continued (a line longer than a row) and short.
std::string RowEdgeText() {
    std::string t = std::string(kMaxRowLength - 1, 'a') + "\r";  // exactly one full row
    t += std::string(5000, 'b') + "\r";                          // continuation rows
    // A one-character line, an empty line, then a last line with no line end.
    t += "c\r\rd";
    return t;
}

// The row starts as the store has them, walked from the first row.
std::vector<int32_t> RowStarts(const TTextStore& store) {
    // Each start is the sum of the lengths of the rows before it, so the row lengths must count
    // every character of the text, line ends included.
    std::vector<int32_t> starts;
    int32_t at = 0;
    for (const TLineNode* row = store.First(); row; row = store.Next(row)) {
        starts.push_back(at);
        at += row->length;
    }
    return starts;
}

TEST(EdStreamWindow, RefillsAtFullAndContinuedRows) {
    TTextStore store;
    const std::string text = RowEdgeText();
    store.Insert(0, text);
    bool sawFull = false, sawContinued = false;
    for (const TLineNode* row = store.First(); row; row = store.Next(row)) {
        sawFull = sawFull || row->length == kMaxRowLength;
        sawContinued = sawContinued || (row->marks & kMarkContinuation);
    }
    // Without a full row and a continued row, this test would not cover the boundaries it is meant
    // to check.
    ASSERT_TRUE(sawFull && sawContinued);

    TEdStream s(store);
    TCharCursor c(s);
    std::string seen;
    const std::vector<int32_t> starts = RowStarts(store);
    // Row 0 starts at 0, where the walk begins, so the first boundary to watch is the start of row
    // 1.
    size_t nextStart = 1;
    while (!c.AtEnd()) {
        ASSERT_EQ(c.Position(), static_cast<int32_t>(seen.size()));
        seen += static_cast<char>(c.Peek());
        c.Next();
        if (nextStart < starts.size() && c.Position() == starts[nextStart]) {
            // Having used up a row's window, the cursor reports the next row's start.
            EXPECT_EQ(s.OffsetInRow(), 0);
            EXPECT_EQ(s.CursorRow()->Chars()[0], text[starts[nextStart]]);
            ++nextStart;
        }
    }
    EXPECT_EQ(seen, text);
    // Every row start must have been passed once, in order.
    EXPECT_EQ(nextStart, starts.size());
    EXPECT_EQ(c.Peek(), 0);
    c.Next();
    EXPECT_EQ(c.Position(), static_cast<int32_t>(text.size()));
    // The cursor keeps the stream's own position in step with its own, even at the end.
    EXPECT_EQ(s.Position(), static_cast<int32_t>(text.size()));
    std::string back;
    while (c.Position() > 0) {
        c.Previous();
        back.insert(back.begin(), static_cast<char>(c.Peek()));
    }
    EXPECT_EQ(back, text);
    c.Previous();
    EXPECT_EQ(c.Position(), 0);
}

TEST(EdStreamWindow, StepsAcrossEveryRowBoundaryFromTheMiddleOfARow) {
    TTextStore store;
    const std::string text = RowEdgeText();
    store.Insert(0, text);
    TEdStream s(store);
    TCharCursor c(s);
    const auto len = static_cast<int32_t>(text.size());
    auto at = [&](int32_t p) { return p >= 0 && p < len ? static_cast<uint8_t>(text[p]) : uint8_t{0}; };
    for (int32_t start : RowStarts(store)) {
        // Each boundary is crossed twice: by stepping the stream directly and by stepping the
        // cursor over it. The walk runs from two before the row start to two after, with both ends
        // clamped to the text.
        for (bool fast : {false, true}) {
            const int32_t from = std::max(0, start - 2);
            fast ? c.SetPosition(from) : s.SetPosition(from);
            for (int32_t p = from; p < std::min(len, start + 3); ++p) {
                ASSERT_EQ(fast ? c.Position() : s.Position(), p);
                ASSERT_EQ(fast ? c.Peek() : s.Peek(), at(p));
                fast ? c.Next() : s.Next();
            }
            for (int32_t p = std::min(len, start + 3); p > from; --p) {
                fast ? c.Previous() : s.Previous();
                // The stream's position is checked even on the cursor path, so the cursor must
                // keep it in step as it moves.
                ASSERT_EQ(s.Position(), p - 1);
                ASSERT_EQ(c.Peek(), at(p - 1));
            }
        }
    }
}

TEST(EdStreamWindow, PeekAtTheEnd) {
    TTextStore store;
    // One row of exactly the row limit with no line end, so the end of the text is also the end of
    // a full row.
    store.Insert(0, std::string(kMaxRowLength, 'z'));
    TEdStream s(store);
    TCharCursor c(s);
    c.SetPosition(INT32_MIN);
    EXPECT_EQ(s.Position(), 0);
    c.SetPosition(INT32_MAX);
    EXPECT_EQ(s.Position(), kMaxRowLength);
    c.SetPosition(kMaxRowLength);
    EXPECT_TRUE(c.AtEnd());
    EXPECT_TRUE(s.AtEnd());
    EXPECT_EQ(c.Peek(), 0);
    EXPECT_EQ(s.Peek(), 0);
    c.Next();
    s.Next();
    EXPECT_EQ(c.Position(), kMaxRowLength);
    const uint8_t* data = nullptr;
    int32_t start = -1, length = -1;
    // There is no window at the end. For the last character the window holds it, and data is
    // indexed from the window's start.
    EXPECT_FALSE(s.WindowAt(kMaxRowLength, data, start, length));
    ASSERT_TRUE(s.WindowAt(kMaxRowLength - 1, data, start, length));
    EXPECT_EQ(data[kMaxRowLength - 1 - start], 'z');
    c.SetPosition(kMaxRowLength);
    c.Previous();
    EXPECT_EQ(c.Peek(), 'z');
    EXPECT_EQ(s.Position(), kMaxRowLength - 1);
}

// TEdStream must behave exactly as a plain buffer over the same text, whatever the mix of calls.
TEST(EdStreamWindow, BehavesAsAPlainBuffer) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 6; ++round) {
        std::string text;
        const int lines = 1 + static_cast<int>(rng() % 12);
        for (int i = 0; i < lines; ++i) {
            // Even rounds make lines under 60 characters, and odd rounds make lines up to 5000
            // that run over several rows. Only the last line may lack its line end.
            const int n = static_cast<int>(rng() % (round % 2 ? 5000 : 60));
            for (int k = 0; k < n; ++k) text += static_cast<char>('!' + rng() % 90);
            if (i + 1 < lines || rng() % 2) text += '\r';
        }
        TTextStore store;
        store.Insert(0, text);
        // A few edits leave rows shorter than full in the middle of a long line.
        for (int e = 0; e < 4 && !text.empty(); ++e) {
            const auto p = static_cast<int32_t>(rng() % text.size());
            if (rng() % 2) {
                // Each edit is applied to the store and to the expected text alike, so the two
                // stay equal.
                store.Insert(p, "xyz");
                text.insert(static_cast<size_t>(p), "xyz");
            } else {
                const int32_t end = std::min<int32_t>(static_cast<int32_t>(text.size()), p + 7);
                store.Delete(p, end);
                text.erase(static_cast<size_t>(p), static_cast<size_t>(end - p));
            }
        }
        ASSERT_EQ(store.CharCount(), static_cast<int32_t>(text.size()));
        const auto len = static_cast<int32_t>(text.size());
        TEdStream s(store);
        TBufferCharSource b(text);
        TCharCursor cs(s), cb(b);
        for (int step = 0; step < 20000; ++step) {
            switch (rng() % 12) {
                case 0:
                    ASSERT_EQ(s.Peek(), b.Peek());
                    break;
                case 1:
                    ASSERT_EQ(cs.Peek(), cb.Peek());
                    break;
                case 2:
                    s.Next();
                    b.Next();
                    break;
                case 3:
                    for (int k = 0; k < 50; ++k) {
                        cs.Next();
                        cb.Next();
                    }
                    break;
                case 4:
                    s.Previous();
                    b.Previous();
                    break;
                case 5:
                    for (int k = 0; k < 50; ++k) {
                        cs.Previous();
                        cb.Previous();
                    }
                    break;
                case 6: {
                    // Positions from -1 to len + 1 also test clamping at both ends.
                    const int32_t p = static_cast<int32_t>(rng() % (len + 3)) - 1;
                    s.SetPosition(p);
                    b.SetPosition(p);
                    break;
                }
                case 7: {
                    const int32_t d = static_cast<int32_t>(rng() % 9) - 4;
                    const int32_t p = cb.Position() + d;
                    cs.SetPosition(p);
                    cb.SetPosition(p);
                    break;
                }
                case 8:
                    ASSERT_EQ(s.AtEnd(), b.AtEnd());
                    ASSERT_EQ(cs.AtEnd(), b.AtEnd());
                    break;
                case 9: {
                    char buf[3000];
                    const size_t want = rng() % sizeof buf;
                    const size_t got = s.Read(buf, want);
                    const auto p = static_cast<size_t>(b.Position());
                    ASSERT_EQ(got, std::min(want, text.size() - p));
                    ASSERT_EQ(std::string(buf, got), text.substr(p, got));
                    // The plain buffer is moved by the count read, since Read moves the stream by
                    // that count.
                    b.SetPosition(static_cast<int32_t>(p + got));
                    break;
                }
                case 10: {
                    const int32_t p = static_cast<int32_t>(rng() % (len + 1));
                    const uint8_t* data = nullptr;
                    int32_t start = 0, length = 0;
                    const bool has = s.WindowAt(p, data, start, length);
                    // The stream's position is checked against the buffer after every step, so
                    // WindowAt must leave the stream at p.
                    b.SetPosition(p);
                    ASSERT_EQ(has, p < len);
                    if (has) {
                        ASSERT_TRUE(start <= p && p < start + length && start + length <= len);
                        ASSERT_EQ(std::string(reinterpret_cast<const char*>(data), length),
                                  text.substr(start, length));
                    }
                    break;
                }
                default: {
                    const int32_t p = b.Position();
                    // The cast calls the 64-bit Position of TStream, which has to agree with the
                    // character-source one.
                    ASSERT_EQ(static_cast<int64_t>(p), static_cast<TStream&>(s).Position());
                    TLineNode* row = s.CursorRow();
                    const int32_t offset = s.OffsetInRow();
                    ASSERT_TRUE(row);
                    // The offset may equal the row length only at the end of the text; before it,
                    // the row's character at the offset must be the one Peek gives.
                    ASSERT_LE(offset, row->length);
                    if (p < len) {
                        ASSERT_EQ(static_cast<uint8_t>(row->Chars()[offset]), b.Peek());
                    }
                    break;
                }
            }
            ASSERT_EQ(s.Position(), b.Position());
            // Stream calls and cursor calls are mixed on the same stream, so both positions have
            // to agree with the buffer after every step.
            ASSERT_EQ(cs.Position(), b.Position());
        }
    }
}

// Far jumps go through the store's row index, near ones walk: both land on the same character,
// with the rows around it still reachable both ways.
TEST(EdStreamWindow, FarAndNearJumpsLandOnTheRightCharacter) {
    TTextStore store;
    std::string text;
    std::mt19937 rng(8);
    while (text.size() < 2000000) text += std::string(rng() % 90, 'a' + static_cast<char>(rng() % 26)) + "\r";
    store.Insert(0, text);
    ASSERT_EQ(store.Text(), text);
    TEdStream s(store);
    const int32_t n = static_cast<int32_t>(text.size());
    for (int k = 0; k < 2000; ++k) {
        // Two jumps in three go anywhere in the text, which is about two million characters. The
        // third stays within 1000 of the current position, clamped to the text.
        const int32_t p = k % 3 ? static_cast<int32_t>(rng() % n) : std::clamp<int32_t>(s.Position() + static_cast<int32_t>(rng() % 2001) - 1000, 0, n - 1);
        s.SetPosition(p);
        ASSERT_EQ(s.Position(), p);
        ASSERT_EQ(static_cast<char>(s.Peek()), text[p]) << p;
        // Stepping back and forth around the landing point checks that the rows next to it can be
        // reached from a jump.
        if (p > 0) {
            s.Previous();
            ASSERT_EQ(static_cast<char>(s.Peek()), text[p - 1]) << p;
            s.Next();
        }
        s.Next();
        if (p + 1 < n) {
            ASSERT_EQ(static_cast<char>(s.Peek()), text[p + 1]) << p;
        }
    }
}

}  // namespace
}  // namespace tintora
