// Speed and memory of the text store: loading a large file, typing in a large text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "base/stream.h"
#include "text/ed_stream.h"
#include "text/text_store.h"

namespace {

using tintora::TMemoryStream;
using tintora::TTextStore;

// About 100 MB of text in lines of 20 to 110 characters (CR LF breaks), some with tabs.
const std::string& BigText() {
    static const std::string text = [] {
        std::mt19937 rng(42);
        static const char* words[] = {"int", "return", "value", "x", "for", "while", "the", "{", "}",
                                      "const", "std::string", "i++", "=", "==", "count_", "\t"};
        std::string t;
        t.reserve(101 * 1024 * 1024);
        while (t.size() < 100u * 1024 * 1024) {
            size_t target = 20 + rng() % 91;
            size_t start = t.size();
            while (t.size() - start < target) {
                t += words[rng() % 16];
                t += ' ';
            }
            t += "\r\n";
        }
        return t;
    }();
    return text;
}

long RssKiB() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
    std::fclose(f);
    return kib;
}

// Memory of a loaded store against the file's size (resident set growth while loading).
void BM_LoadedMemory(benchmark::State& state) {
    const std::string& text = BigText();
    double ratio = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TMemoryStream in(text.data(), text.size());
        long before = RssKiB();
        state.ResumeTiming();
        auto* store = new TTextStore;
        store->LoadFromStream(in);
        long after = RssKiB();
        ratio = static_cast<double>(after - before) * 1024.0 / static_cast<double>(text.size());
        state.PauseTiming();
        delete store;
        state.ResumeTiming();
    }
    state.counters["rss_per_file_byte"] = ratio;
    state.counters["file_MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadedMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadLargeFile(benchmark::State& state) {
    const std::string& text = BigText();
    TMemoryStream in(text.data(), text.size());
    int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        in.SetPosition(0);
        auto* store = new TTextStore;
        state.ResumeTiming();
        store->LoadFromStream(in);
        rows = store->RowCount();
        state.PauseTiming();
        delete store;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LoadLargeFile)->Unit(benchmark::kMillisecond)->Iterations(3);


// Typing one character at a time in the middle of a text of a million rows.
void BM_TypeInMiddleOfMillionRows(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 1000000; ++i) text += "row number " + std::to_string(i) + " with some text\r\n";
    TTextStore store;
    TMemoryStream in(text.data(), text.size());
    store.LoadFromStream(in);
    int32_t pos = store.CharCount() / 2;
    int n = 0;
    for (auto _ : state) {
        store.Insert(pos, (++n % 40) ? "a" : "\r");  // now and then a line break
        ++pos;
    }
    state.counters["rows"] = static_cast<double>(store.RowCount());
}
BENCHMARK(BM_TypeInMiddleOfMillionRows)->Unit(benchmark::kMicrosecond);

// Deleting single characters (backspace) in the middle of a million rows.
void BM_BackspaceInMiddleOfMillionRows(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 1000000; ++i) text += "row number " + std::to_string(i) + " with some text\r\n";
    TTextStore store;
    TMemoryStream in(text.data(), text.size());
    store.LoadFromStream(in);
    int32_t pos = store.CharCount() / 2;
    for (auto _ : state) {
        store.Delete(pos - 1, pos);
        --pos;
    }
}
BENCHMARK(BM_BackspaceInMiddleOfMillionRows)->Unit(benchmark::kMicrosecond);

// The tokenizer's and the search engine's way through the text: Peek and Next over every row.
void BM_EdStreamScan(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "row number " + std::to_string(i) + " with some text\r\n";
    TTextStore store;
    TMemoryStream in(text.data(), text.size());
    store.LoadFromStream(in);
    tintora::TEdStream s(store);
    for (auto _ : state) {
        s.SetPosition(0);
        unsigned sum = 0;
        while (!s.AtEnd()) {
            sum += s.Peek();
            s.Next();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * store.CharCount());
}
BENCHMARK(BM_EdStreamScan)->Unit(benchmark::kMillisecond);

// Going to a row by index and to an offset, alternating between far places so that the cached
// row never helps: the cost should not grow with the number of rows (1 thousand to 10 million).
void BM_RowLookupFar(benchmark::State& state) {
    const int32_t rows = static_cast<int32_t>(state.range(0));
    std::string text;
    text.reserve(static_cast<size_t>(rows) * 10);
    for (int32_t i = 0; i < rows; ++i) text += "row text\r";
    TTextStore store;
    TMemoryStream in(text.data(), text.size());
    store.LoadFromStream(in);
    std::mt19937 rng(1);
    int64_t sum = 0;
    for (auto _ : state) {
        const int32_t index = static_cast<int32_t>(rng() % static_cast<uint32_t>(rows));
        sum += store.RowStart(index);
        sum += store.FindRow(static_cast<int32_t>(rng() % static_cast<uint32_t>(store.CharCount()))).index;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = static_cast<double>(store.RowCount());
}
BENCHMARK(BM_RowLookupFar)->Arg(1000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMicrosecond);

}  // namespace
