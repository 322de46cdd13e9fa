// Word wrap on and off over a large text of long lines (the throughput of a whole-text
// re-wrap), and the re-wrap of one line after a typed character inside a wrapped paragraph of
// a text of about 1,000,000 rows.
#include <benchmark/benchmark.h>

#include <string>

#include "control/word_wrapper.h"
#include "text/text_store.h"

namespace tintora {
namespace {

TWrapParams Params(bool wrap) {
    TWrapParams p;
    p.wordWrap = wrap;
    p.cellWidth = 7;
    p.wrapWidth = wrap ? 80 * 7 : INT32_MAX;
    return p;
}

// Lines of about 1000 characters of words.
std::string LongLines(size_t bytes) {
    std::string line;
    while (line.size() < 1000) line += "lorem ipsum dolor sit amet ";
    line += "\r";
    std::string text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes) text += line;
    return text;
}

void BM_WrapOnAndOff(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0)) << 20;
    TTextStore store;
    store.Insert(0, LongLines(bytes));
    for (auto _ : state) {
        RewrapRows(store, -1, -1, Params(true));
        RewrapRows(store, -1, -1, Params(false));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * store.CharCount());
}
BENCHMARK(BM_WrapOnAndOff)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TypedCharInWrappedParagraph(benchmark::State& state) {
    TTextStore store;
    store.Insert(0, LongLines(size_t{75} << 20));  // about 1,000,000 rows once wrapped
    RewrapRows(store, -1, -1, Params(true));
    const int32_t middle = store.CharCount() / 2;
    for (auto _ : state) {
        store.Insert(middle, "x");
        const int32_t row = store.FindRow(middle).index;
        RewrapRows(store, row, row, Params(true));
        store.Delete(middle, middle + 1);
        RewrapRows(store, row, row, Params(true));
    }
    state.counters["rows"] = store.RowCount();
}
BENCHMARK(BM_TypedCharInWrappedParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tintora
