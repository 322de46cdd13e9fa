// TTokenizer: a compiled language's token tables and the scan that turns text into token numbers.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/char_source.h"
#include "base/state_set.h"
#include "base/stream.h"
#include "highlight/syntax_keywords.h"
#include "highlight/token_tables.h"
#include "highlight/word_lists.h"

namespace tintora {

class TTokenizer {
public:
    // The application's own recogniser for elements marked Custom: may move the source, adds what
    // it consumes to length, may change token, and returns whether it matched.
    using TCustomParseEvent =
        std::function<bool(TTokenizer& sender, int32_t handler, int& token, int32_t& length, TCharSource& source)>;

    // Deep enough for any sane nesting; pushes beyond it are dropped so that hostile tables cannot
    // make a long text allocate without bound.
    static constexpr size_t kMaxStateStack = 65536;
    // Group identifiers in the tables are 16-bit.
    static constexpr size_t kMaxGroups = 65536;

    TTokenizer();
    virtual ~TTokenizer();
    TTokenizer(const TTokenizer&) = delete;
    TTokenizer& operator=(const TTokenizer&) = delete;

    // ---- Tables --------------------------------------------------------------------------------

    // No keywords, records, entries, effects or state tables; empty restart sets; RestartTokens
    // and DefaultStartStates {0}; ContinueStates empty; NeedsCustomParse 0; the extra table's case
    // flag false; the scan reset as by ResetState(0).
    void ResetTables();

    TSyntaxKeywords& Keywords() { return *keywords_; }
    const TSyntaxKeywords& Keywords() const { return *keywords_; }

    // The continuation of keyword tokens with this number; null when there is none.
    const TTokenRecord* TokenRecord(int token) const { return InRange(token) ? tokenRecords_[token].get() : nullptr; }
    void SetTokenRecord(int token, const TTokenRecord& record);
    void RemoveTokenRecord(int token);

    TStartTable& DefaultStartTable() { return defaultStart_; }
    const TStartTable& DefaultStartTable() const { return defaultStart_; }
    // The state's own first-character table, created (empty) when missing.
    TStartTable& EnsureStateTable(int state);
    const TStartTable* StateTable(int state) const { return InRange(state) ? stateTables_[state].get() : nullptr; }
    const TStateSet& HasStateTable() const { return hasStateTable_; }
    bool NoStateTables() const { return hasStateTable_.Empty(); }

    const TStateEffect* Effect(int token) const { return InRange(token) ? effects_[token].get() : nullptr; }
    // The token's effect, created (all empty) when missing.
    TStateEffect& EnsureEffect(int token);
    void RemoveEffect(int token);

    // An empty restart set stands for DefaultStartStates.
    const TStateSet& RestartStates(int token) const { return restartStates_[token & 0xFF]; }
    void SetRestartStates(int token, const TStateSet& states) { restartStates_[token & 0xFF] = states; }

    // The token numbers at which the control may restart a scan.
    const TStateSet& RestartTokens() const { return restartTokens_; }
    void SetRestartTokens(const TStateSet& tokens) { restartTokens_ = tokens; }
    const TStateSet& ContinueStates() const { return continueStates_; }
    void SetContinueStates(const TStateSet& states) { continueStates_ = states; }
    const TStateSet& DefaultStartStates() const { return defaultStartStates_; }
    void SetDefaultStartStates(const TStateSet& states) { defaultStartStates_ = states; }
    uint8_t NeedsCustomParse() const { return needsCustomParse_; }
    void SetNeedsCustomParse(uint8_t value) { needsCustomParse_ = value; }
    bool ExtraKeywordsCaseSensitive() const { return extraCaseSensitive_; }
    void SetExtraKeywordsCaseSensitive(bool value) { extraCaseSensitive_ = value; }

    // The settings block's word lists, whose extra keyword table the scan tries after its own;
    // null for none. The lists stay owned by the caller.
    void SetExtraKeywords(TWordLists* lists) { wordLists_ = lists; }

    // The tables from the keyword table through NeedsCustomParse, in the compiled data's layout.
    // Groups are written by looking up their identifiers; an unknown one raises ETintEdit.
    void WriteTables(TStream& stream) const;
    // Resets the tables, then reads them; a failure part-way leaves what was read so far. Counts
    // are checked against the bytes left, and a short or implausible stream raises EReadError.
    void ReadTables(TStream& stream);

    // ---- Scan ----------------------------------------------------------------------------------

    // Prepares a scan that starts right after a character whose token number is token.
    void ResetState(int token);
    // Scans one token from the source's position: returns its number and sets length. While a
    // look-ahead hold is set outside a context, returns 0 without reading.
    int NextToken(TCharSource& source, int32_t& length);
    // A run of tokens for a caller that wants only their numbers per character: scans from the
    // source's position until a token reaches stop or leaves the scan in a context. Every token
    // before that last one has its number written over its characters in out (out[p - outStart]
    // for position p), and may write up to kRunSlack bytes past its end; the last token is only
    // reported, unwritten. Each token covers at least one character, as the restyler takes them.
    // Only for scans that call out to nobody: with OnCustomParse set, take one token at a time.
    static constexpr int32_t kRunSlack = 16;
    struct TTokenExtent {
        int token = 0;
        int32_t start = 0;
        int32_t end = 0;
    };
    void ScanRun(TCharSource& source, int32_t stop, uint8_t* out, int32_t outStart, TTokenExtent& last);
    bool IsContinuing() const { return StateSetsMeet(active_, continueStates_); }
    bool IsHolding() const { return lookaheadHold_; }
    bool InContext() const { return inContext_; }
    const TStateSet& ActiveStates() const { return active_; }

