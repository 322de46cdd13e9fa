// Restyling speed with the built-in C language: a whole 100 MB text, "/*" typed at the top of a
// 1,000,000-row text (the rescan reaches the end), one character typed inside a row, and slices.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "control/restyler.h"
#include "highlight/tokenizer.h"
#include "languages/builtin_languages.h"
#include "parser/tintedit_parser.h"
#include "text/ed_stream.h"
#include "text/text_store.h"

namespace {

using namespace tintora;

// Plain C without block comments, so that an opened "/*" finds no end and runs to the end of
// the text. About 38 characters a row.
std::string CRows(int64_t rows) {
    static const char* const kLines[] = {
        "static int count_items(struct list *l)\r",
        "{\r",
        "    int n = 0; // running total\r",
        "    for (struct node *p = l->head; p; p = p->next)\r",
        "        n += p->weight * 3 + 0x1F;\r",
        "    printf(\"%d items\\n\", n);\r",
        "    return n > 1000 ? 1000 : n;\r",
        "}\r",
        "#define LIMIT(a, b) ((a) < (b) ? (a) : (b))\r",
        "\r",
    };
    std::string text;
    for (int64_t i = 0; i < rows; ++i) text += kLines[i % std::size(kLines)];
    return text;
}

std::string CBytes(int64_t bytes) {
    std::string text = CRows(1000);
    std::string out;
    out.reserve(bytes + text.size());
    while (static_cast<int64_t>(out.size()) < bytes) out += text;
    return out;
}

struct Fixture {
    TTintEditParser parser;
    TTokenizerScanner scanner{parser};
    TTextStore store;
    TRestyler restyler{store};
    explicit Fixture(const std::string& text) {
        LoadBuiltinLanguage(parser, *FindBuiltinLanguage("c"));
        restyler.SetParser(&scanner);
        store.Insert(0, text);
    }
};

void BM_RestyleWhole100MB(benchmark::State& state) {
    static Fixture f(CBytes(100 << 20));
    for (auto _ : state) {
        TRestyledRows rows = f.restyler.RestyleAll();
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.store.CharCount()));
    state.counters["rows"] = f.store.RowCount();
}
BENCHMARK(BM_RestyleWhole100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

Fixture& MillionRows() {
    static Fixture f(CRows(1000000));
    static bool styled = (f.restyler.RestyleAll(), true);
    (void)styled;
    return f;
}

// "/*" at the top turns every row into comment; taking it out turns them back.
void BM_TypeCommentOpenerAtTopOf1MRows(benchmark::State& state) {
    Fixture& f = MillionRows();
    int64_t rows = 0;
    for (auto _ : state) {
        f.store.Insert(0, "/*");
        f.restyler.TextChanged(0, 2);
        rows += f.restyler.Restyle().last + 1;
        state.PauseTiming();
        f.store.Delete(0, 2);
        f.restyler.TextChanged(0, -2);
        f.restyler.Restyle();
        state.ResumeTiming();
    }
    state.counters["rows_restyled"] = benchmark::Counter(static_cast<double>(rows) / state.iterations());
}
BENCHMARK(BM_TypeCommentOpenerAtTopOf1MRows)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DeleteCommentOpenerAtTopOf1MRows(benchmark::State& state) {
    Fixture& f = MillionRows();
    for (auto _ : state) {
        state.PauseTiming();
        f.store.Insert(0, "/*");
        f.restyler.TextChanged(0, 2);
        f.restyler.Restyle();
        state.ResumeTiming();
        f.store.Delete(0, 2);
        f.restyler.TextChanged(0, -2);
        benchmark::DoNotOptimize(f.restyler.Restyle());
    }
}
BENCHMARK(BM_DeleteCommentOpenerAtTopOf1MRows)->Unit(benchmark::kMillisecond)->Iterations(5);

// A keystroke that changes only its own row, in the middle of the big text.
void BM_TypeCharInsideARow(benchmark::State& state) {
    Fixture& f = MillionRows();
    const int32_t at = f.store.RowStart(500003) + 8;
    bool insert = true;
    for (auto _ : state) {
        if (insert) {
            f.store.Insert(at, "x");
            f.restyler.TextChanged(at, 1);
        } else {
            f.store.Delete(at, at + 1);
            f.restyler.TextChanged(at, -1);
        }
        insert = !insert;
        benchmark::DoNotOptimize(f.restyler.Restyle());
    }
}
BENCHMARK(BM_TypeCharInsideARow)->Unit(benchmark::kMicrosecond);

// Restyling the 1,000,000 rows from scratch in idle-time slices of 1000 rows.
void BM_SlicesOf1000Rows(benchmark::State& state) {
    Fixture& f = MillionRows();
    int64_t slices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.restyler.TextLoaded();
        state.ResumeTiming();
        while (f.restyler.Pending()) {
            f.restyler.RestyleSlice(1000, 0);
            ++slices;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.store.CharCount()));
    state.counters["slices"] = benchmark::Counter(static_cast<double>(slices) / state.iterations());
}
BENCHMARK(BM_SlicesOf1000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

namespace {

// The tokenizer alone over the same 100 MB, for the share of the restyler's own work.
void BM_ScanOnly100MB(benchmark::State& state) {
    static Fixture f(CBytes(100 << 20));
    for (auto _ : state) {
        TEdStream stream(f.store);
        stream.Attach(f.store.First(), 0, 0);
        f.parser.ResetState(0);
        int64_t sum = 0;
        const int32_t count = f.store.CharCount();
        while (stream.Position() < count) {
            int32_t length = 0;
            sum += f.parser.NextToken(stream, length);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.store.CharCount()));
}
BENCHMARK(BM_ScanOnly100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

namespace {

// The tokenizer alone in runs, as the restyler now takes its tokens: one call per run of
// tokens, each token's number written over its characters.
void BM_ScanRunOnly100MB(benchmark::State& state) {
    static Fixture f(CBytes(100 << 20));
    const int32_t count = f.store.CharCount();
    std::vector<uint8_t> out(static_cast<size_t>(count) + 64);
    for (auto _ : state) {
        TEdStream stream(f.store);
        stream.Attach(f.store.First(), 0, 0);
        f.parser.ResetState(0);
        int64_t sum = 0;
        while (stream.Position() < count) {
            TTokenizer::TTokenExtent last;
            f.parser.ScanRun(stream, count, out.data(), 0, last);
            sum += last.token;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_ScanRunOnly100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Idle-time slices as the control runs them (a time bound, no row bound) over 1,000,000 rows:
// the longest slice is how long typing may have to wait for the restyler.
void BM_LongestSliceOf4ms(benchmark::State& state) {
    Fixture& f = MillionRows();
    double longest = 0;
    double longestCpu = 0;
    int64_t slices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.restyler.TextLoaded();
        state.ResumeTiming();
        while (f.restyler.Pending()) {
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = ThreadCpuMs();
            f.restyler.RestyleSlice(0, 4000);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            longest = std::max(longest, ms);
            longestCpu = std::max(longestCpu, ThreadCpuMs() - c0);
            ++slices;
        }
    }
    // On a loaded machine the wall time of a slice includes the time the thread stood preempted.
    state.counters["longest_slice_ms"] = longest;
    state.counters["longest_slice_cpu_ms"] = longestCpu;
    state.counters["slices"] = benchmark::Counter(static_cast<double>(slices) / state.iterations());
}
BENCHMARK(BM_LongestSliceOf4ms)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
