// How the bytes of a document are shown and entered. The store keeps bytes either way; the
// encoding only decides how they are read as characters.
#pragma once

#include <cstdint>

namespace tintora {

enum class TTextEncoding : uint8_t { Windows1252, Utf8 };

}  // namespace tintora
