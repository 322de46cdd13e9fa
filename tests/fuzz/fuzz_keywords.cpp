// Fuzz target: arbitrary bytes as a stored keyword table, then a match over a small text; the
// same bytes as a whole set of token tables (which begin with the keyword table), then a scan.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/char_source.h"
#include "base/exceptions.h"
#include "base/stream.h"
#include "highlight/syntax_keywords.h"
#include "highlight/tokenizer.h"
#include "../highlight/no_window_source.h"

using namespace tintora;

namespace {

const char kText[] = "begin x := 'end'; if beginning\r{ while } END. /* c */ \"s\\\"\" 1.5e3 a@b.c \xE4\xFF";
const std::string_view kView(kText, sizeof kText - 1);

void MatchKeywords(const uint8_t* data, size_t size) {
    TMemoryStream stream(data, size);
    TSyntaxKeywords keywords;
    try {
        keywords.LoadFromStream(stream);
    } catch (const Exception&) {
        // Refused with the stream's or the table's own error; what was read stays usable.
    }
    for (int states = 0; states < 3; ++states) {
        keywords.SetActiveStates(states == 0 ? TStateSet{0} : states == 1 ? TStateSet{1, 7} : TStateSet{});
        TBufferCharSource forward(kView);
        while (!forward.AtEnd()) {
            int32_t length = 0, startPosition = 0, startColumn = 0;
            const int32_t before = forward.Position();
            keywords.Match(forward, keywords.CaseSensitive(), length, startPosition, startColumn, true);
            if (length < 1 || forward.Position() != before + length) __builtin_trap();
        }
        TBufferCharSource backward(kView);
        backward.SetPosition(static_cast<int32_t>(kView.size()) - 1);
        for (int steps = 0; steps < 64 && backward.Position() > 0; ++steps) {
            int32_t length = 0, startPosition = 0, startColumn = 0;
            keywords.Match(backward, false, length, startPosition, startColumn, false);
        }
    }
    // Whatever loaded must store and load again.
    TMemoryStream out;
    keywords.SaveToStream(out);
    out.SetPosition(0);
    TSyntaxKeywords again;
    again.LoadFromStream(out);
}

void ScanWithTables(const uint8_t* data, size_t size) {
    TMemoryStream stream(data, size);
    TTokenizer tokenizer;
    try {
        tokenizer.ReadTables(stream);
    } catch (const Exception&) {
    }
    for (int restart : {0, 1, 255}) {
        // The text whole, and cut short so that tokens meet the window's end.
        for (size_t cut : {kView.size(), kView.size() / 2}) {
            const std::string_view text = kView.substr(0, cut);
            tokenizer.ResetState(restart);
            TBufferCharSource source(text);
            std::vector<int32_t> seen;
            while (!source.AtEnd()) {
                const int32_t before = source.Position();
                int32_t length = 0;
                seen.push_back(tokenizer.NextToken(source, length));
                seen.push_back(length);
                seen.push_back(source.Position());
                if (source.Position() <= before) __builtin_trap();
            }
            tokenizer.ResetState(restart);
            test::TNoWindowSource general(text);
            size_t i = 0;
            while (!general.AtEnd()) {
                int32_t length = 0;
                const int token = tokenizer.NextToken(general, length);
                if (i + 3 > seen.size() || seen[i] != token || seen[i + 1] != length ||
                    seen[i + 2] != general.Position())
                    __builtin_trap();
                i += 3;
            }
            if (i != seen.size()) __builtin_trap();
        }
    }
    TMemoryStream out;
    tokenizer.WriteTables(out);
    out.SetPosition(0);
    TTokenizer again;
    again.ReadTables(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MatchKeywords(data, size);
    ScanWithTables(data, size);
    return 0;
}
