// TKeywords: the keyword trie that recognises the longest fixed word valid in a set of states.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "base/char_source.h"
#include "base/exceptions.h"
#include "base/sm_base.h"
#include "base/state_set.h"
#include "highlight/char_group_manager.h"

namespace tintora {

class EKeywords : public Exception {
public:
    using Exception::Exception;
};

// One stored word in one set of states.
struct TKeywordEntry {
    TStateSet StateSet;
    // Identifier in the table's group manager; the character after the word must be in it unless
    // the group is empty.
    int32_t FollowGroup = 0;
    // In a parser's table the token number; the macro stores keep their own values here.
    intptr_t Data = 0;
    std::unique_ptr<TKeywordEntry> Next;

    // Resolved once when the entry is made; the manager keeps its groups for the table's life.
    const TSM_CharGroup* Follow = nullptr;
    bool FollowEmpty = true;
    // False while StateSet equals its node's StateUnion: a match only reaches the entry after
    // that union met the active states, so the entry's own test would only repeat it.
    bool CheckStates = true;
};

// A trie node; siblings are kept in ascending Char order.
struct TKeywordNode {
    uint8_t Char = 0;
    TKeywordNode* NextSibling = nullptr;
    TKeywordNode* FirstChild = nullptr;
    // The words that end here, in insertion order.
    std::unique_ptr<TKeywordEntry> Entries;
    // Every state set of the words whose path runs through this node: prunes the search.
    TStateSet StateUnion;
    // False while StateUnion equals the parent's: a walk gets here only from a parent whose
    // union met the active states, so the test is known to pass. Most tables keep their words
    // in a few state sets, so most nodes of a walk skip it. First-level nodes always test.
    bool CheckStates = true;
};

// One 64-bit word of a 256-bit set, loaded in place.
inline uint64_t StateSetWord(const TStateSet& s, int i) {
    uint64_t w;
    std::memcpy(&w, s.Bytes().data() + 8 * i, sizeof w);
    return w;
}

// True when the two 256-bit sets share a member. Word by word: copying both sets whole first
// makes the compiler spill them through the stack, and this runs several times per token.
inline bool StateSetsMeet(const TStateSet& a, const TStateSet& b) {
    return ((StateSetWord(a, 0) & StateSetWord(b, 0)) | (StateSetWord(a, 1) & StateSetWord(b, 1)) |
            (StateSetWord(a, 2) & StateSetWord(b, 2)) | (StateSetWord(a, 3) & StateSetWord(b, 3))) != 0;
}

// A set that many others are tested against, as the active states are at every token. The
// states of most languages all lie below 64: one word then decides.
class TStateProbe {
public:
    TStateProbe() { Set(TStateSet{0}); }
    explicit TStateProbe(const TStateSet& set) { Set(set); }
    void Set(const TStateSet& set) {
        set_ = set;
        low_ = StateSetWord(set, 0);
        lowOnly_ = (StateSetWord(set, 1) | StateSetWord(set, 2) | StateSetWord(set, 3)) == 0;
    }
    const TStateSet& States() const { return set_; }
    bool Meets(const TStateSet& other) const {
        return lowOnly_ ? (StateSetWord(other, 0) & low_) != 0 : StateSetsMeet(other, set_);
    }

private:
    TStateSet set_;
    uint64_t low_ = 0;
    bool lowOnly_ = true;
};

// ASCII-only case folding of keyword tables.
inline uint8_t KeywordLower(uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + 32) : c; }
std::string KeywordLower(const std::string& s);

class TKeywords : public TSM_Base {
public:
    TKeywords();
    ~TKeywords() override;
    TKeywords(const TKeywords&) = delete;
    TKeywords& operator=(const TKeywords&) = delete;

    // Stores word as valid in stateSet; an empty word is ignored. A word whose existing entries
    // meet stateSet raises EKeywords "Duplicate keyword - '%s'".
    virtual void AddKeyword(const std::string& word, bool caseSensitive, intptr_t data, const TStateSet& stateSet,
                            const TSM_CharGroup& followGroup);
    // The longest stored word at the source position that is valid in ActiveStates and whose
    // follow condition holds. Forward: on success the source stands just after the word. Backward
    // (words stored reversed, matched leftwards from the position): on success the source stands
    // on the word's first character. On failure the source stands one character on in the
    // direction of the match, length is 1 and the result is null. The source has no column of its
    // own, so startColumn receives the start position as well.
    virtual const TKeywordEntry* Match(TCharSource& source, bool caseSensitive, int32_t& length,
                                       int32_t& startPosition, int32_t& startColumn, bool forward) const;
    // The forward match for callers that know the concrete source type (the tokenizer), so that
    // the per-character calls need no virtual dispatch.
    template <class Source>
    const TKeywordEntry* MatchForward(Source& source, bool caseSensitive, int32_t& length) const;
    // The same from the node StartNode gave for the character at the source position (null:
    // no word starts there), for a caller that looked it up already.
    template <class Source>
    const TKeywordEntry* MatchFrom(Source& source, const TKeywordNode* node, bool caseSensitive,
                                   int32_t& length) const;
    // MatchFrom over the characters [p, limit) held in memory, p standing on the character
    // StartNode gave node for: the entry, with end just after the word, or null with end at
    // p + 1. When the walk needs the character at limit (which may or may not exist), sets
    // overran instead, and the caller reads the token through its source.
    const TKeywordEntry* MatchIn(const TKeywordNode* node, const uint8_t* p, const uint8_t* limit, bool caseSensitive,
                                 const uint8_t*& end, bool& overran) const;

