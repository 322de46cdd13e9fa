// The test doubles of the platform layer: the parts that hold logic of their own.
#include <gtest/gtest.h>

#include "platform/fake_host.h"
#include "platform/glyphs.h"
#include "platform/memory_settings_store.h"
#include "platform/recording_surface.h"

using namespace tintora;

// Opening without create fails for a missing key, while create also makes the parent keys. Reads
// of absent names give an empty result, a string value is not read as an integer, and value names
// match regardless of case.
TEST(MemorySettingsStore, AbsentValuesAndKeysGiveNothing) {
    TMemorySettingsStore s;
    EXPECT_FALSE(s.OpenKey("Software\\Kelvaro\\Tintora", false));
    ASSERT_TRUE(s.OpenKey("Software\\Kelvaro\\Tintora", true));
    EXPECT_TRUE(s.KeyExists("Software\\Kelvaro"));
    EXPECT_FALSE(s.ReadInteger("Left"));
    EXPECT_FALSE(s.ReadString("LastDoc1"));
    s.WriteString("LastDoc1", "/tmp/a.txt");
    EXPECT_FALSE(s.ReadInteger("LastDoc1")) << "a string is no integer";
    EXPECT_EQ(s.ReadString("lastdoc1"), "/tmp/a.txt") << "names compare without case";
}

TEST(MemorySettingsStore, BooleansAreIntegersAndValuesSurviveReopening) {
    TMemorySettingsStore s;
    // Leading and trailing backslashes, forward slashes and letter case all resolve to the same
    // key.
    ASSERT_TRUE(s.OpenKey("\\Software\\Kelvaro\\Tintora\\", true));
    s.WriteBool("WordWrap", true);
    s.WriteInteger("WrapAtCol", 0);
    s.WriteBinary("Blob", {1, 2, 255});
    s.CloseKey();
    // After CloseKey no key is open, so even a stored value reads as nothing.
    EXPECT_FALSE(s.ReadBool("WordWrap")) << "no key open";
    ASSERT_TRUE(s.OpenKey("software/kelvaro/tintora", false));
    // A boolean is stored as the integer 1, and the integer 0 reads back as false.
    EXPECT_EQ(s.ReadInteger("WordWrap"), 1);
    EXPECT_EQ(s.ReadBool("WrapAtCol"), false);
    EXPECT_EQ(s.ReadBinary("Blob"), (std::vector<uint8_t>{1, 2, 255}));
    EXPECT_EQ(s.ValueNames().size(), 3u);
    EXPECT_TRUE(s.DeleteValue("blob"));
    EXPECT_FALSE(s.ValueExists("Blob"));
}

TEST(RecordingSurface, MetricsFollowPitch) {
    TRecordingSurface s;
    s.SetFont(TLogFont{});
    EXPECT_TRUE(s.TextMetrics().FixedPitch);
    // With the default fixed-pitch font each character is 8 wide, so "iW" is 16.
    EXPECT_EQ(s.TextExtent("iW").Width, 16);
    TLogFont arial;
    arial.Name = "Arial";
    s.SetFont(arial);
    EXPECT_FALSE(s.TextMetrics().FixedPitch);
    // A proportional font swaps i's 8 for 4 and W's 8 for 12, which again totals 16 but through
    // other widths.
    EXPECT_EQ(s.TextExtent("iW").Width, 16 - 8 + 4 + 12 - 8);
}

TEST(RecordingSurface, TextCallsCarryTheStateOfTheirTime) {
    TRecordingSurface s;
    s.SetTextColor(clRed);
    s.SetBkColor(clYellow);
    const int32_t adv[] = {8, 8};
    TRect r{0, 0, 16, 16};
    s.ExtTextOut(2, 3, ETO_OPAQUE | ETO_CLIPPED, &r, "ab", adv);
    s.SetTextColor(clBlack);
    auto texts = s.CallsOf(TDrawKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, "ab");
    // A recorded call keeps the colours set when it was made, so the later SetTextColor(clBlack)
    // does not change it.
    EXPECT_EQ(texts[0].TextColor, clRed);
    EXPECT_EQ(texts[0].BkColor, clYellow);
    EXPECT_EQ(texts[0].Advances, (std::vector<int32_t>{8, 8}));
    EXPECT_EQ(texts[0].Rect, r);
}

