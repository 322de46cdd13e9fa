// The character source that the tokenizer and the search engine read text through.
#pragma once

#include <cstdint>
#include <string_view>

namespace tintora {

// Line ends appear as one CR (13). Positions are 0-based character offsets; the position may
// stand one past the last character, where AtEnd() is true and Peek() gives 0.
//
// The virtual members are the whole contract; any source may implement just those. A source
// that keeps its text in memory may also expose a window: a run of contiguous characters
// [base_, limit_) starting at position windowStart_, with cur_ standing at the current
// position; the characters stay where they are while the text is unchanged, even when the
// window moves on. The *Fast members below then work inside the window without a virtual call and
// fall back to the virtual members at its edges; the virtual members of such a source must
// keep their state in cur_ (that is, derive everything from the window). cur_ may stand at
// limit_ while more text follows: the next virtual call moves the window on. A source without
// a window leaves all four null and every fast call goes to the virtual one.
class TCharSource {
public:
    virtual ~TCharSource() = default;
    virtual uint8_t Peek() = 0;
    virtual int32_t Position() = 0;
    virtual void SetPosition(int32_t position) = 0;
    virtual bool AtEnd() = 0;
    // At the end the position stays one past the last character.
    virtual void Next() = 0;
    // Does nothing at the very start.
    virtual void Previous() = 0;
    // Number of characters in the text.
    virtual int32_t Length() = 0;

    // The same operations, inline inside the window.
    uint8_t PeekFast() { return cur_ < limit_ ? *cur_ : Peek(); }
    void NextFast() {
        if (cur_ < limit_)
            ++cur_;
        else
            Next();
    }
    bool AtEndFast() { return cur_ < limit_ ? false : AtEnd(); }
    int32_t PositionFast() { return base_ ? windowStart_ + static_cast<int32_t>(cur_ - base_) : Position(); }
    void PreviousFast() {
        if (cur_ > base_)
            --cur_;
        else
            Previous();
    }
    void SetPositionFast(int32_t position) {
        // Unsigned arithmetic: one test for both sides of the window, its end included, and no
        // overflow for a wild position.
        if (base_ && static_cast<uint32_t>(position) - static_cast<uint32_t>(windowStart_) <=
                         static_cast<uint32_t>(limit_ - base_))
            cur_ = base_ + (position - windowStart_);
        else
            SetPosition(position);
    }

    bool HasWindow() const { return base_ != nullptr; }

    // Moves to position (clamped as SetPosition does) and reports the window holding it, when
    // the source has one and position is before the end of the text; false otherwise.
    bool WindowAt(int32_t position, const uint8_t*& data, int32_t& start, int32_t& length) {
        SetPosition(position);
        if (!base_) return false;
        if (cur_ >= limit_ && !Underflow()) return false;
        data = base_;
        start = windowStart_;
        length = static_cast<int32_t>(limit_ - base_);
        return true;
    }

    // The window holding the current position, moved on first when the position stands at its
    // end; false when the source has none or the text has ended. For a reader with its own
    // pointers, which hands its position back through SetCursorInWindow.
    bool WindowHere(const uint8_t*& base, const uint8_t*& cur, const uint8_t*& limit, int32_t& start) {
        if (!base_ || (cur_ >= limit_ && !Underflow())) return false;
        base = base_;
        cur = cur_;
        limit = limit_;
        start = windowStart_;
        return true;
    }
    // cur must lie in the window WindowHere reported, its end included.
    void SetCursorInWindow(const uint8_t* cur) { cur_ = cur; }

protected:
    TCharSource() = default;
    TCharSource(const TCharSource&) = default;
    TCharSource& operator=(const TCharSource&) = default;

    // Moves the window on to the text that follows when cur_ stands at limit_; returns false
    // (window unchanged) at the end of the text. Sources without a window never get the call.
    virtual bool Underflow() { return false; }

    void SetWindow(const uint8_t* base, const uint8_t* limit, int32_t windowStart, const uint8_t* cur) {
        base_ = base;
        limit_ = limit;
        windowStart_ = windowStart;
        cur_ = cur;
    }

