// Taking a block of text that another program handed over (clipboard or drop) into the text.
#pragma once

#include <cstdint>
#include <string>

namespace tintora {

// The block up to its first NUL (a block need not have one), as one buffer. A block that cannot
// be held, or that would not fit into a text that keeps keptChars characters, raises ETintEdit
// "Cannot alloc memory for buffer!!" before the text is touched.
std::string TakeDataBlock(const std::string& block, int64_t keptChars);

}  // namespace tintora
