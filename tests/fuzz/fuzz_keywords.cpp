// Fuzz target: arbitrary bytes as a stored keyword table, then a match over a small text.
#include <cstddef>
#include <cstdint>

#include "base/char_source.h"
#include "base/exceptions.h"
#include "base/stream.h"
#include "highlight/syntax_keywords.h"

using namespace tintora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryStream stream(data, size);
    TSyntaxKeywords keywords;
    try {
        keywords.LoadFromStream(stream);
    } catch (const Exception&) {
        // Malformed tables are refused with the stream's or the table's own error; what was read
        // before the error must still be usable.
    }
    static const char kText[] = "begin x := 'end'; if beginning\r{ while } END. \xE4\xFF";
    const std::string_view text(kText, sizeof kText - 1);
    for (int states = 0; states < 3; ++states) {
        keywords.SetActiveStates(states == 0 ? TStateSet{0} : states == 1 ? TStateSet{1, 7} : TStateSet{});
        TBufferCharSource forward(text);
        while (!forward.AtEnd()) {
            int32_t length = 0, startPosition = 0, startColumn = 0;
            const int32_t before = forward.Position();
            keywords.Match(forward, keywords.CaseSensitive(), length, startPosition, startColumn, true);
            if (forward.Position() != before + length) __builtin_trap();
        }
        TBufferCharSource backward(text);
        backward.SetPosition(static_cast<int32_t>(text.size()) - 1);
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
    return 0;
}