    const uint8_t* cur_ = nullptr;
    const uint8_t* limit_ = nullptr;
    const uint8_t* base_ = nullptr;
    int32_t windowStart_ = 0;
};

// A character source over a plain buffer, for tests and the command-line tool. Its window is
// the whole buffer.
class TBufferCharSource final : public TCharSource {
public:
    explicit TBufferCharSource(std::string_view text) {
        const auto* data = reinterpret_cast<const uint8_t*>(text.data());
        SetWindow(data, data + text.size(), 0, data);
    }
    TBufferCharSource(const TBufferCharSource&) = default;
    TBufferCharSource& operator=(const TBufferCharSource&) = default;

    uint8_t Peek() override { return cur_ < limit_ ? *cur_ : 0; }
    int32_t Position() override { return static_cast<int32_t>(cur_ - base_); }
    void SetPosition(int32_t position) override {
        cur_ = position <= 0 ? base_ : position >= limit_ - base_ ? limit_ : base_ + position;
    }
    bool AtEnd() override { return cur_ >= limit_; }
    void Next() override {
        if (cur_ < limit_) ++cur_;
    }
    void Previous() override {
        if (cur_ > base_) --cur_;
    }
    int32_t Length() override { return static_cast<int32_t>(limit_ - base_); }
};

// A view of a source for templated scanners: the source's operations under their usual names,
// inline inside the window. It converts to the source itself for code that takes a
// TCharSource&; both share one position, since all state stays in the source.
class TCharCursor final {
public:
    explicit TCharCursor(TCharSource& source) : source_(source) {}
    uint8_t Peek() { return source_.PeekFast(); }
    int32_t Position() { return source_.PositionFast(); }
    void SetPosition(int32_t position) { source_.SetPositionFast(position); }
    bool AtEnd() { return source_.AtEndFast(); }
    void Next() { source_.NextFast(); }
    void Previous() { source_.PreviousFast(); }
    int32_t Length() { return source_.Length(); }
    operator TCharSource&() { return source_; }

private:
    TCharSource& source_;
};

// A scanner's own copy of a source's window, for the general steps (the built-in recognisers,
// less common element shapes) of a token read inside one row. Inside the window it reads as the
// source does. Any step past either edge gives what the end of the text gives (0, AtEnd), moves
// nowhere and marks the span overrun: the scanner then drops what it found and reads the same
// characters through the source, which crosses rows. So the steps need no call and none of the
// source's bookkeeping, and every loop that stops at the end of the text stops at the edge too.
class TWindowSpan final {
public:
    // A window the caller took from source with WindowHere, standing at cur.
    TWindowSpan(TCharSource& source, const uint8_t* base, const uint8_t* cur, const uint8_t* limit, int32_t start)
        : source_(source), base_(base), cur_(cur), limit_(limit), start_(start) {}
    bool Overran() const { return overran_; }
    // For steps the span cannot take at all (a call out to the application).
    void GiveUp() { overran_ = true; }

    uint8_t Peek() {
        if (cur_ < limit_) return *cur_;
        overran_ = true;
        return 0;
    }
    bool AtEnd() {
        if (cur_ < limit_) return false;
        overran_ = true;
        return true;
    }
    void Next() {
        if (cur_ < limit_)
            ++cur_;
        else
            overran_ = true;
    }
    void Previous() {
        if (cur_ > base_)
            --cur_;
        else
            overran_ = true;
    }
    int32_t Position() const { return start_ + static_cast<int32_t>(cur_ - base_); }
    void SetPosition(int32_t position) {
        // Unsigned: one test for both edges, and no overflow for a wild position.
        const uint32_t offset = static_cast<uint32_t>(position) - static_cast<uint32_t>(start_);
        if (offset <= static_cast<uint32_t>(limit_ - base_))
            cur_ = base_ + offset;
        else
            overran_ = true;
    }
    int32_t Length() { return source_.Length(); }
    // Where the span stands; meaningful only while it never overran.
    const uint8_t* Cur() const { return cur_; }

private:
    TCharSource& source_;
    const uint8_t* base_ = nullptr;
    const uint8_t* cur_ = nullptr;
    const uint8_t* limit_ = nullptr;
    int32_t start_ = 0;
    bool overran_ = false;
};

}  // namespace tintora
