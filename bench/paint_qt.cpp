// Drawing a screenful of text on the Qt image surface: 48 rows of 120 characters, with every
// glyph placed at the control's advance (as the row renderer draws) and, for comparison, in one
// piece at the font's own advance. Run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <string>
#include <vector>

#include "platform/qt/painter_surface.h"

namespace {

using namespace tintora;

constexpr int kRows = 48;
constexpr int kColumns = 120;

void DrawScreen(benchmark::State& state, bool positioned) {
    qt::TImageSurface surface(1000, 800);
    TLogFont font;
    font.Name = "Courier New";
    font.Height = -13;
    surface.SetFont(font);
    const int32_t advance = surface.TextExtent("W").Width;
    const std::vector<int32_t> advances(kColumns, advance);
    std::string row;
    for (int i = 0; i < kColumns; ++i) row += static_cast<char>('!' + (i * 7) % 90);
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r) {
            TRect clip{36, r * 16, 1000, r * 16 + 16};
            surface.ExtTextOut(36, r * 16, ETO_OPAQUE | ETO_CLIPPED, &clip, row, positioned ? advances.data() : nullptr);
        }
        benchmark::DoNotOptimize(surface.Image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}

void BM_ScreenPositioned(benchmark::State& state) { DrawScreen(state, true); }
void BM_ScreenNatural(benchmark::State& state) { DrawScreen(state, false); }
BENCHMARK(BM_ScreenPositioned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenNatural)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
