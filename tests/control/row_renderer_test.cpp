// The row renderer with no control and no window: a text store and a settings block drawn onto
// the recording surface, as printing will draw onto a page.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "control/row_renderer.h"
#include "parser/settings.h"
#include "platform/recording_surface.h"
#include "text/text_store.h"

namespace tintora::testing {
namespace {

constexpr int32_t kRow = 17;   // the recording surface's cell height 16, + 1
constexpr int32_t kCell = 8;   // its fixed-pitch character width
constexpr TRect kPage{0, 0, 400, 5 * kRow};

class RowRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.SetOptionWord(settings.OptionWord() | OptionMask(smoLineNumbers) | OptionMask(smoShowGutter));
        settings.SetGutterWidth(34);
        settings.SetLeftMargin(2);
        store.Insert(0, "ab\tc\rxy\rz");  // rows "ab\tc\r", "xy\r", "z"
        metrics.SetClient(kPage.Width(), kPage.Height());
        metrics.SetTextLeft(TextLeftOf(settings));
        metrics.Measure(surface, BaseFontOf(settings));
        surface.Clear();
    }

    void Render(TRenderMode mode, const TRenderView& view = {}) {
        renderer.Render(surface, kPage, mode, store, settings, metrics, view);
    }

    // The texts drawn on each row band, in order.
    std::map<int32_t, std::vector<std::string>> TextsByRow() const {
        std::map<int32_t, std::vector<std::string>> out;
        for (const TDrawCall& c : surface.CallsOf(TDrawKind::Text)) out[c.Y / kRow].push_back(c.Text);
        return out;
    }

    TSM_Settings settings;
    TTextStore store;
    TViewMetrics metrics;
    TRowRenderer renderer;
    TRecordingSurface surface{TSize{400, 5 * kRow}};
};

TEST_F(RowRendererTest, APrinterPageGetsEveryRowAndLeavesTheMarksAlone) {
    for (TLineNode* r = store.First(); r; r = store.Next(r)) r->flags &= ~(kRowRepaint | kRowRescan);
    Render(TRenderMode::Printer);
    using Rows = std::map<int32_t, std::vector<std::string>>;
    EXPECT_EQ(TextsByRow(), (Rows{{0, {"ab  c"}}, {1, {"xy"}}, {2, {"z"}}}));
    const int32_t left = TextLeftOf(settings);
    EXPECT_EQ(left, 36);
    EXPECT_EQ(surface.CallsOf(TDrawKind::Text).front().X, left);
    for (TLineNode* r = store.First(); r; r = store.Next(r)) EXPECT_EQ(r->flags & kRowRepaint, 0u);
    // Below the text the page is filled to its bottom.
    int fills = 0;
    for (const TDrawCall& c : surface.CallsOf(TDrawKind::FillRect))
        if (c.Rect.Left == left && c.Rect.Right == kPage.Right && c.Rect.Top >= 3 * kRow) ++fills;
    EXPECT_EQ(fills, 2);
}

TEST_F(RowRendererTest, TheScreenDrawsOnlyMarkedRowsAndClearsTheirMarks) {
    for (TLineNode* r = store.First(); r; r = store.Next(r)) r->flags &= ~(kRowRepaint | kRowRescan);
    store.RowAt(1)->flags |= kRowRepaint;
    Render(TRenderMode::Screen);
    using Rows = std::map<int32_t, std::vector<std::string>>;
    EXPECT_EQ(TextsByRow(), (Rows{{1, {"xy"}}}));
    EXPECT_EQ(store.RowAt(1)->flags & kRowRepaint, 0u);
    surface.Clear();
    Render(TRenderMode::Screen);
    EXPECT_TRUE(surface.CallsOf(TDrawKind::Text).empty());
}

TEST_F(RowRendererTest, TheSelectionSplitsRunsAndColoursThePastEndRest) {
    TRenderView view;
    view.selectionShown = true;
    view.selStart = 1;  // from "b" over the first row's line end into "x"
    view.selEnd = 6;
    Render(TRenderMode::Printer, view);
    std::vector<TDrawCall> calls = surface.CallsOf(TDrawKind::Text);
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0].Text, "a");
    EXPECT_EQ(calls[0].BkColor, settings.StyleBackground(0));
    EXPECT_EQ(calls[1].Text, "b  c");
    EXPECT_EQ(calls[1].X, 36 + kCell);
    EXPECT_EQ(calls[1].BkColor, clHighlight);  // the settings ask for the system colour
    EXPECT_EQ(calls[2].Text, "x");
    EXPECT_EQ(calls[2].BkColor, clHighlight);
    EXPECT_EQ(calls[3].Text, "y");
    EXPECT_EQ(calls[3].BkColor, settings.StyleBackground(0));
    bool restSelected = false;
    for (const TDrawCall& c : surface.CallsOf(TDrawKind::FillRect))
        if (c.Rect == TRect{36 + 5 * kCell, 0, kPage.Right, kRow}) restSelected = c.Color == clHighlight;
    EXPECT_TRUE(restSelected);
}

