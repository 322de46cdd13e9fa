// Painting of unstyled text, checked on the recorded drawing calls: gutter and line numbers,
// tab expansion, the selection past a row's end, repainting only marked rows, and coverage.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "control_fixture.h"
#include "parser/settings.h"
#include "platform/recording_surface.h"

namespace tintora::testing {
namespace {

constexpr int32_t kRow = 17;   // the recording surface's cell height 16, no external leading, + 1
constexpr int32_t kCell = 8;   // its fixed-pitch character width
constexpr int32_t kLeft = 36;  // gutter 34 + margin 2

// The fixture turns on line numbers, sets tab stops at one-based columns 5 and 9, loads three
// rows, takes focus and selects 8..11. Line ends take one offset, so "e" is 8, the first row's
// line end 9, "x" 10 and "y" 11.
class PaintTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        edit.Perform(SMM_OPTIONS, SMP_SET, edit.OptionWord() | OptionMask(smoLineNumbers));
        // Later stops repeat the last interval of 4, as the expected tab expansion shows.
        edit.SetTabColumns("5 9");
        // Rows: "a\tb\tc\td\te\r", "xy\r", "z".
        SetText("a\tb\tc\td\te\r\nxy\r\nz");
        // Focus is needed for the selection colours and the caret these tests check.
        edit.FocusIn();
        Select(8, 11);  // from "e" into the second row, across the first row's end
    }

    // Collects the text draws whose top is y, that is, one row's runs in recorded order.
    std::vector<TDrawCall> TextCalls(int32_t y) {
        std::vector<TDrawCall> out;
        for (const TDrawCall& c : surface.CallsOf(TDrawKind::Text))
            if (c.Y == y) out.push_back(c);
        return out;
    }

    TRecordingSurface surface{TSize{640, 480}};
};

// Row 0 splits at the selection start: unselected "a" to "d" with the tabs expanded, then "e" in
// selection colours at column 16.
TEST_F(PaintTest, TabsExpandToTheStopsAndTheSelectionRunsPastTheRowEnd) {
    edit.Paint(surface, TRect{0, 0, 640, 480});
    TColor back = edit.Settings().StyleBackground(0);
    TColor fore = edit.Settings().StyleForeground(0);
    TColor selBack = edit.SelTextBack();

    std::vector<TDrawCall> row0 = TextCalls(0);
    ASSERT_EQ(row0.size(), 2u);
    EXPECT_EQ(row0[0].Text, "a   b   c   d   ");  // tabs at columns 1, 5, 9, 13 end at 4, 8, 12, 16
    EXPECT_EQ(row0[0].X, kLeft);
    EXPECT_EQ(row0[0].TextColor, fore);
    EXPECT_EQ(row0[0].BkColor, back);
    // Fixed pitch: the advances array gives every character one 8-pixel cell.
    EXPECT_EQ(row0[0].Advances, std::vector<int32_t>(16, kCell));
    EXPECT_TRUE(row0[0].Options & ETO_OPAQUE);
    EXPECT_EQ(row0[1].Text, "e");
    EXPECT_EQ(row0[1].X, kLeft + 16 * kCell);
    EXPECT_EQ(row0[1].TextColor, edit.SelTextColor());
    EXPECT_EQ(row0[1].BkColor, selBack);

    // The selection holds the first row's line end: the rest of the row is in its colour.
    bool restSelected = false;
    for (const TDrawCall& c : surface.CallsOf(TDrawKind::FillRect))
        if (c.Rect == TRect{kLeft + 17 * kCell, 0, 640, kRow}) restSelected = c.Color == selBack;
    EXPECT_TRUE(restSelected);

    // Row 1 has "x" inside the selection and "y" after its end at 11, and the rest of the row is
    // filled plain from column 2.
    std::vector<TDrawCall> row1 = TextCalls(kRow);
    ASSERT_EQ(row1.size(), 2u);
    EXPECT_EQ(row1[0].Text, "x");
    EXPECT_EQ(row1[0].BkColor, selBack);
    EXPECT_EQ(row1[1].Text, "y");
    EXPECT_EQ(row1[1].BkColor, back);
    bool restPlain = false;
    for (const TDrawCall& c : surface.CallsOf(TDrawKind::FillRect))
        if (c.Rect == TRect{kLeft + 2 * kCell, kRow, 640, 2 * kRow}) restPlain = c.Color == back;
    EXPECT_TRUE(restPlain);

    ASSERT_EQ(TextCalls(2 * kRow).size(), 1u);
    EXPECT_EQ(TextCalls(2 * kRow)[0].Text, "z");
}

