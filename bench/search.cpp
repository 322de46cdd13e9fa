// Throughput of the searches over about 100 MB of prose-like text: the plain search of a
// 10-character word and a simple regular expression, through a contiguous source and through
// a source read character by character, and over the control's text store row by row (the text
// loaded as the editor loads a file).
//
// TINTORA_SEARCH_CORPUS=FILE makes the benchmark write its text to FILE (LF line ends) when FILE
// does not exist and read it from there otherwise, so other programs can search the same bytes
// (see bench/search_vs_grep.sh).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "base/char_source.h"
#include "base/stream.h"
#include "search/chunk_provider.h"
#include "search/ed_stream_source.h"
#include "search/plain_search.h"
#include "search/re_parser.h"
#include "text/ed_stream.h"
#include "text/line_node.h"
#include "text/text_normaliser.h"
#include "text/text_store.h"

using namespace tintora;

namespace {

constexpr size_t kSize = 100u << 20;
constexpr char kWord[] = "xylophonic";        // occurs once, at the very end
constexpr char kPattern[] = "[a-z]+ing[^a-z]";

std::string Generate() {
    std::string t;
    t.reserve(kSize + 64);
    uint32_t seed = 2024;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    int column = 0;
    while (t.size() < kSize - 16) {
        int len = 2 + static_cast<int>(next() % 8);
        std::string w;
        for (int i = 0; i < len; ++i) w += static_cast<char>('a' + next() % 26);
        if (next() % 40 == 0) w += "ing";
        if (next() % 13 == 0) w += ",";
        t += w;
        column += static_cast<int>(w.size()) + 1;
        if (column > 72) {
            t += '\n';
            column = 0;
        } else {
            t += ' ';
        }
    }
    t += kWord;
    t += '\n';
    return t;
}

// The corpus as it is on disk.
const std::string& Raw() {
    static const std::string raw = [] {
        std::string raw;
        const char* path = std::getenv("TINTORA_SEARCH_CORPUS");
        if (path) {
            std::ifstream in(path, std::ios::binary);
            if (in) raw.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (raw.empty()) {
            raw = Generate();
            if (path) std::ofstream(path, std::ios::binary) << raw;
        }
        return raw;
    }();
    return raw;
}

// The corpus as the control holds it (line ends as one CR).
const std::string& Text() {
    static const std::string text = [] {
        const std::string& raw = Raw();
        std::string t(raw.size(), '\0');
        TTextNormaliser n;
        t.resize(n.Feed(raw.data(), raw.size(), t.data()));
        return t;
    }();
    return text;
}

// The corpus loaded into the store as the editor loads a file.
TTextStore& Store() {
    static TTextStore* store = [] {
        auto* s = new TTextStore;
        TMemoryStream in(Raw().data(), Raw().size());
        s->LoadFromStream(in);
        return s;
    }();
    return *store;
}

enum class Kind { kMemory, kCharSource, kTextStore };

// Runs body(source) over the text read the given way.
template <class Body>
void WithSource(Kind kind, Body body) {
    const std::string& text = Text();
    if (kind == Kind::kMemory) {
        TSpanCharSource source(text);
        body(source);
    } else if (kind == Kind::kCharSource) {
        TBufferCharSource source(text);
        body(source);
    } else {
        TEdStream stream(Store());
        TEdStreamSource source(stream);
        body(source);
    }
}

void PlainSearch(benchmark::State& state, bool matchCase, Kind kind) {
    Text();
    if (kind == Kind::kTextStore) Store();
    TPlainSearch search;
    for (auto _ : state) {
        WithSource(kind, [&](TCharSource& source) {
            int32_t at = search.Find(source, kWord, 0, true, matchCase, false);
            if (at < 0) state.SkipWithError("word not found");
            benchmark::DoNotOptimize(at);
        });
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Text().size()));
}

// Backward from just before the word at the very end: nothing is found, every row is read.
void BM_PlainSearchTextStoreBackward(benchmark::State& state) {
    Text();
    Store();
    TPlainSearch search;
    const int32_t from = static_cast<int32_t>(Text().size()) - static_cast<int32_t>(sizeof kWord) - 1;
    for (auto _ : state) {
        WithSource(Kind::kTextStore, [&](TCharSource& source) {
            const int32_t at = search.Find(source, kWord, from, false, true, false);
            if (at >= 0) state.SkipWithError("the word was found before the end");
            benchmark::DoNotOptimize(at);
        });
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Text().size()));
}

void BM_PlainSearch(benchmark::State& state) { PlainSearch(state, true, Kind::kMemory); }
void BM_PlainSearchIgnoreCase(benchmark::State& state) { PlainSearch(state, false, Kind::kMemory); }
void BM_PlainSearchCharSource(benchmark::State& state) { PlainSearch(state, true, Kind::kCharSource); }
void BM_PlainSearchTextStore(benchmark::State& state) { PlainSearch(state, true, Kind::kTextStore); }

// Every match from the start to the end, each search starting at the previous match's end.
void RegexSearch(benchmark::State& state, Kind kind) {
    Text();
    if (kind == Kind::kTextStore) Store();
    TREParser re;
    re.CompilePattern(kPattern);
    int64_t matches = 0;
    for (auto _ : state) {
        WithSource(kind, [&](TCharSource& source) {
            matches = 0;
            source.SetPosition(0);
            while (re.Search(&source, true)) {
                ++matches;
                source.SetPosition(re.LogPosition(re.ElementCount()));
            }
        });
    }
    state.counters["matches"] = static_cast<double>(matches);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Text().size()));
}

void BM_RegexSearch(benchmark::State& state) { RegexSearch(state, Kind::kMemory); }
void BM_RegexSearchCharSource(benchmark::State& state) { RegexSearch(state, Kind::kCharSource); }
void BM_RegexSearchTextStore(benchmark::State& state) { RegexSearch(state, Kind::kTextStore); }

}  // namespace

BENCHMARK(BM_PlainSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSearchIgnoreCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSearchCharSource)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSearchTextStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSearchTextStoreBackward)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegexSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegexSearchCharSource)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegexSearchTextStore)->Unit(benchmark::kMillisecond);
namespace {

// The floor for the searches through the store: reading every row's text once, eight bytes at a
// time, without searching.
void BM_ReadStoreRows(benchmark::State& state) {
    Text();
    Store();
    for (auto _ : state) {
        uint64_t x = 0;
        for (const TLineNode* r = Store().First(); r; r = Store().Next(r)) {
            const char* const text = r->Chars();
            for (int i = 0; i + 8 <= r->length; i += 8) {
                uint64_t v;
                std::memcpy(&v, text + i, 8);
                x ^= v;
            }
        }
        benchmark::DoNotOptimize(x);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Text().size()));
}

}  // namespace

BENCHMARK(BM_ReadStoreRows)->Unit(benchmark::kMillisecond);
