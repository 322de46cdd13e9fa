// Tests of the character source's window and its inline paths.
#include "base/char_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace tintora {
namespace {

// A source with no window: every inline call must reach these.
class TPlainSource final : public TCharSource {
public:
    // The source only views the text, so the caller's string must outlive it.
    explicit TPlainSource(std::string_view text) : text_(text) {}
    // Past the end Peek gives 0, the value the tests expect from the buffer source at its end.
    uint8_t Peek() override { return pos_ < Length() ? static_cast<uint8_t>(text_[pos_]) : 0; }
    int32_t Position() override { return pos_; }
    // Positions are clamped into [0, Length], so the model and this source agree for any argument.
    void SetPosition(int32_t p) override { pos_ = p < 0 ? 0 : p > Length() ? Length() : p; }
    bool AtEnd() override { return pos_ >= Length(); }
    void Next() override {
        if (pos_ < Length()) ++pos_;
    }
    void Previous() override {
        if (pos_ > 0) --pos_;
    }
    int32_t Length() override { return static_cast<int32_t>(text_.size()); }

private:
    std::string_view text_;
    int32_t pos_ = 0;
};

TEST(CharSource, EdgesOfTheBufferWindow) {
    // An empty text and a short one with a CR are both run through the same edge checks.
    for (std::string_view text : {std::string_view(), std::string_view("a\rbc")}) {
        TBufferCharSource b(text);
        TCharCursor c(b);
        const auto len = static_cast<int32_t>(text.size());
        EXPECT_EQ(c.Length(), len);
        c.Previous();  // nothing at the very start
        EXPECT_EQ(c.Position(), 0);
        c.SetPosition(len + 5);
        // The check reads the underlying buffer, confirming that the cursor passed the clamped
        // position down to it.
        EXPECT_EQ(b.Position(), len);
        EXPECT_TRUE(c.AtEnd());
        EXPECT_EQ(c.Peek(), 0);
        c.Next();  // stays one past the last character
        EXPECT_EQ(c.Position(), len);
        c.SetPosition(-3);
        EXPECT_EQ(b.Position(), 0);
        // The extreme values check that clamping does not overflow.
        c.SetPosition(INT32_MAX);
        EXPECT_EQ(c.Position(), len);
        c.SetPosition(INT32_MIN);
        EXPECT_EQ(c.Position(), 0);
        const uint8_t* data = nullptr;
        int32_t start = -1, length = -1;
        // An empty buffer has no window, while a non-empty one gives the whole text as its window
        // at 0.
        EXPECT_EQ(b.WindowAt(0, data, start, length), len > 0);
        if (len > 0) {
            EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(data), length), text);
        }
    }
}

// The inline paths over a windowed and a window-less source give what the virtual calls give.
TEST(CharSource, InlinePathsMatchTheVirtualCalls) {
    // A fixed seed makes every failure reproducible.
    std::mt19937 rng(7);
    std::string text;
    // About one character in three is a CR.
    for (int i = 0; i < 300; ++i) text += static_cast<char>(rng() % 3 ? 'a' + rng() % 26 : '\r');
    const auto len = static_cast<int32_t>(text.size());
    // model is driven through its own calls only, and its position and characters are the
    // reference for both cursors.
    TBufferCharSource model(text), windowed(text);
    TPlainSource plain(text);
    TCharCursor cw(windowed), cp(plain);
    const uint8_t* data = nullptr;
    int32_t start = 0, length = 0;
    // A source without a window refuses WindowAt, yet the test expects the call to leave its
    // position at 3.
    EXPECT_FALSE(plain.WindowAt(3, data, start, length));
    EXPECT_EQ(plain.Position(), 3);
    model.SetPosition(3);
    windowed.SetPosition(3);
    for (int step = 0; step < 5000; ++step) {
        switch (rng() % 5) {
            case 0:
                model.Next();
                cw.Next();
                cp.Next();
                break;
            case 1:
                model.Previous();
                cw.Previous();
                cp.Previous();
                break;
            case 2: {
                // Positions run from -2 to len + 2, so clamping at both ends is exercised.
                const int32_t p = static_cast<int32_t>(rng() % (len + 5)) - 2;
                model.SetPosition(p);
                cw.SetPosition(p);
                cp.SetPosition(p);
                break;
            }
            case 3:
                ASSERT_EQ(cw.AtEnd(), model.AtEnd());
                ASSERT_EQ(cp.AtEnd(), model.AtEnd());
                break;
            default:
                ASSERT_EQ(cw.Peek(), model.Peek());
                ASSERT_EQ(cp.Peek(), model.Peek());
                break;
        }
        ASSERT_EQ(cw.Position(), model.Position());
        ASSERT_EQ(cp.Position(), model.Position());
        // Going through the TCharSource interface checks that the cursor's virtual Position agrees
        // with its inline one.
        ASSERT_EQ(static_cast<TCharSource&>(cw).Position(), model.Position());
    }
}

}  // namespace
}  // namespace tintora
