// The token tables a script compiles into, held until they are written into a parser.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/state_set.h"
#include "highlight/char_group_manager.h"
#include "highlight/token_tables.h"

namespace tintora {

// One %%words entry as it goes into the parser's keyword table.
struct TScriptKeyword {
    std::string Word;
    bool CaseSensitive = false;
    int32_t Token = 0;
    TStateSet States;
    uint16_t FollowGroup = 0;  // identifier in TScriptTables::Groups
};

// Everything of a compiled language that lives in the tokenizer rather than in the settings
// block. Group identifiers refer to Groups, which like a fresh keyword table starts with the
// empty group as identifier 0.
class TScriptTables {
public:
    TScriptTables() { Clear(); }

    // Empty tables; RestartTokens and DefaultStartStates {0}.
    void Clear();

    uint16_t RegisterGroup(const TSM_CharGroup& group);

    // False when the word is already stored for states that meet these (the keyword table's
    // duplicate rule: same word, case folded unless case-sensitive).
    bool AddKeyword(const std::string& word, bool caseSensitive, int32_t token, const TStateSet& states,
                    uint16_t followGroup);

    // The token's effect record, created with the compiler's defaults when missing.
    TStateEffect& EnsureEffect(int token);
    TStartTable& EnsureStateTable(int state);

    TSM_CharGroupManager Groups;
    std::vector<TScriptKeyword> Keywords;
    std::array<std::unique_ptr<TTokenRecord>, 256> TokenRecords;
    TStartTable DefaultStartTable;
    std::array<std::unique_ptr<TStartTable>, 256> StateTables;
    TStateSet HasStateTable;
    std::array<std::unique_ptr<TStateEffect>, 256> Effects;
    std::array<TStateSet, 256> RestartStates;
    TStateSet RestartTokens{0};
    TStateSet ContinueStates;
    TStateSet DefaultStartStates{0};
    uint8_t NeedsCustomParse = 0;
    bool NoStateTables = true;

private:
    // Keywords by their trie path (case folded unless case-sensitive), for the duplicate check.
    std::unordered_map<std::string, std::vector<size_t>> keywordIndex_;
};

}  // namespace tintora
