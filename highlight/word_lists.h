// TWordLists: the settings block's keyword lists and the extra keyword table built from them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "highlight/keywords.h"

namespace tintora {

struct TWordList {
    TStateSet States;
    // Set-specifier text for the character after a word; empty means every character.
    std::string Follow;
    int32_t CaseFlag = 0;
    std::vector<std::pair<std::string, int32_t>> Words;  // word, token number
};

class TWordLists {
public:
    static constexpr int kMaxLists = 21;

    // Adds a list, replacing a held list with an equal state set. A held list whose set meets the
    // new one without being equal raises EKeywords "Ambigious key table state definition"; a list
    // past the last slot "Too many keyword tables declared". A failed rebuild of the extra table
    // (a duplicate word, a bad follow specifier) leaves lists and table as they were.
    void AddWordList(const TStateSet& states, const std::string& followSpecifier, int32_t caseFlag,
                     const std::vector<std::pair<std::string, int32_t>>& words);
    void Clear();

    int Count() const;
    const TWordList* List(int slot) const {
        return slot >= 0 && slot < kMaxLists && lists_[slot] ? &*lists_[slot] : nullptr;
    }
    // The extra keyword table; null while no list is held. It is rebuilt here, on first use
    // after a change, so that a run of added or replaced lists costs linear work.
    TKeywords* ExtraKeywords() {
        if (stale_) EnsureBuilt();
        return extra_.get();
    }
    const TKeywords* ExtraKeywords() const {
        if (stale_) EnsureBuilt();
        return extra_.get();
    }

    // Int32 list count, then per list: state set, follow specifier (long string), int32 case flag,
    // int32 word count and per word a long string and an int32 token number.
    void SaveToStream(TStream& stream) const;
    // Replaces the lists; every list read is placed and checked as by AddWordList, and a failure
    // keeps the lists read before it.
    void LoadFromStream(TStream& stream);

private:
    // The slot a list goes to, or the EKeywords that AddWordList raises for it.
    int SlotFor(const TWordList& list) const;
    void ReadList(TStream& stream);
    static std::unique_ptr<TKeywords> Build(const std::array<std::optional<TWordList>, kMaxLists>& lists);

    std::array<std::optional<TWordList>, kMaxLists> lists_;
    void EnsureBuilt() const;
    mutable std::unique_ptr<TKeywords> extra_;
    mutable bool stale_ = false;
};

}  // namespace tintora
