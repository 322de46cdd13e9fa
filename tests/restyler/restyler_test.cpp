// The restyler over a real text store: where a rescan restarts, where it stops, hostile parsers,
// and slices that must give the bytes of one whole run.
#include "control/restyler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/char_source.h"
#include "languages/builtin_languages.h"
#include "parser/tintedit_parser.h"
#include "text/text_store.h"

using namespace tintora;

namespace {

constexpr int kComment = 2;  // TK_COMMENT of the C family

// Every row's style bytes one after the other; 0xEE stands for a row without bytes.
std::vector<uint8_t> AllStyles(TTextStore& store) {
    std::vector<uint8_t> out;
    for (TLineNode* r = store.First(); r; r = store.Next(r))
        for (int i = 0; i < r->length; ++i) out.push_back(store.Styles(r) ? store.Styles(r)[i] : 0xEE);
    return out;
}

std::vector<int> StyleOfRow(TTextStore& store, int row) {
    TLineNode* r = store.RowAt(row);
    std::vector<int> out;
    for (int i = 0; i < r->length; ++i) out.push_back(store.Styles(r) ? store.Styles(r)[i] : -1);
    return out;
}

// The bytes of one scan of the whole text from its start, without the restyler.
std::vector<uint8_t> ScanWhole(TTokenizer& tokenizer, const std::string& text) {
    TBufferCharSource source(text);
    tokenizer.ResetState(0);
    std::vector<uint8_t> out;
    while (!source.AtEnd()) {
        int32_t start = source.Position(), length = 0;
        int token = tokenizer.NextToken(source, length);
        int32_t end = std::max(source.Position(), start + 1);
        source.SetPosition(end);
        out.insert(out.end(), end - start, static_cast<uint8_t>(token));
    }
    return out;
}

std::string CText(int functions) {
    std::string text;
    for (int i = 0; i < functions; ++i) {
        text += "/* helper " + std::to_string(i) + " */\r";
        text += "static int f" + std::to_string(i) + "(int x) {\r";
        text += "    return x * " + std::to_string(i) + " + 0x1F; // scaled\r";
        text += "    char *s = \"a \\\" b\";\r";
        text += "}\r";
    }
    return text;
}

class CLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        LoadBuiltinLanguage(parser_, *FindBuiltinLanguage("c"));
        restyler_.SetParser(&scanner_);
    }
    void Load(const std::string& text) {
        store_.Clear();
        store_.Insert(0, text);
        restyler_.TextLoaded();
        restyler_.Restyle();
    }
    TRestyledRows Insert(int32_t at, const std::string& text) {
        int32_t n = store_.Insert(at, text);
        restyler_.TextChanged(at, n);
        return restyler_.Restyle();
    }
    TRestyledRows Delete(int32_t start, int32_t end) {
        store_.Delete(start, end);
        restyler_.TextChanged(start, start - end);
        return restyler_.Restyle();
    }
    std::vector<uint8_t> Fresh() { return ScanWhole(parser_, store_.Text()); }

    TTintEditParser parser_;
    TTokenizerScanner scanner_{parser_};
    TTextStore store_;
    TRestyler restyler_{store_};
};

TEST_F(CLanguage, AWholeRunGivesTheBytesOfOneScan) {
    Load(CText(20));
    EXPECT_EQ(AllStyles(store_), Fresh());
    for (TLineNode* r = store_.First(); r; r = store_.Next(r)) {
        EXPECT_FALSE(r->flags & kRowRescan);
        EXPECT_TRUE(r->flags & kRowRepaint);
    }
}

TEST_F(CLanguage, OpeningACommentAtTheTopTurnsTheFollowingRowsIntoCommentAndClosingItTurnsThemBack) {
    Load("int a;\rint b;\r" + CText(20));
    const std::vector<uint8_t> before = AllStyles(store_);
    TRestyledRows rows = Insert(0, "/*");
    // The comment runs to the first "*/", the end of the first helper's comment on row 2;
    // the code after it keeps its bytes and the scan stops soon after.
    EXPECT_EQ(rows.first, 0);
    EXPECT_GE(rows.last, 2);
    EXPECT_LE(rows.last, 4);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(StyleOfRow(store_, row), std::vector<int>(store_.RowAt(row)->length, kComment)) << row;
    EXPECT_EQ(AllStyles(store_), Fresh());
    Delete(0, 2);
    EXPECT_EQ(AllStyles(store_), before);
}