// Each row's gutter is drawn on a separate 34-pixel surface and copied to x = 0; its source calls
// hold the fill, the number text at (2, 4) and a white separator at x = 32.
TEST_F(PaintTest, GutterHasSeparatorAndLineNumbers) {
    edit.Paint(surface, TRect{0, 0, 640, 480});
    std::map<int32_t, std::string> numbers;
    int separators = 0;
    for (const TDrawCall& c : surface.CallsOf(TDrawKind::DrawSurface)) {
        EXPECT_EQ(c.X, 0);
        EXPECT_EQ(c.Rect, (TRect{0, 0, 34, kRow}));
        for (const TDrawCall& s : c.SourceCalls) {
            if (s.Kind == TDrawKind::Text) {
                EXPECT_EQ(s.X, 2);
                EXPECT_EQ(s.Y, (kRow - 8) / 2);
                EXPECT_EQ(s.BkMode, TBkMode::Transparent);
                numbers[c.Y] = s.Text;
            }
            if (s.Kind == TDrawKind::Line && s.X == 32 && s.X2 == 32 && s.Pen.Color == clWhite) ++separators;
            if (s.Kind == TDrawKind::FillRect) {
                EXPECT_EQ(s.Color, edit.GutterColor());
            }
        }
    }
    // The numbers are one-based and appear only on rows with text.
    EXPECT_EQ(numbers, (std::map<int32_t, std::string>{{0, "1"}, {kRow, "2"}, {2 * kRow, "3"}}));
    // Every row on screen has its gutter, those past the text too.
    EXPECT_EQ(separators, (480 + kRow - 1) / kRow);
}

TEST_F(PaintTest, ANarrowGutterHasNoSeparator) {
    // Narrower than the property allows: set through the settings block and re-applied. The
    // gutter is still drawn on every row, filled in its colour; only from 10 pixels on does it
    // get the separator at width - 2.
    for (int32_t width : {9, 10}) {
        SCOPED_TRACE(width);
        edit.Settings().SetGutterWidth(width);
        edit.Perform(SMM_APPLYSETTINGS);
        TRecordingSurface s{TSize{640, 480}};
        edit.Paint(s, TRect{0, 0, 640, 480});
        int gutters = 0, separators = 0;
        for (const TDrawCall& c : s.CallsOf(TDrawKind::DrawSurface)) {
            // Skips draws that are not a gutter copy of this width.
            if (c.X != 0 || c.Rect != (TRect{0, 0, width, kRow})) continue;
            ++gutters;
            bool filled = false;
            for (const TDrawCall& g : c.SourceCalls) {
                if (g.Kind == TDrawKind::FillRect && g.Rect == (TRect{0, 0, width, kRow}))
                    filled = g.Color == edit.GutterColor();
                if (g.Kind == TDrawKind::Line) {
                    EXPECT_EQ(g.X, width - 2);
                    ++separators;
                }
            }
            EXPECT_TRUE(filled);
        }
        // Rows on screen: (480 + 16) / 17 = 29, the last one partly visible.
        EXPECT_EQ(gutters, (480 + kRow - 1) / kRow);
        EXPECT_EQ(separators, width > 9 ? gutters : 0);
    }
}

