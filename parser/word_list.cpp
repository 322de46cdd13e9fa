// A word list of the settings block: its stream form.
#include "parser/word_list.h"

#include <algorithm>
#include <climits>

namespace tintora {

void TWordList::SaveToStream(TStream& stream) const {
    stream.WriteStateSet(States);
    stream.WriteLongString(FollowSpecifier);
    stream.WriteInt32(CaseFlag);
    stream.WriteInt32(static_cast<int32_t>(Words.size()));
    for (const auto& [word, token] : Words) {
        stream.WriteLongString(word);
        stream.WriteInt32(token);
    }
}

void TWordList::LoadFromStream(TStream& stream) {
    States = stream.ReadStateSet();
    FollowSpecifier = stream.ReadLongString();
    CaseFlag = stream.ReadInt32();
    // A word takes at least 8 bytes (length and token).
    int32_t n = stream.ReadCount(static_cast<int32_t>(std::min<int64_t>(stream.Remaining() / 8, INT32_MAX)));
    Words.clear();
    Words.reserve(n);
    for (int32_t i = 0; i < n; ++i) {
        std::string word = stream.ReadLongString();
        int32_t token = stream.ReadInt32();
        Words.emplace_back(std::move(word), token);
    }
}

}  // namespace tintora
