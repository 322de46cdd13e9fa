// libFuzzer: arbitrary bytes into the decompressor (both containers), and coder round trips.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/exceptions.h"
#include "base/stream.h"
#include "highlight/compressor.h"

using namespace tintora;

namespace {

void TryDecompress(const std::vector<uint8_t>& container) {
    TMemoryStream in(container);
    TMemoryStream out;
    try {
        int32_t n = Unpack(in, out);
        if (n != static_cast<int32_t>(out.Size())) std::abort();
    } catch (const Exception&) {
    }
}

void RoundTrip(const uint8_t* data, size_t size, uint8_t mode) {
    TMemoryStream in(data, size);
    TMemoryStream packed;
    Pack(in, packed, mode);
    packed.SetPosition(0);
    TMemoryStream out;
    Unpack(packed, out);
    if (out.Size() != static_cast<int64_t>(size) || (size && std::memcmp(out.Memory(), data, size) != 0))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks what the rest is: a whole container, a block or an LZH container
    // with the magic supplied, or plain data for a round trip.
    const uint8_t* rest = data + 1;
    size_t n = size - 1;
    std::vector<uint8_t> container;
    switch (data[0] % 4) {
        case 0:
            container.assign(rest, rest + n);
            break;
        case 1:
            container = {'W', 'R', 'Z', 'L'};
            container.insert(container.end(), rest, rest + n);
            break;
        case 2:
            container = {'!', 'H', 'Z', 'L'};
            container.insert(container.end(), rest, rest + n);
            break;
        default:
            RoundTrip(rest, n, data[0] & 4 ? cmoLzh : cmoBlock);
            return 0;
    }
    TryDecompress(container);
    return 0;
}
