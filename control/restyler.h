// The control's restyler: keeps every row's style bytes in step with the text by rescanning
// from the first changed row with the current parser, until the rows stop changing.
//
// How the control drives it:
//   TextChanged(start, extent)  from the control's own TTextView::TextChanged, for every edit;
//   TextLoaded()                after a load, or after the settings or the parser changed
//                               (drops all style bytes, restyles from the top);
//   Restyle()                   in the change notification, before OnChange fires;
//   RestyleUpTo(row)            before painting or exporting rows that need their styles;
//   RestyleSlice(rows, micros)  in idle time for big texts: stops at a row boundary, resumable;
//   RestyleFrom(row), RestyleAll()  for callers that ask for a rescan.
// Every run returns the range of rows whose style bytes it wrote; those rows also carry the
// repaint bit, and have lost the restyle bit and the explicit mark.
#pragma once

#include <cstdint>
#include <vector>

#include "base/char_source.h"
#include "base/state_set.h"

namespace tintora {

class TTextStore;
class TTokenizer;
class TTintEditParser;
class TParserClient;
struct TLineNode;
struct TRowPos;
class TEdStream;

// The explicit restyle mark of a row: rescan this row even when it looks clean.
constexpr uint32_t kRowRestyleMark = 0x10;

// What the restyler needs of a parser. TTokenizerScanner adapts the real one; tests supply
// their own to produce what a real table cannot (empty tokens, contexts that never end).
class TRestyleParser {
public:
    virtual ~TRestyleParser() = default;
    virtual void ResetState(int token) = 0;
    // One token from the source's position; the source ends after it.
    virtual int NextToken(TCharSource& source, int32_t& length) = 0;
    virtual bool IsContinuing() const = 0;
    virtual bool InContext() const = 0;
    virtual const TStateSet& RestartTokens() const = 0;
    // The language relies on the application's recognisers...
    virtual bool NeedsCustomParse() const = 0;
    // ...and the application has supplied them (OnCustomParse is set).
    virtual bool HasCustomParse() const = 0;
    // Identifies the scan state shared by every scanner of one parser.
    virtual const void* Identity() const = 0;
    // Tokens in bulk, for a parser that calls out to nobody while it scans: from the source's
    // position until a token reaches stop or opens a context. Each token before that last one
    // has its number written over its characters in out (out[p - outStart] for position p; up
    // to 16 bytes past a token's end may be written too); the last one is only reported, with
    // its extent. False, with nothing scanned, when tokens must be taken one at a time.
    virtual bool ScanRun(TCharSource& /*source*/, int32_t /*stop*/, uint8_t* /*out*/, int32_t /*outStart*/,
                         int& /*token*/, int32_t& /*start*/, int32_t& /*end*/) {
        return false;
    }
};

class TTokenizerScanner final : public TRestyleParser {
public:
    explicit TTokenizerScanner(TTokenizer& tokenizer) : tokenizer_(tokenizer) {}
    // The component attaches the control to itself on its first token.
    TTokenizerScanner(TTintEditParser& parser, TParserClient* control);

    void ResetState(int token) override;
    int NextToken(TCharSource& source, int32_t& length) override;
    bool IsContinuing() const override;
    bool InContext() const override;
    const TStateSet& RestartTokens() const override;
    bool NeedsCustomParse() const override;
    bool HasCustomParse() const override;
    const void* Identity() const override { return &tokenizer_; }
    bool ScanRun(TCharSource& source, int32_t stop, uint8_t* out, int32_t outStart, int& token, int32_t& start,
                 int32_t& end) override;

private:
    TTokenizer& tokenizer_;
    TTintEditParser* component_ = nullptr;
    TParserClient* control_ = nullptr;
};

// The control's OnTokenSeen event.
class TRestyleListener {
public:
    virtual ~TRestyleListener() = default;
    // A token covering the characters [extentStart, extentEnd).
    virtual void TokenSeen(int tokenValue, int32_t extentStart, int32_t extentEnd) = 0;
};

// Rows given as indexes into the store at the end of the run; empty when first > last.
struct TRestyledRows {
    int32_t first = 0;
    int32_t last = -1;
    bool Empty() const { return first > last; }
    void Add(int32_t row) {
        if (Empty()) first = last = row;
        else if (row < first) first = row;
        else if (row > last) last = row;
    }
    void Add(const TRestyledRows& o) {
        if (!o.Empty()) {
            Add(o.first);
            Add(o.last);
        }
    }
};

class TRestyler {
public:
    // A context of the parser is rescanned when it resolves only while it spans at most this
    // many characters; a longer one is taken as it was first scanned.
    static constexpr int32_t kMaxContextSpan = 65536;

    explicit TRestyler(TTextStore& store);
    ~TRestyler();
    TRestyler(const TRestyler&) = delete;
    TRestyler& operator=(const TRestyler&) = delete;

