// Replacement templates of the regular-expression replace.
#include "search/replace_template.h"

#include "search/re_parser.h"

namespace tintora {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace

// Escape letters are matched through Lower, so \N and \n are the same escape. Per the header's
// table, \n gives CR and \r gives LF.
std::string ExpandReplacement(std::string_view t, const std::function<std::string(int)>& element) {
    std::string out;
    size_t i = 0;
    while (i < t.size()) {
        char c = t[i++];
        if (c == '%') {
            if (i >= t.size()) {
                out.push_back('%');
                break;
            }
            if (t[i] >= '0' && t[i] <= '9') {
                long n = 0;
                while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
                    // Digits past the point where n reaches 1000 are consumed but no longer added,
                    // so a long digit run cannot overflow. Any such value is out of range anyway:
                    // "%0" and "%300" insert nothing, and "%12a" inserts element 12 and then 'a'.
                    if (n < 1000) n = n * 10 + (t[i] - '0');
                    ++i;
                }
                if (n >= 1 && n <= 255) out += element(static_cast<int>(n));
                continue;
            }
            // Any character after % other than a digit is copied as it stands, so a second % is
            // just one case of this.
            out.push_back(t[i++]);  // %% gives %, %c gives c
            continue;
        }
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (i >= t.size()) {
            out.push_back('\\');
            break;
        }
        char e = t[i++];
        switch (Lower(e)) {
            case 'n': out.push_back('\r'); continue;
            case 'r': out.push_back('\n'); continue;
            case 't': out.push_back('\t'); continue;
            case 'b': out.push_back('\b'); continue;
            case 'f': out.push_back('\f'); continue;
            case 's': out.push_back(' '); continue;
            case 'x': {
                // When no hex digit follows \x, the text built so far is returned and the rest of
                // the template is dropped.
                int h = i < t.size() ? HexDigit(t[i]) : -1;
                if (h < 0) return out;
                ++i;
                int v = h;
                // At most two hex digits are taken, so "\x41B" gives 'A' followed by 'B'.
                if (i < t.size() && (h = HexDigit(t[i])) >= 0) {
                    v = v * 16 + h;
                    ++i;
                }
                out.push_back(static_cast<char>(v));
                continue;
            }
            default: break;
        }
        if (e >= '0' && e <= '7') {
            int v = e - '0';
            // The escape takes up to three octal digits in all, counting the first. For example
            // "\101" gives 65 ('A'), while "\400" gives 256, which ends the result. "\0" inserts a
            // NUL byte.
            for (int k = 0; k < 2 && i < t.size() && t[i] >= '0' && t[i] <= '7'; ++k) v = v * 8 + (t[i++] - '0');
            if (v >= 256) return out;
            out.push_back(static_cast<char>(v));
            continue;
        }
        // Letters that are not escapes (default case) end up here too, once the octal test has
        // failed.
        out.push_back(e);  // \\ and any other character
    }
    return out;
}

std::string MatchElementText(const TREParser& parser, TCharSource& source, int n) {
    // Out-of-range element numbers give an empty string rather than an error, which is the "no
    // such element" case of the template.
    if (n < 1 || n > 255 || n > parser.ElementCount()) return {};
    // Element n is taken as the span between logged positions n-1 and n, so element 1 starts at
    // the match start.
    int32_t a = parser.LogPosition(n - 1);
    int32_t b = parser.LogPosition(n);
    int32_t length = source.Length();
    // Positions that are negative, reversed or past the end of the source give an empty element.
    if (a < 0 || b < a || b > length) return {};
    std::string text;
    text.reserve(static_cast<size_t>(b - a));
    // The element is read by moving the source, so the caller's position is lost.
    source.SetPosition(a);
    for (int32_t p = a; p < b; ++p) {
        text.push_back(static_cast<char>(source.Peek()));
        source.Next();
    }
    return text;
}

std::string ExpandReplacement(std::string_view templ, const TREParser& parser, TCharSource& source) {
    // The lambda holds parser and source by reference, so it is used only within this call.
    return ExpandReplacement(templ, [&](int n) { return MatchElementText(parser, source, n); });
}

}  // namespace tintora
