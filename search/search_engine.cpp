// TSearchEngine: the search side of the control's find and replace.
#include "search/search_engine.h"

#include <algorithm>

#include "search/replace_template.h"

namespace tintora {

namespace {

// The length of the UTF-8 sequence a lead byte starts; 0 for any other byte.
int SequenceLength(int lead) {
    // Lead bytes 0xC0, 0xC1 and 0xF5 and above give 0, so they never start a sequence here.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The test c >= 0 keeps the -1 that at() returns outside the text from counting as a continuation.
bool IsContinuation(int c) { return c >= 0 && (c & 0xC0) == 0x80; }

}  // namespace

void WidenToCharacters(TCharSource& source, int32_t& start, int32_t& end) {
    const int32_t length = source.Length();
    auto at = [&](int32_t k) -> int {
        // Reading a position outside the text gives -1 instead of moving the source there.
        if (k < 0 || k >= length) return -1;
        source.SetPosition(k);
        return source.Peek();
    };
    // The start of the well-formed sequence that continuation byte k belongs to, or -1.
    auto sequenceStart = [&](int32_t k) -> int32_t {
        // At most three continuation bytes are walked back, since no sequence is longer than four
        // bytes.
        int32_t q = k - 1;
        while (q >= 0 && q > k - 4 && IsContinuation(at(q))) --q;
        // If the walk went past the text start, at(-1) gives -1, so n is 0 and the test below
        // rejects it.
        const int n = SequenceLength(at(q));
        // The lead byte must reach k. For example, with E2 82 AC at 10..12 and k = 12, q is 10 and
        // n = 3 > 2.
        if (n <= k - q) return -1;
        // Every byte the lead claims must be a continuation byte, otherwise the bytes are left as
        // they are.
        for (int32_t i = q + 1; i < q + n; ++i)
            if (!IsContinuation(at(i))) return -1;
        return q;
    };
    // A continuation byte at start means the match begins inside a character, so start moves back
    // to its lead. With E2 82 AC at 10..12, a start of 11 becomes 10.
    if (IsContinuation(at(start))) {
        const int32_t q = sequenceStart(start);
        if (q >= 0) start = q;
    }
    // end is exclusive, so a continuation byte at end means the last character is cut off. With
    // the bytes above, an end of 12 becomes 13.
    if (IsContinuation(at(end))) {
        const int32_t q = sequenceStart(end);
        if (q >= 0 && q < end) end = q + SequenceLength(at(q));
    }
}

TSearchOutcome TSearchEngine::RegexFrom(TCharSource& source, std::string_view pattern, int32_t from, bool backward,
                                        TTextEncoding encoding) {
    TSearchOutcome o;
    auto fail = [&](int id, int position, std::string message) {
        o.error = true;
        o.errorId = id;
        o.errorPosition = position;
        o.errorMessage = std::move(message);
    };
    // The pattern is compiled again on every call.
    if (!regex_.CompilePattern(pattern)) {
        // compileError lets ReplaceAll tell a bad pattern apart from a failed search.
        fail(regex_.ErrorId(), regex_.ErrorPosition(), RegexMessage(regex_.ErrorId()));
        o.compileError = true;
        return o;
    }
    try {
        source.SetPosition(from);
        // The second argument is the forward direction.
        if (regex_.Search(&source, !backward)) {
            int32_t start = regex_.LogPosition(0);
            // The whole match runs from logged position 0 to the last logged position.
            int32_t end = regex_.LogPosition(regex_.ElementCount());
            // An empty match counts as none.
            if (end > start) {
                // The engine matches bytes; in UTF-8 text the match keeps whole characters,
                // and so do its first and last elements for a replacement.
                if (encoding == TTextEncoding::Utf8) {
                    WidenToCharacters(source, start, end);
                    // The parser's logged positions are widened as well, so a later ReplacementFor
                    // reads the widened elements.
                    regex_.WidenMatch(start, end);
                }
                o.found = true;
                o.start = start;
                o.end = end;
            }
        }
    } catch (const ERegularExpression& e) {
        // Errors raised while searching come back in the outcome instead of propagating to the
        // caller.
        fail(e.Id(), e.Position(), e.what());
    }
    return o;
}

TSearchOutcome TSearchEngine::PlainFrom(TCharSource& source, std::string_view text, const TSearchOptions& options,
                                        int32_t from) {
    TSearchOutcome o;
    int32_t at = plain_.Find(source, text, from, !options.Backward(), options.MatchCase(), options.WholeWord(),
                             options.words, options.encoding);
    if (at >= 0) {
        o.found = true;
        o.start = at;
        // The match length is the byte length of the search text.
        o.end = at + static_cast<int32_t>(text.size());
    }
    return o;
}

TSearchOutcome TSearchEngine::SearchCore(TCharSource& source, std::string_view text, const TSearchOptions& options,
                                         int32_t selStart, int32_t selEnd) {
    const int32_t length = source.Length();
    // An empty or negative-length source is not found without calling either search.
    if (length <= 0) return {};
    int32_t s = std::min(selStart, selEnd), e = std::max(selStart, selEnd);
    const bool backward = options.Backward();
    if ((backward && s <= 0) || (!backward && e >= length)) return {};
    // A regular expression starts from S backward and from E forward. The plain search is given S
    // in both directions, and the direction travels in the options.
    if (options.RegExpr()) return RegexFrom(source, text, backward ? s : e, backward, options.encoding);
    return PlainFrom(source, text, options, s);
}

TSearchOutcome TSearchEngine::FindFromDialog(TCharSource& source, std::string_view text,
                                             const TSearchOptions& options, int32_t selStart, int32_t selEnd,
                                             int32_t lastHit) {
    const int32_t length = source.Length();
    int32_t s = std::min(selStart, selEnd), e = std::max(selStart, selEnd);
    const bool backward = options.Backward();
    if ((backward && s <= 0) || (!backward && e >= length)) return {};
    int32_t start = e;
    // When the selection starts at the last hit, the search starts one byte beside it. For
    // example, a hit selected at 40..45 searched forward starts at 41. Otherwise the start is E in
    // both directions.
    if (lastHit == s) {
        if (backward) {
            start = s - 1;
        } else {
            start = s + 1;
        }
    }
    return FindAt(source, text, options, start);
}

TSearchOutcome TSearchEngine::FindAt(TCharSource& source, std::string_view text, const TSearchOptions& options,
                                     int32_t from) {
    if (options.RegExpr()) return RegexFrom(source, text, from, options.Backward(), options.encoding);
    return PlainFrom(source, text, options, from);
}

std::string TSearchEngine::ReplacementFor(TCharSource& source, std::string_view replaceText,
                                          const TSearchOptions& options) {
    if (!options.RegExpr()) return std::string(replaceText);
    return ExpandReplacement(replaceText, regex_, source);
}

TReplaceAllResult TSearchEngine::ReplaceAll(TCharSource& source, std::string_view text, std::string_view replaceText,
                                            const TSearchOptions& options, int32_t from) {
    TReplaceAllResult result;
    TSearchOptions forward = options;
    // Clearing the backward bit makes the collection always run forward, whatever the caller's
    // options say.
    forward.flags &= static_cast<uint8_t>(~ksfBackward);
    const int32_t length = source.Length();
    std::vector<TReplacement> found;
    // A negative start is clamped to 0.
    int32_t at = std::max(from, 0);
    while (at < length) {
        TSearchOutcome o = FindAt(source, text, forward, at);
        if (o.error) {
            // Nothing is replaced: a pattern that does not compile only beeps, a search error
            // is shown like any other.
            if (o.compileError)
                result.compileError = true;
            else
                result.failure = o;
            return result;
        }
        if (!o.found) break;
        // ReplacementFor must run before the next FindAt, because it reads the parser's logged
        // positions of this match.
        found.push_back({o.start, o.end - o.start, ReplacementFor(source, replaceText, forward)});
        // For a regular expression an empty match reports not found, so the loop ends instead of
        // stalling.
        at = o.end;  // non-overlapping; every match is at least one character long
    }
    int64_t shift = 0;
    for (TReplacement& r : found) {
        // Each start moves by the net length change of the edits before it. With matches at 5 and
        // 20, both 3 long, and a 5-byte replacement, the starts become 5 and 22.
        r.start = static_cast<int32_t>(r.start + shift);
        shift += static_cast<int64_t>(r.text.size()) - r.length;
    }
    if (!found.empty()) result.caret = found.back().start;
    result.edits = std::move(found);
    return result;
}

void AdjustSelectionForFindNext(std::string_view selectedText, std::string_view searchText, bool forward,
                                int32_t& selStart, int32_t& selEnd, TTextEncoding encoding) {
    int32_t s = std::min(selStart, selEnd);
    if (forward && !searchText.empty() && SameTextIgnoringCase(selectedText, searchText, encoding)) {
        selStart = selEnd = s + 1;
    }
}

std::string ApplyReplacements(std::string text, const std::vector<TReplacement>& edits) {
    for (const TReplacement& r : edits) {
        // Edits are applied in order on the already-shifted text, and the first out-of-range start
        // stops the rest.
        if (r.start < 0 || static_cast<size_t>(r.start) > text.size()) break;
        text.replace(static_cast<size_t>(r.start), static_cast<size_t>(r.length), r.text);
    }
    return text;
}

std::string NotFoundText(std::string_view searchText) {
    return "Search string \"" + std::string(searchText) + "\" not found.";
}

std::string RegexErrorBoxText(std::string_view message, std::string_view pattern, int errorPosition) {
    // errorPosition counts from 1 (0 is clamped), so position 1 puts the ^ under the pattern's
    // first character.
    return std::string(message) + "\r\n" + std::string(pattern) + "\r\n" +
           std::string(static_cast<size_t>(std::max(0, errorPosition - 1)), ' ') + "^";
}

std::string ReplaceQuestionText(std::string_view findText, std::string_view replacement) {
    return "Replace this occurence of '" + std::string(findText) + "' with '" + std::string(replacement) + "' ?";
}

}  // namespace tintora