TEST_F(CLanguage, UnclosedCommentTypedAtTheTopReachesTheEndAndGoesAwayAgain) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "int v" + std::to_string(i) + " = " + std::to_string(i) + ";\r";
    Load(text);
    const std::vector<uint8_t> before = AllStyles(store_);
    TRestyledRows rows = Insert(0, "/*");
    EXPECT_EQ(rows.first, 0);
    EXPECT_EQ(rows.last, 299);
    EXPECT_EQ(AllStyles(store_), std::vector<uint8_t>(store_.CharCount(), kComment));
    rows = Delete(0, 2);
    EXPECT_EQ(rows.last, 299);
    EXPECT_EQ(AllStyles(store_), before);
}

TEST_F(CLanguage, TypingInsideALineRestylesOnlyAroundIt) {
    Load(CText(50));
    const int32_t at = store_.RowStart(101) + 4;
    TRestyledRows rows = Insert(at, "x");
    EXPECT_GE(rows.first, 99);
    EXPECT_LE(rows.last, 103);
    EXPECT_LE(rows.first, 101);
    EXPECT_GE(rows.last, 101);
    EXPECT_EQ(AllStyles(store_), Fresh());
}

TEST_F(CLanguage, EveryRowUpToTheEditedOneIsScannedEvenWhenTheRestartLiesRowsBack) {
    // The rows before the edit are inside a block comment, so the restart point lies before
    // the comment; those rows come out unchanged, yet the scan must reach the edited row.
    std::string text = "int a;\r/* one\rtwo\rthree\rfour */ int b;\rint c;\r";
    Load(text);
    const int32_t at = store_.RowStart(3);
    store_.Insert(at, "z");
    restyler_.TextChanged(at, 1);
    ASSERT_EQ(store_.Styles(store_.RowAt(3)), nullptr);
    TRestyledRows rows = restyler_.Restyle();
    EXPECT_LE(rows.first, 1);
    EXPECT_GE(rows.last, 3);
    EXPECT_NE(store_.Styles(store_.RowAt(3)), nullptr);
    EXPECT_EQ(AllStyles(store_), Fresh());
}

TEST_F(CLanguage, SeveralEditsBeforeOneRunAreAllRestyled) {
    Load(CText(50));
    // Two edits far apart, one notification each, then one run (as one undo group would).
    int32_t far = store_.RowStart(200);
    int32_t n = store_.Insert(far, "/* x */");
    restyler_.TextChanged(far, n);
    n = store_.Insert(5, "q");
    restyler_.TextChanged(5, n);
    restyler_.Restyle();
    EXPECT_EQ(AllStyles(store_), Fresh());
    EXPECT_FALSE(restyler_.Pending());
}

TEST_F(CLanguage, AnExplicitRestyleRescansACleanRow) {
    Load(CText(5));
    TLineNode* row = store_.RowAt(3);
    row->flags = 0;
    std::vector<uint8_t> good = AllStyles(store_);
    std::memset(store_.Styles(row), 9, row->length);  // stale bytes the store does not know about
    TRestyledRows rows = restyler_.RestyleFrom(3);
    EXPECT_LE(rows.first, 3);
    EXPECT_GE(rows.last, 3);
    EXPECT_EQ(AllStyles(store_), good);
    EXPECT_EQ(row->flags & (kRowRestyleMark | kRowRescan), 0u);
    EXPECT_TRUE(row->flags & kRowRepaint);
}

TEST_F(CLanguage, ACleanRowWithoutMarkIsLeftAlone) {
    Load(CText(5));
    TLineNode* row = store_.RowAt(3);
    row->flags = 0;
    restyler_.TextChanged(store_.RowStart(3), 0);  // a change report for a row that is clean
    EXPECT_TRUE(restyler_.Restyle().Empty());
}

TEST_F(CLanguage, AParserThatNeedsACustomParseScansOnlyWithTheHandler) {
    parser_.SetNeedsCustomParse(1);
    Load("int a;\r");
    EXPECT_EQ(store_.Styles(store_.First()), nullptr);
    EXPECT_FALSE(restyler_.Pending());
    parser_.OnCustomParse = [](TTokenizer&, int32_t, int&, int32_t&, TCharSource&) { return false; };
    Load("int a;\r");
    EXPECT_NE(store_.Styles(store_.First()), nullptr);
}

