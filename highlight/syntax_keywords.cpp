// TSyntaxKeywords: a parser's keyword table, which remembers its words so that it can be stored.
#include "highlight/syntax_keywords.h"

namespace tintora {

void TSyntaxKeywords::AddKeyword(const std::string& word, bool caseSensitive, intptr_t data,
                                 const TStateSet& stateSet, const TSM_CharGroup& followGroup) {
    if (word.empty()) {
        // An empty word would be stored as the list's terminator and cut the list short.
        TKeywords::AddKeyword(word, caseSensitive, data, stateSet, followGroup);
        return;
    }
    TWord entry;
    entry.Text = word;
    entry.Style.FollowGroup.Assign(&followGroup);
    entry.Style.StateSet = stateSet;
    entry.Style.TokenValue = static_cast<int32_t>(data);
    // Remembering before the trie add, with pop_back on any exception, keeps words_ to exactly the
    // words the trie accepted.
    words_.push_back(std::move(entry));
    try {
        TKeywords::AddKeyword(word, caseSensitive, data, stateSet, followGroup);
    } catch (...) {
        words_.pop_back();
        // Rethrowing leaves the caller to see the trie's refusal, such as a duplicate.
        throw;
    }
}

void TSyntaxKeywords::Clear() {
    TKeywords::Clear();
    // Both lists are emptied together so that words_ never outlives the trie it mirrors.
    words_.clear();
}

void TSyntaxKeywords::SaveToStream(TStream& stream) const {
    // The case flag comes first because LoadFromStream must set it before adding any word.
    stream.WriteInt32(CaseSensitive() ? 1 : 0);
    stream.WriteInt32(static_cast<int32_t>(words_.size()));
    for (const TWord& w : words_) {
        stream.WriteShortString(w.Text);
        w.Style.FollowGroup.SaveToStream(stream);
        stream.WriteStateSet(w.Style.StateSet);
        stream.WriteInt32(w.Style.TokenValue);
    }
    // No stored word is empty, so this empty string can only be the terminator.
    stream.WriteShortString(std::string());
}

void TSyntaxKeywords::LoadFromStream(TStream& stream) {
    // Clearing first makes loading replace the table rather than append to it.
    Clear();
    SetCaseSensitive(stream.ReadInt32() != 0);
    const bool caseSensitive = CaseSensitive();
    int32_t count = stream.ReadInt32();
    if (count <= 0) {
        // An empty table still has its terminator read, leaving the stream after the table.
        stream.ReadShortString();
        return;
    }
    TSM_CharGroup group;
    for (;;) {
        std::string word = stream.ReadShortString();
        // Past a positive count, the loop stops at the terminator; the count itself is not used.
        if (word.empty()) break;
        group.LoadFromStream(stream);
        TStateSet states = stream.ReadStateSet();
        int32_t token = stream.ReadInt32();
        AddKeyword(word, caseSensitive, token, states, group);
    }
}

}  // namespace tintora
