// TSM_CharGroupManager: registers every character group of a table once and hands out identifiers.
#include "highlight/char_group_manager.h"

#include "base/exceptions.h"
#include "base/format.h"

namespace tintora {

// The 32 member bytes, one negation byte (1 or 0) and two bytes per extra range, in order, so two
// groups get the same key exactly when Equals holds.
std::string TSM_CharGroupManager::Key(const TSM_CharGroup& group) {
    std::string key(group.Members().begin(), group.Members().end());
    key.push_back(group.Negated() ? 1 : 0);
    for (const TSM_CharGroup::TRange& r : group.ExtraRanges()) {
        key.push_back(static_cast<char>(r.first));
        key.push_back(static_cast<char>(r.second));
    }
    return key;
}

int32_t TSM_CharGroupManager::Add(const TSM_CharGroup& group) {
    std::string key = Key(group);
    auto found = index_.find(key);
    if (found != index_.end()) return found->second;
    // capacity_ only feeds Capacity(): it rises by 16 whenever Count reaches it, so 0 becomes 16
    // on the first Add and 32 on the seventeenth.
    if (Count() >= capacity_) capacity_ += 16;
    auto copy = std::make_unique<TSM_CharGroup>();
    copy->Assign(&group);
    // Identifiers are the positions in items_, dense from 0, which is what lets Find decide
    // validity with a bounds check.
    int32_t id = Count();
    // The copy went through the stream form; index what was actually stored.
    index_.emplace(Key(*copy), id);
    items_.push_back(std::move(copy));
    return id;
}

const TSM_CharGroup& TSM_CharGroupManager::Get(int32_t id) const {
    const TSM_CharGroup* group = Find(id);
    if (!group) throw ETintEdit(Format("Invalid Set ID (%d)", id));
    return *group;
}

void TSM_CharGroupManager::Clear() {
    items_.clear();
    index_.clear();
    capacity_ = 0;
    // Also runs at the start of LoadFromStream, so every load moves the generation on.
    ++generation_;
}

void TSM_CharGroupManager::SaveToStream(TStream& stream) const {
    stream.WriteInt32(Count());
    for (const auto& group : items_) group->SaveToStream(stream);
}

void TSM_CharGroupManager::LoadFromStream(TStream& stream) {
    Clear();
    int32_t count = stream.ReadInt32();
    // Each stored group takes at least kStreamSize bytes, which bounds a believable count by the
    // bytes left.
    if (count < 0 || count > stream.Remaining() / TSM_CharGroup::kStreamSize) throw EReadError("Stream read error");
    // One scratch group is reused; its LoadFromStream clears it each time, and Add stores a copy,
    // not scratch itself.
    TSM_CharGroup scratch;
    for (int32_t i = 0; i < count; ++i) {
        scratch.LoadFromStream(stream);
        // Duplicates in the stream collapse here, so Count after loading may be less than count.
        Add(scratch);
    }
}

}  // namespace tintora
