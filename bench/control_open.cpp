// The control with the built-in C language: a 100 MB C file opened through the control (load
// plus the restyle of the whole text, and the first screen alone as the window shows it), and
// "/*" typed at the top of a 1,000,000-row C text through the control's messages (the rescan
// reaches the end of the text), then one character typed inside a row, painted.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "control/tint_edit.h"
#include "languages/builtin_languages.h"
#include "parser/tintedit_parser.h"
#include "platform/fake_host.h"
#include "platform/recording_surface.h"

namespace {

using namespace tintora;

// Plain C without block comments, so that an opened "/*" runs to the end of the text.
std::string CRows(int64_t rows) {
    static const char* const kLines[] = {
        "static int count_items(struct list *l)\r\n",
        "{\r\n",
        "    int n = 0; // running total\r\n",
        "    for (struct node *p = l->head; p; p = p->next)\r\n",
        "        n += p->weight * 3 + 0x1F;\r\n",
        "    printf(\"%d items\\n\", n);\r\n",
        "    return n > 1000 ? 1000 : n;\r\n",
        "}\r\n",
        "#define LIMIT(a, b) ((a) < (b) ? (a) : (b))\r\n",
        "\r\n",
    };
    std::string text;
    for (int64_t i = 0; i < rows; ++i) text += kLines[i % std::size(kLines)];
    return text;
}

const std::string& BigFile() {
    static const std::string path = [] {
        std::string p = "/tmp/tintora_bench_100mb.c";
        std::ofstream out(p, std::ios::binary);
        const std::string block = CRows(1000);
        for (int64_t n = 0; n < (int64_t{100} << 20); n += static_cast<int64_t>(block.size())) out << block;
        return p;
    }();
    return path;
}

struct Control {
    TTintEditParser parser{"C_Parser"};
    TFakeHost host{TSize{800, 600}};
    TTintEdit edit;
    explicit Control(bool withHost) {
        LoadBuiltinLanguage(parser, *FindBuiltinLanguage("c"));
        if (withHost) edit.AttachHost(&host);
        edit.SetParser(1, &parser);
    }
    ~Control() { edit.SetParser(1, nullptr); }
};

// Load and restyle every row before the call returns (no window: no idle time to wait for).
void BM_Open100MBFullRestyle(benchmark::State& state) {
    const std::string& path = BigFile();
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<Control>(false);
        state.ResumeTiming();
        c->edit.LoadFromFile(path);
        benchmark::DoNotOptimize(c->edit.Store().RowCount());
        state.PauseTiming();
        if (c->edit.RestylePending() || !c->edit.Store().Styles(c->edit.Store().RowAt(c->edit.Store().RowCount() - 2)))
            state.SkipWithError("not restyled to the end");
        c.reset();  // closing is not part of opening
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t{100} << 20));
}
BENCHMARK(BM_Open100MBFullRestyle)->Unit(benchmark::kMillisecond)->Iterations(3);

long RssKiB() {
    long kib = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        long pages = 0, resident = 0;
        if (std::fscanf(f, "%ld %ld", &pages, &resident) == 2) kib = resident * 4;
        std::fclose(f);
    }
    return kib;
}

// The memory the open text takes after the load and after the restyle of every row, against
// the file's size (resident set growth).
void BM_Open100MBMemory(benchmark::State& state) {
    const std::string& path = BigFile();
    const double size = static_cast<double>(std::filesystem::file_size(path));
    double loaded = 0, styled = 0;
    for (auto _ : state) {
        auto c = std::make_unique<Control>(true);
        const long before = RssKiB();
        c->edit.LoadFromFile(path);
        loaded = static_cast<double>(RssKiB() - before) * 1024.0 / size;
        while (c->edit.RestylePending()) c->edit.Timer(TCustomTintEdit::kRestyleTimer);
        styled = static_cast<double>(RssKiB() - before) * 1024.0 / size;
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
    state.counters["loaded_x_file"] = loaded;
    state.counters["restyled_x_file"] = styled;
}
BENCHMARK(BM_Open100MBMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// With a window: the load, the first screen restyled and painted; the rest waits for idle time.
void BM_Open100MBFirstScreen(benchmark::State& state) {
    const std::string& path = BigFile();
    TRecordingSurface surface{TSize{800, 600}};
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<Control>(true);
        state.ResumeTiming();
        c->edit.LoadFromFile(path);
        c->edit.Paint(surface, TRect{0, 0, 800, 600});
        benchmark::DoNotOptimize(c->edit.RestylePending());
        state.PauseTiming();
        surface.Clear();
        c.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t{100} << 20));
}
BENCHMARK(BM_Open100MBFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

void Replace(TCustomTintEdit& edit, int32_t a, int32_t b, const char* text) {
    TSelectionPair pair{a, b};
    edit.Perform(SMM_SELECTION, SMP_SET, reinterpret_cast<TLParam>(&pair));
    edit.Perform(EM_REPLACESEL, 0, reinterpret_cast<TLParam>(text));
}

// "/*" typed at the top and removed again, each restyled to the end of 1,000,000 rows.
void BM_CommentAtTopOfAMillionRows(benchmark::State& state) {
    static Control c(false);
    static bool loaded = [] {
        c.edit.SetText(CRows(1000000));
        return true;
    }();
    benchmark::DoNotOptimize(loaded);
    for (auto _ : state) {
        Replace(c.edit, 0, 0, "/*");
        Replace(c.edit, 0, 2, "");
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["rows"] = c.edit.Store().RowCount();
}
BENCHMARK(BM_CommentAtTopOfAMillionRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// One character typed inside a row of the same text, restyled and painted: key to pixels.
void BM_KeystrokeInARowToPixels(benchmark::State& state) {
    static Control c(true);
    static bool loaded = [] {
        c.edit.SetText(CRows(1000000));
        while (c.edit.RestylePending()) c.edit.Timer(TCustomTintEdit::kRestyleTimer);
        return true;
    }();
    benchmark::DoNotOptimize(loaded);
    TRecordingSurface surface{TSize{800, 600}};
    const int32_t at = 25;  // inside the first row
    bool add = true;
    for (auto _ : state) {
        if (add) Replace(c.edit, at, at, "x");
        else Replace(c.edit, at, at + 1, "");
        add = !add;
        c.edit.Paint(surface, TRect{0, 0, 800, 600});
        surface.Clear();
    }
}
BENCHMARK(BM_KeystrokeInARowToPixels)->Unit(benchmark::kMicrosecond);

}  // namespace
