// Where a row is cut: after at most 2047 characters, and in UTF-8 mode never inside a sequence
// whose first bytes would end the row.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "base/text_encoding.h"
#include "base/utf8.h"
#include "text/line_node.h"

namespace tintora {

// The length of the row cut from the front of `available` bytes (before any CR is looked for).
inline size_t RowCutLength(const char* text, size_t available, TTextEncoding encoding) {
    const size_t take = std::min<size_t>(available, kMaxRowLength);
    if (encoding != TTextEncoding::Utf8 || take == available) return take;
    return utf8::CutBefore(reinterpret_cast<const uint8_t*>(text), take);
}

}  // namespace tintora
