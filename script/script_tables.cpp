// The token tables a script compiles into, held until they are written into a parser.
#include "script/script_tables.h"

namespace tintora {

namespace {

// Only ASCII A to Z are lowered, so "Begin" becomes "begin" while non-ASCII bytes stay as they
// are.
std::string FoldCase(const std::string& word) {
    std::string out = word;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

}  // namespace

void TScriptTables::Clear() {
    Groups.Clear();
    // An empty group is added right after clearing, so the table never starts empty and groups
    // registered later follow it.
    Groups.Add(TSM_CharGroup());
    Keywords.clear();
    keywordIndex_.clear();
    for (auto& r : TokenRecords) r.reset();
    DefaultStartTable = TStartTable();
    for (auto& t : StateTables) t.reset();
    HasStateTable.Clear();
    for (auto& e : Effects) e.reset();
    for (auto& s : RestartStates) s.Clear();
    RestartTokens = TStateSet{0};
    ContinueStates.Clear();
    DefaultStartStates = TStateSet{0};
    NeedsCustomParse = 0;
    NoStateTables = true;
}

uint16_t TScriptTables::RegisterGroup(const TSM_CharGroup& group) {
    return static_cast<uint16_t>(Groups.Add(group));
}

bool TScriptTables::AddKeyword(const std::string& word, bool caseSensitive, int32_t token,
                               const TStateSet& states, uint16_t followGroup) {
    // An empty word gets no index entry and no duplicate check, so any number of them can be added
    // for the same states.
    if (!word.empty()) {
        // A case-sensitive "if" and a case-insensitive "IF" share one bucket, since both keys read
        // "if".
        std::vector<size_t>& same = keywordIndex_[caseSensitive ? word : FoldCase(word)];
        // A word is rejected only when its states overlap an earlier entry's; the same word in
        // disjoint states is accepted.
        for (size_t i : same)
            if (Keywords[i].States.Intersects(states)) return false;
        same.push_back(Keywords.size());
    }
    Keywords.push_back(TScriptKeyword{word, caseSensitive, token, states, followGroup});
    return true;
}

TStateEffect& TScriptTables::EnsureEffect(int token) {
    // Only the low byte picks the slot, so token 0x105 shares slot 5 with token 5; the effect is
    // created on first use and returned again later.
    auto& slot = Effects[token & 0xFF];
    if (!slot) {
        slot = std::make_unique<TStateEffect>();
        slot->ValidIn = TStateSet{0};
        slot->KeepStates = 1;
    }
    return *slot;
}

TStartTable& TScriptTables::EnsureStateTable(int state) {
    auto& slot = StateTables[state & 0xFF];
    if (!slot) slot = std::make_unique<TStartTable>();
    // The state is marked on every call, whether the table was just created or already existed.
    HasStateTable.Include(state & 0xFF);
    return *slot;
}

}  // namespace tintora
