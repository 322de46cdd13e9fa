// The control with a real language: restyling on load and on every edit made through its
// messages, the idle-time restyle of big texts, and the runs painted in the style colours.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/stream.h"
#include "control/tint_edit.h"
#include "languages/builtin_languages.h"
#include "parser/settings.h"
#include "parser/tintedit_parser.h"
#include "platform/fake_host.h"
#include "platform/keys.h"
#include "platform/recording_surface.h"

namespace tintora::testing {
namespace {

constexpr int kCommentStyle = 6;  // the C definition's "Comment" element

// Every test gets the C language in parser slot 1 and a 640 by 480 fake host. Text and selection
// go through the same messages a window would send. TearDown clears slot 1 before the members are
// destroyed.
class ColourTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadBuiltinLanguage(parser, *FindBuiltinLanguage("c"));
        edit.AttachHost(&host);
        edit.SetParser(1, &parser);
    }
    void TearDown() override { edit.SetParser(1, nullptr); }

    // The pointer to the string's buffer is passed as the message parameter, so the string only
    // has to live for the duration of the call.
    void SetText(const std::string& text) { edit.Perform(WM_SETTEXT, 0, reinterpret_cast<TLParam>(text.c_str())); }
    // a and c are character offsets. For example, Select(0, 2) followed by Replace("") removes the
    // first two characters of the text.
    void Select(int32_t a, int32_t c) {
        TSelectionPair pair{a, c};
        edit.Perform(SMM_SELECTION, SMP_SET, reinterpret_cast<TLParam>(&pair));
    }
    // Replaces the current selection. When the selection is empty, the text is inserted at that
    // offset instead.
    void Replace(const std::string& text) { edit.Perform(EM_REPLACESEL, 0, reinterpret_cast<TLParam>(text.c_str())); }

    // The style index of every character of a row; empty for a row without style bytes.
    std::vector<int> RowStyles(int32_t index) {
        TLineNode* row = edit.Store().RowAt(index);
        std::vector<int> out;
        if (!edit.Store().Styles(row)) return out;
        // Each raw style byte is mapped through GetTokenStyle, so the result holds style indices
        // that can be compared with kCommentStyle.
        for (int i = 0; i < row->length; ++i) out.push_back(edit.Settings().GetTokenStyle(edit.Store().Styles(row)[i]));
        return out;
    }
    // A row without style bytes counts as false, and so does a row of length zero. A row still
    // waiting for the idle restyle therefore never passes as comment.
    bool RowIsComment(int32_t index) {
        std::vector<int> s = RowStyles(index);
        if (s.empty()) return false;
        for (int v : s)
            if (v != kCommentStyle) return false;
        return true;
    }
    // Gives one vector per row, in order, with an empty vector for an unstyled row. Two snapshots
    // are equal only when the same rows are styled and every byte matches.
    std::vector<std::vector<uint8_t>> AllBytes() {
        std::vector<std::vector<uint8_t>> out;
        for (TLineNode* r = edit.Store().First(); r; r = edit.Store().Next(r))
            out.emplace_back(edit.Store().Styles(r) ? std::vector<uint8_t>(edit.Store().Styles(r), edit.Store().Styles(r) + r->length) : std::vector<uint8_t>{});
        return out;
    }

    TTintEditParser parser{"C"};
    TFakeHost host{TSize{640, 480}};
    TTintEdit edit;
};

TEST_F(ColourTest, TypingACommentOpenerAtTheTopTurnsTheRowsBelowToCommentAndBack) {
    SetText("int a;\r\nchar *b = \"x\";\r\nreturn 0;\r\n");
    const auto before = AllBytes();
    // Row 1 must already be styled after the load, or the comparisons below would pass on empty
    // rows.
    ASSERT_FALSE(before[1].empty());
    EXPECT_FALSE(RowIsComment(1));
    Select(0, 0);
    Replace("/*");
    for (int32_t r = 0; r < 3; ++r) EXPECT_TRUE(RowIsComment(r)) << "row " << r;
    Select(0, 2);
    Replace("");
    EXPECT_EQ(AllBytes(), before);
    EXPECT_EQ(RowStyles(0)[0], edit.Settings().GetTokenStyle(edit.Store().Styles(edit.Store().First())[0]));
}