TEST_F(CLanguage, NoParserLeavesTheDefaultStyle) {
    restyler_.SetParser(nullptr);
    Load("int a;\r");
    EXPECT_EQ(store_.Styles(store_.First()), nullptr);
    EXPECT_FALSE(restyler_.Pending());
}

TEST_F(CLanguage, UpToARowStylesThatFarAndTheRestLater) {
    store_.Insert(0, CText(200));
    restyler_.TextLoaded();
    TRestyledRows rows = restyler_.RestyleUpTo(40);
    EXPECT_EQ(rows.first, 0);
    EXPECT_GE(rows.last, 40);
    EXPECT_LT(rows.last, 50);
    EXPECT_EQ(store_.Styles(store_.RowAt(500)), nullptr);
    EXPECT_TRUE(restyler_.Pending());
    rows = restyler_.Restyle();
    EXPECT_EQ(rows.last, store_.RowCount() - 1);
    EXPECT_EQ(AllStyles(store_), Fresh());
}

// Random edits on two stores with one text: one restyled whole after each edit, the other in
// slices of a few rows, with further edits arriving while a slice is paused.
// With one parser shared by both, every slice finds the parser used by the other store and goes
// on from a restart point; with a parser each, slices go on with the parser's own state. With
// `interleave`, edits also arrive while a slice is paused, so the rescans start from other
// rows than the whole runs do: the bytes then agree only for a language whose restart tokens
// reproduce a whole scan, as C's do. With `tokenByToken` the sliced store's restyler has a
// listener, which makes it take the parser's tokens one at a time while the whole runs take a
// row's tokens in one call: the two ways must give the same bytes.
struct TIgnoredTokens final : TRestyleListener {
    void TokenSeen(int, int32_t, int32_t) override {}
};

void SlicesMatchWholeRuns(const char* language, const std::string& seedText, const std::string& alphabet,
                          bool shared, unsigned seed, bool interleave, bool tokenByToken = false) {
    TTintEditParser parser, own;
    LoadBuiltinLanguage(parser, *FindBuiltinLanguage(language));
    LoadBuiltinLanguage(own, *FindBuiltinLanguage(language));
    TTokenizerScanner scanner(parser), ownScanner(own);
    TTextStore whole, sliced;
    TRestyler wholeRun(whole), sliceRun(sliced);
    wholeRun.SetParser(&scanner);
    sliceRun.SetParser(shared ? &scanner : &ownScanner);
    TIgnoredTokens ignored;
    if (tokenByToken) sliceRun.SetListener(&ignored);
    whole.Insert(0, seedText);
    sliced.Insert(0, seedText);
    wholeRun.TextLoaded();
    sliceRun.TextLoaded();
    wholeRun.Restyle();
    sliceRun.RestyleSlice(7, 0);

    std::mt19937 rng(seed);
    for (int step = 0; step < 300; ++step) {
        const int32_t count = whole.CharCount();
        const int32_t at = count ? static_cast<int32_t>(rng() % (count + 1)) : 0;
        if (rng() % 3 == 0 && count > 0) {
            const int32_t end = std::min<int32_t>(count, at + 1 + rng() % 40);
            whole.Delete(at, end);
            wholeRun.TextChanged(at, at - end);
            sliced.Delete(at, end);
            sliceRun.TextChanged(at, at - end);
        } else {
            std::string piece;
            const int len = 1 + rng() % 6;
            for (int i = 0; i < len; ++i) piece += alphabet[rng() % alphabet.size()];
            int32_t n = whole.Insert(at, piece);
            wholeRun.TextChanged(at, n);
            n = sliced.Insert(at, piece);
            sliceRun.TextChanged(at, n);
        }
        wholeRun.Restyle();
        sliceRun.RestyleSlice(1 + rng() % 5, 0);
        if (!interleave || step % 10 == 9) {
            for (int guard = 0; sliceRun.Pending() && guard < 100000; ++guard) sliceRun.RestyleSlice(3, 0);
            ASSERT_FALSE(sliceRun.Pending());
            ASSERT_EQ(sliced.Text(), whole.Text());
            if (getenv("RESTYLER_DEBUG")) {
                auto fresh = ScanWhole(parser, whole.Text());
                auto a = AllStyles(sliced), b = AllStyles(whole);
                for (size_t i = 0; i < a.size(); ++i)
                    if (a[i] != b[i] || a[i] != fresh[i]) {
                        printf("step %d first diff at %zu: sliced %d whole %d fresh %d\n", step, i, a[i], b[i], fresh[i]);
                        std::string t = whole.Text();
                        printf("context: [%s]\n", t.substr(i > 80 ? i - 80 : 0, 120).c_str());
                        break;
                    }
            }
            ASSERT_EQ(AllStyles(sliced), AllStyles(whole)) << language << " step " << step;
            // C restarts only where a whole scan would be in the same state: rescans give the
            // bytes of one scan from the top.
            if (std::string(language) == "c") {
                ASSERT_EQ(AllStyles(whole), ScanWhole(parser, whole.Text())) << step;
            }
        }
    }
}

