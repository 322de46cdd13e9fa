// The row renderer's colouring on the recording surface: the colour rules of a run, breakpoint
// rows, line marks with the zigzag or the owner's drawing, OnDrawLine and the glyphs of
// smoShowAllChars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/row_renderer.h"
#include "parser/settings.h"
#include "platform/recording_surface.h"
#include "text/text_store.h"

namespace tintora::testing {
namespace {

// These are the row height and cell width that the metrics give on the recording surface. The page
// holds four row bands.
constexpr int32_t kRow = 17;
constexpr int32_t kCell = 8;
constexpr TRect kPage{0, 0, 400, 4 * kRow};

// TDecorations stands in for the renderer's owner. It answers breakpoint and mark queries from its
// vectors, and records the calls to DrawMark and DrawLine. drawMarks and handleLines decide
// whether those calls report that the owner drew the item.
struct TDecorations final : TRowDecorations {
    std::vector<std::pair<int32_t, TBreakpointLook>> breaks;
    std::vector<TLineMarkSpan> marks;
    bool drawMarks = false, handleLines = false;
    std::vector<TRect> markRects;
    std::vector<int32_t> lineOffsets;
    // A breakpoint applies only when its offset equals the row's start offset exactly. look is
    // written only when there is a match.
    bool BreakpointAt(int32_t rowStart, TBreakpointLook& look) override {
        for (auto& [at, l] : breaks)
            if (at == rowStart) return look = l, true;
        return false;
    }
    void MarksIn(int32_t start, int32_t end, std::vector<TLineMarkSpan>& out) override {
        // Both ranges are half-open, so the mark [1, 4) overlaps row [0, 6), but a mark ending at
        // the row's start does not.
        for (const TLineMarkSpan& m : marks)
            if (m.start < end && m.end > start) out.push_back(m);
    }
    // The rectangle is always recorded. Returning false leaves the renderer to draw its zigzag.
    bool DrawMark(TSurface&, const TRect& rect, const TLineMarkSpan&) override {
        markRects.push_back(rect);
        return drawMarks;
    }
    // The same flag is written into data.handled and returned.
    bool DrawLine(TLineDrawData& data) override {
        lineOffsets.push_back(data.offset);
        data.handled = handleLines;
        return handleLines;
    }
};

class RowColourTest : public ::testing::Test {
protected:
    // The text left edge must be set before the font is measured, which fills the metrics used to
    // place each column.
    void SetUp() override {
        store.Insert(0, "ab cd\rx\ty\rlast");  // rows "ab cd\r", "x\ty\r", "last"
        metrics.SetClient(kPage.Width(), kPage.Height());
        metrics.SetTextLeft(TextLeftOf(settings));
        metrics.Measure(surface, BaseFontOf(settings));
        view.decorations = &deco;
        // Clearing drops whatever measuring recorded, so each test sees only its rendering calls.
        surface.Clear();
    }
    void Render(TRenderMode mode = TRenderMode::Screen) {
        // Each row is flagged for repaint first, because in screen mode only flagged rows are
        // drawn.
        for (TLineNode* r = store.First(); r; r = store.Next(r)) r->flags |= kRowRepaint;
        renderer.Render(surface, kPage, mode, store, settings, metrics, view);
    }
    // A call's row band is Y / kRow, so row 1 covers Y from 17 to 33.
    std::vector<TDrawCall> TextsOnRow(int32_t row) const {
        std::vector<TDrawCall> out;
        for (const TDrawCall& c : surface.CallsOf(TDrawKind::Text))
            if (c.Y / kRow == row) out.push_back(c);
        return out;
    }

