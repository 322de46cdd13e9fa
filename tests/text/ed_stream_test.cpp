// Tests of the read-only character stream over the text store.
#include "text/ed_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/exceptions.h"
#include "text/text_store.h"

namespace tintora {
namespace {

struct EdStream : ::testing::Test {
    TTextStore store;
    std::string text;
    void Fill() {
        text = "ab\r" + std::string(3000, 'x') + "y\rlast";
        store.Insert(0, text);
        for (auto& c : text) if (c == '\n') c = '\r';
    }
};

TEST_F(EdStream, WalksEveryCharacterBothWays) {
    Fill();
    TEdStream s(store);
    EXPECT_EQ(s.Length(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(s.LastIndex(), static_cast<int32_t>(text.size()) - 1);
    std::string seen;
    while (!s.AtEnd()) {
        seen += static_cast<char>(s.Peek());
        s.Next();
    }
    EXPECT_EQ(seen, text);
    EXPECT_EQ(s.Peek(), 0);
    s.Next();  // stays one past the last character
    EXPECT_EQ(s.Position(), static_cast<int32_t>(text.size()));
    std::string back;
    while (s.Position() > 0) {
        s.Previous();
        back.insert(back.begin(), static_cast<char>(s.Peek()));
    }
    EXPECT_EQ(back, text);
    s.Previous();  // nothing at the very start
    EXPECT_EQ(s.Position(), 0);
}

TEST_F(EdStream, SetPositionAndSeekLandOnTheRightCharacter) {
    Fill();
    TEdStream s(store);
    std::mt19937 rng(5);
    for (int i = 0; i < 500; ++i) {
        int32_t p = static_cast<int32_t>(rng() % (text.size() + 1));
        s.SetPosition(p);
        ASSERT_EQ(s.Position(), p);
        ASSERT_EQ(s.Peek(), p < static_cast<int32_t>(text.size()) ? static_cast<uint8_t>(text[p]) : 0);
    }
    s.SetPosition(-5);
    EXPECT_EQ(s.Position(), 0);
    s.SetPosition(1 << 30);
    EXPECT_TRUE(s.AtEnd());
    EXPECT_EQ(s.Seek(4, SeekOrigin::End), static_cast<int64_t>(text.size()) - 4);
    EXPECT_EQ(s.Peek(), 'l');
    EXPECT_EQ(s.Seek(-2, SeekOrigin::Current), static_cast<int64_t>(text.size()) - 6);
    EXPECT_EQ(s.Seek(1, SeekOrigin::Begin), 1);
    EXPECT_EQ(s.Peek(), 'b');
    EXPECT_EQ(s.Size(), static_cast<int64_t>(text.size()));
}

TEST_F(EdStream, ReadCopiesAcrossRows) {
    Fill();
    TEdStream s(store);
    s.SetPosition(1);
    std::string buf(2100, '\0');
    ASSERT_EQ(s.Read(buf.data(), buf.size()), buf.size());
    EXPECT_EQ(buf, text.substr(1, 2100));
    EXPECT_EQ(s.Position(), 2101);
    EXPECT_EQ(s.Peek(), static_cast<uint8_t>(text[2101]));
    std::string rest(10000, '\0');
    EXPECT_EQ(s.Read(rest.data(), rest.size()), text.size() - 2101);
    EXPECT_EQ(s.Read(rest.data(), 1), 0u);
}

TEST_F(EdStream, WriteIsRefused) {
    Fill();
    TEdStream s(store);
    try {
        s.Write("x", 1);
        FAIL();
    } catch (const EStreamError& e) {
        EXPECT_STREQ(e.what(), "Cannot write to a read-only stream");
    }
}

TEST_F(EdStream, EmptyTextAndAttach) {
    TEdStream empty(store);
    EXPECT_TRUE(empty.AtEnd());
    EXPECT_EQ(empty.Peek(), 0);
    empty.Next();
    empty.Previous();
    empty.SetPosition(3);
    EXPECT_EQ(empty.Position(), 0);
    EXPECT_EQ(empty.LastIndex(), 0);
    char c;
    EXPECT_EQ(empty.Read(&c, 1), 0u);

    Fill();
    TRowPos p = store.FindRow(2050);
    empty.Attach(p.row, 2050 - p.start, 2050);
    EXPECT_EQ(empty.Length(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(empty.Peek(), static_cast<uint8_t>(text[2050]));
    empty.Previous();
    EXPECT_EQ(empty.Peek(), static_cast<uint8_t>(text[2049]));
}

}  // namespace
}  // namespace tintora
