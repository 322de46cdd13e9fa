// TPlainSearch: the plain-text search, a Boyer-Moore-Horspool scan with skip tables kept per
// pattern, optionally ignoring case and only accepting whole words.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/char_source.h"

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
// Equal when compared in upper case.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

class TPlainSearch {
public:
    // Forward: the first occurrence starting at or after `from`; backward: the nearest one
    // starting at or before `from`. Returns its offset, or -1 (also for an empty text to find).
    // Reads the source through memory chunks when it offers them (search/chunk_provider.h).
    int32_t Find(TCharSource& source, std::string_view text, int32_t from, bool forward, bool matchCase,
                 bool wholeWord, const TWordTests& words = {});

    // Rebuilds the tables only when the pattern changes.
    void SetPattern(std::string_view text);
    const std::string& Pattern() const { return pattern_; }
    const std::string& UpperPattern() const { return upper_; }
    // Skip tables: forward, distance from a character's last occurrence (before the final one)
    // to the pattern's end; backward, from its first occurrence (after the first one) to the
    // pattern's start; the pattern length for characters not in it.
    const int32_t* ForwardSkip(bool upper) const { return upper ? fwdUpper_ : fwd_; }
    const int32_t* BackwardSkip(bool upper) const { return upper ? backUpper_ : back_; }

private:
    std::string pattern_;
    std::string upper_;
    bool built_ = false;
    int32_t fwd_[256] = {};
    int32_t fwdUpper_[256] = {};
    int32_t back_[256] = {};
    int32_t backUpper_[256] = {};
};

}  // namespace tintora