    TSM_Settings settings;
    TTextStore store;
    TViewMetrics metrics;
    TRowRenderer renderer;
    TRenderView view;
    TDecorations deco;
    TRecordingSurface surface{TSize{400, 4 * kRow}};
};

// Token 7 maps to style 1, and only "ab" carries it. Each case starts from the same reset state
// and changes one thing. The expectations show the order of the rules: a breakpoint beats row
// colours, and a selection over a breakpoint turns the disabled look's green background into the
// text colour.
TEST_F(RowColourTest, ColourRulesOfARun) {
    TSM_Style s1 = settings.GetStyle(1);
    s1.Foreground = RGB(1, 2, 3);
    s1.Background = RGB(4, 5, 6);
    s1.InUse = 1;
    settings.SetStyle(1, s1);
    settings.SetTokenStyle(7, 1);
    settings.SetOptionWord(settings.OptionWord() | OptionMask(smoSyntaxHighlight));
    TLineNode* row = store.First();
    std::vector<uint8_t> styles(row->length, 0);
    std::fill(styles.begin(), styles.begin() + 2, 7);  // "ab" in style 1
    store.SetStyles(row, styles.data());
    auto firstRun = [&] { return TextsOnRow(0).front(); };

    struct Case {
        const char* name;
        std::function<void()> set;
        TColor fore, back;
        TRenderMode mode = TRenderMode::Screen;
    };
    // Style 0's colours are expected wherever style 1 defers to the defaults or highlighting is
    // off.
    const TColor defFore = settings.StyleForeground(0), defBack = settings.StyleBackground(0);
    std::vector<Case> cases = {
        {"style", [] {}, RGB(1, 2, 3), RGB(4, 5, 6)},
        {"as default", [&] {
             TSM_Style s = s1;
             s.ForegroundAsDefault = s.BackgroundAsDefault = 1;
             settings.SetStyle(1, s);
         }, defFore, defBack},
        {"row colours", [&] { store.SetRowColors(row, int32_t(RGB(9, 9, 9)), int32_t(RGB(8, 8, 8))); },
         RGB(9, 9, 9), RGB(8, 8, 8)},
        {"breakpoint before row colours", [&] {
             store.SetRowColors(row, int32_t(RGB(9, 9, 9)), -1);
             deco.breaks = {{0, EnabledBreakpointLook()}};
         }, clWhite, RGB(0xFF, 0, 0)},
        {"code break", [&] { deco.breaks = {{0, CodeBreakLook()}}; }, clWhite, RGB(0, 0, 0x80)},
        {"highlight off", [&] { settings.SetOptionWord(settings.OptionWord() & ~OptionMask(smoSyntaxHighlight)); },
         defFore, defBack},
        {"disabled", [&] { view.enabled = false; }, RGB(1, 2, 3), RGB(0xC0, 0xC0, 0xC0)},
        {"read-only colouring", [&] { view.readOnlyColors = true; }, RGB(0xC0, 0xC0, 0xC0), clWhite},
        {"mono print", [&] { view.monoPrint = true; }, clBlack, clWhite, TRenderMode::Printer},
        {"selected breakpoint swaps", [&] {
             deco.breaks = {{0, DisabledBreakpointLook()}};
             view.selectionShown = true, view.selStart = 0, view.selEnd = 2;
         }, RGB(0, 0x80, 0), RGB(0xFF, 0xFF, 0)},
    };
    for (const Case& c : cases) {
        settings.SetStyle(1, s1);
        settings.SetOptionWord(settings.OptionWord() | OptionMask(smoSyntaxHighlight));
        store.SetRowColors(row, -1, -1);
        deco.breaks.clear();
        // A new TRenderView loses the decorations pointer, so it is set again.
        view = TRenderView{};
        view.decorations = &deco;
        c.set();
        surface.Clear();
        Render(c.mode);
        // With highlighting off no style splits the row, so the first run is all of "ab cd".
        // Otherwise the first run ends after "ab".
        EXPECT_EQ(firstRun().Text, c.name == std::string("highlight off") ? "ab cd" : "ab") << c.name;
        EXPECT_EQ(firstRun().TextColor, c.fore) << c.name;
        EXPECT_EQ(firstRun().BkColor, c.back) << c.name;
    }
}

// The breakpoint at offset 6 is the start of the second row, "x\ty\r".
TEST_F(RowColourTest, BreakpointRowsShowTheirGlyphInTheGutter) {
    settings.SetOptionWord(settings.OptionWord() | OptionMask(smoShowGutter));
    settings.SetGutterWidth(34);
    metrics.SetTextLeft(TextLeftOf(settings));
    deco.breaks = {{6, DisabledBreakpointLook()}};
    Render();
    std::vector<TDrawCall> copies = surface.CallsOf(TDrawKind::DrawSurface);
    // Each row band is drawn into its own surface and then copied. Only the second row's copy
    // contains an image, its breakpoint glyph.
    ASSERT_EQ(copies.size(), 4u);  // three rows and the empty band below them
    auto images = [](const TDrawCall& c) {
        int n = 0;
        for (const TDrawCall& s : c.SourceCalls) n += s.Kind == TDrawKind::Image;
        return n;
    };
    EXPECT_EQ(images(copies[0]), 0);
    EXPECT_EQ(images(copies[1]), 1);
    EXPECT_EQ(TextsOnRow(1).front().BkColor, RGB(0, 0x80, 0));
}

// The mark covers columns 1 to 4 of the first row. The zigzag runs from x1 to x2 in red segments
// at most 3 pixels wide, alternating between the row's bottom pixel (16) and two pixels above it.
TEST_F(RowColourTest, ALineMarkIsARedZigzagUnlessItsOwnerDrawsIt) {
    deco.marks = {{1, 4, 0, 0}};  // "b c" of the first row
    Render();
    std::vector<TDrawCall> lines;
    for (const TDrawCall& c : surface.CallsOf(TDrawKind::Line))
        if (c.Pen.Color == RGB(0xFF, 0, 0)) lines.push_back(c);
    ASSERT_FALSE(lines.empty());
    const int32_t x1 = 1 * kCell + TextLeftOf(settings), x2 = 4 * kCell + TextLeftOf(settings);
    EXPECT_EQ(lines.front().X, x1);
    EXPECT_EQ(lines.back().X2, x2);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int32_t bottom = kRow - 1;
        EXPECT_EQ(lines[i].Y, i % 2 == 0 ? bottom : bottom - 2);
        EXPECT_EQ(lines[i].Y2, i % 2 == 0 ? bottom - 2 : bottom);
        EXPECT_LE(lines[i].X2 - lines[i].X, 3);
    }
    // DrawMark is asked once, with the mark's rectangle, before the zigzag is drawn.
    ASSERT_EQ(deco.markRects.size(), 1u);
    EXPECT_EQ(deco.markRects[0].Left, x1);

