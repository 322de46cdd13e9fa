// Tokenizer throughput on a generated C-like source with a hand-built C-like table.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/char_source.h"
#include "highlight/tokenizer.h"
#include "text/ed_stream.h"
#include "text/text_store.h"
#include "../tests/highlight/no_window_source.h"

namespace {

using namespace tintora;

// The 80 words that BuildCTable adds to the keyword list under number 1. It lists the C words
// first and then the C++ ones, and they are matched against the generated source, which uses many
// of them.
constexpr const char* kKeywords[] = {
    "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum", "extern",
    "float", "for", "goto", "if", "inline", "int", "long", "register", "restrict", "return", "short", "signed",
    "sizeof", "static", "struct", "switch", "typedef", "union", "unsigned", "void", "volatile", "while",
    "alignas", "alignof", "and", "and_eq", "asm", "bitand", "bitor", "bool", "catch", "class", "compl",
    "concept", "consteval", "constexpr", "constinit", "const_cast", "co_await", "co_return", "co_yield",
    "decltype", "delete", "dynamic_cast", "explicit", "export", "false", "friend", "mutable", "namespace",
    "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected",
    "public", "reinterpret_cast", "requires", "static_assert", "static_cast", "template", "this", "throw"};
// Adding a word to the list or removing one without changing this count stops the build.
static_assert(std::size(kKeywords) == 80);

// ParseCharGroup is given position 1 as the starting index and fills g. The position it reaches is
// thrown away, so any text after the group in the specifier is ignored.
TSM_CharGroup Group(const std::string& specifier) {
    TSM_CharGroup g;
    int position = 1;
    ParseCharGroup(specifier, position, g);
    return g;
}

// Each byte value from 0 to 255 that the group contains gets its start-table slot pointed at the
// same shared entry, so "[0-9]" fills slots 48 to 57. A later call overwrites an earlier one for
// any byte both groups contain.
void Spread(TStartTable& table, const std::string& firstChars, const std::shared_ptr<TStartEntry>& e) {
    const TSM_CharGroup g = Group(firstChars);
    for (int c = 0; c < 256; ++c)
        if (g.Contains(static_cast<uint8_t>(c))) table.Entries[c] = e;
}

// The entry hands the token to a built-in handler instead of a body and end group. The token is
// narrowed to uint8_t, so a value above 255 would wrap.
std::shared_ptr<TStartEntry> Recogniser(int handler, int token) {
    auto e = std::make_shared<TStartEntry>();
    e->Start.IsHandler = 1;
    e->Start.Handler = handler;
    e->StateSet = {0};
    e->Token = static_cast<uint8_t>(token);
    return e;
}

void BuildCTable(TTokenizer& t) {
    TSyntaxKeywords& k = t.Keywords();
    // Every keyword is added with this group: all bytes that are not ASCII letters, digits or
    // underscore.
    const TSM_CharGroup wordEnd = Group("[^A-Za-z0-9_]");
    for (const char* w : kKeywords) k.AddKeyword(w, true, 1, {0}, wordEnd);

    // "//" runs to the line end, "/*" to the closing "*/".
    k.AddKeyword("//", true, 2, {0}, TSM_CharGroup());
    // Number 2 is the number given to "//" above. Its record has a body of any byte except a line
    // feed and an end of one group, a line feed.
    TTokenRecord line;
    line.Body.CheckEndFirst = 1;
    // RegisterGroup returns a number for the group, and the record stores it narrowed to 16 bits.
    line.Body.Group = static_cast<uint16_t>(k.RegisterGroup(Group("[^\\n]")));
    line.End.Count = 1;
    // End.Count tells how many entries of End.Groups form the end sequence. Here there is one.
    line.End.Groups[0] = static_cast<uint16_t>(k.RegisterGroup(Group("\\n")));
    t.SetTokenRecord(2, line);
    k.AddKeyword("/*", true, 7, {0}, TSM_CharGroup());
    TTokenRecord block;
    block.Body.CheckEndFirst = 1;
    block.Body.Group = static_cast<uint16_t>(k.RegisterGroup(Group("[^]")));
    block.End.Consume = 1;
    // The end sequence has two groups, '*' followed by '/'.
    block.End.Count = 2;
    block.End.Groups[0] = static_cast<uint16_t>(k.RegisterGroup(Group("*")));
    block.End.Groups[1] = static_cast<uint16_t>(k.RegisterGroup(Group("/")));
    t.SetTokenRecord(7, block);

    // The default start table picks an entry by the first byte of a token. Identifiers get token
    // 3, numbers 4, strings 5 and blanks 6, next to the keyword and comment numbers 1, 2 and 7.
    TStartTable& table = t.DefaultStartTable();
    Spread(table, "[A-Za-z_]", Recogniser(kStdIdentifier, 3));
    Spread(table, "[0-9]", Recogniser(kStdNumberOrFp, 4));
    Spread(table, "\"", Recogniser(kStdCString, 5));
    // Unlike the Recogniser entries, the blank entry has no handler. It runs over spaces, tabs and
    // line feeds and ends at the first other byte.
    auto blank = std::make_shared<TStartEntry>();
    blank->Body.Group = static_cast<uint16_t>(k.RegisterGroup(Group("[ \\t\\n]")));
    blank->End.Count = 1;
    blank->End.Groups[0] = static_cast<uint16_t>(k.RegisterGroup(Group("[^ \\t\\n]")));
    blank->StateSet = {0};
    blank->Token = 6;
    Spread(table, "[ \\t\\n]", blank);
}

// About 20 MB of C-like lines, with CR line ends as the control's text has them.
const std::string& Source() {
    // The text is built once, on the first call, and all four benchmarks share it. Each calls
    // Source() before its timed loop, so generating the text is never measured.
    static const std::string text = [] {
        std::string s;
        // The loop stops only after passing 20 MiB, so it can overshoot by one line. The extra MiB
        // reserved covers that overshoot without a reallocation.
        s.reserve(21u << 20);
        // A fixed seed makes the generated text the same on every run.
        uint32_t seed = 12345;
        // This is a linear congruential step that wraps modulo 2^32. It returns bits 8 to 23 of
        // the new seed, so each value lies from 0 to 65535.
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) & 0xFFFF;
        };
        const char* idents[] = {"count_", "buffer", "i", "rowIndex", "x2", "tokenLength", "p", "next_state"};
        // The loop runs until the text reaches 20 << 20 = 20,971,520 bytes.
        while (s.size() < (20u << 20)) {
            s += "    ";
            // One of six line shapes is chosen; the default case takes remainder 5.
            switch (next() % 6) {
                case 0:
                    s += "if (";
                    s += idents[next() % 8];
                    s += " > ";
                    // The number is at most 65535, so it has one to five digits.
                    s += std::to_string(next());
                    // The literal written into the text contains a backslash-escaped quote, so the
                    // string recogniser has to get past an inner quote.
                    s += ") { return \"a string \\\" here\"; }";
                    break;
                case 1:
                    s += "for (int ";
                    s += idents[next() % 8];
                    s += " = 0; i < 42; ++i) total += 3.25e-2 * i;";
                    break;
                case 2:
                    s += "// a line comment with some words in it";
                    break;
                case 3:
                    s += "/* a block comment */ static const unsigned long ";
                    s += idents[next() % 8];
                    s += " = 0;";
                    break;
                case 4:
                    s += idents[next() % 8];
                    s += "->";
                    s += idents[next() % 8];
                    s += "(";
                    s += idents[next() % 8];
                    s += ", nullptr, sizeof(struct node));";
                    break;
                default:
                    s += "while (true) { switch (x) { case 1: break; default: continue; } }";
                    break;
            }
            // Every generated line, whatever its shape, ends in a single CR and no line feed.
            s += '\r';
        }
        return s;
    }();
    return text;
}

