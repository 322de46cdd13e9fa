// printf-style formatting of message texts into std::string.
#include "base/format.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace tintora {

std::string Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // The first vsnprintf consumes the va_list it gets, so the size is measured on a copy and args
    // stays unread for the real write below.
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    // A zero length or a negative result from vsnprintf leaves out empty.
    if (needed > 0) {
        std::vector<char> buffer(static_cast<size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
        out.assign(buffer.data(), static_cast<size_t>(needed));
    }
    va_end(args);
    return out;
}

}  // namespace tintora
