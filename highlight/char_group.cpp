// TSM_CharGroup: a set of 8-bit character codes with a negation flag, and the set-specifier parser.
#include "highlight/char_group.h"

#include "base/exceptions.h"

namespace tintora {

// Called first by LoadFromStream and ParseCharGroup, so a group filled by either holds only what
// that call reads: members, negation and extra ranges all go.
void TSM_CharGroup::Clear() {
    members_.fill(0);
    negated_ = false;
    extraRanges_.clear();
}

// The loop counter is an int, so last = 255 ends the loop instead of wrapping a uint8_t; first
// above last adds nothing. Each code c sets bit c & 7 of byte c >> 3, e.g. 'A' (65) sets bit 1 of
// byte 8.
void TSM_CharGroup::AddRange(uint8_t first, uint8_t last) {
    for (int c = first; c <= last; ++c) members_[c >> 3] |= static_cast<uint8_t>(1u << (c & 7));
}

void TSM_CharGroup::AddSet(const TStateSet& set) {
    // Bitwise OR, so members already present stay and the negation flag is left as it is.
    for (int i = 0; i < 32; ++i) members_[i] |= set.Bytes()[i];
}

bool TSM_CharGroup::IsEmpty() const {
    // Extra ranges count as content even when every member bit is clear; the negation flag plays
    // no part.
    if (!extraRanges_.empty()) return false;
    for (uint8_t b : members_)
        if (b) return false;
    return true;
}

bool TSM_CharGroup::Equals(const TSM_CharGroup& other) const {
    // Extra ranges compare element by element in order, so the same ranges listed in another order
    // make the groups unequal.
    return extraRanges_ == other.extraRanges_ && members_ == other.members_ && negated_ == other.negated_;
}

void TSM_CharGroup::SaveToStream(TStream& stream) const {
    // Layout: 32 member bytes, an Int32 range count, the negation flag, then two UInt16 per range;
    // without ranges this is the 37 bytes of kStreamSize when the flag takes one byte, as
    // LoadFromStream's ReadByte expects.
    stream.WriteBuffer(members_.data(), members_.size());
    stream.WriteInt32(static_cast<int32_t>(extraRanges_.size()));
    stream.WriteBool(negated_);
    for (const TRange& r : extraRanges_) {
        stream.WriteUInt16(r.first);
        stream.WriteUInt16(r.second);
    }
}

void TSM_CharGroup::LoadFromStream(TStream& stream) {
    Clear();
    stream.ReadBuffer(members_.data(), members_.size());
    int32_t count = stream.ReadInt32();
    // Any nonzero byte reads as negated.
    negated_ = stream.ReadByte() != 0;
    // Each range takes four bytes, so a count that is negative or larger than what is left raises
    // before the loop starts reading.
    if (count < 0 || static_cast<int64_t>(count) * 4 > stream.Remaining()) throw EReadError("Stream read error");
    for (int32_t i = 0; i < count; ++i) {
        // Stored ranges are cut to 8 bits and folded into members_, so after loading ExtraRanges()
        // is always empty; e.g. a stored 0x0141 becomes 'A'.
        uint8_t first = static_cast<uint8_t>(stream.ReadUInt16());
        uint8_t last = static_cast<uint8_t>(stream.ReadUInt16());
        AddRange(first, last);
    }
}

namespace {

struct TSpecChar {
    uint8_t code;
    bool escaped;
};

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// -1 marks a non-hex character, which is what stops the digit loops.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads one plain or escaped character at the 0-based index pos; pos must be inside text.
TSpecChar ReadSpecChar(const std::string& text, size_t& pos) {
    char c = text[pos++];
    // A backslash as the very last character has nothing to escape and stands for itself.
    if (c != '\\' || pos >= text.size()) return {static_cast<uint8_t>(c), false};
    char e = text[pos];
    unsigned value = 0;
    // The octal digit is still at pos and is not skipped first; digits are read greedily with the
    // value kept to 8 bits at each step, so "\777" gives 7, 63, then 511 & 0xFF = 255.
    if (IsOctal(e)) {
        while (pos < text.size() && IsOctal(text[pos])) value = (value * 8 + (text[pos++] - '0')) & 0xFF;
        return {static_cast<uint8_t>(value), true};
    }
    // Steps over the escape letter, so only the character after it is looked at again.
    ++pos;
    switch (e) {
        case 'x': case 'X': case 'u': case 'U':
            while (pos < text.size() && HexValue(text[pos]) >= 0) value = (value * 16 + HexValue(text[pos++])) & 0xFF;
            return {static_cast<uint8_t>(value), true};
        case 'b': case 'B': return {8, true};
        case 'e': case 'E': return {27, true};
        // The historic mapping: \n is a carriage return, \r a line feed.
        case 'n': case 'N': return {13, true};
        case 'r': case 'R': return {10, true};
        case 's': case 'S': return {32, true};
        case 't': case 'T': return {9, true};
        // Any other escaped character stands for itself, e.g. "\]" adds ']' instead of closing the
        // group.
        default: return {static_cast<uint8_t>(e), true};
    }
}

// One character, or a range when a '-' and a second character follow.
void ReadSingleOrRange(const std::string& text, size_t& pos, TSM_CharGroup& group) {
    TSpecChar first = ReadSpecChar(text, pos);
    // A '-' starts a range whenever some character follows it in text, and that second endpoint
    // may itself be escaped; a '-' as the last character is left to be read as a plain character.
    if (pos + 1 < text.size() && text[pos] == '-') {
        ++pos;
        TSpecChar last = ReadSpecChar(text, pos);
        // Raised before anything is added for this range, while the caller's position is still
        // untouched, since ParseCharGroup writes position only at its end.
        if (last.code < first.code) throw Exception("Characters not in correct order for range specifier");
        group.AddRange(first.code, last.code);
        return;
    }
    group.AddChar(first.code);
}

}  // namespace

void ParseCharGroup(const std::string& text, int& position, TSM_CharGroup& group) {
    group.Clear();
    // position is 1-based; anything below 1 reads from the start of text.
    if (position < 1) position = 1;
    size_t pos = static_cast<size_t>(position - 1);
    // Past the end the group stays cleared and position keeps its clamped value.
    if (pos >= text.size()) return;
    // Without '[' exactly one character or range is read: "a-z" at position 1 adds a through z and
    // leaves position at 4.
    if (text[pos] != '[') {
        ReadSingleOrRange(text, pos, group);
        position = static_cast<int>(pos + 1);
        return;
    }
    ++pos;
    if (pos < text.size() && text[pos] == '^') {
        group.SetNegated(true);
        ++pos;
    }
    while (pos < text.size()) {
        char c = text[pos];
        // ']' closes the group; without one the whole rest of text is read into it.
        if (c == ']') {
            ++pos;
            break;
        }
        // A nested '[' is skipped and a '^' after it negates the whole group; brackets are not
        // counted, so "[a[^b]]" gives a negated {a, b} and stops at the first ']', leaving
        // position on the second ']' (7).
        if (c == '[') {
            ++pos;
            if (pos < text.size() && text[pos] == '^') {
                group.SetNegated(true);
                ++pos;
            }
            continue;
        }
        ReadSingleOrRange(text, pos, group);
    }
    // Back to 1-based: the first character after the specifier.
    position = static_cast<int>(pos + 1);
}

}  // namespace tintora
