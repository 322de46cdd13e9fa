// TTokenizer: a compiled language's token tables and the scan that turns text into token numbers.
#include "highlight/tokenizer.h"

#include <bit>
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
    TCharCursor cursor(source);
    return Scan(cursor, length);
}

template <class Source>
[[gnu::always_inline]] inline bool TTokenizer::BodyStep(const TTokenElement& body, Source& source, int32_t& length, int& token, bool& custom) {
    if (body.IsHandler) {
        if (body.Custom) {
            custom = true;
            return CustomParse(body.Handler, token, length, source);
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
        if (end.Custom) return CustomParse(end.Handler, token, length, source);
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
int TTokenizer::ScanOne(Source& source, const int32_t start, int32_t& length) {
    const uint8_t first = source.Peek();

    // Keywords first: the parser's own table, then the settings block's extra one.
    int token = 0;
    bool extra = false;
    bool stands = false;
    // Most characters start no word at all: a look at the trie's first level settles that
    // without the walk, leaving the source where a failed match leaves it.
    const TKeywordEntry* keyword = nullptr;
    if (keywords_->MayStartWord(first, keywords_->CaseSensitive())) {
        keyword = keywords_->MatchForward(source, keywords_->CaseSensitive(), length);
    } else {
        length = 1;
        source.Next();
        // Most punctuation: no word of either table and no entry of the table in force, so the
        // token is 0 of this one character; without an effect of token 0 and outside a context
        // it changes nothing, and the rest of the scan would only confirm that.
        if (!inContext_ && !dispatch_->Entries[first] && !effects_[0] && first != 0) {
            const TKeywords* table = ExtraTable();
            if (!table || table->Empty() || !table->MayStartWord(first, extraCaseSensitive_)) {
                savedStates_ = active_;
                lookaheadHold_ = false;
                return 0;
            }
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
        if (entry && StateSetsMeet(entry->StateSet, active_)) RunEntry(*entry, source, start, length, token);
    }
    token &= 0xFF;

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
        uint8_t* to = out + (start - outStart);
        const int32_t n = end - start;
        // Most tokens are a few characters: one fixed-size store instead of a call (the caller
        // leaves room for it past stop).
        if (n <= kRunSlack)
            std::memset(to, token, kRunSlack);
        else
            std::memset(to, token, static_cast<size_t>(n));
        start = next;
    }
}

void TTokenizer::ScanRun(TCharSource& source, int32_t stop, uint8_t* out, int32_t outStart, TTokenExtent& last) {
    if (!source.HasWindow()) return ScanRunIn(source, stop, out, outStart, last);
    TCharCursor cursor(source);
    ScanRunIn(cursor, stop, out, outStart, last);
}

}  // namespace tintora