TEST(RestyleSlices, GiveTheBytesOfWholeRunsUnderRandomEditsInC) {
    for (bool shared : {false, true})
        for (unsigned seed : {1u, 2u, 3u}) {
            SlicesMatchWholeRuns("c", CText(40), "/*\"\\\r ab1;x#", shared, seed, true);
            SlicesMatchWholeRuns("c", CText(40), "/*\"\\\r ab1;x#", shared, seed, false);
            SlicesMatchWholeRuns("c", CText(40), "/*\"\\\r ab1;x#", shared, seed, false, true);
        }
}

TEST(RestyleSlices, GiveTheBytesOfWholeRunsUnderRandomEditsInHtml) {
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "<p class=\"x\">text &amp; more</p>\r<script>\rvar a = 'q'; // c\r</script>\r<!-- c -->\r";
    for (unsigned seed : {1u, 2u, 3u}) {
        SlicesMatchWholeRuns("html", text, "<>/\"'-!\r ab=;", false, seed, false);
        SlicesMatchWholeRuns("html", text, "<>/\"'-!\r ab=;", false, seed, false, true);
    }
}

// ---------------------------------------------------------------- parser doubles

// Letters are token 1, digits token 2, anything else token 0, one character each, unless a
// test changes the rules.
class FakeParser : public TRestyleParser {
public:
    void ResetState(int token) override {
        resets.push_back(token);
        inContext = false;
    }
    int NextToken(TCharSource& source, int32_t& length) override {
        ++calls;
        starts.push_back(source.Position());
        if (next) return next(source, length);
        uint8_t c = source.Peek();
        source.Next();
        length = 1;
        return (c >= 'a' && c <= 'z') ? 1 : (c >= '0' && c <= '9') ? 2 : 0;
    }
    bool IsContinuing() const override { return continuing; }
    bool InContext() const override { return inContext; }
    const TStateSet& RestartTokens() const override { return restart; }
    bool NeedsCustomParse() const override { return false; }
    bool HasCustomParse() const override { return false; }
    const void* Identity() const override { return this; }

    std::function<int(TCharSource&, int32_t&)> next;
    TStateSet restart{0};
    bool continuing = false;
    bool inContext = false;
    int calls = 0;
    std::vector<int> resets;
    std::vector<int32_t> starts;
};

class Doubles : public ::testing::Test {
protected:
    void Load(const std::string& text) {
        store_.Clear();
        store_.Insert(0, text);
        restyler_.SetParser(&parser_);
        restyler_.TextLoaded();
    }
    TTextStore store_;
    TRestyler restyler_{store_};
    FakeParser parser_;
};

TEST_F(Doubles, ATokenOfNoLengthStillMovesOnByOneCharacter) {
    Load("abc\rdef\r");
    parser_.next = [](TCharSource&, int32_t& length) {
        length = 0;
        return 7;
    };
    restyler_.Restyle();
    EXPECT_EQ(AllStyles(store_), std::vector<uint8_t>(8, 7));
    EXPECT_EQ(parser_.calls, 8);
}

TEST_F(Doubles, APositionMovedBackIsTakenAsOneCharacter) {
    Load("abc\r");
    parser_.next = [](TCharSource& source, int32_t& length) {
        source.Previous();
        length = 5;
        return 3;
    };
    restyler_.Restyle();
    EXPECT_EQ(AllStyles(store_), std::vector<uint8_t>(4, 3));
}

