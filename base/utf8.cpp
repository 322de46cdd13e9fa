// UTF-8 sequences, widths, the detection rule and the Windows-1252 code page.
#include "base/utf8.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tintora::utf8 {

namespace {

// The length the lead byte p[0] asks for when the bytes available after it (up to that length)
// all continue it validly; 0 when they do not, or p[0] leads nothing.
int32_t ValidPrefix(const uint8_t* p, size_t avail) {
    const uint8_t b0 = p[0];
    int32_t need;
    // The second byte must lie in [lo, hi]. The range starts as the plain continuation range and
    // is narrowed for E0, ED, F0 and F4. For example, E0 80 80 fails here because 0x80 < 0xA0.
    uint8_t lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (b0 < 0x80) return 1;
    if (b0 < 0xC2) return 0;  // continuation bytes, and C0 C1 that only start overlong forms
    if (b0 < 0xE0) {
        need = 2;
    } else if (b0 < 0xF0) {
        need = 3;
        if (b0 == 0xE0) lo = 0xA0;  // overlong
        if (b0 == 0xED) hi = 0x9F;  // surrogates
    } else if (b0 < 0xF5) {
        need = 4;
        if (b0 == 0xF0) lo = 0x90;  // overlong
        if (b0 == 0xF4) hi = 0x8F;  // past U+10FFFF
    } else {
        return 0;  // F5..FF
    }
    // Only the bytes actually present are checked, so a prefix that is valid but cut short still
    // returns need. For example, E2 82 with avail 2 returns 3, and the caller compares that with
    // avail.
    const size_t have = std::min<size_t>(avail, static_cast<size_t>(need));
    // The second byte has its narrowed range, while any later byte only needs the 10xxxxxx form.
    if (have > 1 && (p[1] < lo || p[1] > hi)) return 0;
    for (size_t k = 2; k < have; ++k)
        if ((p[k] & 0xC0) != 0x80) return 0;
    return need;
}

// Indexed by byte - 0x80 for bytes 0x80..0x9F. FromCp1252 reads it and ToCp1252 searches it.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

TDecoded Decode(const uint8_t* p, size_t avail) {
    const uint8_t b0 = p[0];
    // This is the ASCII fast path, which skips ValidPrefix.
    if (b0 < 0x80) return {b0, 1, true};
    const int32_t need = ValidPrefix(p, avail);
    // The default TDecoded (U+FFFD, length 1, invalid) makes an invalid or truncated sequence
    // consume exactly one byte. Callers then resume at the next byte.
    if (need == 0 || avail < static_cast<size_t>(need)) return {};
    char32_t cp;
    // The lead's payload bits are shifted above six bits from each continuation byte. For example,
    // C3 A9 gives (3 << 6) | 0x29 = U+00E9.
    if (need == 2)
        cp = (char32_t{b0 & 0x1Fu} << 6) | (p[1] & 0x3Fu);
    else if (need == 3)
        cp = (char32_t{b0 & 0x0Fu} << 12) | (char32_t{p[1] & 0x3Fu} << 6) | (p[2] & 0x3Fu);
    else
        cp = (char32_t{b0 & 0x07u} << 18) | (char32_t{p[1] & 0x3Fu} << 12) | (char32_t{p[2] & 0x3Fu} << 6) |
             (p[3] & 0x3Fu);
    return {cp, need, true};
}

int32_t PrevStart(const uint8_t* p, int32_t index) {
    if (index <= 0) return 0;
    // A byte below 0x80 is always a whole character by itself.
    if (p[index - 1] < 0x80) return index - 1;
    // A sequence is at most 4 bytes, so at most 3 more bytes are examined, and never before p[0].
    for (int32_t back = 2; back <= 4 && index - back >= 0; ++back) {
        const int32_t j = index - back;
        if ((p[j] & 0xC0) != 0x80) {
            const TDecoded d = Decode(p + j, static_cast<size_t>(back));
            // The first non-continuation byte is the start only if its valid sequence is exactly
            // `back` long, ending at index. For example, E2 82 AC with index 3 gives 0; otherwise
            // the byte before index stands alone.
            return d.valid && d.length == back ? j : index - 1;
        }
    }
    // There is no lead within reach, so the byte before index counts as a lone invalid byte.
    return index - 1;
}

int32_t CharStart(const uint8_t* p, int32_t from, int32_t index, int32_t end) {
    // Index is returned unchanged at or outside the bounds, or when it already is a lead or ASCII
    // byte.
    if (index <= from || index >= end || (p[index] & 0xC0) != 0x80) return index;
    for (int32_t j = index - 1; j >= from && j >= index - 3; --j) {
        if ((p[j] & 0xC0) == 0x80) continue;
        const TDecoded d = Decode(p + j, static_cast<size_t>(end - j));
        // Decoding is limited to end - j so nothing at or past end is read. A lead owns index only
        // if its valid sequence reaches past index; otherwise index is a stray continuation byte.
        return d.valid && j + d.length > index ? j : index;
    }
    return index;
}

size_t CutBefore(const uint8_t* p, size_t length) {
    // Only the last three bytes can start a sequence that goes on past the cut.
    for (size_t back = 1; back <= 3 && back < length; ++back) {
        const size_t j = length - back;
        // Continuation bytes are skipped to reach the last lead byte among the final three.
        if ((p[j] & 0xC0) == 0x80) continue;
        const int32_t need = ValidPrefix(p + j, back);
        // If ValidPrefix, seeing only the `back` bytes, asks for more than that, the sequence runs
        // past the cut. For example, a 10-byte row ending E2 82 at 8 and 9 gives 3 > 2, so the cut
        // is at 8.
        return need > static_cast<int32_t>(back) ? j : length;
    }
    return length;
}

bool IsWide(char32_t cp) {
    // Every range below starts at or above U+1100, so smaller values exit at once.
    if (cp < 0x1100) return false;
    return (cp <= 0x115F) ||                    // Hangul Jamo
           (cp >= 0x2E80 && cp <= 0x303E) ||    // CJK radicals, punctuation
           (cp >= 0x3041 && cp <= 0x33FF) ||    // kana, CJK compatibility
           (cp >= 0x3400 && cp <= 0x4DBF) ||    // CJK extension A
           (cp >= 0x4E00 && cp <= 0x9FFF) ||    // CJK unified ideographs
           (cp >= 0xA000 && cp <= 0xA4CF) ||    // Yi
           (cp >= 0xAC00 && cp <= 0xD7A3) ||    // Hangul syllables
           (cp >= 0xF900 && cp <= 0xFAFF) ||    // CJK compatibility ideographs
           (cp >= 0xFE30 && cp <= 0xFE4F) ||    // CJK compatibility forms
           (cp >= 0xFF00 && cp <= 0xFF60) ||    // full-width forms
           (cp >= 0xFFE0 && cp <= 0xFFE6) ||    // full-width signs
           (cp >= 0x1F300 && cp <= 0x1F64F) ||  // pictographs, emoticons
           (cp >= 0x1F680 && cp <= 0x1F6FF) ||  // transport symbols
           (cp >= 0x1F900 && cp <= 0x1F9FF) ||  // supplemental pictographs
           (cp >= 0x20000 && cp <= 0x3FFFD);    // CJK extensions B and on
}

int32_t CellWidth(char32_t cp) { return IsWide(cp) ? 2 : 1; }

void Append(std::string& out, char32_t cp) {
    // Values past U+10FFFF and surrogates have no UTF-8 form, so U+FFFD is written instead.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // For example, U+00E9 becomes C3 A9.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Encode(char32_t cp) {
    std::string s;
    Append(s, cp);
    return s;
}

std::string Sanitized(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t i = 0;
    while (i < bytes.size()) {
        const TDecoded d = Decode(p + i, bytes.size() - i);
        // Valid sequences are copied byte for byte. Each invalid byte grows to the three bytes of
        // U+FFFD, so the output can exceed the reserve.
        if (d.valid)
            out.append(bytes.data() + i, static_cast<size_t>(d.length));
        else
            Append(out, kReplacement);
        // An invalid byte has length 1, so the loop always advances.
        i += static_cast<size_t>(d.length);
    }
    return out;
}

char32_t FromCp1252(uint8_t byte) { return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte; }

uint8_t ToCp1252(char32_t cp) {
    // These ranges map to the byte of the same value; only 0x80..0x9F need the table.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<uint8_t>(cp);
    // This is a linear search of the 32 entries. The index found gives byte 0x80 + i.
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == cp) return static_cast<uint8_t>(0x80 + i);
    return 0;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Every byte gives one character of 1 to 3 UTF-8 bytes.
    for (char c : bytes) Append(out, FromCp1252(static_cast<uint8_t>(c)));
    return out;
}