    // Null for none. The parser must outlive its use here; a change drops a paused scan.
    void SetParser(TRestyleParser* parser);
    TRestyleParser* Parser() const { return parser_; }
    void SetListener(TRestyleListener* listener) { listener_ = listener; }

    // --- what needs restyling
    // The text changed at start: extent characters inserted (> 0) or removed (< 0); (0, 0)
    // when the whole text was emptied.
    void TextChanged(int32_t start, int32_t extent);
    // The whole text is new, or its look changed: drop every row's style bytes, restyle from
    // the top on the next run.
    void TextLoaded();
    // Marks row explicitly, so the next run rescans from it even when it is clean.
    void MarkRow(int32_t row);
    // Work is waiting (a run would scan something, given a parser).
    bool Pending() const { return !pending_.empty() || scan_.active; }

    // --- running
    // Everything that is waiting, each part to its stop.
    TRestyledRows Restyle();
    // Until every row up to `row` is up to date; the rest waits for the next run.
    TRestyledRows RestyleUpTo(int32_t row);
    // The same, but once it has written at least minRows rows it stops at a row boundary
    // after about maxMicros microseconds (0: no limit).
    TRestyledRows RestyleUpTo(int32_t row, int64_t maxMicros, int32_t minRows);
    // At most about maxRows rows or maxMicros microseconds (0: no limit on that), then stops at
    // a row boundary; the next run goes on from there.
    TRestyledRows RestyleSlice(int32_t maxRows, int64_t maxMicros);
    TRestyledRows RestyleFrom(int32_t row);
    TRestyledRows RestyleAll();

private:
    struct TPendingStart {
        int32_t offset;
        bool forced;  // rescan even when the row carries no restyle bit
    };
    struct TBudget {
        int32_t maxRows = 0;
        int64_t deadlineMicros = 0;  // steady clock; 0 for none
        int32_t limitRow = -1;       // -1 for none
        int32_t minRows = 0;         // rows written before the clock counts
    };
    // The scan in progress; kept across slices.
    struct TScan {
        bool active = false;
        TLineNode* row = nullptr;  // first row whose new bytes are not yet written
        int32_t rowIndex = 0;
        int32_t rowStart = 0;
        int32_t pos = 0;           // where the next token starts
        int32_t startOffset = 0;   // in the row the scan was started for: rows up to it are scanned regardless
        int32_t rewindGuard = -1;  // no rewind to a context unless a token ends past this
        bool contextOpen = false;
        int32_t contextStart = 0;
        int restartToken = 0;
        std::vector<uint8_t> bytes;  // new bytes from rowStart on: [head, used)
        size_t head = 0;
        size_t used = 0;
    };

    TRestyledRows Run(const TBudget& budget);
    bool Usable() const;
    // Starts a scan for the first waiting start; false when none is left.
    bool StartNext();
    // Where a scan for the row at `at` starts: the nearest restart token before it.
    struct TRestartPoint {
        TLineNode* row;
        int32_t index;
        int32_t rowStart;
        int32_t pos;
        int token;
    };
    TRestartPoint FindRestartPoint(const TRowPos& at) const;
    // Goes on with the scan; false when it paused on the budget.
    bool Continue(const TBudget& budget, TRestyledRows& rows);
    // One token of the scan: its bytes noted, a resolved context rewound.
    enum class TStep { Interrupted, Again, Write };
    TStep ScanToken(TEdStream& stream, int32_t count);
    // The tokens up to the current row's end in one call, when the parser offers that and
    // nothing needs to see single tokens; false when the scan must take one token at a time.
    bool ScanRowRun(TEdStream& stream, int32_t count, TStep& step);
    // A scanned token's bytes noted, a resolved context rewound.
    TStep TakeToken(TEdStream& stream, int32_t count, int32_t start, int32_t end, int token, bool wasInContext);
    // Writes every row the new bytes now cover; true when the scan ended.
    bool WriteCoveredRows(TRestyledRows& rows, bool& wrote);
    bool ResumeCheck();
    void DropScan(int32_t rowStart, int32_t startOffset);
    void Finish(bool atEnd);
    bool Spent(const TBudget& budget, bool checkClock) const;
    void AddPending(int32_t offset, bool forced);
    void DropPendingBefore(int32_t offset);

    TTextStore& store_;
    TRestyleParser* parser_ = nullptr;
    TRestyleListener* listener_ = nullptr;
    std::vector<TPendingStart> pending_;  // sorted by offset, one entry per offset
    TScan scan_;
    int32_t rowsDone_ = 0;
    bool running_ = false;      // inside Continue: a text change now comes from a handler
    bool interrupted_ = false;  // the text changed since the run began
};

}  // namespace tintora