// A right margin at column 20 adds its line at x = 36 + 160 = 196.
TEST_F(PaintTest, EveryPixelOfEveryRowIsPainted) {
    edit.SetRightMargin(20);
    edit.Paint(surface, TRect{0, 0, 640, 480});
    // Horizontal coverage per row band, from gutter copies, fills and opaque text.
    std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> spans;
    // Spans are keyed by the top y of each draw; text counts only when drawn opaque within its
    // rectangle.
    for (const TDrawCall& c : surface.Calls()) {
        if (c.Kind == TDrawKind::DrawSurface) spans[c.Y].push_back({c.X, c.X + c.Rect.Width()});
        if (c.Kind == TDrawKind::FillRect) spans[c.Rect.Top].push_back({c.Rect.Left, c.Rect.Right});
        if (c.Kind == TDrawKind::Text && c.HasRect && (c.Options & ETO_OPAQUE))
            spans[c.Y].push_back({c.Rect.Left, c.Rect.Right});
    }
    // Sweeps each row's spans sorted by left edge: reached only grows while the next span starts
    // at or before it, so any gap keeps it short of 640.
    for (int32_t y = 0; y < 480; y += kRow) {
        auto& v = spans[y];
        std::sort(v.begin(), v.end());
        int32_t reached = 0;
        for (auto [l, r] : v)
            if (l <= reached) reached = std::max(reached, r);
        EXPECT_GE(reached, 640) << "row at " << y;
    }
    // The right-margin line is drawn on every row at its column.
    int lines = 0;
    for (const TDrawCall& c : surface.CallsOf(TDrawKind::Line))
        if (c.X == kLeft + 20 * kCell && c.X2 == c.X) ++lines;
    EXPECT_EQ(lines, (480 + kRow - 1) / kRow);
}

// The second paint, with nothing changed, must draw no text at all.
TEST_F(PaintTest, OnlyMarkedRowsAreRepainted) {
    edit.Paint(surface, TRect{0, 0, 640, 480});
    surface.Clear();
    edit.Paint(surface, TRect{0, 0, 640, 480});
    EXPECT_TRUE(surface.CallsOf(TDrawKind::Text).empty());

    // Moving the selection to the third row repaints the rows it left and the new one.
    Select(13, 14);
    surface.Clear();
    edit.Paint(surface, TRect{0, 0, 640, 480});
    std::vector<int32_t> rows;
    for (const TDrawCall& c : surface.CallsOf(TDrawKind::Text)) rows.push_back(c.Y / kRow);
    // std::unique collapses adjacent calls on the same row into one entry.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    EXPECT_EQ(rows, (std::vector<int32_t>{0, 1, 2}));

    // Collapsing 13..14 to a caret at 14 changes only row 2.
    Select(14, 14);
    surface.Clear();
    edit.Paint(surface, TRect{0, 0, 640, 480});
    rows.clear();
    for (const TDrawCall& c : surface.CallsOf(TDrawKind::Text)) rows.push_back(c.Y / kRow);
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    EXPECT_EQ(rows, (std::vector<int32_t>{2}));
}

TEST_F(PaintTest, CaretIsTwoPixelsInInsertModeAtTheCaretOffset) {
    edit.Paint(surface, TRect{0, 0, 640, 480});
    const TCaretState& caret = host.Caret();
    EXPECT_TRUE(caret.Exists);
    EXPECT_TRUE(caret.Visible);
    EXPECT_EQ(caret.Width, 2);
    EXPECT_EQ(caret.Height, kRow);
    EXPECT_EQ(caret.X, kLeft + 1 * kCell);  // offset 11: the second row, after "x"
    EXPECT_EQ(caret.Y, kRow);
}

// Without focus no run uses the selection background, and the caret does not exist at all.
TEST_F(PaintTest, HiddenSelectionWithoutFocus) {
    edit.FocusOut();
    edit.Paint(surface, TRect{0, 0, 640, 480});
    for (const TDrawCall& c : surface.CallsOf(TDrawKind::Text))
        EXPECT_NE(c.BkColor, edit.SelTextBack()) << c.Text;
    EXPECT_FALSE(host.Caret().Exists);

    // With HideSelection off, the selection stays visible while unfocused, so "e" keeps its
    // selection background.
    edit.SetHideSelection(false);
    surface.Clear();
    edit.Paint(surface, TRect{0, 0, 640, 480});
    ASSERT_EQ(TextCalls(0).size(), 2u);
    EXPECT_EQ(TextCalls(0)[1].BkColor, edit.SelTextBack());
}

