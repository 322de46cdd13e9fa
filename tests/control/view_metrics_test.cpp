// The view metrics on their own: measuring on the recording surface, the visible rows and
// columns, and the steps between columns and pixels.
#include <gtest/gtest.h>

#include "control/view_metrics.h"
#include "platform/recording_surface.h"

namespace tintora::testing {
namespace {

TLogFont FontNamed(const char* name) {
    TLogFont f;
    f.Name = name;
    f.Size = 10;
    return f;
}

TEST(ViewMetrics, FixedPitchFontIsCountedInCells) {
    TRecordingSurface surface;
    TViewMetrics m;
    EXPECT_FALSE(m.Valid());
    m.Measure(surface, FontNamed("Courier New"));
    EXPECT_TRUE(m.Valid());
    EXPECT_TRUE(m.FixedPitch());
    EXPECT_EQ(m.CellWidth(), 8);
    EXPECT_EQ(m.Advance(), 8);
    EXPECT_EQ(m.CellHeight(), 16);
    EXPECT_EQ(m.RowHeight(), 17);  // no external leading, plus one
    // The measurement leaves the plain face on the surface, not the bold italic one it probed.
    EXPECT_EQ(surface.Font().Style, 0);
}

TEST(ViewMetrics, ProportionalFontIsMeasured) {
    TRecordingSurface surface;
    TViewMetrics m;
    m.Measure(surface, FontNamed("Arial"));
    EXPECT_FALSE(m.FixedPitch());
    EXPECT_EQ(m.Advance(), m.CellWidth());
}

TEST(ViewMetrics, VisibleRowsAndColumnsFollowTheClientAndTheTextEdge) {
    TRecordingSurface surface;
    TViewMetrics m;
    m.Measure(surface, FontNamed("Courier New"));
    // No window yet: a fixed default, so scrolling has something to go by.
    EXPECT_EQ(m.VisibleColumns(), 80);
    EXPECT_EQ(m.VisibleRows(), 40);
    m.SetClient(640, 480);
    m.SetTextLeft(36);
    EXPECT_EQ(m.VisibleColumns(), (640 - 36) / 8);
    EXPECT_EQ(m.VisibleRows(), 480 / 17);
    m.SetClient(-5, 100);  // a negative size counts as none
    EXPECT_EQ(m.ClientWidth(), 0);
}

TEST(ViewMetrics, ColumnsAndPixels) {
    TRecordingSurface surface;
    TViewMetrics m;
    m.Measure(surface, FontNamed("Courier New"));
    m.SetClient(640, 480);
    m.SetTextLeft(36);
    struct Case {
        int32_t x, leftColumn, column;
    };
    // The left half of a cell gives its column, the right half the next one; left of the text
    // is the first visible column.
    for (Case c : {Case{36, 0, 0}, Case{39, 0, 0}, Case{40, 0, 1}, Case{36 + 8 * 5, 0, 5}, Case{0, 0, 0},
                   Case{0, 7, 7}, Case{36 + 8 * 2, 10, 12}}) {
        EXPECT_EQ(m.XToColumn(c.x, c.leftColumn), c.column) << c.x << " " << c.leftColumn;
    }
    // Every visible column's left edge leads back to it.
    for (int32_t column = 3; column < 50; ++column)
        EXPECT_EQ(m.XToColumn(m.ColumnToX(column, 3), 3), column);
}

// A fixed-pitch face whose average width (8) is not its advance (9, the width of "W"): columns
// step by the advance, the step the renderer hands the surface for each character.
TEST(ViewMetrics, ColumnsStepByTheAdvanceNotTheAverageWidth) {
    TRecordingSurface surface;
    surface.SetCharWidth([](const TLogFont&, uint8_t) { return 9; });
    TViewMetrics m;
    m.Measure(surface, FontNamed("Courier New"));
    m.SetTextLeft(36);
    ASSERT_TRUE(m.FixedPitch());
    EXPECT_EQ(m.CellWidth(), 8);
    EXPECT_EQ(m.Advance(), 9);
    for (int32_t column : {0, 1, 65, 200}) {
        EXPECT_EQ(m.ColumnToX(column, 0), 36 + 9 * column);
        EXPECT_EQ(m.XToColumn(36 + 9 * column + 4, 0), column) << "left half";
        EXPECT_EQ(m.XToColumn(36 + 9 * column + 5, 0), column + 1) << "right half";
    }
}

TEST(ViewMetrics, RowsAboveAndBelowTheTop) {
    TRecordingSurface surface;
    TViewMetrics m;
    m.Measure(surface, FontNamed("Courier New"));
    EXPECT_EQ(m.RowFromY(0, 10), 10);
    EXPECT_EQ(m.RowFromY(16, 10), 10);
    EXPECT_EQ(m.RowFromY(17, 10), 11);
    EXPECT_EQ(m.RowFromY(-1, 10), 9);
    EXPECT_EQ(m.RowFromY(-17, 10), 9);
    EXPECT_EQ(m.RowFromY(-18, 10), 8);
    EXPECT_EQ(m.RowToY(12, 10), 34);
}

}  // namespace
}  // namespace tintora::testing
