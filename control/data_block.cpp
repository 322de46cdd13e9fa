// Taking a foreign block of text: cut at its NUL and checked against the text's limit.
#include "control/data_block.h"

#include <algorithm>
#include <climits>
#include <new>

#include "base/exceptions.h"

namespace tintora {

std::string TakeDataBlock(const std::string& block, int64_t keptChars) {
    const size_t length = std::min(block.find('\0'), block.size());
    if (static_cast<int64_t>(length) > static_cast<int64_t>(INT32_MAX) - 1 - keptChars)
        throw ETintEdit("Cannot alloc memory for buffer!!");
    try {
        return block.substr(0, length);
    } catch (const std::bad_alloc&) {
        throw ETintEdit("Cannot alloc memory for buffer!!");
    }
}

}  // namespace tintora