TEST_F(ColourTest, EditsLeaveTheSameBytesAsAFullRestyle) {
    // Random edits through the messages; every row must end as a whole rescan makes it.
    SetText("/* a */ int x = 1;\r\n#define Y 2\r\nchar* s = \"q\";\r\n// note\r\nint y;\r\n");
    // The fixed seed gives the same sequence of edits on every run, so a failing step can be
    // reproduced.
    std::mt19937 rng(7);
    const char* pieces[] = {"/*", "*/", "\"", "\r\n", "x", "//", ""};
    for (int step = 0; step < 200; ++step) {
        const int32_t n = edit.CharCount();
        // a ranges over 0 to n inclusive, so the caret may sit after the last character. b is a, a
        // + 1 or a + 2, clipped to n.
        int32_t a = static_cast<int32_t>(rng() % (n + 1));
        int32_t b = std::min(n, a + static_cast<int32_t>(rng() % 3));
        Select(a, b);
        // The pieces open and close comments and strings or split rows, so the restyle must carry
        // its state across row boundaries. The empty piece deletes the selection.
        Replace(pieces[rng() % std::size(pieces)]);
        const auto incremental = AllBytes();
        // RestyleAll rescans every row. Equal snapshots before and after it mean the incremental
        // restyle missed nothing.
        edit.RestyleAll();
        ASSERT_EQ(incremental, AllBytes()) << "after step " << step << ": " << edit.Text();
    }
}

TEST_F(ColourTest, ABigTextShowsItsFirstScreenAndIsRestyledInIdleSlices) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "int v" + std::to_string(i) + " = 1; /* c */\r\n";
    SetText(text);
    const int32_t rows = edit.Store().RowCount();
    // The rows on screen are done; the rest waits for the idle timer.
    EXPECT_FALSE(RowStyles(0).empty());
    // The row at index VisibleRows() is styled as well, not only row 0.
    EXPECT_FALSE(RowStyles(edit.VisibleRows()).empty());
    ASSERT_TRUE(edit.RestylePending());
    EXPECT_TRUE(edit.Store().Styles(edit.Store().RowAt(rows - 2)) == nullptr);
    // The restyle timer is registered exactly once, and the value recorded for it is 0.
    EXPECT_EQ(host.Timers().count(TCustomTintEdit::kRestyleTimer), 1u);
    EXPECT_EQ(host.Timers().at(TCustomTintEdit::kRestyleTimer), 0u);
    // The timer is fired by hand. The cap ends the loop even if the restyle never reports that it
    // is finished.
    for (int i = 0; i < 100000 && edit.RestylePending(); ++i) edit.Timer(TCustomTintEdit::kRestyleTimer);
    EXPECT_FALSE(edit.RestylePending());
    // Once the restyle is done, its timer is removed from the host.
    EXPECT_EQ(host.Timers().count(TCustomTintEdit::kRestyleTimer), 0u);
    EXPECT_FALSE(RowStyles(rows - 2).empty());
}

// A jump to the end of a huge text does not wait for the restyle of everything before it:
// the screen there is painted at once, the idle slices go on from where they were, and the
// bytes they leave are exactly those of a full restyle.
TEST_F(ColourTest, AJumpToTheEndOfAHugeTextPaintsWithoutTheWholeRestyle) {
    std::string text;
    // In every block of 50 rows, row 7 opens a comment and row 9 closes it. The slices must
    // therefore hand the comment state on from one row to the next.
    for (int i = 0; i < 1000000; ++i) text += i % 50 == 7 ? "/* a\r\n" : i % 50 == 9 ? "b */\r\n" : "v = 1;\r\n";
    SetText(text);
    const int32_t rows = edit.Store().RowCount();
    edit.KeyDown(keys::VK_END, keys::scCtrl);
    TRecordingSurface surface{TSize{640, 480}};
    edit.Paint(surface, TRect{0, 0, 640, 480});
    // After Ctrl+End the top row lies within the last 100 rows.
    EXPECT_GT(edit.TopRow(), rows - 100);
    // Far too many rows for one paint: the restyle is still under way behind the screen.
    ASSERT_TRUE(edit.RestylePending());
    // A row 200 from the end, above the screen, is still unstyled even though the screen below it
    // has been painted.
    EXPECT_TRUE(edit.Store().Styles(edit.Store().RowAt(rows - 200)) == nullptr);
    EXPECT_EQ(host.Timers().count(TCustomTintEdit::kRestyleTimer), 1u);
    for (int i = 0; i < 1000000 && edit.RestylePending(); ++i) edit.Timer(TCustomTintEdit::kRestyleTimer);
    ASSERT_FALSE(edit.RestylePending());
    const auto sliced = AllBytes();
    EXPECT_FALSE(sliced.back().empty());
    edit.RestyleAll();
    EXPECT_TRUE(sliced == AllBytes());
}

TEST_F(ColourTest, TokensAreReportedToOnTokenSeen) {
    std::vector<std::pair<int32_t, int32_t>> seen;
    edit.OnTokenSeen = [&](TCustomTintEdit&, int, int32_t a, int32_t b) { seen.emplace_back(a, b); };
    SetText("int a;");
    ASSERT_FALSE(seen.empty());
    // The first token "int" is reported as (0, 3) and the last token ends at 6, the length of "int
    // a;". The second value is therefore the offset just past the token.
    EXPECT_EQ(seen.front(), (std::pair<int32_t, int32_t>{0, 3}));
    EXPECT_EQ(seen.back().second, 6);
}