// The table is built before the timed loop, so only tokenizing is measured.
void BM_TokenizeCLike(benchmark::State& state) {
    TTokenizer t;
    BuildCTable(t);
    const std::string& text = Source();
    // The counter adds up tokens over all iterations. Because the counter below is a rate, it is
    // reported as tokens per second.
    int64_t tokens = 0;
    for (auto _ : state) {
        // Resetting to state 0 makes each pass start the same way, whatever state the previous
        // pass ended in.
        t.ResetState(0);
        TBufferCharSource src(text);
        while (!src.AtEnd()) {
            int32_t length = 0;
            // DoNotOptimize keeps each call's result live, so the compiler cannot drop the
            // tokenizing work.
            benchmark::DoNotOptimize(t.NextToken(src, length));
            ++tokens;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["tokens"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TokenizeCLike)->Unit(benchmark::kMillisecond);

// The same in runs of tokens, as the restyler takes them: only the numbers per character.
void BM_TokenizeCLikeRun(benchmark::State& state) {
    TTokenizer t;
    BuildCTable(t);
    const std::string& text = Source();
    // The generated text is about 20 MB, so its length fits in int32_t.
    const auto count = static_cast<int32_t>(text.size());
    // This is the per-character output buffer that ScanRun writes into. It is sized to the text
    // plus 64 bytes.
    std::vector<uint8_t> out(text.size() + 64);
    for (auto _ : state) {
        t.ResetState(0);
        TBufferCharSource src(text);
        int64_t sum = 0;
        // This pass measures ScanRun calls that continue until the source position reaches the end
        // of the text.
        while (src.Position() < count) {
            TTokenizer::TTokenExtent last;
            // Each run also fills last. Adding the run's last token to sum gives the loop a result
            // that depends on every call.
            t.ScanRun(src, count, out.data(), 0, last);
            sum += last.token;
        }
        // Passing both sum and the buffer to DoNotOptimize keeps the runs and the bytes they wrote
        // from being optimised away.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TokenizeCLikeRun)->Unit(benchmark::kMillisecond);

// The same through the general character-source interface, as a control's text cursor reads.
void BM_TokenizeCLikeVirtualSource(benchmark::State& state) {
    TTokenizer t;
    BuildCTable(t);
    const std::string& text = Source();
    for (auto _ : state) {
        t.ResetState(0);
        // This pass has the same loop as BM_TokenizeCLike without the token counter, but the
        // tokenizer reads through the character-source interface of TNoWindowSource.
        test::TNoWindowSource src(text);
        while (!src.AtEnd()) {
            int32_t length = 0;
            benchmark::DoNotOptimize(t.NextToken(src, length));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TokenizeCLikeVirtualSource)->Unit(benchmark::kMillisecond);

// The same text in a text store, read through its stream as the control does: rows of at most
// 2047 characters in a linked list.
void BM_TokenizeCLikeEdStream(benchmark::State& state) {
    TTokenizer t;
    BuildCTable(t);
    const std::string& text = Source();
    // The store is filled on the first run of this benchmark and kept for later runs. This keeps
    // the 20 MB insert out of every timed loop.
    static TTextStore* store = [&text] {
        auto* s = new TTextStore;
        s->Insert(0, text);
        return s;
    }();
    // If the store's length does not match the text, the run is marked as an error, and the
    // range-for below then performs no iterations.
    if (store->CharCount() != static_cast<int32_t>(text.size())) state.SkipWithError("store length differs");
    for (auto _ : state) {
        t.ResetState(0);
        // A fresh stream is made on every iteration so that each pass reads from the start of the
        // store.
        TEdStream src(*store);
        while (!src.AtEnd()) {
            int32_t length = 0;
            benchmark::DoNotOptimize(t.NextToken(src, length));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TokenizeCLikeEdStream)->Unit(benchmark::kMillisecond);

}  // namespace
