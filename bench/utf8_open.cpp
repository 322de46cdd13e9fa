// UTF-8 mode against Windows-1252 mode on the same 100 MB UTF-8 file (German, Greek, CJK and
// emoji among ASCII C code): opening as the window does (load, the detection rule, the mode, the
// first screen painted), and painting screen after screen down the text. The UTF-8 figures
// should stay within 1.3 times the Windows-1252 ones.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "control/encoding_detection.h"
#include "control/tint_edit.h"
#include "platform/fake_host.h"
#include "platform/recording_surface.h"

namespace {

using namespace tintora;

const std::string& BigFile() {
    static const std::string path = [] {
        static const char* const kLines[] = {
            "// Gr\xC3\xB6\xC3\x9F" "e der \xC3\x9C" "bergabe: f\xC3\xBCr jeden Schl\xC3\xBCssel\r\n",
            "static int count_items(struct list *l) { return l->n; }\r\n",
            "/* \xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 \xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5 */\r\n",
            "    printf(\"%d \xE4\xB8\xAD\xE6\x96\x87 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\\n\", n); // \xF0\x9F\x98\x80\r\n",
            "    return n > 1000 ? 1000 : n;\r\n",
            "}\r\n",
        };
        std::string block;
        for (int i = 0; i < 600; ++i) block += kLines[i % std::size(kLines)];
        std::string p = "/tmp/tintora_bench_100mb_utf8.c";
        std::ofstream out(p, std::ios::binary);
        for (int64_t n = 0; n < (int64_t{100} << 20); n += static_cast<int64_t>(block.size())) out << block;
        return p;
    }();
    return path;
}

TTextEncoding ModeOf(const benchmark::State& state) {
    return state.range(0) ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
}

// Load, detect, set the mode and paint the first screen, as opening a file in the window does.
void BM_Open100MB(benchmark::State& state) {
    const std::string& path = BigFile();
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<TFakeHost>(TSize{800, 600});
        auto edit = std::make_unique<TTintEdit>();
        edit->AttachHost(host.get());
        TRecordingSurface surface{TSize{800, 600}};
        state.ResumeTiming();
        edit->LoadFromFile(path);
        benchmark::DoNotOptimize(DetectStoredEncoding(edit->Store()));
        edit->SetEncoding(ModeOf(state));
        edit->Paint(surface, TRect{0, 0, 800, 600});
        state.PauseTiming();
        edit.reset();
        host.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t{100} << 20));
}
BENCHMARK(BM_Open100MB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// 500 screens painted one after the other down the text.
void BM_Paint500Screens(benchmark::State& state) {
    TFakeHost host{TSize{800, 600}};
    TTintEdit edit;
    edit.AttachHost(&host);
    edit.LoadFromFile(BigFile());
    edit.SetEncoding(ModeOf(state));
    TRecordingSurface surface{TSize{800, 600}};
    const int32_t rows = edit.VisibleRows();
    for (auto _ : state) {
        for (int screen = 0; screen < 500; ++screen) {
            edit.SetTopRow(screen * rows);
            edit.InvalidateAll();
            surface.Clear();
            edit.Paint(surface, TRect{0, 0, 800, 600});
        }
    }
}
BENCHMARK(BM_Paint500Screens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