std::string Utf8ToCp1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t i = 0;
    while (i < bytes.size()) {
        const TDecoded d = Decode(p + i, bytes.size() - i);
        // Invalid bytes and characters for which ToCp1252 gives 0 both become '?'.
        const uint8_t b = d.valid ? ToCp1252(d.cp) : 0;
        out.push_back(b ? static_cast<char>(b) : '?');
        i += static_cast<size_t>(d.length);
    }
    return out;
}

void TDetector::Feed(const uint8_t* p, size_t size) {
    // The first three bytes are collected in head_ even when they arrive across several Feed
    // calls.
    for (size_t k = 0; k < size && seen_ + k < 3; ++k) head_[seen_ + k] = p[k];
    // The BOM is judged once, in the call that brings the total to three bytes.
    if (seen_ < 3 && seen_ + size >= 3) bom_ = head_[0] == 0xEF && head_[1] == 0xBB && head_[2] == 0xBF;
    seen_ += size;
    // Once invalid, the result can no longer change, so scanning stops.
    if (invalid_) return;
    size_t i = 0;
    // A sequence begun in the last piece is finished first.
    while (pendingLength_ > 0 && i < size) {
        // (A sequence never outgrows pending_: it is settled at its length, at most 4.)
        if (pendingLength_ >= static_cast<int32_t>(sizeof pending_)) {
            invalid_ = true;
            return;
        }
        pending_[pendingLength_++] = p[i++];
        const int32_t need = ValidPrefix(pending_, static_cast<size_t>(pendingLength_));
        if (need == 0) {
            invalid_ = true;
            return;
        }
        if (pendingLength_ == need) {
            multiByte_ = true;
            pendingLength_ = 0;
        }
    }
    while (i < size) {
        // Long ASCII stretches are the common case.
#if defined(__SSE2__)
        while (i + 32 <= size) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16));
            // The OR keeps every high bit, and movemask is nonzero if any of the 32 bytes is 0x80
            // or more. Such a block falls through to the slower steps.
            if (_mm_movemask_epi8(_mm_or_si128(a, b))) break;
            i += 32;
        }