TEST(RecordingSurface, DrawSurfaceKeepsWhatTheSourceRecorded) {
    TRecordingSurface s;
    auto gutter = s.CreateCompatible(34, 16);
    gutter->FillRect(TRect{0, 0, 34, 16}, clBtnFace);
    gutter->TextOut(2, 4, "12");
    s.DrawSurface(0, 32, *gutter, TRect{0, 0, 34, 16});
    auto copies = s.CallsOf(TDrawKind::DrawSurface);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].Y, 32);
    // The copy embeds the source surface's own calls, FillRect first and TextOut second.
    ASSERT_EQ(copies[0].SourceCalls.size(), 2u);
    EXPECT_EQ(copies[0].SourceCalls[1].Text, "12");
}

TEST(FakeHost, MessageBoxAnswersFromTheQueueThenByButtons) {
    TFakeHost h;
    h.SetMessageBoxAnswers({IDCANCEL});
    // The queued answer is used first. Once the queue is empty, YES/NO/CANCEL answers IDYES and OK
    // answers IDOK, and all three calls are logged.
    EXPECT_EQ(h.MessageBox("a", "b", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(h.MessageBox("a", "b", MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(h.MessageBox("a", "b", MB_OK), IDOK);
    EXPECT_EQ(h.MessageBoxes().size(), 3u);
    EXPECT_EQ(h.ResolveColor(clHighlight), RGB(10, 36, 106));
    // A system colour maps to a fixed RGB value, while a plain RGB value passes through unchanged.
    EXPECT_EQ(h.ResolveColor(RGB(1, 2, 3)), RGB(1, 2, 3));
}

TEST(FakeHost, CaretShowsOnlyAfterBalancedShows) {
    TFakeHost h;
    h.ShowCaret();
    // Showing before CreateCaret has no effect.
    EXPECT_FALSE(h.Caret().Exists);
    h.CreateCaret(2, 16);
    EXPECT_FALSE(h.Caret().Visible);
    h.ShowCaret();
    EXPECT_TRUE(h.Caret().Visible);
    h.HideCaret();
    h.HideCaret();
    h.ShowCaret();
    // Two hides need two shows, so a single show after them leaves the caret hidden.
    EXPECT_FALSE(h.Caret().Visible);
}

TEST(Geometry, RectangleArithmetic) {
    TRect a{0, 0, 10, 10}, b{5, 5, 20, 20};
    EXPECT_EQ(a.Intersected(b), (TRect{5, 5, 10, 10}));
    // Rectangles that only touch at an edge have an empty intersection.
    EXPECT_TRUE(a.Intersected(TRect{10, 0, 20, 10}).IsEmpty());
    EXPECT_EQ(a.United(b), (TRect{0, 0, 20, 20}));
    // 10 points at 96 dpi is 10 * 96 / 72 = 13.33, giving -13, and -13 converts back to 10.
    EXPECT_EQ(FontHeightFromSize(10, 96), -13);
    EXPECT_EQ(FontSizeFromHeight(-13, 96), 10);
}

TEST(Glyphs, GutterGlyphsHaveTheListSize) {
    for (int i = 0; i < GutterGlyphCount; ++i) {
        EXPECT_EQ(GutterGlyph(i).Width(), 15);
        EXPECT_EQ(GutterGlyph(i).Height(), 16);
    }
    // Indices outside the glyph range, such as 16 or -1, give an empty glyph instead of failing.
    EXPECT_TRUE(GutterGlyph(16).IsEmpty());
    EXPECT_TRUE(GutterGlyph(-1).IsEmpty());
    EXPECT_NE(GutterGlyph(1), GutterGlyph(2)) << "each bookmark shows its own digit";
}