TEST_F(Doubles, TokensAcrossRowEndsFillEachRowExactly) {
    // Tokens of 5 characters over rows of 3: every row gets exactly its own bytes.
    Load("ab\rcd\ref\rgh\rij\r");
    int n = 0;
    parser_.next = [&n](TCharSource& source, int32_t& length) {
        for (int i = 0; i < 5 && !source.AtEnd(); ++i) source.Next();
        length = 5;
        return 10 + n++;
    };
    restyler_.Restyle();
    EXPECT_EQ(AllStyles(store_), (std::vector<uint8_t>{10, 10, 10, 10, 10, 11, 11, 11, 11, 11, 12, 12, 12, 12, 12}));
}

TEST_F(Doubles, ATokenReachingPastTheEndOfTheTextWritesNothingBeyondIt) {
    Load("abc\rd");
    parser_.next = [](TCharSource& source, int32_t& length) {
        source.SetPosition(1 << 30);
        length = 1 << 30;
        return 4;
    };
    restyler_.Restyle();
    EXPECT_EQ(AllStyles(store_), std::vector<uint8_t>(5, 4));
}

TEST_F(Doubles, AContextThatNeverResolvesCannotHoldTheScan) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz\r";
    Load(text);
    parser_.next = [this](TCharSource& source, int32_t& length) {
        source.Next();
        length = 1;
        parser_.inContext = true;
        return 1;
    };
    restyler_.Restyle();
    EXPECT_EQ(AllStyles(store_), std::vector<uint8_t>(text.size(), 1));
    EXPECT_LT(parser_.calls, static_cast<int>(text.size()) + 10);
}

TEST_F(Doubles, AContextThatResolvesAndReopensOnEveryTokenEnds) {
    std::string text;
    for (int i = 0; i < 500; ++i) text += "abcdefghij\r";
    Load(text);
    parser_.next = [this](TCharSource& source, int32_t& length) {
        source.Next();
        length = 1;
        parser_.inContext = !parser_.inContext;
        return 1;
    };
    restyler_.Restyle();
    EXPECT_EQ(AllStyles(store_), std::vector<uint8_t>(text.size(), 1));
    EXPECT_LT(parser_.calls, 3 * static_cast<int>(text.size()));
}

TEST_F(Doubles, AResolvedContextIsScannedAgainWithItsResolution) {
    // "<" opens a context; the token after it resolves it. The characters from the opener on
    // are scanned again, and the second scan of them sees the resolution ("x" was seen).
    Load("a<bc\r");
    bool seenResolution = false;
    parser_.next = [&](TCharSource& source, int32_t& length) {
        uint8_t c = source.Peek();
        source.Next();
        length = 1;
        if (parser_.inContext) {
            parser_.inContext = false;
            seenResolution = true;
            return 5;
        }
        if (c == '<') {
            parser_.inContext = true;
            return seenResolution ? 8 : 6;
        }
        return 1;
    };
    restyler_.Restyle();
    EXPECT_EQ(AllStyles(store_), (std::vector<uint8_t>{1, 8, 5, 1, 1}));
    EXPECT_EQ(parser_.starts, (std::vector<int32_t>{0, 1, 2, 1, 2, 3, 4}));
}

TEST_F(Doubles, TheRestartIsAtTheStartOfTheNearestRunOfARestartToken) {
    // Digits (token 2) are the only restart token; the restart lies on the row before the edit.
    Load("a12bb\rcc\rdd\r");
    parser_.restart = TStateSet{2};
    restyler_.Restyle();
    parser_.resets.clear();
    parser_.starts.clear();
    const int32_t at = store_.RowStart(2);
    store_.Insert(at, "e");
    restyler_.TextChanged(at, 1);
    restyler_.Restyle();
    ASSERT_FALSE(parser_.resets.empty());
    EXPECT_EQ(parser_.resets.front(), 2);
    ASSERT_FALSE(parser_.starts.empty());
    EXPECT_EQ(parser_.starts.front(), 1);  // the first "1", not the "2"
    EXPECT_EQ(AllStyles(store_), (std::vector<uint8_t>{1, 2, 2, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0}));
}

TEST_F(Doubles, ARowBeforeWithoutBytesRestartsAtItsStartWithTokenZero) {
    Load("ab\rcd\ref\r");
    parser_.restart = TStateSet{2};
    restyler_.Restyle();
    store_.SetStyles(store_.RowAt(1), nullptr);
    parser_.resets.clear();
    parser_.starts.clear();
    restyler_.RestyleFrom(2);
    EXPECT_EQ(parser_.resets.front(), 0);
    EXPECT_EQ(parser_.starts.front(), 3);
}