#endif
        while (i + 8 <= size) {
            uint64_t w;
            // memcpy reads the 8 bytes without assuming alignment. The mask then tests all eight
            // high bits at once.
            std::memcpy(&w, p + i, 8);
            if (w & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= size) break;
        // After a word test breaks, the bytes up to the high one are still ASCII and are stepped
        // over singly.
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const size_t avail = size - i;
        const int32_t need = ValidPrefix(p + i, avail);
        if (need == 0) {
            invalid_ = true;
            return;
        }
        if (avail < static_cast<size_t>(need)) {
            // A valid sequence cut by the end of the piece has at most 3 bytes here, so it fits in
            // pending_ and waits for the next Feed.
            std::memcpy(pending_, p + i, avail);
            pendingLength_ = static_cast<int32_t>(avail);
            return;
        }
        multiByte_ = true;
        i += static_cast<size_t>(need);
    }
}

TTextEncoding TDetector::Result() const {
    // A byte-order mark decides UTF-8 even if later bytes are invalid.
    if (bom_) return TTextEncoding::Utf8;
    // Pure ASCII, or text ending inside an unfinished sequence, reads as Windows-1252.
    return !invalid_ && pendingLength_ == 0 && multiByte_ ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
}

TTextEncoding Detect(std::string_view bytes) {
    TDetector d;
    d.Feed(bytes);
    return d.Result();
}

}  // namespace tintora::utf8