TEST_F(ColourTest, RowsArePaintedInTheirStyleColoursSettingEachOnlyOnChange) {
    SetText("int a; /* note */\r\nx");
    TRecordingSurface surface{TSize{640, 480}};
    edit.Paint(surface, TRect{0, 0, 640, 480});
    const TSM_Settings& s = edit.Settings();
    bool sawComment = false, sawReserved = false;
    for (const TDrawCall& c : surface.CallsOf(TDrawKind::Text)) {
        // Only row 0 holds "int" and the comment, so draws on other rows are skipped.
        if (c.Y != 0) continue;
        if (c.Text == "/* note */") {
            sawComment = true;
            EXPECT_EQ(c.TextColor, s.StyleForeground(kCommentStyle));
            EXPECT_EQ(c.Font.Style, s.GetStyle(kCommentStyle).FontStyle);
        }
        if (c.Text == "int") {
            sawReserved = true;
            EXPECT_EQ(c.TextColor, s.StyleForeground(12));
        }
    }
    EXPECT_TRUE(sawComment);
    EXPECT_TRUE(sawReserved);
    // No call sets what is already set.
    std::optional<TColor> fore, back;
    std::optional<TLogFont> font;
    for (const TDrawCall& c : surface.Calls()) {
        if (c.Kind == TDrawKind::SetTextColor) {
            EXPECT_NE(fore, c.Color);
            fore = c.Color;
        } else if (c.Kind == TDrawKind::SetBkColor) {
            EXPECT_NE(back, c.Color);
            back = c.Color;
        } else if (c.Kind == TDrawKind::SetFont) {
            EXPECT_FALSE(font && *font == c.Font);
            font = c.Font;
        } else if (c.Kind == TDrawKind::DrawSurface) {
            // After a DrawSurface call, nothing set before it is treated as current any more.
            fore.reset(), back.reset(), font.reset();
        }
    }
}

TEST_F(ColourTest, ALanguageNeedingCustomParseIsScannedOnlyWithAHandler) {
    TTintEditParser ini("ini");
    LoadBuiltinLanguage(ini, *FindBuiltinLanguage("ini"));
    // The ini language reports that it needs a custom parse. No handler is installed here.
    ASSERT_NE(ini.NeedsCustomParse(), 0);
    edit.SetParser(2, &ini);
    edit.SetActiveParser(2);
    SetText("[section]\r\nkey=value\r\n");
    // Without a handler, the row gets no style bytes and no idle restyle is scheduled.
    EXPECT_TRUE(RowStyles(0).empty());
    EXPECT_FALSE(edit.RestylePending());
    // ini is local to this test while edit lives in the fixture, so slot 2 is cleared before ini
    // is destroyed.
    edit.SetActiveParser(1);
    edit.SetParser(2, nullptr);
}

TEST_F(ColourTest, ADamagedParserIsScannedSafely) {
    TMemoryStream good;
    parser.WriteData(good);
    std::string bytes(static_cast<size_t>(good.Size()), '\0');
    good.SetPosition(0);
    good.Read(bytes.data(), bytes.size());
    // The serialized parser is cut at half its size, three bytes short of its end, and after 20
    // bytes.
    for (size_t cut : {bytes.size() / 2, bytes.size() - 3, size_t{20}}) {
        TTintEditParser damaged("damaged");
        TMemoryStream in;
        in.Write(bytes.data(), cut);
        in.SetPosition(0);
        try {
            // Reading truncated data may throw. The exception is ignored, and the parser is used
            // in whatever state the read left it.
            damaged.ReadData(in);
        } catch (const std::exception&) {
        }
        edit.SetParser(3, &damaged);
        edit.SetActiveParser(3);
        SetText("int a; /* b */\r\nchar c;\r\n");
        TRecordingSurface surface{TSize{640, 480}};
        edit.Paint(surface, TRect{0, 0, 640, 480});
        // Whatever the tables hold, the text is scanned within its rows and drawn whole.
        std::string row0;
        for (const TDrawCall& c : surface.CallsOf(TDrawKind::Text))
            if (c.Y == 0 && c.BkMode == TBkMode::Opaque) row0 += c.Text;
        EXPECT_EQ(row0, "int a; /* b */") << cut;
        edit.SetActiveParser(1);
        // damaged is destroyed at the end of each pass, so slot 3 is cleared before the next pass
        // begins.
        edit.SetParser(3, nullptr);
    }
}

}  // namespace
}  // namespace tintora::testing
