// TKeywords: the keyword trie that recognises the longest fixed word valid in a set of states.
#include "highlight/keywords.h"

#include <vector>

#include "base/format.h"

namespace tintora {

// Folds ASCII A to Z only; every other byte, including those above 127, passes through unchanged.
std::string KeywordLower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(KeywordLower(static_cast<uint8_t>(c)));
    return out;
}

// The default group is registered before any entry exists, so it stands ahead of every follow
// group that AddKeyword registers.
TKeywords::TKeywords() { groups_.Add(TSM_CharGroup()); }

// Releases each entry's Data through OnReleaseData while the nodes still exist.
TKeywords::~TKeywords() { TKeywords::Clear(); }

void TKeywords::AddKeyword(const std::string& word, bool caseSensitive, intptr_t data, const TStateSet& stateSet,
                           const TSM_CharGroup& followGroup) {
    // The table's flag takes the last call's value, even when the word is empty and nothing is
    // stored.
    caseSensitive_ = caseSensitive;
    if (word.empty()) return;
    // Case-insensitive words are stored lowered, so matching lowers each input character in the
    // same way.
    const std::string key = caseSensitive ? word : KeywordLower(word);
    TKeywordNode* parent = nullptr;
    TKeywordNode* node = nullptr;
    std::vector<TKeywordNode*> path;
    path.reserve(key.size());
    for (size_t i = 0; i < key.size(); ++i) {
        const uint8_t ch = static_cast<uint8_t>(key[i]);
        // link points at the pointer to patch, so a new node is spliced in before the first larger
        // sibling; with siblings 'a','d', inserting 'c' stops at 'd' and gives 'a','c','d'.
        TKeywordNode** link = parent ? &parent->FirstChild : &root_;
        while (*link && (*link)->Char < ch) link = &(*link)->NextSibling;
        if (!*link || (*link)->Char != ch) {
            // A deque never moves its elements on emplace_back, so the raw pointers held across
            // the trie stay valid.
            TKeywordNode& fresh = nodes_.emplace_back();
            fresh.Char = ch;
            fresh.NextSibling = *link;
            *link = &fresh;
        }
        node = *link;
        node->StateUnion |= stateSet;
        // A first-level node is only created when none exists for ch, so the index is set once per
        // character.
        if (i == 0 && !firstCharIndex_[ch]) firstCharIndex_[ch] = node;
        path.push_back(node);
        parent = node;
    }
    // The unions along the path grew: which tests a match may skip below them changes too.
    for (TKeywordNode* n : path) {
        for (TKeywordNode* child = n->FirstChild; child; child = child->NextSibling)
            child->CheckStates = !(child->StateUnion == n->StateUnion);
        for (TKeywordEntry* e = n->Entries.get(); e; e = e->Next.get()) e->CheckStates = !(e->StateSet == n->StateUnion);
    }
    std::unique_ptr<TKeywordEntry>* tail = &node->Entries;
    // Words whose state sets overlap clash; disjoint sets, such as {1} then {2}, are both kept in
    // insertion order.
    for (; *tail; tail = &(*tail)->Next)
        if (StateSetsMeet((*tail)->StateSet, stateSet)) throw EKeywords(Format("Duplicate keyword - '%s'", key.c_str()));
    auto entry = std::make_unique<TKeywordEntry>();
    entry->StateSet = stateSet;
    entry->FollowGroup = RegisterGroup(followGroup);
    entry->Data = data;
    entry->Follow = &groups_.Get(entry->FollowGroup);
    // Cached so a match can skip Contains for entries with no follow condition.
    entry->FollowEmpty = entry->Follow->IsEmpty();
    entry->CheckStates = !(entry->StateSet == node->StateUnion);
    *tail = std::move(entry);
}

const TKeywordEntry* TKeywords::Match(TCharSource& source, bool caseSensitive, int32_t& length,
                                      int32_t& startPosition, int32_t& startColumn, bool forward) const {
    startPosition = source.Position();
    startColumn = startPosition;
    return forward ? MatchForward(source, caseSensitive, length) : MatchBackward(source, caseSensitive, length);
}

const TKeywordEntry* TKeywords::MatchBackward(TCharSource& source, bool caseSensitive, int32_t& length) const {
    const int32_t start = source.Position();
    const TKeywordEntry* best = nullptr;
    int32_t bestLength = 0;
    if (!source.AtEnd()) {
        uint8_t ch = source.Peek();
        if (!caseSensitive) ch = KeywordLower(ch);
        const TKeywordNode* node = firstCharIndex_[ch];
        int32_t matched = 0;
        // Unlike the forward walk, every node's union is tested here, including nodes whose
        // CheckStates is false.
        while (node && node->Char == ch && activeStates_.Meets(node->StateUnion)) {
            ++matched;
            // The character before the word plays the part of the one after it; before the text
            // start there is none, and 0 stands in, as at the end of a forward match.
            const bool hasPrevious = source.Position() > 0;
            uint8_t next = 0;
            if (hasPrevious) {
                source.Previous();
                next = source.Peek();
            }
            if (node->Entries) {
                if (const TKeywordEntry* e = FirstFitting(node, next)) {
                    best = e;
                    bestLength = matched;
                }
            }
            if (!hasPrevious) break;
            ch = caseSensitive ? next : KeywordLower(next);
            node = node->FirstChild;
            while (node && node->Char < ch) node = node->NextSibling;
        }
    }
    if (best) {
        // With the text "ab", the source on 'b' and the stored word "ba", bestLength is 2 and the
        // source moves to 1 - 2 + 1 = 0, the word's first character.
        source.SetPosition(start - bestLength + 1);
        length = bestLength;
        return best;
    }
    source.SetPosition(start);
    length = 1;
    // Failure leaves the source one character to the left of where it started.
    source.Previous();
    return nullptr;
}

const TKeywordNode* TKeywords::FindNode(const std::string& word, bool caseSensitive) const {
    if (word.empty()) return nullptr;
    const TKeywordNode* level = root_;
    const TKeywordNode* node = nullptr;
    for (char raw : word) {
        uint8_t ch = static_cast<uint8_t>(raw);
        if (!caseSensitive) ch = KeywordLower(ch);
        node = level;
        while (node && node->Char < ch) node = node->NextSibling;
        if (!node || node->Char != ch) return nullptr;
        level = node->FirstChild;
    }
    // The node is returned even when no word ends there; only its path has to exist.
    return node;
}

void TKeywords::Clear() {
    for (TKeywordNode& node : nodes_) {
        if (OnReleaseData)
            for (const TKeywordEntry* e = node.Entries.get(); e; e = e->Next.get()) OnReleaseData(e->Data);
    }
    nodes_.clear();
    root_ = nullptr;
    // The index would otherwise keep pointers into the freed nodes.
    firstCharIndex_.fill(nullptr);
    groups_.Clear();
}

}  // namespace tintora