TEST_F(RowRendererTest, GutterNumbersTheLinesFromTheTopRow) {
    TRenderView view;
    view.topRow = 1;
    Render(TRenderMode::Printer, view);
    std::vector<std::string> numbers;
    for (const TDrawCall& c : surface.CallsOf(TDrawKind::DrawSurface))
        for (const TDrawCall& s : c.SourceCalls)
            if (s.Kind == TDrawKind::Text) numbers.push_back(s.Text);
    EXPECT_EQ(numbers, (std::vector<std::string>{"2", "3"}));
}

// Each run is drawn where the metrics put its first column and steps each character by the
// advance, also when the face's average width says otherwise.
TEST_F(RowRendererTest, RunsStandWhereTheColumnsAre) {
    surface.SetCharWidth([](const TLogFont&, uint8_t) { return 9; });
    metrics.Measure(surface, BaseFontOf(settings));
    ASSERT_EQ(metrics.Advance(), 9);
    ASSERT_EQ(metrics.CellWidth(), 8);
    store.Clear();
    store.Insert(0, "abcdefgh");
    surface.Clear();
    TRenderView view;
    view.selectionShown = true;
    view.selStart = 3;
    view.selEnd = 5;
    Render(TRenderMode::Printer, view);
    const std::vector<TDrawCall> runs = surface.CallsOf(TDrawKind::Text);
    std::vector<std::string> texts;
    for (const TDrawCall& c : runs) {
        texts.push_back(c.Text);
        if (c.Text.empty()) continue;
        const int32_t column = static_cast<int32_t>(c.Text[0] - 'a');
        EXPECT_EQ(c.X, metrics.ColumnToX(column, 0)) << c.Text;
        EXPECT_EQ(c.Advances, std::vector<int32_t>(c.Text.size(), 9)) << c.Text;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"abc", "de", "fgh"}));
}

// A line of 5000 characters is held in three rows even with word wrap off; the lines below it
// keep their own numbers, whichever row is at the top, and its continuation rows get none.
TEST_F(RowRendererTest, LineNumbersCountLinesNotRowsAfterALongLine) {
    store.Clear();
    // Rows: "a" 0, the long line 1-3, "b" 4, "c" 5, "d" 6; lines 1, 2, 3, 4, 5.
    store.Insert(0, "a\r" + std::string(5000, 'x') + "\rb\rc\rd");
    ASSERT_EQ(store.RowCount(), 7);
    struct Case {
        bool wordWrap;
        int32_t topRow;
        std::map<int32_t, std::string> numbers;  // row band on the page -> number
    };
    const Case cases[] = {
        {false, 0, {{0, "1"}, {1, "2"}, {4, "3"}}},
        {false, 2, {{2, "3"}, {3, "4"}, {4, "5"}}},
        {false, 3, {{1, "3"}, {2, "4"}, {3, "5"}}},
        {false, 4, {{0, "3"}, {1, "4"}, {2, "5"}}},
        {false, 6, {{0, "5"}}},
        {true, 4, {{0, "3"}, {1, "4"}, {2, "5"}}},
    };
    for (const Case& c : cases) {
        settings.SetOptionWord(c.wordWrap ? settings.OptionWord() | OptionMask(smoWordWrap)
                                          : settings.OptionWord() & ~OptionMask(smoWordWrap));
        surface.Clear();
        TRenderView view;
        view.topRow = c.topRow;
        Render(TRenderMode::Printer, view);
        std::map<int32_t, std::string> numbers;
        for (const TDrawCall& d : surface.CallsOf(TDrawKind::DrawSurface))
            for (const TDrawCall& s : d.SourceCalls)
                if (s.Kind == TDrawKind::Text) numbers[d.Y / kRow] = s.Text;
        EXPECT_EQ(numbers, c.numbers) << "top row " << c.topRow << (c.wordWrap ? " wrapped" : "");
    }
}

TEST_F(RowRendererTest, ADraggedMarginLineIsDrawnWhereTheMouseHasIt) {
    settings.SetOptionWord(settings.OptionWord() | OptionMask(smoShowRMargin));
    settings.SetRightMargin(20);
    auto linesAt = [&](int32_t column) {
        int n = 0;
        for (const TDrawCall& c : surface.CallsOf(TDrawKind::Line))
            if (c.X == 36 + column * kCell && c.X2 == c.X) ++n;
        return n;
    };
    Render(TRenderMode::Printer);
    EXPECT_EQ(linesAt(20), 5);
    surface.Clear();
    TRenderView view;
    view.rightMarginColumn = 12;
    Render(TRenderMode::Printer, view);
    EXPECT_EQ(linesAt(20), 0);
    EXPECT_EQ(linesAt(12), 5);
}

TEST_F(RowRendererTest, ADisabledViewDrawsOnGrey) {
    TRenderView view;
    view.enabled = false;
    Render(TRenderMode::Printer, view);
    for (const TDrawCall& c : surface.CallsOf(TDrawKind::Text)) EXPECT_EQ(c.BkColor, RGB(0xC0, 0xC0, 0xC0));
}

}  // namespace
}  // namespace tintora::testing