TEST_F(Doubles, TheScanStopsAfterAnUnchangedRowUnlessTheParserContinues) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "abc\r";
    Load(text);
    restyler_.Restyle();
    TRestyledRows rows = restyler_.RestyleFrom(50);
    EXPECT_EQ(rows.first, 49);
    EXPECT_EQ(rows.last, 51);
    parser_.continuing = true;
    rows = restyler_.RestyleFrom(50);
    EXPECT_EQ(rows.last, 99);
}

TEST_F(Doubles, TokensAreReportedWithTheirExtents) {
    struct Listener : TRestyleListener {
        std::vector<std::array<int32_t, 3>> seen;
        void TokenSeen(int token, int32_t start, int32_t end) override { seen.push_back({token, start, end}); }
    } listener;
    Load("a1\r");
    restyler_.SetListener(&listener);
    restyler_.Restyle();
    EXPECT_EQ(listener.seen, (std::vector<std::array<int32_t, 3>>{{1, 0, 1}, {2, 1, 2}, {0, 2, 3}}));
}

TEST_F(Doubles, AHandlerThatRestylesOrEditsFromInsideAScanDoesNotBreakIt) {
    std::string text;
    for (int i = 0; i < 50; ++i) text += "abc1\r";
    Load(text);
    struct Listener : TRestyleListener {
        TTextStore* store;
        TRestyler* restyler;
        int edits = 0;
        void TokenSeen(int, int32_t start, int32_t) override {
            restyler->Restyle();  // the parser is busy: waits
            if (start == 100 && edits++ == 0) {
                int32_t n = store->Insert(7, "zz");
                restyler->TextChanged(7, n);
            }
        }
    } listener;
    listener.store = &store_;
    listener.restyler = &restyler_;
    restyler_.SetListener(&listener);
    restyler_.Restyle();
    restyler_.SetListener(nullptr);
    restyler_.Restyle();
    EXPECT_FALSE(restyler_.Pending());
    std::vector<uint8_t> got = AllStyles(store_);
    std::string all = store_.Text();
    ASSERT_EQ(got.size(), all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(all[i]);
        EXPECT_EQ(got[i], (c >= 'a' && c <= 'z') ? 1 : (c >= '0' && c <= '9') ? 2 : 0) << i;
    }
}

TEST_F(Doubles, APausedScanGoesOnWithTheParsersStateUnlessAnotherScanUsedIt) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "abc\r";
    Load(text);
    TRestyledRows rows = restyler_.RestyleSlice(10, 0);
    EXPECT_EQ(rows.first, 0);
    EXPECT_EQ(rows.last, 9);
    EXPECT_EQ(parser_.resets, std::vector<int>{0});
    parser_.starts.clear();
    rows = restyler_.RestyleSlice(10, 0);
    EXPECT_EQ(rows.first, 10);
    EXPECT_EQ(rows.last, 19);
    EXPECT_EQ(parser_.resets, std::vector<int>{0});  // no restart
    EXPECT_EQ(parser_.starts.front(), 40);

    // Another store scanned with the same parser: the paused scan starts again from a restart
    // point before where it stood.
    TTextStore other;
    other.Insert(0, "xyz\r");
    TRestyler otherRun(other);
    otherRun.SetParser(&parser_);
    otherRun.TextLoaded();
    otherRun.Restyle();
    parser_.resets.clear();
    parser_.starts.clear();
    restyler_.Restyle();
    ASSERT_FALSE(parser_.resets.empty());
    EXPECT_EQ(parser_.starts.front(), 79);  // the CR ending row 19
    EXPECT_FALSE(restyler_.Pending());
    EXPECT_EQ(AllStyles(store_).size(), text.size());
    for (uint8_t b : AllStyles(store_)) EXPECT_NE(b, 0xEE);
}

TEST_F(Doubles, AnEmptiedTextLeavesNothingToDo) {
    Load("abc\r");
    store_.Delete(0, 4);
    restyler_.TextChanged(0, 0);
    EXPECT_FALSE(restyler_.Pending());
    EXPECT_TRUE(restyler_.Restyle().Empty());
}

}  // namespace