// The frame colour is the resolved default background XOR white; its lines run from the text's
// left edge to 640 at the caret row's top, 17, and bottom, 2 * 17 - 1 = 33.
TEST_F(PaintTest, FocusLineFramesTheCaretRow) {
    edit.SetShowFocusLine(true);
    edit.Paint(surface, TRect{0, 0, 640, 480});
    TColor colour = host.ResolveColor(edit.Settings().StyleBackground(0)) ^ clWhite;
    std::vector<int32_t> ys;
    for (const TDrawCall& c : surface.CallsOf(TDrawKind::Line))
        if (c.Pen.Color == colour && c.X == kLeft && c.X2 == 640) ys.push_back(c.Y);
    EXPECT_EQ(ys, (std::vector<int32_t>{kRow, 2 * kRow - 1}));
}

// Lock level 1 is enough to keep every draw call out.
TEST_F(PaintTest, NothingIsPaintedUnderTheUpdateLock) {
    edit.Perform(SMM_UPDATELOCK, SMP_SET, 1);
    edit.Paint(surface, TRect{0, 0, 640, 480});
    EXPECT_TRUE(surface.Calls().empty());
}

}  // namespace
}  // namespace tintora::testing

namespace tintora::testing {
namespace {

// After deleting offset 9, the first row's line end, "xy" moves onto row 0 and "z" moves from row
// 2 to row 1; both rows must be repainted, though only row 0 was edited.
TEST_F(PaintTest, JoiningRowsRepaintsTheRowsThatMoveUp) {
    edit.Paint(surface, TRect{0, 0, 640, 480});
    // Remove the first row's line end: "xy" joins the first row and "z" moves up.
    Select(9, 10);
    Replace("");
    surface.Clear();
    edit.Paint(surface, TRect{0, 0, 640, 480});
    std::string all = surface.AllText();
    EXPECT_NE(all.find("xy"), std::string::npos) << all;
    EXPECT_NE(all.find("z"), std::string::npos) << all;
    for (const TDrawCall& c : surface.CallsOf(TDrawKind::Text))
        if (c.Text == "z") {
            EXPECT_EQ(c.Y, kRow);
        }
}

// EM_POSFROMCHAR packs x in the low word and y in the high word, read back as signed 16-bit
// values.
TEST_F(PaintTest, PositionMessagesMapOffsetsAndPoints) {
    // Offset 11 is row 1, column 1.
    TLResult pos = edit.Perform(EM_POSFROMCHAR, 11);
    EXPECT_EQ(static_cast<int16_t>(LowWord(static_cast<uint64_t>(pos))), kLeft + kCell);
    EXPECT_EQ(static_cast<int16_t>(HighWord(static_cast<uint64_t>(pos))), kRow);
    // Column 5 of row 0 is inside the first tab's stop range: after the tab, "b".
    EXPECT_EQ(edit.Perform(EM_CHARFROMPOS, 0, static_cast<TLParam>(MakeLong(kLeft + 4 * kCell + 1, 3))), 2);
    // Column 2 lies in the tab's own cells, so the hit is the tab at offset 1.
    EXPECT_EQ(edit.Perform(EM_CHARFROMPOS, 0, static_cast<TLParam>(MakeLong(kLeft + 2 * kCell + 1, 3))), 1);
    // Column 0 of row 2 is "z" at 13; a point below all rows gives the end of the text, 14.
    EXPECT_EQ(edit.Perform(EM_CHARFROMPOS, 0, static_cast<TLParam>(MakeLong(kLeft, 2 * kRow + 2))), 13);
    EXPECT_EQ(edit.Perform(EM_CHARFROMPOS, 0, static_cast<TLParam>(MakeLong(kLeft, 400))), 14);
}

// While redraw is off, painting records nothing and the change event is held; switching redraw on
// fires it once, and the next paint shows "Q".
TEST_F(PaintTest, RedrawOffHoldsPaintingAndChangesUntilSwitchedOn) {
    int changes = 0;
    edit.OnChange = [&](TCustomTintEdit&) { ++changes; };
    edit.Perform(WM_SETREDRAW, 0);
    Select(0, 1);
    Replace("Q");
    edit.Paint(surface, TRect{0, 0, 640, 480});
    EXPECT_TRUE(surface.Calls().empty());
    EXPECT_EQ(changes, 0);
    edit.Perform(WM_SETREDRAW, 1);
    EXPECT_EQ(changes, 1);
    edit.Paint(surface, TRect{0, 0, 640, 480});
    EXPECT_NE(surface.AllText().find("Q"), std::string::npos);
}

}  // namespace
}  // namespace tintora::testing

