// TSM_CharGroup: a set of 8-bit character codes with a negation flag, and the set-specifier parser.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/sm_base.h"
#include "base/state_set.h"

namespace tintora {

class TSM_CharGroup : public TSM_Base {
public:
    // Size of the stream form of a group without extra ranges.
    static constexpr int kStreamSize = 37;

    using TRange = std::pair<uint8_t, uint8_t>;

    void Clear();
    void AddRange(uint8_t first, uint8_t last);
    void AddChar(uint8_t c) { AddRange(c, c); }
    // Adds every member of a 32-byte set (the compiler's predefined classes).
    void AddSet(const TStateSet& set);

    bool Contains(uint8_t c) const { return (((members_[c >> 3] >> (c & 7)) & 1) != 0) != negated_; }
    // A negated group without members still counts as empty.
    bool IsEmpty() const;
    bool Equals(const TSM_CharGroup& other) const;

    const std::array<uint8_t, 32>& Members() const { return members_; }
    bool Negated() const { return negated_; }
    void SetNegated(bool negated) { negated_ = negated; }
    // Nothing in the program adds extra ranges; they survive only for the sake of the stored form.
    const std::vector<TRange>& ExtraRanges() const { return extraRanges_; }

    void SaveToStream(TStream& stream) const override;
    // Clears first; extra ranges met in the stream are folded into the members.
    void LoadFromStream(TStream& stream) override;
    const char* ClassName() const override { return "TSM_CharGroup"; }

protected:
    std::unique_ptr<TSM_Base> NewInstance() const override { return std::make_unique<TSM_CharGroup>(); }

private:
    std::array<uint8_t, 32> members_{};
    bool negated_ = false;
    std::vector<TRange> extraRanges_;
};

// Reads one set specifier from text at the 1-based index position into group (cleared first) and
// leaves position just after it. A range written high to low raises Exception
// "Characters not in correct order for range specifier" and leaves position unchanged.
void ParseCharGroup(const std::string& text, int& position, TSM_CharGroup& group);

}  // namespace tintora
