// Replace-all over a 100 MB text: the replace dialog's whole-text replace (the text taken from
// the store, replaced in one pass, the changed span written back as one undo step), its undo,
// and the control's own replace-all (one edit per match inside one undo group).
//
// The replace dialog makes exactly these calls on the control; the Qt dialog around them adds
// nothing measurable. Size with TINTORA_REPLACE_MB (default 100).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "control/tint_edit.h"
#include "search/text_replace.h"

using namespace tintora;

namespace {

size_t CorpusBytes() {
    const char* mb = std::getenv("TINTORA_REPLACE_MB");
    return static_cast<size_t>(mb ? std::atol(mb) : 100) << 20;
}

// Lines of prose with two matches of "the" each: about 3.8 million matches in 100 MB.
const std::string& Corpus() {
    static const std::string text = [] {
        const std::string line = "the quick brown fox jumps over the lazy dog 0123456789\n";
        std::string t;
        const size_t size = CorpusBytes();
        t.reserve(size + line.size());
        while (t.size() < size) t += line;
        return t;
    }();
    return text;
}

std::unique_ptr<TTintEdit> LoadedControl() {
    auto edit = std::make_unique<TTintEdit>();
    edit->SetText(Corpus());
    return edit;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// What "Alle ersetzen" over the whole text does.
void ShellReplaceAll(TTintEdit& edit, const std::string& find, const std::string& by) {
    const std::string text = edit.Store().Text();
    TTextReplaceResult r = ReplaceText(text, find, by, false, true, INT32_MAX - 1);
    if (r.count == 0 || r.tooLarge) return;
    edit.Perform(EM_SETSEL, static_cast<TWParam>(r.first), static_cast<TLParam>(r.end));
    edit.SetSelText(r.text);
    edit.Perform(EM_SETSEL, 0, 0);
}

void BM_ShellReplaceAll(benchmark::State& state) {
    for (auto _ : state) {
        auto edit = LoadedControl();
        auto start = Clock::now();
        ShellReplaceAll(*edit, "the", "THE!");
        state.SetIterationTime(Seconds(start));
        if (!edit->CanUndo()) state.SkipWithError("no undo step");
        auto undoStart = Clock::now();
        edit->Undo();
        state.counters["undo_s"] = Seconds(undoStart);
        if (edit->CanUndo() || edit->Store().CharCount() != static_cast<int32_t>(Corpus().size()))
            state.SkipWithError("one undo did not restore the text");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Corpus().size()));
}
BENCHMARK(BM_ShellReplaceAll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// A replacement that grows the whole text: every "o" becomes ten characters.
void BM_ShellReplaceAllGrowing(benchmark::State& state) {
    for (auto _ : state) {
        auto edit = LoadedControl();
        auto start = Clock::now();
        ShellReplaceAll(*edit, "o", "oooooooooo");
        state.SetIterationTime(Seconds(start));
        state.counters["chars_after"] = static_cast<double>(edit->Store().CharCount());
    }
}
BENCHMARK(BM_ShellReplaceAllGrowing)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ControlReplaceAll(benchmark::State& state) {
    for (auto _ : state) {
        auto edit = LoadedControl();
        edit->Perform(EM_SETSEL, 0, 0);
        auto start = Clock::now();
        int32_t n = edit->DialogReplaceAll("the", "THE!", 0);
        state.SetIterationTime(Seconds(start));
        state.counters["replacements"] = n;
        auto undoStart = Clock::now();
        edit->Undo();
        state.counters["undo_s"] = Seconds(undoStart);
        if (edit->CanUndo()) state.SkipWithError("more than one undo step");
    }
}
BENCHMARK(BM_ControlReplaceAll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