namespace tintora::testing {
namespace {

// Token 7 maps to style slot 3; the per-character style bytes mark "int" as token 7 and the rest
// as 0, so the row splits into two runs.
TEST_F(ControlTest, StyleBytesSplitARowIntoRunsInTheirStyles) {
    SetText("int x;");
    TSM_Style keyword;
    keyword.Foreground = RGB(0, 0, 255);
    keyword.Background = RGB(255, 255, 200);
    keyword.FontStyle = fsBold;
    keyword.InUse = 1;
    edit.Settings().SetStyle(3, keyword);
    edit.Settings().SetTokenStyle(7, 3);
    const uint8_t styles[] = {7, 7, 7, 0, 0, 0};
    edit.Store().SetStyles(edit.Store().First(), styles);
    TRecordingSurface surface{TSize{640, 480}};
    edit.Paint(surface, TRect{0, 0, 640, 480});
    std::vector<TDrawCall> texts = surface.CallsOf(TDrawKind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Text, "int");
    EXPECT_EQ(texts[0].TextColor, RGB(0, 0, 255));
    EXPECT_EQ(texts[0].BkColor, RGB(255, 255, 200));
    EXPECT_TRUE(texts[0].Font.Bold());
    EXPECT_EQ(texts[1].Text, " x;");
    // The second run starts after three 8-pixel cells: 36 + 24 = 60.
    EXPECT_EQ(texts[1].X, 36 + 3 * 8);
    EXPECT_FALSE(texts[1].Font.Bold());

    // With highlighting off everything is drawn in the default style.
    edit.Perform(SMM_OPTIONS, SMP_SET, edit.OptionWord() & ~OptionMask(smoSyntaxHighlight));
    surface.Clear();
    edit.Paint(surface, TRect{0, 0, 640, 480});
    texts = surface.CallsOf(TDrawKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, "int x;");
}

// A proportional font drops the per-cell advances; the run's width is the sum of measured glyphs,
// 12 + 4 + 4 = 20.
TEST_F(ControlTest, ProportionalFontsAreMeasured) {
    TLogFont font;
    font.Name = "Arial";
    font.Size = 10;
    edit.SetFont(font);
    SetText("Wil\r\nx");
    EXPECT_FALSE(edit.FixedPitch());
    TRecordingSurface surface{TSize{640, 480}};
    edit.Paint(surface, TRect{0, 0, 640, 480});
    std::vector<TDrawCall> texts = surface.CallsOf(TDrawKind::Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].Text, "Wil");
    EXPECT_TRUE(texts[0].Advances.empty());
    EXPECT_EQ(texts[0].Rect.Right - texts[0].Rect.Left, 12 + 4 + 4);
    // "W" is 12 wide and "i" 4: a click right of the middle of "i" lands after it.
    int32_t left = edit.TextLeftEdge();
    // left + 15 is 3 pixels into "i", past its 2-pixel middle; left + 13 is only 1 pixel in.
    EXPECT_EQ(edit.CharFromPos(left + 12 + 3, 2), 2);
    EXPECT_EQ(edit.CharFromPos(left + 12 + 1, 2), 1);
    EXPECT_EQ(edit.PosFromChar(2).X, left + 16);
}

}  // namespace
}  // namespace tintora::testing

namespace tintora::testing {
namespace {

// In overwrite mode the caret covers one cell, 8 pixels; clearing smoBlockOverwriteCursor narrows
// it to the 2-pixel insert caret.
TEST_F(ControlTest, OverwriteModeGivesABlockCaret) {
    SetText("abc");
    edit.FocusIn();
    edit.SetInsertMode(false);
    TRecordingSurface surface{TSize{640, 480}};
    edit.Paint(surface, TRect{0, 0, 640, 480});
    EXPECT_EQ(host.Caret().Width, 8);
    edit.Perform(SMM_OPTIONS, SMP_SET, edit.OptionWord() & ~OptionMask(smoBlockOverwriteCursor));
    edit.Paint(surface, TRect{0, 0, 640, 480});
    EXPECT_EQ(host.Caret().Width, 2);
}

}  // namespace
}  // namespace tintora::testing
