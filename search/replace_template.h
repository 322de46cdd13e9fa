// Replacement templates of the regular-expression replace: %N inserts element N of the match,
// backslash escapes insert control characters.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/char_source.h"

namespace tintora {

class TREParser;

// Expands a replacement template. element(n), 1 <= n <= 255, gives the text of element n of the
// match (empty when the match has no such element).
//   %% or a final %    one %          %N          element N (other numbers give nothing)
//   %c                 c              \\ or a final \   one backslash
//   \n \r              CR, LF         \t \b \f \s tab, backspace, form feed, space
//   \xH, \xHH          that code; \x without a hex digit ends the result there
//   \o, \oo, \ooo      that octal code; 256 or more ends the result there
//   \c                 c              (escape letters in either case)
std::string ExpandReplacement(std::string_view templ, const std::function<std::string(int)>& element);

// The text of element n (1-based) of the parser's last match, read from the source (which is
// moved); empty when n is outside 1..ElementCount().
std::string MatchElementText(const TREParser& parser, TCharSource& source, int n);

// ExpandReplacement with the elements of the parser's last match.
std::string ExpandReplacement(std::string_view templ, const TREParser& parser, TCharSource& source);

}  // namespace tintora
