// libFuzzer target: compiles a pattern and searches a small text with it, through a memory source
// and a character-by-character source, with bounded work, checking the match and its log.
//
// Input: one byte of options (bit 0 backward, bits 1-7 the start position), the pattern up to
// the first byte 0, then the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/char_source.h"
#include "search/chunk_provider.h"
#include "search/re_parser.h"
#include "search/replace_template.h"

using namespace tintora;

namespace {

struct Outcome {
    bool found = false;
    int errorId = 0;
    std::vector<int32_t> log;
};

Outcome Run(TREParser& re, TCharSource& source, int32_t from, bool forward) {
    Outcome o;
    source.SetPosition(from);
    try {
        o.found = re.Search(&source, forward);
    } catch (const ERegularExpression& e) {
        o.errorId = e.Id();
        return o;
    }
    if (!o.found) return o;
    const int32_t length = source.Length();
    const int count = re.ElementCount();
    if (count < 0 || count > TREParser::kMaxLogEntries) std::abort();
    for (int i = 0; i <= count; ++i) o.log.push_back(re.LogPosition(i));
    for (int i = 0; i <= count; ++i) {
        if (o.log[i] < 0 || o.log[i] > length) std::abort();
        if (i > 0 && o.log[i] < o.log[i - 1]) std::abort();
    }
    if (source.Position() != o.log[count]) std::abort();
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t options = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t zero = rest.find('\0');
    std::string_view pattern = rest.substr(0, zero);
    std::string_view text = zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
    if (text.size() > 4096) text = text.substr(0, 4096);

    TREParser re;
    re.SetStepLimits(20'000, 200'000, 8);
    if (!re.CompilePattern(pattern)) {
        if (re.ErrorId() == kReNoError || re.ErrorPosition() < 0) std::abort();
        return 0;
    }
    const bool forward = (options & 1) == 0;
    const int32_t from = static_cast<int32_t>((options >> 1) % (text.size() + 1));

    TSpanCharSource span(text);
    Outcome a = Run(re, span, from, forward);
    TBufferCharSource buffer(text);
    Outcome b = Run(re, buffer, from, forward);
    // Both sources must give the same answer, errors included (the work is counted alike).
    if (a.found != b.found || a.errorId != b.errorId || a.log != b.log) std::abort();
    if (a.found) {
        std::string replaced = ExpandReplacement(pattern, re, span);
        (void)replaced;
    }
    return 0;
}
