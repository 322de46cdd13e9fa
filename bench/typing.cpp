// One typed character in the middle of a 1,000,000-row C text through the control's key path,
// the restyle of its row and the repaint of the visible rows onto an image surface; and the
// cost of Page Down and Ctrl+End in that text.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <memory>
#include <string>

#include "commands/key_chord.h"
#include "control/tint_edit.h"
#include "languages/builtin_languages.h"
#include "parser/settings.h"
#include "parser/tintedit_parser.h"
#include "platform/fake_host.h"
#include "platform/keys.h"
#include "platform/qt/painter_surface.h"

namespace tintora {
namespace {

// Rows of the generated text, and the bound that BM_PageDown turns back from.
constexpr int32_t kRows = 1000000;

// The fixture is built once and shared by all three benchmarks. If no Qt application exists, it
// makes one on the offscreen platform, so no display is needed. argc and argv are static because
// QGuiApplication requires them to stay valid while it lives.
struct TTypingFixture {
    TTypingFixture() {
        static int argc = 1;
        static char name[] = "bench_typing";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            app = std::make_unique<QGuiApplication>(argc, argv);
        }
        // The built-in "c" language data is read into the parser before the parser is attached to
        // the control.
        const TBuiltinLanguage* c = FindBuiltinLanguage("c");
        TMemoryStream data(c->Data, c->Size);
        parser.ReadData(data);
        edit.AttachHost(&host);
        edit.SetParser(1, &parser);
        std::string text;
        text.reserve(static_cast<size_t>(kRows) * 24);
        // Row i holds i % 1000 after the "x". For example, row 1234 is "    int x234 = 42; //
        // note\r".
        for (int32_t i = 0; i < kRows; ++i)
            text += "    int x" + std::to_string(i % 1000) + " = 42; // note\r";
        edit.SetText(text);
        edit.FocusIn();
        surface = std::make_unique<qt::TImageSurface>(800, 600);
        edit.Resize(800, 600);
        // One paint during construction means every benchmark starts from a screen that has
        // already been painted.
        Paint();
    }
    // The selection is set through a Perform message that is given a pointer to the pair. An equal
    // anchor and caret place the caret with nothing selected.
    void Select(int32_t anchor, int32_t caret) {
        TSelectionPair pair{anchor, caret};
        edit.Perform(SMM_SELECTION, SMP_SET, reinterpret_cast<TLParam>(&pair));
    }
    void Paint() { edit.Paint(*surface, TRect{0, 0, 800, 600}); }
    // Each key is sent as a key-down followed by a key-up with the same shift state.
    void Key(uint16_t vk, keys::TShiftState shift = 0) {
        edit.KeyDown(vk, shift);
        edit.KeyUp(vk, shift);
    }

    // Members are destroyed in reverse order, so edit goes before host and parser, and the Qt
    // application goes last.
    std::unique_ptr<QGuiApplication> app;
    TTintEditParser parser;
    TFakeHost host{TSize{800, 600}};
    TTintEdit edit;
    std::unique_ptr<qt::TImageSurface> surface;
};

TTypingFixture& Fixture() {
    static TTypingFixture fixture;
    return fixture;
}

void BM_TypeCharacterMidText(benchmark::State& state) {
    TTypingFixture& f = Fixture();
    // Row 500,000 has i % 1000 = 0, so it reads "    int x0 = 42; ...". Offset 10 is the space
    // after "x0", so the typed 'a' makes "x0a".
    const int32_t middle = f.edit.Store().RowStart(kRows / 2) + 10;
    f.Select(middle, middle);
    f.Paint();
    for (auto _ : state) {
        // The character arrives as a key-down and key-up for 'A' followed by a KeyPress carrying
        // 'a'.
        f.Key('A');
        f.edit.KeyPress('a');
        f.Paint();
        state.PauseTiming();
        // Keep the text the same size: take the character out again, unmeasured.
        f.Key(keys::VK_BACK);
        f.Paint();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TypeCharacterMidText)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The caret is set to row 0 once; after that, each iteration pages down and repaints. Once the top
// row passes kRows - 1000, the caret goes back to row 0 outside the timing, so the timed pages
// never hit the end of the text.
void BM_PageDown(benchmark::State& state) {
    TTypingFixture& f = Fixture();
    f.Select(0, 0);
    for (auto _ : state) {
        f.Key(keys::VK_NEXT);
        f.Paint();
        if (f.edit.TopRow() > kRows - 1000) {
            state.PauseTiming();
            f.Select(0, 0);
            f.Paint();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PageDown)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// Every iteration first returns to the start and repaints, unmeasured. Only Ctrl+End and the
// repaint that follows are timed.
void BM_CtrlEnd(benchmark::State& state) {
    TTypingFixture& f = Fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.Select(0, 0);
        f.Paint();
        state.ResumeTiming();
        f.Key(keys::VK_END, keys::scCtrl);
        f.Paint();
    }
}
BENCHMARK(BM_CtrlEnd)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tintora
