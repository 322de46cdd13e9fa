// A 256-bit set of scanner states, token numbers or characters (32 bytes, bit s of byte s div 8).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tintora {

// Member s lives in byte s >> 3 at bit s & 7; for example, 13 is bit 5 of byte 1, and 255 is bit 7
// of byte 31.
class TStateSet {
public:
    // The array is zero-filled explicitly, because std::array of uint8_t would otherwise start out
    // indeterminate.
    TStateSet() { bytes_.fill(0); }
    // Members outside 0..255 in the list are dropped silently by Include.
    TStateSet(std::initializer_list<int> members) : TStateSet() {
        for (int m : members) Include(m);
    }

    // Values below 0 or above 255 always test as absent, and Include and Exclude ignore them, so
    // no call indexes outside the 32 bytes.
    bool Has(int s) const { return s >= 0 && s < 256 && (bytes_[s >> 3] >> (s & 7)) & 1; }
    void Include(int s) { if (s >= 0 && s < 256) bytes_[s >> 3] |= static_cast<uint8_t>(1u << (s & 7)); }
    void Exclude(int s) { if (s >= 0 && s < 256) bytes_[s >> 3] &= static_cast<uint8_t>(~(1u << (s & 7))); }
    void Clear() { bytes_.fill(0); }
    void Fill() { bytes_.fill(0xFF); }
    bool Empty() const {
        for (uint8_t b : bytes_) if (b) return false;
        return true;
    }
    bool Intersects(const TStateSet& o) const {
        for (int i = 0; i < 32; ++i) if (bytes_[i] & o.bytes_[i]) return true;
        return false;
    }
    TStateSet& operator|=(const TStateSet& o) { for (int i = 0; i < 32; ++i) bytes_[i] |= o.bytes_[i]; return *this; }
    TStateSet& operator&=(const TStateSet& o) { for (int i = 0; i < 32; ++i) bytes_[i] &= o.bytes_[i]; return *this; }
    // Set difference: removes o's members.
    TStateSet& operator-=(const TStateSet& o) { for (int i = 0; i < 32; ++i) bytes_[i] &= static_cast<uint8_t>(~o.bytes_[i]); return *this; }
    // Each binary operator takes its left side by value and applies the compound form to that
    // copy, leaving both operands unchanged.
    friend TStateSet operator|(TStateSet a, const TStateSet& b) { return a |= b; }
    friend TStateSet operator&(TStateSet a, const TStateSet& b) { return a &= b; }
    friend TStateSet operator-(TStateSet a, const TStateSet& b) { return a -= b; }
    // Two sets are equal exactly when all 32 bytes match.
    bool operator==(const TStateSet& o) const = default;

    // Gives the members in ascending order.
    std::vector<int> Members() const {
        std::vector<int> out;
        for (int s = 0; s < 256; ++s) if (Has(s)) out.push_back(s);
        return out;
    }
    const std::array<uint8_t, 32>& Bytes() const { return bytes_; }
    // Raw writable bytes, in the same layout the stream code reads and writes as 32 bytes.
    std::array<uint8_t, 32>& Bytes() { return bytes_; }

private:
    std::array<uint8_t, 32> bytes_;
};

}  // namespace tintora
