// libFuzzer: arbitrary bytes as a parser's stored value; values that read must write and read back,
// and the parser must drive a control (layout, painting, a few messages).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/char_source.h"
#include "base/exceptions.h"
#include "base/stream.h"
#include "highlight/compressor.h"
#include "parser/tintedit_parser.h"
#include "control_exercise.h"

using namespace tintora;

namespace {

std::vector<uint8_t> Write(const TTintEditParser& p) {
    TMemoryStream m;
    p.WriteData(m);
    return m.Data();
}

// The uncompressed length recorded in a value.
uint32_t InnerLength(const std::vector<uint8_t>& value) {
    return value[2] | (value[3] << 8) | (value[4] << 16) | (static_cast<uint32_t>(value[5]) << 24);
}

// Random bytes rarely make a valid container, so half of the inputs are taken as the inner
// stream and packed here: that way the settings and table readers see the fuzzer's bytes.
std::vector<uint8_t> Value(const uint8_t* data, size_t size) {
    if (size == 0 || (data[0] & 1) == 0) return std::vector<uint8_t>(data, data + size);
    TMemoryStream out;
    out.WriteUInt16((data[0] & 2) ? 50 : 51);
    out.WriteInt32(static_cast<int32_t>(size - 1));
    TMemoryStream in(data + 1, size - 1);
    Pack(in, out, cmoBlock);
    return out.Data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> value = Value(data, size);
    TTintEditParser p("Parser1");
    p.OnParserVersionError = [](TTintEditParser&, int, int) {};
    try {
        TMemoryStream in(value);
        p.ReadData(in);
    } catch (const Exception&) {
        return 0;
    }

    // Whatever was read must write and read again. The first write may differ from the input
    // (reading starts from the defaults, so a value without a record for style 0 gains one);
    // from then on the bytes may move (key-map prefixes change order on every read) but the
    // inner stream keeps its length.
    std::vector<uint8_t> once = Write(p);
    TTintEditParser q("Parser2");
    TMemoryStream again(once);
    q.ReadData(again);
    std::vector<uint8_t> twice = Write(q);
    TTintEditParser r("Parser3");
    TMemoryStream third(twice);
    r.ReadData(third);
    std::vector<uint8_t> thrice = Write(r);
    if (InnerLength(thrice) != InnerLength(twice)) std::abort();

    // And the tables it holds must scan a text without running away.
    std::string_view text(reinterpret_cast<const char*>(data), size < 256 ? size : 256);
    TBufferCharSource source(text);
    r.ResetState(0);
    int steps = 0;
    while (!source.AtEnd()) {
        int32_t start = source.Position();
        int32_t length = 0;
        r.NextToken(source, length);
        if (source.Position() <= start || ++steps > 1000) std::abort();
    }
    fuzz::ExerciseControl(r);
    return 0;
}
