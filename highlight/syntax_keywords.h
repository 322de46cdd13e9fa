// TSyntaxKeywords: a parser's keyword table, which remembers its words so that it can be stored.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "highlight/keywords.h"

namespace tintora {

// The attributes a word was added with.
struct TEndStyleObject {
    TSM_CharGroup FollowGroup;
    TStateSet StateSet;
    int32_t TokenValue = 0;
};

class TSyntaxKeywords : public TKeywords {
public:
    struct TWord {
        std::string Text;  // as given, before any lower-casing
        TEndStyleObject Style;
    };

    // Remembers the word, then adds it to the trie. A word the trie refuses (a duplicate) is not
    // remembered, so that the stored form always loads again; an empty word is ignored.
    void AddKeyword(const std::string& word, bool caseSensitive, intptr_t data, const TStateSet& stateSet,
                    const TSM_CharGroup& followGroup) override;
    // Also forgets the remembered words, which would otherwise be stored without being matched.
    void Clear() override;

    const std::vector<TWord>& Words() const { return words_; }

    // Int32 case flag, int32 word count (0 when empty), per word: short string, group, state set,
    // int32 token value; then one empty short string.
    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream) override;
    const char* ClassName() const override { return "TSyntaxKeywords"; }

protected:
    std::unique_ptr<TSM_Base> NewInstance() const override { return std::make_unique<TSyntaxKeywords>(); }

private:
    std::vector<TWord> words_;
};

}  // namespace tintora
