// Tests of character groups: the specifier syntax, the group manager and the stream form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "highlight/char_group.h"
#include "highlight/char_group_manager.h"

namespace tintora {
namespace {

// Members() is read as a bitmap of 32 bytes, where code c is bit c&7 of byte c>>3. The result
// lists member codes in ascending order.
std::vector<int> MembersOf(const TSM_CharGroup& g) {
    std::vector<int> out;
    for (int c = 0; c < 256; ++c)
        if ((g.Members()[c >> 3] >> (c & 7)) & 1) out.push_back(c);
    return out;
}

// Both ends are included.
std::vector<int> Range(int first, int last) {
    std::vector<int> out;
    for (int c = first; c <= last; ++c) out.push_back(c);
    return out;
}

// Positions are 1-based. For example, "..x" starting at 3 reads 'x'. endPosition is one past the
// last character the parse consumed.
struct SpecCase {
    std::string text;
    int start;
    std::vector<int> members;
    bool negated;
    int endPosition;
};

TEST(ParseCharGroup, Specifiers) {
    std::vector<int> identChars = Range('0', '9');
    for (int c : Range('a', 'z')) identChars.push_back(c);
    // '_' (95) sorts between the digits and 'a' once the vector is sorted, so the insert position
    // does not matter.
    identChars.insert(identChars.begin() + 10, '_');
    std::sort(identChars.begin(), identChars.end());
    // Negation is kept only as a flag, and the listed characters stay as the members. Outside
    // brackets a specifier is one character, one escape or one range. For example, "a-z rest" ends
    // at 4, and "\\b\\e" reads only \b. Inside brackets, \e is 27, \s is 32 and \t is 9. "\\x"
    // with no digits gives 0.
    const SpecCase cases[] = {
        {"[a-z0-9_]", 1, identChars, false, 10},
        {"[^\\r\\n]", 1, {10, 13}, true, 8},
        {"a-z rest", 1, Range('a', 'z'), false, 4},
        {"xyz", 1, {'x'}, false, 2},
        {"..x", 3, {'x'}, false, 4},
        {"\\x41", 1, {'A'}, false, 5},
        {"\\101", 1, {'A'}, false, 5},
        {"\\x", 1, {0}, false, 3},
        {"\\xFFF", 1, {0xFF}, false, 6},       // taken modulo 256
        {"\\777", 1, {0xFF}, false, 5},        // 511 modulo 256
        {"\\b\\e", 1, {8}, false, 3},
        {"[\\b\\e\\s\\t]", 1, {8, 9, 27, 32}, false, 11},
        {"[\\]\\[\\-\\^\\\\]", 1, {'-', '[', '\\', ']', '^'}, false, 13},
        {"]", 1, {']'}, false, 2},
        {"\\[", 1, {'['}, false, 3},
        {"[ab", 1, {'a', 'b'}, false, 4},      // the text ends inside the list
        {"[a[^b]", 1, {'a', 'b'}, true, 7},    // a nested '[' is skipped, its '^' still negates
        {"[a-a]", 1, {'a'}, false, 6},
        {"[^]", 1, {}, true, 4},
        {"a-", 1, {'a'}, false, 2},            // no second character: not a range
        {"\\q", 1, {'q'}, false, 3},
        {"\\", 1, {'\\'}, false, 2},
        {"\\x4g", 1, {4}, false, 4},
    };
    for (const SpecCase& c : cases) {
        TSM_CharGroup g;
        // The preset '!' shows that ParseCharGroup clears the old members first.
        g.AddChar('!');  // must be cleared
        int position = c.start;
        ParseCharGroup(c.text, position, g);
        EXPECT_EQ(MembersOf(g), c.members) << c.text;
        EXPECT_EQ(g.Negated(), c.negated) << c.text;
        EXPECT_EQ(position, c.endPosition) << c.text;
    }
}

TEST(ParseCharGroup, RangeOutOfOrderRaisesAndKeepsPosition) {
    // In "[a-]" the range ends at ']', which is 93 and below 'a' (97), so it is out of order. On
    // every throw the position stays at 1.
    for (const std::string text : {"[a-]", "z-a", "[0-9z-a]"}) {
        TSM_CharGroup g;
        int position = 1;
        try {
            ParseCharGroup(text, position, g);
            ADD_FAILURE() << text;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Characters not in correct order for range specifier");
        }
        EXPECT_EQ(position, 1) << text;
    }
    // What came before the bad range stays.
    TSM_CharGroup g;
    int position = 1;
    // The digits parsed before "z-a" stay in the group, and nothing from the bad range is added.
    EXPECT_THROW(ParseCharGroup("[0-9z-a]", position, g), Exception);
    EXPECT_TRUE(g.Contains('5'));
    EXPECT_FALSE(g.Contains('z'));
}

TEST(CharGroup, ContainsEmptyEquals) {
    TSM_CharGroup g;
    EXPECT_TRUE(g.IsEmpty());
    g.SetNegated(true);
    // Contains follows the flag, so a negated empty group contains every code.
    EXPECT_TRUE(g.IsEmpty());  // negation is not looked at
    EXPECT_TRUE(g.Contains('a'));
    g.AddRange('a', 'c');
    EXPECT_FALSE(g.Contains('b'));
    EXPECT_TRUE(g.Contains('d'));
    TSM_CharGroup h;
    h.AddRange('a', 'c');
    EXPECT_FALSE(g.Equals(h));
    h.SetNegated(true);
    // Equals compares the members and the negation flag, so h matches g only once both are
    // negated.
    EXPECT_TRUE(g.Equals(h));
    TStateSet set{200, 255};
    h.AddSet(set);
    // h is negated, so adding 255 takes it out.
    EXPECT_FALSE(h.Contains(255));
    EXPECT_FALSE(g.Equals(h));
}

TEST(CharGroup, StreamFormBytes) {
    TSM_CharGroup g;
    g.AddRange('a', 'c');
    g.SetNegated(true);
    TMemoryStream s;
    g.SaveToStream(s);
    // The stream form is 37 bytes: a 32-byte bitmap, four bytes at 32..35 that count extra ranges,
    // and byte 36 for negation. Codes 97..99 are 97>>3 = 12 with bits 1..3, so the byte is 0b1110.
    std::vector<uint8_t> expected(37, 0);
    expected[12] = 0x0E;  // codes 97..99 are bits 1..3 of byte 12
    expected[36] = 1;
    EXPECT_EQ(s.Data(), expected);

    s.SetPosition(0);
    TSM_CharGroup back;
    // The preset 'z' must be gone after the load, or Equals would fail.
    back.AddChar('z');
    back.LoadFromStream(s);
    EXPECT_TRUE(back.Equals(g));
}

TEST(CharGroup, ExtraRangesInAStreamFoldIntoMembers) {
    std::vector<uint8_t> bytes(37, 0);
    bytes[32] = 2;
    // The count at byte 32 is 2. Each range is two 2-byte values, giving x..z and '0'..'1'.
    const uint8_t ranges[] = {'x', 0x01, 'z', 0x00, '0', 0, '1', 0};  // only the low bytes count
    bytes.insert(bytes.end(), std::begin(ranges), std::end(ranges));
    TMemoryStream s(bytes);
    TSM_CharGroup g;
    g.LoadFromStream(s);
    EXPECT_TRUE(g.ExtraRanges().empty());
    EXPECT_EQ(MembersOf(g), (std::vector<int>{'0', '1', 'x', 'y', 'z'}));
}

TEST(CharGroup, MalformedStreams) {
    std::vector<uint8_t> shortForm(36, 0);
    TMemoryStream a(shortForm);
    TSM_CharGroup g;
    // A form one byte short of 37 raises.
    EXPECT_THROW(g.LoadFromStream(a), EReadError);

    std::vector<uint8_t> absurd(37, 0);
    // A count of 0x7FFFFFFF raises, and so does 0xFFFFFFFF.
    absurd[32] = 0xFF; absurd[33] = 0xFF; absurd[34] = 0xFF; absurd[35] = 0x7F;
    TMemoryStream b(absurd);
    EXPECT_THROW(g.LoadFromStream(b), EReadError);
    absurd[35] = 0xFF;  // negative
    TMemoryStream c(absurd);
    EXPECT_THROW(g.LoadFromStream(c), EReadError);
}

TEST(CharGroup, CloneAndAssignGoThroughTheStreamForm) {
    TSM_CharGroup g;
    g.AddRange('0', '9');
    auto copy = g.Clone();
    ASSERT_STREQ(copy->ClassName(), "TSM_CharGroup");
    EXPECT_TRUE(static_cast<TSM_CharGroup&>(*copy).Equals(g));
    TSM_CharGroup h;
    h.Assign(&g);
    EXPECT_TRUE(h.Equals(g));
    try {
        // Assign of a null pointer raises ETintEdit with this exact text.
        h.Assign(nullptr);
        ADD_FAILURE();
    } catch (const ETintEdit& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a nil to TSM_CharGroup");
    }
}

TEST(CharGroupManager, DeduplicatesAndGrowsBySixteen) {
    TSM_CharGroupManager m;
    TSM_CharGroup digits;
    digits.AddRange('0', '9');
    // Add returns the index of an equal group that is already registered, and otherwise appends.
    // The first add makes room for 16.
    EXPECT_EQ(m.Add(digits), 0);
    EXPECT_EQ(m.Capacity(), 16);
    TSM_CharGroup same;
    same.AddRange('0', '9');
    EXPECT_EQ(m.Add(same), 0);
    EXPECT_EQ(m.Count(), 1);
    same.SetNegated(true);
    EXPECT_EQ(m.Add(same), 1);
    EXPECT_TRUE(m.Get(1).Negated());
    // The manager keeps a copy: changing the caller's group changes nothing registered.
    same.AddChar('a');
    // The registered copy is negated digits, so it contains 'a' as it contains any non-digit.
    EXPECT_TRUE(m.Get(1).Contains('a'));
    for (int i = 0; i < 15; ++i) {
        TSM_CharGroup g;
        g.AddChar(static_cast<uint8_t>(100 + i));
        m.Add(g);
    }
    EXPECT_EQ(m.Count(), 17);
    // The seventeenth group grows the capacity by 16, to 32.
    EXPECT_EQ(m.Capacity(), 32);
    try {
        // With 17 groups, 17 is one past the last valid index.
        m.Get(17);
        ADD_FAILURE();
    } catch (const ETintEdit& e) {
        EXPECT_STREQ(e.what(), "Invalid Set ID (17)");
    }
    EXPECT_THROW(m.Get(-1), ETintEdit);
    m.Clear();
    EXPECT_EQ(m.Count(), 0);
    // Clear resets both the count and the capacity to 0.
    EXPECT_EQ(m.Capacity(), 0);
}

TEST(CharGroupManager, StreamCollapsesEqualGroups) {
    TSM_CharGroup a, b;
    a.AddChar('a');
    b.AddChar('b');
    TMemoryStream s;
    // The manager's stream is an int32 count followed by that many 37-byte groups.
    s.WriteInt32(3);
    a.SaveToStream(s);
    b.SaveToStream(s);
    a.SaveToStream(s);
    s.SetPosition(0);
    TSM_CharGroupManager m;
    m.LoadFromStream(s);
    // Loading collapses the second copy of a, so three stored groups become two.
    ASSERT_EQ(m.Count(), 2);
    EXPECT_TRUE(m.Get(0).Equals(a));
    EXPECT_TRUE(m.Get(1).Equals(b));

    TMemoryStream out;
    m.SaveToStream(out);
    // 4 + 2 * 37 = 78 bytes.
    EXPECT_EQ(out.Size(), 4 + 2 * 37);
    out.SetPosition(0);
    TSM_CharGroupManager again;
    again.LoadFromStream(out);
    TMemoryStream out2;
    again.SaveToStream(out2);
    // Saving, loading and saving again gives identical bytes.
    EXPECT_EQ(out.Data(), out2.Data());

    TMemoryStream absurd;
    absurd.WriteInt32(1000000);
    absurd.SetPosition(0);
    // A count of one million with no groups after it raises.
    EXPECT_THROW(m.LoadFromStream(absurd), EReadError);
}

}  // namespace
}  // namespace tintora
