// Stored-form primitives: byte layout, short reads and absurd counts.
#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "base/stream.h"

using namespace tintora;

TEST(Stream, PrimitivesAreLittleEndianAndExact) {
    TMemoryStream s;
    s.WriteByte(0xAB);
    s.WriteBool(true);
    s.WriteInt16(-2);
    s.WriteInt32(0x01020304);
    s.WriteShortString("abc");
    s.WriteLongString("xy");
    // The set {0, 9, 255} is stored as 32 bytes with one bit per state: bit s of byte s div 8. So
    // 0 gives byte 0 = 0x01, 9 = 8 + 1 gives byte 1 = 0x02, and 255 = 31 * 8 + 7 gives byte 31 =
    // 0x80.
    TStateSet set{0, 9, 255};
    s.WriteStateSet(set);
    // The short string has one length byte (3). The long string has a four-byte little-endian
    // length (2, 0, 0, 0). The Int16 -2 comes out as 0xFE 0xFF.
    const std::vector<uint8_t> head = {0xAB, 0x01, 0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 3, 'a', 'b',
                                       'c',  2,    0,    0,    0,    'x',  'y'};
    ASSERT_EQ(s.Size(), static_cast<int64_t>(head.size() + 32));
    EXPECT_TRUE(std::equal(head.begin(), head.end(), s.Data().begin()));
    // bit s of byte s div 8
    EXPECT_EQ(s.Data()[head.size() + 0], 0x01);
    EXPECT_EQ(s.Data()[head.size() + 1], 0x02);
    EXPECT_EQ(s.Data()[head.size() + 31], 0x80);

    s.SetPosition(0);
    EXPECT_EQ(s.ReadByte(), 0xAB);
    EXPECT_TRUE(s.ReadBool());
    EXPECT_EQ(s.ReadInt16(), -2);
    EXPECT_EQ(s.ReadInt32(), 0x01020304);
    EXPECT_EQ(s.ReadShortString(), "abc");
    EXPECT_EQ(s.ReadLongString(), "xy");
    EXPECT_EQ(s.ReadStateSet(), set);
    // Every byte has been read back, so one more read raises EStreamError.
    EXPECT_THROW(s.ReadByte(), EStreamError);
}

TEST(Stream, ShortReadsAndAbsurdLengthsRaiseReadError) {
    // The length byte 5 claims more characters than the two that follow.
    TMemoryStream truncated(std::vector<uint8_t>{5, 'a', 'b'});
    EXPECT_THROW(truncated.ReadShortString(), EReadError);

    // A stored length of 0x7FFFFFFF with one byte behind it is refused with EReadError, not
    // trusted.
    TMemoryStream huge(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x7F, 'a'});
    EXPECT_THROW(huge.ReadLongString(), EReadError);

    // All four bytes set read as -1, which ReadCount refuses.
    TMemoryStream negative(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_THROW(negative.ReadCount(100), EReadError);

    TMemoryStream short16(std::vector<uint8_t>{1});
    EXPECT_THROW(short16.ReadInt16(), EReadError);
}

TEST(Stream, ShortStringIsCutAt255) {
    TMemoryStream s;
    // 300 characters are cut to 255, giving one length byte of 255 plus 255 characters, 256 bytes
    // in all.
    s.WriteShortString(std::string(300, 'q'));
    EXPECT_EQ(s.Size(), 256);
    EXPECT_EQ(s.Data()[0], 255);
}