    // The node at the end of word's path, or null when the path does not exist.
    const TKeywordNode* FindNode(const std::string& word, bool caseSensitive) const;
    int32_t RegisterGroup(const TSM_CharGroup& group) { return groups_.Add(group); }
    // Frees every node and entry (releasing their data) and empties the group manager.
    virtual void Clear();

    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool value) { caseSensitive_ = value; }
    const TSM_CharGroupManager& Groups() const { return groups_; }
    const TKeywordNode* Root() const { return root_; }
    const TKeywordNode* FirstCharIndex(uint8_t c) const { return firstCharIndex_[c]; }
    // The scan's current states; {0} until someone sets them.
    const TStateSet& ActiveStates() const { return activeStates_.States(); }
    void SetActiveStates(const TStateSet& states) { activeStates_.Set(states); }
    bool Empty() const { return root_ == nullptr; }
    // False when no stored word valid in ActiveStates begins with c: a forward match from c is
    // then bound to fail.
    bool MayStartWord(uint8_t c, bool caseSensitive) const { return StartNode(c, caseSensitive) != nullptr; }
    // The first-level node for c when a word valid in ActiveStates may start with it; null otherwise.
    const TKeywordNode* StartNode(uint8_t c, bool caseSensitive) const {
        const TKeywordNode* node = firstCharIndex_[caseSensitive ? c : KeywordLower(c)];
        return node && activeStates_.Meets(node->StateUnion) ? node : nullptr;
    }

    // Called with each entry's Data when entries are freed.
    std::function<void(intptr_t)> OnReleaseData;

    const char* ClassName() const override { return "TKeywords"; }

protected:
    std::unique_ptr<TSM_Base> NewInstance() const override { return std::make_unique<TKeywords>(); }

private:
    const TKeywordEntry* MatchBackward(TCharSource& source, bool caseSensitive, int32_t& length) const;
    const TKeywordEntry* FirstFitting(const TKeywordNode* node, uint8_t next) const;

    bool caseSensitive_ = false;
    TSM_CharGroupManager groups_;
    TKeywordNode* root_ = nullptr;
    std::array<TKeywordNode*, 256> firstCharIndex_{};
    TStateProbe activeStates_;
    std::deque<TKeywordNode> nodes_;
};

inline const TKeywordEntry* TKeywords::FirstFitting(const TKeywordNode* node, uint8_t next) const {
    for (const TKeywordEntry* e = node->Entries.get(); e; e = e->Next.get())
        if ((!e->CheckStates || activeStates_.Meets(e->StateSet)) &&
            (e->FollowEmpty || e->Follow->Contains(next)))
            return e;
    return nullptr;
}

template <class Source>
const TKeywordEntry* TKeywords::MatchForward(Source& source, bool caseSensitive, int32_t& length) const {
    const TKeywordNode* node = nullptr;
    if (!source.AtEnd()) node = StartNode(source.Peek(), caseSensitive);
    return MatchFrom(source, node, caseSensitive, length);
}

inline const TKeywordEntry* TKeywords::MatchIn(const TKeywordNode* node, const uint8_t* p, const uint8_t* limit,
                                               bool caseSensitive, const uint8_t*& end, bool& overran) const {
    const TKeywordEntry* best = nullptr;
    const uint8_t* bestEnd = p + 1;
    const uint8_t* q = p;
    while (node) {
        if (++q >= limit) {
            overran = true;
            return nullptr;
        }
        const uint8_t next = *q;
        if (node->Entries) {
            if (const TKeywordEntry* e = FirstFitting(node, next)) {
                best = e;
                bestEnd = q;
            }
        }
        const uint8_t ch = caseSensitive ? next : KeywordLower(next);
        node = node->FirstChild;
        while (node && node->Char < ch) node = node->NextSibling;
        if (node && (node->Char != ch || (node->CheckStates && !activeStates_.Meets(node->StateUnion))))
            node = nullptr;
    }
    end = bestEnd;
    return best;
}

template <class Source>
const TKeywordEntry* TKeywords::MatchFrom(Source& source, const TKeywordNode* node, bool caseSensitive,
                                          int32_t& length) const {
    const int32_t start = source.Position();
    const TKeywordEntry* best = nullptr;
    int32_t bestEnd = start;
    bool moved = false;
    while (node) {
        source.Next();
        moved = true;
        const uint8_t next = source.Peek();
        if (node->Entries) {
            if (const TKeywordEntry* e = FirstFitting(node, next)) {
                best = e;
                bestEnd = source.Position();
            }
        }
        // Sources give 0 at the end, so only a 0 needs the end test.
        if (next == 0 && source.AtEnd()) break;
        const uint8_t ch = caseSensitive ? next : KeywordLower(next);
        node = node->FirstChild;
        while (node && node->Char < ch) node = node->NextSibling;
        if (node && (node->Char != ch || (node->CheckStates && !activeStates_.Meets(node->StateUnion))))
            node = nullptr;
    }
    if (best) {
        source.SetPosition(bestEnd);
        length = bestEnd - start;
        return best;
    }
    if (moved) source.SetPosition(start);
    length = 1;
    source.Next();
    return nullptr;
}

}  // namespace tintora
