// Replacing a plain text inside a string, as the application's replace dialog does it on the
// selected text or on the whole document: no patterns, no word rule, case folded or not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_encoding.h"

namespace tintora {

struct TTextReplaceResult {
    std::string text;       // the span [first, end) of the input, replaced
    size_t count = 0;       // occurrences replaced; 0 leaves text empty
    size_t first = 0;       // start of the first occurrence in the input
    size_t end = 0;         // end of the last occurrence in the input
    bool tooLarge = false;  // the result would exceed maxLength; nothing was built
};

// Replaces the first occurrence (all = false) or every occurrence, left to right and without
// overlapping, of find in text. Without matchCase both sides are compared in upper case
// (as FoldCase in search/plain_search.h folds the encoding). Only the span from the first occurrence to the end of the last is returned,
// so that a caller can put back just that part. An empty find text replaces nothing. A result
// longer than maxLength is refused before it is built.
TTextReplaceResult ReplaceText(std::string_view text, std::string_view find, std::string_view replacement,
                               bool matchCase, bool all, size_t maxLength = SIZE_MAX,
                               TTextEncoding encoding = TTextEncoding::Windows1252);

// The escapes of the replace dialog: every "^p" becomes CR, then every "^t" TAB, in either case.
std::string ExpandCaretEscapes(std::string_view text);

}  // namespace tintora
