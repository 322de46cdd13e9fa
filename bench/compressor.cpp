// Throughput of the compressor's block and LZH coders on about 10 MB of source-like text.
#include "highlight/compressor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/stream.h"

using namespace tintora;

namespace {

// Source-code-like text: a vocabulary of identifiers and keywords in varying lines.
const std::vector<uint8_t>& Text() {
    // The text is built once on first call and shared by every benchmark, so generation is never
    // timed.
    static const std::vector<uint8_t> text = [] {
        static const char* words[] = {"procedure", "function", "begin",  "end;",    "if",      "then",
                                      "else",      "while",    "do",     "Result",  ":=",      "nil",
                                      "FCount",    "Inc(",     "Dec(",   ");",      "TObject", "Sender",
                                      "var",       "const",    "string", "Integer", "for",     "to",
                                      "Length(",   "Exit;",    "repeat", "until"};
        // There are 28 words, so (seed >> 16) % 28 picks one.
        const size_t wordCount = sizeof words / sizeof words[0];
        std::vector<uint8_t> t;
        t.reserve(10u << 20);
        // The fixed seed makes every run produce identical text, so ratios compare across runs.
        uint32_t seed = 12345;
        int column = 0;
        while (t.size() < (10u << 20)) {
            // A linear congruential step. The slices at shifts 16, 8, 4, 12 and 24 give the word,
            // suffix, number, indent and break choices.
            seed = seed * 1103515245u + 12345u;
            std::string w = words[(seed >> 16) % wordCount];
            // About one word in seven gets a number 0..999 appended, as identifiers like FCount12
            // would.
            if ((seed >> 8) % 7 == 0) w += std::to_string((seed >> 4) % 1000);
            t.insert(t.end(), w.begin(), w.end());
            column += static_cast<int>(w.size()) + 1;
            // A row ends once it passes 60 columns, or at random about one time in eleven.
            if (column > 60 || (seed >> 24) % 11 == 0) {
                // Rows end with a lone CR.
                t.push_back('\r');
                // The indent is 0, 2, 4 or 6 spaces.
                int indent = static_cast<int>((seed >> 12) % 4) * 2;
                t.insert(t.end(), static_cast<size_t>(indent), ' ');
                column = indent;
            } else {
                t.push_back(' ');
            }
        }
        // The last word may overshoot, so the text is trimmed to exactly 10 MiB.
        t.resize(10u << 20);
        return t;
    }();
    return text;
}

std::vector<uint8_t> Pack(const std::vector<uint8_t>& data, uint8_t mode) {
    TMemoryStream in(data);
    TMemoryStream out;
    tintora::Pack(in, out, mode);
    return out.Data();
}

void Compress(benchmark::State& state, uint8_t mode) {
    const auto& text = Text();
    size_t packed = 0;
    // Only the last iteration's packed size is kept; it is the same each time for the same input.
    for (auto _ : state) packed = Pack(text, mode).size();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    // The ratio is packed size over input size: 25 means the output is a quarter of the text.
    state.counters["ratio_pct"] = 100.0 * static_cast<double>(packed) / static_cast<double>(text.size());
}

void Decompress(benchmark::State& state, uint8_t mode) {
    const auto& text = Text();
    // Packing happens once outside the loop, so only Unpack is timed.
    const std::vector<uint8_t> packed = Pack(text, mode);
    for (auto _ : state) {
        // Fresh streams each iteration mean every Unpack starts from the beginning of the packed
        // bytes.
        TMemoryStream in(packed);
        TMemoryStream out;
        // DoNotOptimize keeps the Unpack result from being discarded.
        benchmark::DoNotOptimize(tintora::Unpack(in, out));
    }
    // Bytes produced: the usual measure for a decoder.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Each benchmark fixes one mode for the shared Compress or Decompress body.
void BM_BlockCompress(benchmark::State& state) { Compress(state, cmoBlock); }
void BM_BlockDecompress(benchmark::State& state) { Decompress(state, cmoBlock); }
void BM_LzhCompress(benchmark::State& state) { Compress(state, cmoLzh); }
void BM_LzhDecompress(benchmark::State& state) { Decompress(state, cmoLzh); }

}  // namespace

BENCHMARK(BM_BlockCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockDecompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzhCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzhDecompress)->Unit(benchmark::kMillisecond);
