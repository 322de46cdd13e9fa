// TWordLists: the settings block's keyword lists and the extra keyword table built from them.
#include "highlight/word_lists.h"

namespace tintora {

int TWordLists::Count() const {
    int n = 0;
    for (const auto& list : lists_) n += list ? 1 : 0;
    return n;
}

void TWordLists::AddWordList(const TStateSet& states, const std::string& followSpecifier, int32_t caseFlag,
                             const std::vector<std::pair<std::string, int32_t>>& words) {
    std::array<std::optional<TWordList>, kMaxLists> alone;
    alone[0] = TWordList{states.Empty() ? TStateSet{0} : states, followSpecifier, caseFlag, words};
    const int slot = SlotFor(*alone[0]);
    // Lists in different slots have disjoint state sets, so a list can only clash with itself:
    // checking it alone raises what a full rebuild would, and the rebuild itself can wait.
    Build(alone);
    lists_[slot] = std::move(alone[0]);
    stale_ = true;
}

void TWordLists::EnsureBuilt() const {
    if (!stale_) return;
    std::unique_ptr<TKeywords> table;
    if (Count() > 0) {
        table = Build(lists_);
        if (extra_) table->SetActiveStates(extra_->ActiveStates());
    }
    extra_ = std::move(table);
    stale_ = false;
}

int TWordLists::SlotFor(const TWordList& list) const {
    int slot = -1;
    for (int i = 0; i < kMaxLists && lists_[i]; ++i) {
        if (!StateSetsMeet(lists_[i]->States, list.States)) continue;
        if (!(lists_[i]->States == list.States)) throw EKeywords("Ambigious key table state definition");
        slot = i;
        break;
    }
    if (slot < 0) {
        for (int i = 0; i < kMaxLists && slot < 0; ++i)
            if (!lists_[i]) slot = i;
        if (slot < 0) throw EKeywords("Too many keyword tables declared");
    }
    return slot;
}

std::unique_ptr<TKeywords> TWordLists::Build(const std::array<std::optional<TWordList>, kMaxLists>& lists) {
    auto table = std::make_unique<TKeywords>();
    for (const auto& list : lists) {
        if (!list) continue;
        TSM_CharGroup follow;
        if (list->Follow.empty()) {
            follow.AddRange(0, 255);
        } else {
            int position = 1;
            ParseCharGroup(list->Follow, position, follow);
        }
        for (const auto& [word, token] : list->Words)
            table->AddKeyword(word, list->CaseFlag != 0, token, list->States, follow);
    }
    return table;
}

void TWordLists::Clear() {
    for (auto& list : lists_) list.reset();
    extra_.reset();
    stale_ = false;
}

void TWordLists::SaveToStream(TStream& stream) const {
    stream.WriteInt32(Count());
    for (const auto& list : lists_) {
        if (!list) continue;
        stream.WriteStateSet(list->States);
        stream.WriteLongString(list->Follow);
        stream.WriteInt32(list->CaseFlag);
        stream.WriteInt32(static_cast<int32_t>(list->Words.size()));
        for (const auto& [word, token] : list->Words) {
            stream.WriteLongString(word);
            stream.WriteInt32(token);
        }
    }
}

void TWordLists::LoadFromStream(TStream& stream) {
    Clear();
    // Smallest forms: a list of 44 bytes (no words, empty specifier), a word of 8 bytes.
    const int32_t count = stream.ReadInt32();
    if (count < 0 || count > stream.Remaining() / 44) throw EReadError("Stream read error");
    // Each list is placed and checked as AddWordList does; a failure keeps the lists before it.
    for (int32_t i = 0; i < count; ++i) ReadList(stream);
}

void TWordLists::ReadList(TStream& stream) {
    TStateSet states = stream.ReadStateSet();
    std::string follow = stream.ReadLongString();
    int32_t caseFlag = stream.ReadInt32();
    int32_t words = stream.ReadInt32();
    if (words < 0 || words > stream.Remaining() / 8) throw EReadError("Stream read error");
    std::vector<std::pair<std::string, int32_t>> list;
    list.reserve(static_cast<size_t>(words));
    for (int32_t w = 0; w < words; ++w) {
        std::string word = stream.ReadLongString();
        int32_t token = stream.ReadInt32();
        list.emplace_back(std::move(word), token);
    }
    std::array<std::optional<TWordList>, kMaxLists> alone;
    alone[0] = TWordList{states.Empty() ? TStateSet{0} : states, follow, caseFlag, std::move(list)};
    const int slot = SlotFor(*alone[0]);
    Build(alone);
    lists_[slot] = std::move(alone[0]);
    stale_ = true;
}

}  // namespace tintora