    surface.Clear();
    deco.markRects.clear();
    // Once the owner reports that it drew the mark, no red line is drawn.
    deco.drawMarks = true;
    Render();
    EXPECT_EQ(deco.markRects.size(), 1u);
    for (const TDrawCall& c : surface.CallsOf(TDrawKind::Line)) EXPECT_NE(c.Pen.Color, RGB(0xFF, 0, 0));
}

TEST_F(RowColourTest, AHandledDrawLineDrawsNothingMoreOnTheRow) {
    deco.handleLines = true;
    Render();
    // The offsets are the row starts: "ab cd\r" has 6 characters and "x\ty\r" has 4, giving 0, 6
    // and 10.
    EXPECT_EQ(deco.lineOffsets, (std::vector<int32_t>{0, 6, 10}));
    EXPECT_TRUE(surface.CallsOf(TDrawKind::Text).empty());
}

// The glyphs are drawn with a transparent background, which separates them from the ordinary runs.
// The last row has no CR but still gets the line-end glyph.
TEST_F(RowColourTest, ShowAllCharsMarksBlanksTabsAndLineEnds) {
    settings.SetOptionWord(settings.OptionWord() | OptionMask(smoShowAllChars));
    Render();
    auto texts = [&](int32_t row) {
        std::vector<std::string> out;
        for (const TDrawCall& c : TextsOnRow(row))
            if (c.BkMode == TBkMode::Transparent) out.push_back(c.Text);
        return out;
    };
    EXPECT_EQ(texts(0), (std::vector<std::string>{".", "\xB6"}));
    EXPECT_EQ(texts(1), (std::vector<std::string>{"\xBB", "\xB6"}));  // one glyph over the tab's blanks
    EXPECT_EQ(texts(2), (std::vector<std::string>{"\xB6"}));
    // The blank's dot is raised by a quarter of the row; glyphs are drawn in the inverted colour.
    for (const TDrawCall& c : TextsOnRow(0))
        if (c.Text == ".") {
            // With integer division, 17 / 4 = 4, so the dot is drawn 4 pixels above the row's top.
            EXPECT_EQ(c.Y, -kRow / 4);
            EXPECT_EQ(c.TextColor, settings.StyleBackground(0) ^ clWhite);
        }
    // A printer page shows neither.
    surface.Clear();
    // The same text in printer mode draws no blank dots.
    Render(TRenderMode::Printer);
    for (const TDrawCall& c : surface.CallsOf(TDrawKind::Text)) EXPECT_NE(c.Text, ".");
}

}  // namespace
}  // namespace tintora::testing