    // Runs a built-in handler as the scan would: a whole-token call (identifiers 10 to 20) or a
    // body step (0 to 2). Unknown identifiers do not match.
    static bool CallHandler(int32_t handler, bool wholeToken, TCharSource& source, int32_t& length);

    TCustomParseEvent OnCustomParse;
    // In design mode custom elements never match and the event is not called.
    void SetDesignMode(bool value) { designMode_ = value; }

protected:
    // Calls OnCustomParse; a parser component may override it to supply its own recognisers.
    virtual bool CustomParse(int32_t handler, int& token, int32_t& length, TCharSource& source);

private:
    static bool InRange(int n) { return n >= 0 && n < 256; }

    template <class Source>
    int Scan(Source& source, int32_t& length);
    // start is the source's position, which the caller knows already.
    template <class Source>
    int ScanOne(Source& source, int32_t start, int32_t& length);
    // The keyword tables and the entry in force, without touching the scan state; false for a
    // one-character token 0 that changes nothing.
    template <class Source>
    bool Recognise(Source& source, int32_t start, int32_t& length, int& token, bool& extra);
    // What a read inside the window found: a one-character token 0 that changes nothing, a
    // token, or nothing yet because it needs what lies past the window (for GroupsIn, Lone
    // stands for no match).
    enum class TInWindow { Lone, Token, Overran };
    // extraWords: ExtraWords(), taken once by the caller.
    TInWindow RecogniseInWindow(TCharSource& source, const uint8_t* base, const uint8_t* p, const uint8_t* limit,
                                int32_t windowStart, const TKeywords* extraWords, const uint8_t*& end,
                                int32_t& length, int& token, bool& extra);
    TInWindow GroupsIn(const TTokenElement& body, const TEndElement& end, bool checkEnd, const uint8_t*& q,
                       const uint8_t* limit) const;
    TInWindow RunInWindow(TCharSource& source, const uint8_t* base, const uint8_t* p, const uint8_t* limit,
                          int32_t windowStart, int32_t stop, uint8_t* out, int32_t outStart, TTokenExtent& last);
    // Effects and the one-token context for a token read outside a context; may demote it.
    int Conclude(int token, bool extra, const uint8_t* base, int32_t windowStart, const uint8_t* p,
                 const uint8_t*& end, int32_t& length);
    template <class Source>
    void ScanRunIn(Source& source, int32_t stop, uint8_t* out, int32_t outStart, TTokenExtent& last);
    template <class Source>
    bool RunRecord(const TTokenRecord& record, Source& source, int32_t start, int32_t& length, int& token);
    template <class Source>
    void RunEntry(const TStartEntry& entry, Source& source, int32_t start, int32_t& length, int& token);
    template <class Source>
    bool BodyStep(const TTokenElement& body, Source& source, int32_t& length, int& token, bool& custom);
    template <class Source>
    bool RunGroups(const TTokenElement& body, const TEndElement& end, bool checkEnd, Source& source, int32_t& length,
                   int& token);
    // The group's bitmap; an empty one for an identifier past the registered groups.
    const uint64_t* GroupBits(uint16_t id) const;
    template <class Source>
    bool MatchEnd(const TEndElement& end, Source& source, int32_t& length, int& token);

    bool InGroup(uint16_t id, uint8_t c) const {
        if (id >= groupBits_.size()) return false;
        const uint64_t* bits = groupBits_[id].data();
        return (bits[c >> 6] >> (c & 63)) & 1;
    }
    // Brings the group bitmaps up to date; cheap when nothing changed, as it is once per token.
    void SyncGroups() {
        const TSM_CharGroupManager& groups = keywords_->Groups();
        if (groupsOwner_ != &groups || groupsGeneration_ != groups.Generation() || groupsCount_ != groups.Count())
            RebuildGroups();
    }
    void RebuildGroups();
    void ActiveChanged();
    void ApplyEffect(const TStateEffect& effect);
    void Push();
    void Pop();
    TKeywords* ExtraTable() const { return wordLists_ ? wordLists_->ExtraKeywords() : nullptr; }
    // The extra table when it holds any word; null otherwise.
    const TKeywords* ExtraWords() const {
        const TKeywords* table = ExtraTable();
        return table && !table->Empty() ? table : nullptr;
    }

    std::unique_ptr<TSyntaxKeywords> keywords_;
    std::array<std::unique_ptr<TTokenRecord>, 256> tokenRecords_;
    TStartTable defaultStart_;
    std::array<std::unique_ptr<TStartTable>, 256> stateTables_;
    TStateSet hasStateTable_;
    std::array<std::unique_ptr<TStateEffect>, 256> effects_;
    std::array<TStateSet, 256> restartStates_;
    TStateSet restartTokens_{0};
    TStateSet continueStates_;
    TStateSet defaultStartStates_{0};
    uint8_t needsCustomParse_ = 0;
    bool extraCaseSensitive_ = false;
    TWordLists* wordLists_ = nullptr;
    bool designMode_ = false;

    // Scan state.
    TStateSet active_{0};
    // active_ again, for the tests at every token; ActiveChanged keeps it in step.
    TStateProbe activeProbe_;
    const TStartTable* dispatch_ = &defaultStart_;
    std::vector<TStateSet> stack_;
    TStateSet savedStates_;
    bool inContext_ = false;
    int32_t contextEnd_ = 0;
    bool lookaheadHold_ = false;

    // Every registered group as a plain bitmap with negation folded in: one bit test per character.
    std::vector<std::array<uint64_t, 4>> groupBits_;
    const TSM_CharGroupManager* groupsOwner_ = nullptr;
    uint32_t groupsGeneration_ = 0;
    // The manager's count when the bitmaps were last brought up to date.
    int32_t groupsCount_ = -1;
};

}  // namespace tintora
