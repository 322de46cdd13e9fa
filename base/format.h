// printf-style formatting of message texts into std::string.
#pragma once

#include <string>

namespace tintora {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tintora
