// UTF-8 as the editor reads it: sequences, their validity, their display width, the rule that
// tells a UTF-8 file from a Windows-1252 one, and the Windows-1252 code page beside it. The
// store keeps bytes; these helpers only decide how the bytes are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_encoding.h"

namespace tintora::utf8 {

// U+FFFD, shown for a byte that starts no valid sequence.
inline constexpr char32_t kReplacement = 0xFFFD;

struct TDecoded {
    char32_t cp = kReplacement;
    int32_t length = 1;  // bytes: 1..4 for a valid sequence, 1 for an invalid byte
    bool valid = false;
};

// The sequence starting at p[0], reading at most `avail` bytes (avail > 0). An overlong form,
// a surrogate, a value past U+10FFFF, a stray continuation byte, FE, FF and a sequence cut short
// (by the end of the bytes or by a byte that does not continue it) are one invalid byte each.
TDecoded Decode(const uint8_t* p, size_t avail);
inline int32_t SequenceLength(const uint8_t* p, size_t avail) { return Decode(p, avail).length; }

// The start of the character that ends at `index` (0 < index <= length): the lead byte of a
// valid sequence ending there, else index - 1. Agrees with decoding forwards from 0, because
// valid sequences never overlap.
int32_t PrevStart(const uint8_t* p, int32_t index);
// The start of the character holding byte `index` (index itself when it starts one), looking no
// further back than `from` and reading nothing at or past `end`.
int32_t CharStart(const uint8_t* p, int32_t from, int32_t index, int32_t end);

// How many bytes of the first `length` a row of at most `length` bytes may end after, so that
// no sequence whose first bytes are there is cut from its last ones: the start of an unfinished
// valid sequence at the end moves to the next row. Never less than length - 3, never 0 unless
// length is 0.
size_t CutBefore(const uint8_t* p, size_t length);

// Display cells of a character: two for East Asian wide and full-width ones, else one.
int32_t CellWidth(char32_t cp);
bool IsWide(char32_t cp);

// Appends the UTF-8 bytes of cp (an invalid value appends U+FFFD).
void Append(std::string& out, char32_t cp);
std::string Encode(char32_t cp);
// The bytes with every invalid byte replaced by U+FFFD: text any UTF-8 reader takes.
std::string Sanitized(std::string_view bytes);

// The Windows-1252 code page: the character of a byte (the five undefined bytes give the C1
// control of the same value) and the byte of a character (0 when it has none).
char32_t FromCp1252(uint8_t byte);
uint8_t ToCp1252(char32_t cp);
// Windows-1252 bytes as UTF-8, and back (characters without a byte become "?").
std::string Cp1252ToUtf8(std::string_view bytes);
std::string Utf8ToCp1252(std::string_view bytes);

// Streams bytes through the detection rule: valid UTF-8 holding at least one multi-byte
// sequence, or starting with the byte-order mark, is UTF-8; anything else Windows-1252.
class TDetector {
public:
    void Feed(const uint8_t* p, size_t size);
    void Feed(std::string_view bytes) { Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); }
    // Whether more bytes can still change the answer.
    bool Decided() const { return invalid_; }
    // Whether every byte fed so far was below 128 (any other starts a sequence, finished,
    // unfinished or invalid).
    bool OnlyAscii() const { return !invalid_ && !multiByte_ && pendingLength_ == 0; }
    TTextEncoding Result() const;

private:
    uint8_t pending_[4] = {};
    int32_t pendingLength_ = 0;
    size_t seen_ = 0;
    bool bom_ = false;
    bool multiByte_ = false;
    bool invalid_ = false;
    uint8_t head_[3] = {};
};

TTextEncoding Detect(std::string_view bytes);

}  // namespace tintora::utf8
