// TSM_CharGroupManager: registers every character group of a table once and hands out identifiers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "highlight/char_group.h"

namespace tintora {

class TSM_CharGroupManager : public TSM_Base {
public:
    // The identifier of the first registered group equal to group, else of a new copy of it.
    int32_t Add(const TSM_CharGroup& group);
    // Raises ETintEdit "Invalid Set ID (%d)" for an unknown identifier.
    const TSM_CharGroup& Get(int32_t id) const;
    // Null for an unknown identifier: for the scan, which must never raise.
    const TSM_CharGroup* Find(int32_t id) const {
        return id >= 0 && id < Count() ? items_[static_cast<size_t>(id)].get() : nullptr;
    }
    void Clear();

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    int32_t Capacity() const { return capacity_; }
    // Changes whenever registered identifiers may stand for other groups (after Clear), so that
    // caches built from the groups know when to start over.
    uint32_t Generation() const { return generation_; }

    void SaveToStream(TStream& stream) const override;
    // Equal groups in the stream collapse into one identifier.
    void LoadFromStream(TStream& stream) override;
    const char* ClassName() const override { return "TSM_CharGroupManager"; }

protected:
    std::unique_ptr<TSM_Base> NewInstance() const override { return std::make_unique<TSM_CharGroupManager>(); }

private:
    static std::string Key(const TSM_CharGroup& group);

    std::vector<std::unique_ptr<TSM_CharGroup>> items_;
    int32_t capacity_ = 0;
    uint32_t generation_ = 0;
    // Stream form to identifier: a linear scan would make loading large tables quadratic.
    std::unordered_map<std::string, int32_t> index_;
};

}  // namespace tintora
