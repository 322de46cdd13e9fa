// A word list of the settings block: words with token numbers, valid in a set of scanner states.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/state_set.h"
#include "base/stream.h"

namespace tintora {

struct TWordList {
    TStateSet States;
    std::string FollowSpecifier;  // set-specifier text; empty means every character
    int32_t CaseFlag = 0;
    std::vector<std::pair<std::string, int32_t>> Words;  // word, token number

    bool operator==(const TWordList&) const = default;

    void SaveToStream(TStream& stream) const;
    // Counts are checked against the bytes left, so damaged data cannot make it allocate wildly.
    void LoadFromStream(TStream& stream);
};

}  // namespace tintora
