// The restyler: the scan from a restart point across rows, and when it may stop.
#include "control/restyler.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "highlight/tokenizer.h"
#include "parser/tintedit_parser.h"
#include "text/ed_stream.h"
#include "text/text_store.h"

namespace tintora {

// ------------------------------------------------------------------ the real parser

TTokenizerScanner::TTokenizerScanner(TTintEditParser& parser, TParserClient* control)
    : tokenizer_(parser), component_(&parser), control_(control) {}

void TTokenizerScanner::ResetState(int token) { tokenizer_.ResetState(token); }

int TTokenizerScanner::NextToken(TCharSource& source, int32_t& length) {
    if (component_ && control_) return component_->NextToken(control_, source, length);
    return tokenizer_.NextToken(source, length);
}

bool TTokenizerScanner::IsContinuing() const { return tokenizer_.IsContinuing(); }
bool TTokenizerScanner::InContext() const { return tokenizer_.InContext(); }
const TStateSet& TTokenizerScanner::RestartTokens() const { return tokenizer_.RestartTokens(); }
bool TTokenizerScanner::NeedsCustomParse() const { return tokenizer_.NeedsCustomParse() != 0; }
bool TTokenizerScanner::HasCustomParse() const { return static_cast<bool>(tokenizer_.OnCustomParse); }

bool TTokenizerScanner::ScanRun(TCharSource& source, int32_t stop, uint8_t* out, int32_t outStart, int& token,
                                int32_t& start, int32_t& end) {
    // A custom recogniser may do anything between two tokens, and the component applies its
    // settings to a control on the control's first token: both go one token at a time.
    if (tokenizer_.OnCustomParse || (component_ && control_ && !component_->IsAttached(control_))) return false;
    TTokenizer::TTokenExtent last;
    tokenizer_.ScanRun(source, stop, out, outStart, last);
    token = last.token;
    start = last.start;
    end = last.end;
    return true;
}

// ------------------------------------------------------------------ who scans a parser

namespace {

// A parser keeps its scan state between calls, so one parser serves one scan at a time. A
// paused scan may only go on with that state when nobody else has scanned since.
struct TParserUse {
    const void* parser;
    const TRestyler* owner;
    bool busy;
};

std::vector<TParserUse>& Uses() {
    static std::vector<TParserUse> uses;
    return uses;
}

TParserUse& UseOf(const void* parser) {
    auto& uses = Uses();
    for (auto& use : uses)
        if (use.parser == parser) return use;
    uses.push_back({parser, nullptr, false});
    return uses.back();
}

int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// ------------------------------------------------------------------ bookkeeping

TRestyler::TRestyler(TTextStore& store) : store_(store) {}

TRestyler::~TRestyler() {
    auto& uses = Uses();
    std::erase_if(uses, [this](const TParserUse& use) { return use.owner == this && !use.busy; });
    for (auto& use : uses)
        if (use.owner == this) use.owner = nullptr;
}

void TRestyler::SetParser(TRestyleParser* parser) {
    if (parser == parser_) return;
    parser_ = parser;
    scan_.active = false;
}

void TRestyler::AddPending(int32_t offset, bool forced) {
    auto it = std::lower_bound(pending_.begin(), pending_.end(), offset,
                               [](const TPendingStart& p, int32_t o) { return p.offset < o; });
    if (it != pending_.end() && it->offset == offset)
        it->forced = it->forced || forced;
    else
        pending_.insert(it, {offset, forced});
}

void TRestyler::DropPendingBefore(int32_t offset) {
    auto it = std::lower_bound(pending_.begin(), pending_.end(), offset,
                               [](const TPendingStart& p, int32_t o) { return p.offset < o; });
    pending_.erase(pending_.begin(), it);
}

void TRestyler::TextChanged(int32_t start, int32_t extent) {
    interrupted_ = true;
    if (start == 0 && extent == 0) {
        pending_.clear();
        scan_.active = false;
        return;
    }
    auto moved = [&](int32_t offset) {
        if (offset <= start) return offset;
        return extent > 0 ? offset + extent : std::max(start, offset + extent);
    };
    std::vector<TPendingStart> old;
    old.swap(pending_);
    for (const auto& p : old) AddPending(moved(p.offset), p.forced);
    // A scan that stands after the edit goes on where it is; one the edit reaches into is
    // started again from the edit, and what it still had to do is kept as work of its own.
    if (scan_.active && (start < scan_.rowStart || running_)) {
        DropScan(moved(scan_.rowStart), moved(scan_.startOffset));
    } else if (scan_.active) {
        scan_.startOffset = moved(scan_.startOffset);
    }
    AddPending(start, false);
}

void TRestyler::TextLoaded() {
    store_.InvalidateStyles();
    pending_.clear();
    scan_.active = false;
    interrupted_ = true;
    if (!store_.Empty()) AddPending(0, true);
}

void TRestyler::MarkRow(int32_t row) {
    if (store_.Empty() || row < 0 || row >= store_.RowCount()) return;
    store_.RowAt(row)->flags |= kRowRestyleMark;
    AddPending(store_.RowStart(row), true);
}

bool TRestyler::Usable() const {
    return parser_ && !(parser_->NeedsCustomParse() && !parser_->HasCustomParse());
}

// ------------------------------------------------------------------ runs

TRestyledRows TRestyler::Restyle() { return Run(TBudget{}); }

TRestyledRows TRestyler::RestyleUpTo(int32_t row) {
    TBudget budget;
    budget.limitRow = std::max(row, 0);
    return Run(budget);
}

TRestyledRows TRestyler::RestyleUpTo(int32_t row, int64_t maxMicros, int32_t minRows) {
    TBudget budget;
    budget.limitRow = std::max(row, 0);
    budget.minRows = minRows;
    if (maxMicros > 0) budget.deadlineMicros = NowMicros() + maxMicros;
    return Run(budget);
}

TRestyledRows TRestyler::RestyleSlice(int32_t maxRows, int64_t maxMicros) {
    TBudget budget;
    budget.maxRows = std::max(maxRows, 0);
    if (maxMicros > 0) budget.deadlineMicros = NowMicros() + maxMicros;
    return Run(budget);
}

TRestyledRows TRestyler::RestyleFrom(int32_t row) {
    MarkRow(row);
    return Restyle();
}

TRestyledRows TRestyler::RestyleAll() {
    TextLoaded();
    return Restyle();
}

bool TRestyler::Spent(const TBudget& budget, bool checkClock) const {
    if (budget.maxRows > 0 && rowsDone_ >= budget.maxRows) return true;
    if (rowsDone_ < budget.minRows) return false;
    return checkClock && budget.deadlineMicros > 0 && NowMicros() >= budget.deadlineMicros;
}

TRestyledRows TRestyler::Run(const TBudget& budget) {
    TRestyledRows rows;
    if (store_.Empty()) {
        pending_.clear();
        scan_.active = false;
        return rows;
    }
    if (!Usable()) {
        // Without a parser, or without the recognisers its language relies on, the rows stay in
        // the default style; nothing waits for a parser that may never come.
        pending_.clear();
        scan_.active = false;
        return rows;
    }
    TParserUse& use = UseOf(parser_->Identity());
    // A handler called from inside a scan of this parser asked for another one: the work waits
    // for the next run instead of clobbering the scan in progress.
    if (use.busy) return rows;
    const bool sameOwner = use.owner == this;
    use.busy = true;
    use.owner = this;
    const void* identity = parser_->Identity();
    struct TRelease {
        const void* parser;
        ~TRelease() { UseOf(parser).busy = false; }
    } release{identity};

    rowsDone_ = 0;
    interrupted_ = false;
    if (scan_.active && !(sameOwner && ResumeCheck())) DropScan(scan_.rowStart, scan_.startOffset);
    for (;;) {
        if (!scan_.active) {
            if (pending_.empty()) break;
            if (budget.limitRow >= 0 && store_.FindRow(pending_.front().offset).index > budget.limitRow) break;
            if (Spent(budget, true)) break;
            if (!StartNext()) break;
        }
        if (budget.limitRow >= 0 && scan_.rowIndex > budget.limitRow) break;
        running_ = true;
        const bool done = Continue(budget, rows);
        running_ = false;
        // A handler that edits the text ends the run; the edit left its own work behind.
        if (interrupted_ || !done) break;
    }
    return rows;
}

void TRestyler::DropScan(int32_t rowStart, int32_t startOffset) {
    // What the scan still had to do becomes work of its own: the row it stood at, and the
    // row it was started for when it had not got there yet.
    scan_.active = false;
    AddPending(rowStart, true);
    if (startOffset > rowStart) AddPending(startOffset, true);
}

bool TRestyler::ResumeCheck() {
    TRowPos at = store_.FindRow(scan_.rowStart);
    if (!at.row || at.start != scan_.rowStart) return false;
    scan_.row = at.row;
    scan_.rowIndex = at.index;
    return true;
}

TRestyler::TRestartPoint TRestyler::FindRestartPoint(const TRowPos& at) const {
    const TStateSet& restart = parser_->RestartTokens();
    // Restart point: in the row before, the nearest character whose token may start a scan,
    // then back to the first character of that token's run.
    TLineNode* row = at.row;
    int32_t index = at.index;
    int32_t rowStart = at.start;
    int32_t pos = at.start;
    int token = 0;
    if (TLineNode* before = store_.Prev(row)) {
        row = before;
        --index;
        rowStart -= row->length;
        pos = rowStart;
        if (store_.Styles(row)) {
            TLineNode* r = row;
            const uint8_t* styles = store_.Styles(r);
            int32_t ri = index;
            int32_t rs = rowStart;
            int32_t i = r->length - 1;
            bool found = false;
            for (;;) {
                if (!styles) {
                    // Nothing is known about this row: start at its beginning.
                    row = r, index = ri, rowStart = rs, pos = rs;
                    break;
                }
                for (; i >= 0; --i)
                    if (restart.Has(styles[i])) {
                        found = true;
                        break;
                    }
                if (found) break;
                TLineNode* up = store_.Prev(r);
                if (!up) {
                    row = r, index = ri, rowStart = rs, pos = rs;
                    break;
                }
                r = up;
                styles = store_.Styles(r);
                --ri;
                rs -= r->length;
                i = r->length - 1;
            }
            if (found) {
                token = styles[i];
                for (;;) {
                    if (i > 0 && styles[i - 1] == token) {
                        --i;
                        continue;
                    }
                    TLineNode* up = i == 0 ? store_.Prev(r) : nullptr;
                    const uint8_t* upStyles = up ? store_.Styles(up) : nullptr;
                    if (!upStyles || upStyles[up->length - 1] != token) break;
                    r = up;
                    styles = upStyles;
                    --ri;
                    rs -= r->length;
                    i = r->length - 1;
                }
                row = r, index = ri, rowStart = rs, pos = rs + i;
            }
        }
    }
    return {row, index, rowStart, pos, token};
}

bool TRestyler::StartNext() {
    while (!pending_.empty()) {
        const TPendingStart p = pending_.front();
        pending_.erase(pending_.begin());
        TRowPos at = store_.FindRow(p.offset);
        if (!at.row) return false;
        if (!p.forced && !(at.row->flags & (kRowRescan | kRowRestyleMark))) continue;

        TScan& s = scan_;
        s.active = true;
        s.startOffset = at.start;
        s.rewindGuard = -1;
        s.contextOpen = false;
        s.head = s.used = 0;

        const TRestartPoint rp = FindRestartPoint(at);
        TLineNode* row = rp.row;
        const int32_t rowStart = rp.rowStart;
        const int32_t pos = rp.pos;
        const int token = rp.token;
        s.row = row;
        s.rowIndex = rp.index;
        s.rowStart = rowStart;
        s.pos = pos;
        s.restartToken = token;
        // The characters of the restart row before the restart point keep their bytes.
        if (pos > rowStart) {
            s.used = static_cast<size_t>(pos - rowStart);
            if (s.bytes.size() < s.used) s.bytes.resize(s.used);
            std::memcpy(s.bytes.data(), store_.Styles(row), s.used);
        }
        parser_->ResetState(token);
        return true;
    }
    return false;
}

void TRestyler::Finish(bool atEnd) {
    scan_.active = false;
    if (atEnd)
        pending_.clear();
    else
        DropPendingBefore(scan_.rowStart);
    // A long token may have grown the buffer far; keep only an everyday size.
    if (scan_.bytes.size() > (1u << 20)) std::vector<uint8_t>().swap(scan_.bytes);
    scan_.head = scan_.used = 0;
    parser_->ResetState(scan_.restartToken);
}

bool TRestyler::Continue(const TBudget& budget, TRestyledRows& rows) {
    TScan& s = scan_;
    const int32_t count = store_.CharCount();
    TEdStream stream(store_);
    stream.Attach(s.row, s.pos - s.rowStart, s.pos);
    int sinceClock = 0;

    for (;;) {
        if (s.pos >= count && s.pos <= s.rowStart) {
            // Nothing left to scan and no row waiting for bytes (only when the text ended
            // right at a row's end that was already written).
            Finish(true);
            return true;
        }
        if (s.pos < count) {
            TStep step;
            if (!ScanRowRun(stream, count, step)) step = ScanToken(stream, count);
            if (step == TStep::Interrupted) return true;
            if (step == TStep::Again) continue;
        }

        bool wrote = false;
        if (WriteCoveredRows(rows, wrote)) return true;

        // A slice may end only where nothing is half done: between rows, outside a context.
        if (wrote && s.pos == s.rowStart && !s.contextOpen) {
            if (budget.limitRow >= 0 && s.rowIndex > budget.limitRow) return false;
            if (Spent(budget, ++sinceClock >= 8)) return false;
            if (sinceClock >= 8) sinceClock = 0;
        }
    }
}

bool TRestyler::ScanRowRun(TEdStream& stream, int32_t count, TStep& step) {
    TScan& s = scan_;
    const int32_t stop = s.rowStart + s.row->length;
    if (listener_ || s.contextOpen || s.pos >= stop || parser_->InContext()) return false;
    // The run writes the bytes of every token that ends before the row's end, and may write a
    // little past each one.
    constexpr size_t kSlack = 16;
    const size_t need = s.head + static_cast<size_t>(stop - s.rowStart) + kSlack;
    if (s.bytes.size() < need) s.bytes.resize(std::max<size_t>({need, 2 * s.bytes.size(), 4096}));
    int token = 0;
    int32_t start = s.pos;
    int32_t end = s.pos;
    if (!parser_->ScanRun(stream, stop, s.bytes.data() + s.head, s.rowStart, token, start, end)) return false;
    s.used = std::max(s.used, s.head + static_cast<size_t>(start - s.rowStart));
    s.pos = start;
    step = TakeToken(stream, count, start, end, token & 0xFF, false);
    return true;
}

TRestyler::TStep TRestyler::ScanToken(TEdStream& stream, int32_t count) {
    TScan& s = scan_;
    const int32_t start = s.pos;
    const bool wasInContext = parser_->InContext();
    int32_t length = 0;
    const int token = parser_->NextToken(stream, length) & 0xFF;
    if (interrupted_) return TStep::Interrupted;
    return TakeToken(stream, count, start, stream.Position(), token, wasInContext);
}

TRestyler::TStep TRestyler::TakeToken(TEdStream& stream, int32_t count, int32_t start, int32_t end, int token,
                                      bool wasInContext) {
    TScan& s = scan_;
    // Every token moves on by at least one character, whatever the parser reports.
    if (end <= start) {
        end = start + 1;
        stream.SetPosition(end);
    }
    end = std::min(end, count);
    const size_t from = s.head + static_cast<size_t>(start - s.rowStart);
    const size_t to = s.head + static_cast<size_t>(end - s.rowStart);
    // Room for a whole short write past the token: most tokens are a few characters, and one
    // fixed-size store is far cheaper than a call. What lands past `to` is overwritten by the
    // following tokens before any row takes it.
    constexpr size_t kShort = 16;
    if (s.bytes.size() < to + kShort) s.bytes.resize(std::max<size_t>({to + kShort, 2 * s.bytes.size(), 4096}));
    if (to - from <= kShort)
        std::memset(s.bytes.data() + from, token, kShort);
    else
        std::memset(s.bytes.data() + from, token, to - from);
    s.used = std::max(s.used, to);
    if (listener_) {
        listener_->TokenSeen(token, start, end);
        if (interrupted_) return TStep::Interrupted;
    }
    s.pos = end;

    // A context is scanned again once it resolves, from the token that opened it, so that
    // those characters follow the resolution. The guard lets each rescan happen only after the
    // scan got past the last one: a context that keeps reopening cannot hold the scan in one
    // place.
    const bool inContext = parser_->InContext();
    if (!wasInContext && inContext) {
        s.contextOpen = true;
        s.contextStart = start;
    } else if (s.contextOpen && !inContext) {
        s.contextOpen = false;
        if (end > s.rewindGuard) {
            s.rewindGuard = end;
            s.pos = s.contextStart;
            stream.SetPosition(s.pos);
            return TStep::Again;
        }
    }
    // One that never resolves is taken as first scanned, so the rows can be written.
    if (s.contextOpen && s.pos - s.contextStart > kMaxContextSpan) s.contextOpen = false;
    return s.contextOpen ? TStep::Again : TStep::Write;
}

bool TRestyler::WriteCoveredRows(TRestyledRows& rows, bool& wrote) {
    TScan& s = scan_;
    for (;;) {
        TLineNode* row = s.row;
        const int32_t length = row->length;
        const int32_t rowEnd = s.rowStart + length;
        if (rowEnd > s.pos) return false;
        const uint8_t* fresh = s.bytes.data() + s.head;
        uint8_t* styles = store_.Styles(row);
        const bool changed = !styles || std::memcmp(styles, fresh, length) != 0;
        if (changed) {
            if (styles)
                std::memcpy(styles, fresh, length);
            else
                store_.SetStyles(row, fresh);
        }
        const bool marked = (row->flags & kRowRestyleMark) != 0;
        const bool first = s.rowStart <= s.startOffset;
        // A row that ends inside a token has a construct going on past its end.
        const bool continuing = s.pos > rowEnd || parser_->IsContinuing();
        row->flags = (row->flags & ~(kRowRescan | kRowRestyleMark)) | kRowRepaint;
        rows.Add(s.rowIndex);
        ++rowsDone_;
        wrote = true;
        s.head += length;
        if (s.head >= s.used) s.head = s.used = 0;
        TLineNode* next = store_.Next(row);
        s.rowStart = rowEnd;
        if (!next) {
            Finish(true);
            return true;
        }
        s.row = next;
        ++s.rowIndex;
        if (!(changed || marked || first || !store_.Styles(next) || continuing)) {
            Finish(false);
            return true;
        }
    }
}

}  // namespace tintora
