// TPlainSearch: the plain-text search, optionally ignoring case and only accepting whole words.
// Forward through text in memory it filters the candidates by the pattern's first and last
// byte, sixteen positions at a time; otherwise it is a Boyer-Moore-Horspool scan with skip
// tables kept per pattern.
//
// The text is bytes either way. In UTF-8 mode the pattern is matched as UTF-8 bytes, ignoring
// case folds the ASCII letters and the German umlauts (the two-byte forms of ä ö ü and Ä Ö Ü;
// ß stays itself), and the whole-word test takes every byte of a multi-byte character (every
// byte from 80 up) as a word character.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/char_source.h"
#include "base/text_encoding.h"

namespace tintora {

// The control's word-character tests (fn_CharIsInWord, fn_CharStartsWord); an empty function
// falls back to the default: a word starts with A-Z, a-z or "_" and goes on with those, digits,
// "'" and "-".
struct TWordTests {
    std::function<bool(uint8_t)> isInWord;
    std::function<bool(uint8_t)> startsWord;

    bool IsInWord(uint8_t c) const { return isInWord ? isInWord(c) : DefaultIsInWord(c); }
    bool StartsWord(uint8_t c) const { return startsWord ? startsWord(c) : DefaultStartsWord(c); }
    static bool DefaultStartsWord(uint8_t c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    }
    static bool DefaultIsInWord(uint8_t c) {
        return DefaultStartsWord(c) || (c >= '0' && c <= '9') || c == '\'' || c == '-';
    }
};

// Upper case of a character in the display code page (Windows-1252): a-z and the accented
// lower-case letters.
uint8_t UpperChar(uint8_t c);
// The text in upper case for a search that ignores case, byte for byte so that offsets stay:
// Windows-1252 through UpperChar; UTF-8 folds a-z, and the second byte of ä ö ü when it follows
// C3 (the first byte of all six umlauts).
std::string FoldCase(std::string_view text, TTextEncoding encoding);
// Equal when compared in upper case.
bool SameTextIgnoringCase(std::string_view a, std::string_view b,
                          TTextEncoding encoding = TTextEncoding::Windows1252);

class TPlainSearch {
public:
    // Forward: the first occurrence starting at or after `from`; backward: the nearest one
    // starting at or before `from`. Returns its offset, or -1 (also for an empty text to find).
    // Reads the source through memory chunks when it offers them (search/chunk_provider.h).
    int32_t Find(TCharSource& source, std::string_view text, int32_t from, bool forward, bool matchCase,
                 bool wholeWord, const TWordTests& words = {},
                 TTextEncoding encoding = TTextEncoding::Windows1252);

    // Rebuilds the tables only when the pattern or the encoding changes.
    void SetPattern(std::string_view text, TTextEncoding encoding = TTextEncoding::Windows1252);
    const std::string& Pattern() const { return pattern_; }
    // The pattern folded as FoldCase does; the skip tables of the case-insensitive search are
    // built from it with every byte that may fold (in UTF-8: also an umlaut byte without its C3)
    // folded, so that they never skip a match.
    const std::string& UpperPattern() const { return upper_; }
    // Skip tables: forward, distance from a character's last occurrence (before the final one)
    // to the pattern's end; backward, from its first occurrence (after the first one) to the
    // pattern's start; the pattern length for characters not in it.
    const int32_t* ForwardSkip(bool upper) const { return upper ? fwdUpper_ : fwd_; }
    const int32_t* BackwardSkip(bool upper) const { return upper ? backUpper_ : back_; }

private:
    std::string pattern_;
    std::string upper_;
    std::string loose_;  // every byte folded on its own: what the tables and the filter compare
    TTextEncoding encoding_ = TTextEncoding::Windows1252;
    bool built_ = false;
    int32_t fwd_[256] = {};
    int32_t fwdUpper_[256] = {};
    int32_t back_[256] = {};
    int32_t backUpper_[256] = {};
};

}  // namespace tintora
