// Replacing a plain text inside a string, as the application's replace dialog does it.
#include "search/text_replace.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "search/plain_search.h"

namespace tintora {

namespace {

std::string ReplaceCode(std::string_view text, char letter, char by) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '^' && i + 1 < text.size() && (text[i + 1] | 0x20) == letter) {
            out += by;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

TTextReplaceResult ReplaceText(std::string_view text, std::string_view find, std::string_view replacement,
                               bool matchCase, bool all, size_t maxLength, TTextEncoding encoding) {
    TTextReplaceResult r;
    if (find.empty() || find.size() > text.size()) return r;
    // Folding a copy of the text keeps one linear scan for both modes; offsets stay the same
    // because folding maps byte to byte.
    std::string foldedText, foldedFind;
    std::string_view hay = text, needle = find;
    if (!matchCase) {
        foldedText = FoldCase(text, encoding);
        foldedFind = FoldCase(find, encoding);
        hay = foldedText;
        needle = foldedFind;
    }
    const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
    std::vector<size_t> hits;
    for (auto it = hay.begin();;) {
        auto found = std::search(it, hay.end(), searcher);
        if (found == hay.end()) break;
        hits.push_back(static_cast<size_t>(found - hay.begin()));
        if (!all) break;
        it = found + static_cast<std::ptrdiff_t>(needle.size());
    }
    if (hits.empty()) return r;
    r.count = hits.size();
    r.first = hits.front();
    r.end = hits.back() + find.size();
    // In 64 bits the size cannot wrap for any text that fits in memory.
    const size_t span = r.end - r.first;
    const size_t resultSpan = span - hits.size() * find.size() + hits.size() * replacement.size();
    if (text.size() - span + resultSpan > maxLength) {
        r.tooLarge = true;
        return r;
    }
    r.text.reserve(resultSpan);
    size_t at = r.first;
    for (size_t h : hits) {
        r.text.append(text.substr(at, h - at));
        r.text.append(replacement);
        at = h + find.size();
    }
    return r;
}

std::string ExpandCaretEscapes(std::string_view text) {
    return ReplaceCode(ReplaceCode(text, 'p', '\r'), 't', '\t');
}

}  // namespace tintora
