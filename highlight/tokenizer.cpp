// TTokenizer: a compiled language's token tables and the scan that turns text into token numbers.
#include "highlight/tokenizer.h"

#include <bit>
#include <type_traits>
#include <cstring>

#include "highlight/token_handlers.h"

namespace tintora {

TTokenizer::TTokenizer() : keywords_(std::make_unique<TSyntaxKeywords>()) { ResetTables(); }

TTokenizer::~TTokenizer() = default;

void TTokenizer::ResetTables() {
    keywords_ = std::make_unique<TSyntaxKeywords>();
    for (auto& r : tokenRecords_) r.reset();
    defaultStart_ = TStartTable();
    for (auto& t : stateTables_) t.reset();
    hasStateTable_.Clear();
    for (auto& e : effects_) e.reset();
    for (auto& s : restartStates_) s.Clear();
    restartTokens_ = TStateSet{0};
    continueStates_.Clear();
    defaultStartStates_ = TStateSet{0};
    needsCustomParse_ = 0;
    extraCaseSensitive_ = false;
    groupBits_.clear();
    groupsOwner_ = nullptr;
    groupsCount_ = -1;
    ResetState(0);
}

void TTokenizer::SetTokenRecord(int token, const TTokenRecord& record) {
    if (InRange(token)) tokenRecords_[token] = std::make_unique<TTokenRecord>(record);
}

void TTokenizer::RemoveTokenRecord(int token) {
    if (InRange(token)) tokenRecords_[token].reset();
}

TStartTable& TTokenizer::EnsureStateTable(int state) {
    state &= 0xFF;
    if (!stateTables_[state]) stateTables_[state] = std::make_unique<TStartTable>();
    hasStateTable_.Include(state);
    ActiveChanged();
    return *stateTables_[state];
}

TStateEffect& TTokenizer::EnsureEffect(int token) {
    token &= 0xFF;
    if (!effects_[token]) effects_[token] = std::make_unique<TStateEffect>();
    return *effects_[token];
}

void TTokenizer::RemoveEffect(int token) {
    if (InRange(token)) effects_[token].reset();
}

// ---- Scan state --------------------------------------------------------------------------------

void TTokenizer::ActiveChanged() {
    activeProbe_.Set(active_);
    dispatch_ = &defaultStart_;
    keywords_->SetActiveStates(active_);
    if (TKeywords* extra = ExtraTable()) extra->SetActiveStates(active_);
    if (hasStateTable_.Empty()) return;
    const TStateSet in = hasStateTable_ & active_;
    const uint8_t* bytes = in.Bytes().data();
    for (int i = 0; i < 32; ++i) {
        if (!bytes[i]) continue;
        const int state = i * 8 + std::countr_zero(static_cast<unsigned>(bytes[i]));
        if (stateTables_[state]) dispatch_ = stateTables_[state].get();
        return;
    }
}

void TTokenizer::ResetState(int token) {
    const TStateSet& restart = restartStates_[token & 0xFF];
    active_ = restart.Empty() ? defaultStartStates_ : restart;
    inContext_ = false;
    contextEnd_ = 0;
    lookaheadHold_ = false;
    stack_.clear();
    ActiveChanged();
}

void TTokenizer::Push() {
    if (stack_.size() < kMaxStateStack) stack_.push_back(active_);
}

void TTokenizer::Pop() {
    // Compiled tables are not expected to pop more than they pushed; if they do, the states stay.
    if (stack_.empty()) return;
    active_ = stack_.back();
    stack_.pop_back();
}

namespace {
// Four word compares; the defaulted == goes through memcmp, which costs a call per token.
bool SameStates(const TStateSet& a, const TStateSet& b) {
    return ((StateSetWord(a, 0) ^ StateSetWord(b, 0)) | (StateSetWord(a, 1) ^ StateSetWord(b, 1)) |
            (StateSetWord(a, 2) ^ StateSetWord(b, 2)) | (StateSetWord(a, 3) ^ StateSetWord(b, 3))) == 0;
}
}  // namespace

void TTokenizer::ApplyEffect(const TStateEffect& effect) {
    const TStateSet before = active_;
    if (effect.StackOps & TStateEffect::kPopBefore)
        Pop();
    else if (effect.StackOps & TStateEffect::kPushBefore)
        Push();
    if (!effect.KeepStates) {
        active_ |= effect.Add;
        active_ -= effect.Remove;
    }
    if (effect.StackOps & TStateEffect::kPopAfter)
        Pop();
    else if (effect.StackOps & TStateEffect::kPushAfter)
        Push();
    // Most effects leave the states as they were (a token that keeps its states still has a
    // record); the dispatch table and the keyword tables already follow them then.
    if (!SameStates(active_, before)) ActiveChanged();
}

void TTokenizer::RebuildGroups() {
    const TSM_CharGroupManager& groups = keywords_->Groups();
    if (groupsOwner_ != &groups || groupsGeneration_ != groups.Generation()) groupBits_.clear();
    groupsOwner_ = &groups;
    groupsGeneration_ = groups.Generation();
    // Anything past the 16-bit identifiers can never be asked for.
    const size_t count = std::min<size_t>(static_cast<size_t>(groups.Count()), kMaxGroups);
    for (size_t id = groupBits_.size(); id < count; ++id) {
        const TSM_CharGroup& g = *groups.Find(static_cast<int32_t>(id));
        std::array<uint64_t, 4> bits{};
        for (int c = 0; c < 256; ++c)
            if (g.Contains(static_cast<uint8_t>(c))) bits[c >> 6] |= uint64_t{1} << (c & 63);
        groupBits_.push_back(bits);
    }
    groupsCount_ = groups.Count();
}

bool TTokenizer::CustomParse(int32_t handler, int& token, int32_t& length, TCharSource& source) {
    if (designMode_ || !OnCustomParse) return false;
    const bool matched = OnCustomParse(*this, handler, token, length, source);
    token &= 0xFF;
    return matched;
}

bool TTokenizer::CallHandler(int32_t handler, bool wholeToken, TCharSource& source, int32_t& length) {
    return wholeToken ? handlers::CallWhole(handler, source, length) : handlers::CallStep(handler, source, length);
}

// ---- The scan ----------------------------------------------------------------------------------

int TTokenizer::NextToken(TCharSource& source, int32_t& length) {
    // Sources that keep their text in memory (a plain buffer, the control's rows) expose it as a
    // window, and the cursor reads it inline; others are called per character.
    if (!source.HasWindow()) return Scan(source, length);
    if (!inContext_ && !lookaheadHold_) {
        // Inside the row (or buffer) at hand the token is read through plain pointers; one that
        // reaches past it, or calls out, is read through the source.
        SyncGroups();
        const uint8_t* base;
        const uint8_t* cur;
        const uint8_t* limit;
        int32_t windowStart;
        if (source.WindowHere(base, cur, limit, windowStart)) {
            const uint8_t* end = cur;
            int token = 0;
            bool extra = false;
            const TInWindow found =
                RecogniseInWindow(source, base, cur, limit, windowStart, ExtraWords(), end, length, token, extra);
            if (found != TInWindow::Overran) {
                if (found == TInWindow::Token) token = Conclude(token, extra, base, windowStart, cur, end, length);
                source.SetCursorInWindow(end);
                return token;
            }
        }
    }
    TCharCursor cursor(source);
    return Scan(cursor, length);
}

template <class Source>
[[gnu::always_inline]] inline bool TTokenizer::BodyStep(const TTokenElement& body, Source& source, int32_t& length, int& token, bool& custom) {
    if (body.IsHandler) {
        if (body.Custom) {
            custom = true;
            if constexpr (std::is_same_v<Source, TWindowSpan>) {
                // The application's recogniser reads the source itself, once.
                source.GiveUp();
                return false;
            } else {
                return CustomParse(body.Handler, token, length, source);
            }
        }
        return handlers::CallStep(body.Handler, source, length);
    }
    const uint8_t c = source.Peek();
    if (!InGroup(body.Group, c)) return false;
    // A negated group also accepts the 0 that stands for the end of the text; only characters
    // actually passed count towards the length.
    if (!handlers::Ended(source, c)) handlers::Advance(source, length);
    return true;
}

template <class Source>
[[gnu::always_inline]] inline bool TTokenizer::MatchEnd(const TEndElement& end, Source& source, int32_t& length, int& token) {
    if (end.IsHandler) {
        if (end.Custom) {
            if constexpr (std::is_same_v<Source, TWindowSpan>) {
                source.GiveUp();
                return false;
            } else {
                return CustomParse(end.Handler, token, length, source);
            }
        }
        return handlers::CallStep(end.Handler, source, length);
    }
    const int count = end.Count < 4 ? end.Count : 4;
    if (count == 0) return true;
    // Most ends fail on their first character: decide that before remembering the position.
    if (!InGroup(end.Groups[0], source.Peek())) return false;
    const int32_t pos = source.Position();
    source.Next();
    for (int i = 1; i < count; ++i) {
        if (!InGroup(end.Groups[i], source.Peek())) {
            source.SetPosition(pos);
            return false;
        }
        source.Next();
    }
    if (end.Consume)
        length += source.Position() - pos;
    else
        source.SetPosition(pos);
    return true;
}

namespace {
const std::array<uint64_t, 4> kNoChars{};
inline bool HasChar(const uint64_t* bits, uint8_t c) { return (bits[c >> 6] >> (c & 63)) & 1; }
}  // namespace

const uint64_t* TTokenizer::GroupBits(uint16_t id) const {
    return id < groupBits_.size() ? groupBits_[id].data() : kNoChars.data();
}

template <class Source>
bool TTokenizer::RunGroups(const TTokenElement& body, const TEndElement& end, bool checkEnd, Source& source,
                           int32_t& length, int& token) {
    // The body loop of RunRecord and RunEntry for the common shape (a group for the body, a
    // sequence of groups for the end, as comments and directives are), with the two bitmaps
    // at hand: a comment costs a few instructions a character.
    const uint64_t* bodyBits = GroupBits(body.Group);
    const uint64_t* endBits = GroupBits(end.Groups[0]);
    const bool single = end.Count == 1;
    uint8_t c = source.Peek();
    for (;;) {
        if (checkEnd && HasChar(endBits, c)) {
            if (single) {
                if (end.Consume) {
                    const int32_t pos = source.Position();
                    source.Next();
                    length += source.Position() - pos;
                }
                return true;
            }
            if (MatchEnd(end, source, length, token)) return true;
        }
        checkEnd = true;
        if (!HasChar(bodyBits, c)) return false;
        // A negated group also accepts the 0 that stands for the end of the text: that step
        // consumed nothing, and the token stands.
        if (handlers::Ended(source, c)) return true;
        handlers::Advance(source, length);
        c = source.Peek();
        if (handlers::Ended(source, c)) return true;
    }
}

template <class Source>
bool TTokenizer::RunRecord(const TTokenRecord& record, Source& source, int32_t start, int32_t& length, int& token) {
    const bool hasEnd = record.End.Exists();
    bool checkEnd = record.Body.CheckEndFirst && hasEnd;
    if (!record.Body.IsHandler && !record.End.IsHandler && record.End.Count > 0) {
        if (RunGroups(record.Body, record.End, checkEnd, source, length, token)) return true;
        source.SetPosition(start);
        length = 1;
        token = 0;
        source.Next();
        return false;
    }
    const bool whole = record.Body.IsHandler && !record.Body.Custom && record.Body.Handler >= 10 &&
                       record.Body.Handler <= 20;
    for (;;) {
        if (checkEnd && MatchEnd(record.End, source, length, token)) return true;
        checkEnd = hasEnd;
        if (whole) {
            if (handlers::CallWhole(record.Body.Handler, source, length)) return true;
            break;
        }
        const int32_t before = length;
        bool custom = false;
        if (!BodyStep(record.Body, source, length, token, custom)) break;
        // A step that consumed nothing would repeat for ever.
        if (!hasEnd || length == before || handlers::Ended(source, source.Peek())) return true;
    }
    source.SetPosition(start);
    length = 1;
    token = 0;
    source.Next();
    return false;
}

template <class Source>
void TTokenizer::RunEntry(const TStartEntry& entry, Source& source, int32_t start, int32_t& length, int& token) {
    if (entry.Start.IsHandler) {
        source.SetPosition(start);
        length = 0;
        if (handlers::CallWhole(entry.Start.Handler, source, length)) {
            token = entry.Token;
            return;
        }
    } else if (!entry.Body.IsHandler && !entry.End.IsHandler && entry.End.Count > 0) {
        if (RunGroups(entry.Body, entry.End, entry.Body.CheckEndFirst != 0, source, length, token)) {
            token = entry.Token;
            return;
        }
    } else {
        bool checkEnd = entry.Body.CheckEndFirst;
        for (;;) {
            if (checkEnd && MatchEnd(entry.End, source, length, token)) {
                token = entry.Token;
                return;
            }
            checkEnd = true;
            const int32_t before = length;
            bool custom = false;
            if (!BodyStep(entry.Body, source, length, token, custom)) break;
            if (custom) return;
            if (length == before || handlers::Ended(source, source.Peek())) {
                token = entry.Token;
                return;
            }
        }
    }
    source.SetPosition(start);
    length = 1;
    token = 0;
    source.Next();
}

template <class Source>
int TTokenizer::Scan(Source& source, int32_t& length) {
    if (lookaheadHold_ && !inContext_) return 0;
    SyncGroups();
    return ScanOne(source, source.Position(), length);
}

template <class Source>
bool TTokenizer::Recognise(Source& source, const int32_t start, int32_t& length, int& token, bool& extra) {
    const uint8_t first = source.Peek();

    // Keywords first: the parser's own table, then the settings block's extra one.
    token = 0;
    extra = false;
    bool stands = false;
    // Most characters start no word at all: a look at the trie's first level settles that
    // without the walk, leaving the source where a failed match leaves it.
    const TKeywordEntry* keyword = nullptr;
    if (const TKeywordNode* node = keywords_->StartNode(first, keywords_->CaseSensitive())) {
        keyword = keywords_->MatchFrom(source, node, keywords_->CaseSensitive(), length);
    } else {
        length = 1;
        source.Next();
        // Most punctuation: no word of either table and no entry of the table in force, so the
        // token is 0 of this one character; without an effect of token 0 and outside a context
        // it changes nothing, and the rest of the scan would only confirm that.
        if (!inContext_ && !dispatch_->Entries[first] && !effects_[0] && first != 0) {
            const TKeywords* table = ExtraTable();
            if (!table || table->Empty() || !table->MayStartWord(first, extraCaseSensitive_)) return false;
        }
    }
    if (!keyword) {
        if (TKeywords* table = ExtraTable(); table && !table->Empty() && table->MayStartWord(first, extraCaseSensitive_)) {
            source.SetPosition(start);
            keyword = table->MatchForward(source, extraCaseSensitive_, length);
            extra = keyword != nullptr;
        }
    }
    if (keyword) {
        token = static_cast<uint8_t>(keyword->Data);
        stands = true;
        if (const TTokenRecord* record = tokenRecords_[token].get()) {
            stands = RunRecord(*record, source, start, length, token);
            extra = extra && stands;
        }
    }

    // Then the first-character entry of the table in force.
    if (!stands) {
        const TStartEntry* entry = dispatch_->Entries[first].get();
        if (entry && activeProbe_.Meets(entry->StateSet)) RunEntry(*entry, source, start, length, token);
    }
    token &= 0xFF;
    return true;
}

namespace {
// A body of one group ended by a sequence of groups, as comments, directives and blanks are:
// the shape RunGroups and GroupsIn read.
bool GroupsShape(const TTokenElement& body, const TEndElement& end) {
    return !body.IsHandler && !end.IsHandler && end.Count > 0;
}
}  // namespace

[[gnu::always_inline]] inline TTokenizer::TInWindow TTokenizer::GroupsIn(const TTokenElement& body, const TEndElement& end, bool checkEnd,
                                           const uint8_t*& q, const uint8_t* limit) const {
    // RunGroups over plain pointers; see there. Inside the window no character is the end of
    // the text, so only the edge needs a test.
    const uint64_t* bodyBits = GroupBits(body.Group);
    const uint64_t* endBits = GroupBits(end.Groups[0]);
    const int count = end.Count < 4 ? end.Count : 4;
    const uint8_t* r = q;
    if (r >= limit) return TInWindow::Overran;
    uint8_t c = *r;
    for (;;) {
        if (checkEnd && HasChar(endBits, c)) {
            const uint8_t* m = r + 1;
            int i = 1;
            for (; i < count; ++i, ++m) {
                if (m >= limit) return TInWindow::Overran;
                if (!InGroup(end.Groups[i], *m)) break;
            }
            if (i == count) {
                q = end.Consume ? m : r;
                return TInWindow::Token;
            }
        }
        checkEnd = true;
        if (!HasChar(bodyBits, c)) return TInWindow::Lone;
        if (++r >= limit) return TInWindow::Overran;
        c = *r;
    }
}

[[gnu::always_inline]] inline TTokenizer::TInWindow TTokenizer::RecogniseInWindow(TCharSource& source, const uint8_t* base, const uint8_t* p,
                                                    const uint8_t* limit, int32_t windowStart,
                                                    const TKeywords* extraWords, const uint8_t*& end,
                                                    int32_t& length, int& token, bool& extra) {
    // Recognise, for a token that starts inside the window, over plain pointers. Each step
    // mirrors the one there; a step that would read past the window answers Overran, and the
    // caller reads the whole token through the source instead.
    const uint8_t first = *p;
    token = 0;
    extra = false;
    const uint8_t* q = p + 1;
    const TKeywordEntry* keyword = nullptr;
    const bool caseSensitive = keywords_->CaseSensitive();
    if (const TKeywordNode* node = keywords_->StartNode(first, caseSensitive)) {
        bool overran = false;
        keyword = keywords_->MatchIn(node, p, limit, caseSensitive, q, overran);
        if (overran) return TInWindow::Overran;
    } else if (!inContext_ && !dispatch_->Entries[first] && !effects_[0] && first != 0) {
        if (!extraWords || !extraWords->MayStartWord(first, extraCaseSensitive_)) {
            end = q;
            length = 1;
            return TInWindow::Lone;
        }
    }
    // The settings block's words are rare; the source reads them.
    if (!keyword && extraWords && extraWords->MayStartWord(first, extraCaseSensitive_)) return TInWindow::Overran;
    bool stands = false;
    if (keyword) {
        token = static_cast<uint8_t>(keyword->Data);
        stands = true;
        if (const TTokenRecord* record = tokenRecords_[token].get()) {
            if (!GroupsShape(record->Body, record->End)) return TInWindow::Overran;
            switch (GroupsIn(record->Body, record->End, record->Body.CheckEndFirst != 0, q, limit)) {
                case TInWindow::Overran:
                    return TInWindow::Overran;
                case TInWindow::Token:
                    break;
                case TInWindow::Lone:
                    // As RunRecord: the keyword does not stand, and the entry gets its chance.
                    q = p + 1;
                    token = 0;
                    stands = false;
                    break;
            }
        }
    }
    if (!stands) {
        const TStartEntry* entry = dispatch_->Entries[first].get();
        if (entry && activeProbe_.Meets(entry->StateSet)) {
            if (entry->Start.IsHandler) {
                if (entry->Start.Handler == kStdIdentifier) {
                    // The commonest token of all, in a loop of its own.
                    if (handlers::IsIdentStart(first)) {
                        const uint8_t* r = p + 1;
                        while (r < limit && handlers::IsIdentChar(*r)) ++r;
                        if (r >= limit) return TInWindow::Overran;
                        q = r;
                        token = entry->Token;
                    }
                } else {
                    TWindowSpan span(source, base, p, limit, windowStart);
                    int32_t n = 0;
                    const bool matched = handlers::CallWhole(entry->Start.Handler, span, n);
                    if (span.Overran()) return TInWindow::Overran;
                    if (matched) {
                        q = span.Cur();
                        token = entry->Token;
                        end = q;
                        length = n;
                        return TInWindow::Token;
                    }
                }
            } else if (GroupsShape(entry->Body, entry->End)) {
                switch (GroupsIn(entry->Body, entry->End, entry->Body.CheckEndFirst != 0, q, limit)) {
                    case TInWindow::Overran:
                        return TInWindow::Overran;
                    case TInWindow::Token:
                        token = entry->Token;
                        break;
                    case TInWindow::Lone:
                        q = p + 1;
                        break;
                }
            } else if (entry->Body.CheckEndFirst && !entry->End.IsHandler && entry->End.Count == 0) {
                // An end of no characters that is tested first ends the token on its first
                // character: the operators of most languages.
                token = entry->Token;
            } else {
                // Any other shape through the general steps, on the window.
                TWindowSpan span(source, base, q, limit, windowStart);
                int32_t n = 1;
                RunEntry(*entry, span, windowStart + static_cast<int32_t>(p - base), n, token);
                if (span.Overran()) return TInWindow::Overran;
                token &= 0xFF;
                end = span.Cur();
                length = n;
                return TInWindow::Token;
            }
        }
    }
    token &= 0xFF;
    end = q;
    length = static_cast<int32_t>(q - p);
    return TInWindow::Token;
}

[[gnu::always_inline]] inline int TTokenizer::Conclude(int token, bool extra, const uint8_t* base,
                                                      int32_t windowStart, const uint8_t* p, const uint8_t*& end,
                                                      int32_t& length) {
    // The effects part of ScanOne for a token read inside the window outside a context. The
    // states saved at its start are read back only when a context it opens ends, and only a
    // token with an effect (its own, or token 0's when it is demoted) can open one.
    const TStateEffect* effect = effects_[token].get();
    if (effect || effects_[0]) savedStates_ = active_;
    if ((effect && !extra && !activeProbe_.Meets(effect->ValidIn)) || end <= p) {
        end = p + 1;
        length = 1;
        token = 0;
    } else if (effect && !(effect->KeepStates && effect->StackOps == 0)) {
        ApplyEffect(*effect);
    }
    const TStateEffect* current = effects_[token].get();
    const bool oneShot = current && current->OneShot;
    if (oneShot) contextEnd_ = windowStart + static_cast<int32_t>(end - base);
    inContext_ = oneShot;
    lookaheadHold_ = oneShot;
    return token;
}

template <class Source>
int TTokenizer::ScanOne(Source& source, const int32_t start, int32_t& length) {
    int token = 0;
    bool extra = false;
    if (!Recognise(source, start, length, token, extra)) {
        savedStates_ = active_;
        lookaheadHold_ = false;
        return 0;
    }

    // Effects, and the one-token context.
    if (!inContext_) savedStates_ = active_;
    const TStateEffect* effect = effects_[token].get();
    // A token must cover at least one character; a custom handler that left the source before
    // the start is treated the same way.
    if ((effect && !extra && !StateSetsMeet(active_, effect->ValidIn)) || source.Position() <= start) {
        source.SetPosition(start + 1);
        length = 1;
        token = 0;
    } else if (effect && !(effect->KeepStates && effect->StackOps == 0)) {
        // An effect that keeps the states and touches no stack (most tokens' own) changes nothing.
        ApplyEffect(*effect);
    }
    const bool wasInContext = inContext_;
    const TStateEffect* current = effects_[token].get();
    const bool oneShot = current && current->OneShot;
    if (wasInContext) {
        if (source.Position() >= contextEnd_ || source.AtEnd()) {
            active_ = savedStates_;
            ActiveChanged();
        }
    } else if (oneShot) {
        contextEnd_ = source.Position();
    }
    inContext_ = (wasInContext && source.Position() < contextEnd_) || (!wasInContext && oneShot);
    lookaheadHold_ = inContext_;
    return token;
}

template int TTokenizer::Scan<TCharSource>(TCharSource&, int32_t&);
template int TTokenizer::Scan<TCharCursor>(TCharCursor&, int32_t&);

// The style bytes of one token. Most tokens are a few characters: one fixed-size store instead
// of a call (the caller leaves room for it past its stop).
static inline void FillTokenBytes(uint8_t* to, size_t n, int token) {
    if (n <= static_cast<size_t>(TTokenizer::kRunSlack))
        std::memset(to, token, TTokenizer::kRunSlack);
    else
        std::memset(to, token, n);
}

template <class Source>
void TTokenizer::ScanRunIn(Source& source, int32_t stop, uint8_t* out, int32_t outStart, TTokenExtent& last) {
    // The tables cannot change under a run: nothing outside the tokenizer is called (no custom
    // recogniser), so the group bitmaps are brought up to date once.
    SyncGroups();
    // Each token starts where the one before it ended.
    int32_t start = source.Position();
    for (;;) {
        int32_t length = 0;
        const int token = lookaheadHold_ && !inContext_ ? 0 : ScanOne(source, start, length);
        int32_t end = source.Position();
        int32_t next = end;
        if (end <= start) {
            end = start + 1;
            source.SetPosition(end);
            next = source.Position();
        }
        if (end >= stop || inContext_) {
            last = {token, start, end};
            return;
        }
        FillTokenBytes(out + (start - outStart), static_cast<size_t>(end - start), token);
        start = next;
    }
}

TTokenizer::TInWindow TTokenizer::RunInWindow(TCharSource& source, const uint8_t* base, const uint8_t* p,
                                              const uint8_t* limit, int32_t windowStart, int32_t stop, uint8_t* out,
                                              int32_t outStart, TTokenExtent& last) {
    // ScanRunIn's loop for the tokens that lie inside one window, in one function so that the
    // pointers stay in registers; positions are counted only for the last token. Token: the run
    // is done. Lone: the window is used up and the next one may go on. Overran: the token at
    // the source position needs the source.
    uint8_t* const outBase = out + (windowStart - outStart);
    // Where stop lies from the window's base; it may lie past the window.
    const int64_t stopAt = static_cast<int64_t>(stop) - windowStart;
    // Nothing a run calls changes the word lists.
    const TKeywords* const extraWords = ExtraWords();
    for (;;) {
        if (p >= limit) {
            source.SetCursorInWindow(p);
            return TInWindow::Lone;
        }
        const uint8_t* end = p;
        int32_t length = 0;
        int token = 0;
        bool extra = false;
        const TInWindow found =
            RecogniseInWindow(source, base, p, limit, windowStart, extraWords, end, length, token, extra);
        if (found == TInWindow::Overran) {
            source.SetCursorInWindow(p);
            return TInWindow::Overran;
        }
        if (found == TInWindow::Token) token = Conclude(token, extra, base, windowStart, p, end, length);
        if (end - base >= stopAt || inContext_) {
            source.SetCursorInWindow(end);
            last = {token, windowStart + static_cast<int32_t>(p - base), windowStart + static_cast<int32_t>(end - base)};
            return TInWindow::Token;
        }
        FillTokenBytes(outBase + (p - base), static_cast<size_t>(end - p), token);
        p = end;
    }
}

void TTokenizer::ScanRun(TCharSource& source, int32_t stop, uint8_t* out, int32_t outStart, TTokenExtent& last) {
    if (!source.HasWindow()) return ScanRunIn(source, stop, out, outStart, last);
    SyncGroups();
    TCharCursor cursor(source);
    for (;;) {
        const uint8_t* base;
        const uint8_t* cur;
        const uint8_t* limit;
        int32_t windowStart;
        if (!inContext_ && !lookaheadHold_ && source.WindowHere(base, cur, limit, windowStart)) {
            const TInWindow done = RunInWindow(source, base, cur, limit, windowStart, stop, out, outStart, last);
            if (done == TInWindow::Token) return;
            if (done == TInWindow::Lone) continue;
        }
        // One token through the source: past the window's end, or in a context.
        const int32_t start = cursor.Position();
        int32_t length = 0;
        const int token = lookaheadHold_ && !inContext_ ? 0 : ScanOne(cursor, start, length);
        int32_t end = cursor.Position();
        if (end <= start) {
            end = start + 1;
            cursor.SetPosition(end);
        }
        if (end >= stop || inContext_) {
            last = {token, start, end};
            return;
        }
        FillTokenBytes(out + (start - outStart), static_cast<size_t>(end - start), token);
    }
}

}  // namespace tintora
