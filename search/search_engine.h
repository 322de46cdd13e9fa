// TSearchEngine: the search side of the control's find and replace: the search core, the
// dialog's find-next, single replace steps and replace-all as pure computations over a
// character source, plus the texts of the messages the control shows.
//
// How the control wires it (it owns one TSearchEngine beside its TEdStream):
//   SetupSearch / find message 0x0C0B:
//       TSearchOutcome o = engine.SearchCore(stream, text, {flags, wordTests}, selStart, selEnd);
//       if (o.error)       show RegexErrorBoxText(o.errorMessage, text, o.errorPosition)
//       else if (o.found)  regular expression: select [o.start, o.end) and remember o.start as the
//                          last hit; plain: o.start is the result (the plain path does not select)
//   FindNext: AdjustSelectionForFindNext(selectedText, text, forward, s, e), then SearchCore;
//       not found: OnSearchFail or NotFoundText(text).
//   Dialog find-next: FindFromDialog(stream, text, options, s, e, lastHit); select the match,
//       lastHit = o.start.
//   Replace one at a time: o = FindAt(stream, text, options, lastHit); select [o.start, o.end);
//       lastHit = o.end; replacement = ReplacementFor(stream, replaceText, options) (right after
//       the find); ask ReplaceQuestionText(text, replacement).
//   Replace all: TReplaceAllResult r = ReplaceAll(stream, text, replaceText, options, from);
//       r.compileError: beep. r.edits empty: failure report (regular expression only). Else, in
//       one undo group, replace each edit's [start, start + length) by its text in the order
//       given (starts are already shifted by the edits before), then put the caret at
//       r.caret.
// Every call may move the stream's position. Search errors other than an invalid pattern (the
// work limit of a runaway pattern, more than 255 logged elements) come back as o.error too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/char_source.h"
#include "search/plain_search.h"
#include "search/re_parser.h"

namespace tintora {

// The search option bits as the control stores them.
enum TSearchFlags : uint8_t {
    ksfDirect = 0x08,
    ksfMatchCase = 0x10,
    ksfRegExpr = 0x20,
    ksfWholeWord = 0x40,
    ksfBackward = 0x80,
};

struct TSearchOptions {
    uint8_t flags = ksfDirect;
    TWordTests words;
    // How the text's bytes read as characters: folding, the word test, and where a regular
    // expression's match may begin and end (see plain_search.h and RegexFrom).
    TTextEncoding encoding = TTextEncoding::Windows1252;

    bool Backward() const { return (flags & ksfBackward) != 0; }
    bool RegExpr() const { return (flags & ksfRegExpr) != 0; }
    bool MatchCase() const { return (flags & ksfMatchCase) != 0; }
    bool WholeWord() const { return (flags & ksfWholeWord) != 0; }
};

struct TSearchOutcome {
    bool found = false;
    int32_t start = -1;  // the match is [start, end)
    int32_t end = -1;
    bool error = false;  // a regular expression that did not compile or whose search failed
    bool compileError = false;  // ... and of those, the pattern did not compile
    int errorId = kReNoError;
    int errorPosition = 0;
    std::string errorMessage;
};

struct TReplacement {
    int32_t start = 0;  // already shifted by the length changes of the replacements before it
    int32_t length = 0;
    std::string text;
};

struct TReplaceAllResult {
    std::vector<TReplacement> edits;
    int32_t caret = -1;  // the start of the last replacement, after shifting
    bool compileError = false;
    TSearchOutcome failure;  // a search error met while collecting (error set)
};

class TSearchEngine {
public:
    // The search core: selection (S, E) in either order. Backward from S = 0, forward from
    // E at or past the end, or an empty document: not found without scanning.
    TSearchOutcome SearchCore(TCharSource& source, std::string_view text, const TSearchOptions& options,
                              int32_t selStart, int32_t selEnd);
    // The dialog's find-next: when the selection starts at the last hit, the search starts one
    // character beside it so the same match is not found again.
    TSearchOutcome FindFromDialog(TCharSource& source, std::string_view text, const TSearchOptions& options,
                                  int32_t selStart, int32_t selEnd, int32_t lastHit);
    // One search from a position in the options' direction (regular expression or plain).
    TSearchOutcome FindAt(TCharSource& source, std::string_view text, const TSearchOptions& options, int32_t from);
    // The replacement for the match just found by FindAt/SearchCore: the expanded template for a
    // regular expression, the text unchanged otherwise.
    std::string ReplacementFor(TCharSource& source, std::string_view replaceText, const TSearchOptions& options);
    // Collects every match forward from `from` and its replacement.
    TReplaceAllResult ReplaceAll(TCharSource& source, std::string_view text, std::string_view replaceText,
                                 const TSearchOptions& options, int32_t from);

    TREParser& Regex() { return regex_; }
    TPlainSearch& Plain() { return plain_; }

private:
    TSearchOutcome RegexFrom(TCharSource& source, std::string_view pattern, int32_t from, bool backward,
                             TTextEncoding encoding);
    TSearchOutcome PlainFrom(TCharSource& source, std::string_view text, const TSearchOptions& options, int32_t from);

    TREParser regex_;
    TPlainSearch plain_;
};

// FindNext: a forward search whose selection already holds the search text (compared ignoring
// case) collapses the selection to S + 1 first.
void AdjustSelectionForFindNext(std::string_view selectedText, std::string_view searchText, bool forward,
                                int32_t& selStart, int32_t& selEnd,
                                TTextEncoding encoding = TTextEncoding::Windows1252);

// A match [start, end) in UTF-8 text that begins or ends inside a well-formed multi-byte
// character is widened to the whole character (reads the source, which is moved).
void WidenToCharacters(TCharSource& source, int32_t& start, int32_t& end);

// Applies edits as ReplaceAll returns them (for tests and tools).
std::string ApplyReplacements(std::string text, const std::vector<TReplacement>& edits);

// Message texts.
std::string NotFoundText(std::string_view searchText);
std::string RegexErrorBoxText(std::string_view message, std::string_view pattern, int errorPosition);
std::string ReplaceQuestionText(std::string_view findText, std::string_view replacement);

}  // namespace tintora
