// The encoding a loaded text opens in: the detection rule run over the bytes the store holds.
#pragma once

#include "base/text_encoding.h"

namespace tintora {

class TTextStore;

// UTF-8 when the stored bytes are valid UTF-8 with at least one multi-byte sequence, or start
// with the byte-order mark; else Windows-1252. Loading turns line ends into CR and control
// bytes into ".", which leaves the answer as the file's bytes give it.
TTextEncoding DetectStoredEncoding(const TTextStore& store);

}  // namespace tintora
