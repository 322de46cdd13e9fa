// The boundary between the toolkit and the control: every event through TEventGuard. After an
// exception in any event -- a handler that throws, a store that cannot grow -- nothing escapes
// into the toolkit, the error is shown, the window still paints, the text is intact and the
// next edit works.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "base/exceptions.h"
#include "control_fixture.h"
#include "platform/event_guard.h"
#include "platform/recording_surface.h"

namespace tintora::testing {
namespace {

constexpr int32_t kLeft = 36;  // gutter 34 + margin 2
constexpr int32_t kRow = 17;

// A stream that runs out of memory after handing out some bytes: the store cannot take the
// text it is asked to grow by.
class TOutOfMemoryStream final : public TStream {
public:
    size_t Read(void* buffer, size_t count) override {
        if (given_ >= 4) throw std::bad_alloc();
        size_t n = std::min<size_t>(count, 4 - given_);
        std::memset(buffer, 'm', n);
        given_ += n;
        return n;
    }
    size_t Write(const void*, size_t) override { return 0; }
    int64_t Seek(int64_t, SeekOrigin) override { return 0; }

private:
    size_t given_ = 0;
};

// A clipboard that refuses every write.
class TBrokenClipboard final : public TClipboard {
public:
    bool HasFormat(TClipFormat) override { return false; }
    std::optional<std::string> GetText(TClipFormat) override { return std::nullopt; }
    void SetData(const std::vector<std::pair<TClipFormat, std::string>>&) override {
        throw EStreamError("Clipboard is locked");
    }
    void Clear() override {}
};

class BoundaryTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        SetText("alpha\r\nbeta\r\ngamma");
        edit.FocusIn();
    }

    // The control still paints every row of its text.
    void ExpectPaintsTheText(const std::string& firstRow) {
        TRecordingSurface surface{TSize{640, 480}};
        edit.SetTopRow(0);
        edit.InvalidateAll();
        events.Paint(surface, TRect{0, 0, 640, 480});
        std::string first;
        for (const TDrawCall& c : surface.CallsOf(TDrawKind::Text))
            if (c.Y == 0 && c.X >= kLeft) first += c.Text;
        EXPECT_EQ(first, firstRow);
    }

    // An edit after the failure works and undoes as one step of its own.
    void ExpectTheNextEditWorks() {
        const std::string before = GetText();
        Select(0, 0);
        Replace("Z");
        EXPECT_EQ(GetText(), "Z" + before);
        edit.Undo();
        EXPECT_EQ(GetText(), before);
    }

    TGuardedEvents events{host, edit};
};

struct Throwing {
    const char* name;
    std::function<void(TTintEdit&)> arm;           // installs a handler that throws
    std::function<void(TControlEvents&)> event;  // the event that runs it
};

TEST_F(BoundaryTest, AHandlerThatThrowsFromAnyEventIsCaughtAndReported) {
    auto thrower = [](auto&&...) { throw ETintEdit("handler failed"); };
    const Throwing cases[] = {
        {"change on resize", [&](TTintEdit& e) { e.OnChange = thrower; },
         [](TControlEvents& c) { c.Resize(600, 400); }},
        {"change on click", [&](TTintEdit& e) { e.OnChange = thrower; },
         [](TControlEvents& c) { c.MouseDown(keys::TMouseButton::Left, 0, kLeft + 3 * 8, kRow + 2); }},
        {"change on scroll", [&](TTintEdit& e) { e.OnChange = thrower; },
         [](TControlEvents& c) { c.Scroll(TScrollBarKind::Vertical, SB_LINEDOWN, 0); }},
        {"key down", [&](TTintEdit& e) { e.OnKeyDown = thrower; },
         [](TControlEvents& c) { EXPECT_TRUE(c.KeyDown(keys::VK_RETURN, 0)); }},
        {"key press", [&](TTintEdit& e) { e.OnKeyPress = thrower; }, [](TControlEvents& c) { c.KeyPress('x'); }},
        {"gutter click", [&](TTintEdit& e) { e.OnGutterClick = thrower; },
         [](TControlEvents& c) { c.MouseDown(keys::TMouseButton::Left, 0, 5, 2); }},
        {"text change", [&](TTintEdit& e) {
             e.OnKeyPress = [](TCustomTintEdit& s, uint8_t&) { s.SetSelText("!"); };
             e.OnTextChange = thrower;
         },
         [](TControlEvents& c) { c.KeyPress('x'); }},
    };
    for (const Throwing& t : cases) {
        SCOPED_TRACE(t.name);
        SetText("alpha\r\nbeta\r\ngamma");
        const size_t boxes = host.MessageBoxes().size();
        t.arm(edit);
        EXPECT_NO_THROW(t.event(events));
        ASSERT_EQ(host.MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(host.MessageBoxes().back().Text, "handler failed");
        EXPECT_EQ(host.MessageBoxes().back().Caption, "Error");
        EXPECT_FALSE(host.Captured());
        edit.OnChange = nullptr;
        edit.OnKeyDown = nullptr;
        edit.OnKeyPress = nullptr;
        edit.OnGutterClick = nullptr;
        edit.OnTextChange = nullptr;
        // The text is whole: as it was, or with the edit the handler made.
        const std::string text = GetText();
        EXPECT_TRUE(text == "alpha\r\nbeta\r\ngamma" || text.find("alpha") != std::string::npos) << text;
        ExpectPaintsTheText(text.substr(0, text.find('\r')));
        ExpectTheNextEditWorks();
    }
}

TEST_F(BoundaryTest, AStoreThatCannotGrowLeavesTheTextAndTheLogInStep) {
    Select(5, 5);
    Replace("!");  // one undo step before the failure
    edit.OnKeyPress = [](TCustomTintEdit& s, uint8_t&) {
        TOutOfMemoryStream stream;
        s.Perform(SMM_LOADSTREAM, 0, reinterpret_cast<TLParam>(static_cast<TStream*>(&stream)));
    };
    EXPECT_NO_THROW(events.KeyPress('x'));
    ASSERT_FALSE(host.MessageBoxes().empty());
    EXPECT_EQ(host.MessageBoxes().back().Text, "Out of memory");
    edit.OnKeyPress = nullptr;
    EXPECT_EQ(GetText(), "alpha!\r\nbeta\r\ngamma");
    ExpectPaintsTheText("alpha!");
    ExpectTheNextEditWorks();
    // Whatever the log kept, undoing it all never produces a text that was not there.
    while (edit.CanUndo()) edit.Undo();
    const std::string text = GetText();
    EXPECT_TRUE(text == "alpha!\r\nbeta\r\ngamma" || text == "alpha\r\nbeta\r\ngamma") << text;
}

TEST_F(BoundaryTest, AFailedCutLeavesNoUndoGroupOpen) {
    TBrokenClipboard clipboard;
    edit.SetClipboard(&clipboard);
    Select(0, 5);
    edit.OnKeyDown = [](TCustomTintEdit& s, uint16_t&, keys::TShiftState) { s.CutToClipboard(); };
    EXPECT_TRUE(events.KeyDown('X', keys::scCtrl));
    edit.OnKeyDown = nullptr;
    ASSERT_FALSE(host.MessageBoxes().empty());
    EXPECT_EQ(host.MessageBoxes().back().Text, "Clipboard is locked");
    EXPECT_EQ(GetText(), "alpha\r\nbeta\r\ngamma");  // nothing was cut
    // Two edits after it are two undo steps, not one swallowed by a group left open.
    Select(0, 0);
    Replace("1");
    Replace("2");
    edit.Undo();
    EXPECT_EQ(GetText(), "1alpha\r\nbeta\r\ngamma");
    edit.Undo();
    EXPECT_EQ(GetText(), "alpha\r\nbeta\r\ngamma");
}

TEST_F(BoundaryTest, TheCutGroupClosesEvenWithoutTheGuard) {
    TBrokenClipboard clipboard;
    edit.SetClipboard(&clipboard);
    Select(0, 5);
    EXPECT_THROW(edit.CutToClipboard(), EStreamError);
    Select(0, 0);
    Replace("1");
    Replace("2");
    edit.Undo();
    EXPECT_EQ(GetText(), "1alpha\r\nbeta\r\ngamma");
}

TEST_F(BoundaryTest, AThrowingChangeHandlerReachesTheCallerAndTheControlGoesOn) {
    // The change notification is not sent from a destructor: the exception arrives here
    // instead of ending the process, and the operation depth is back to zero after it.
    edit.OnChange = [](TCustomTintEdit&) { throw ETintEdit("no"); };
    EXPECT_THROW(Select(1, 2), ETintEdit);
    int changes = 0;
    edit.OnChange = [&](TCustomTintEdit&) { ++changes; };
    Select(3, 4);
    EXPECT_EQ(changes, 1);
    Replace("x");
    EXPECT_EQ(changes, 2);
}

TEST_F(BoundaryTest, AFailedPressEndsTheDragAndTheCapture) {
    Select(0, 0);
    events.MouseDown(keys::TMouseButton::Left, 0, kLeft + 8, 2);
    ASSERT_TRUE(host.Captured());
    edit.OnChange = [](TCustomTintEdit&) { throw std::runtime_error("move failed"); };
    events.MouseMove(0, kLeft + 5 * 8, 2);
    edit.OnChange = nullptr;
    EXPECT_FALSE(host.Captured());
    // The mouse no longer selects: a move after the failure leaves the selection alone.
    const int32_t anchor = edit.Anchor(), caret = edit.Caret();
    events.MouseMove(0, kLeft + 2 * 8, kRow + 2);
    EXPECT_EQ(edit.Anchor(), anchor);
    EXPECT_EQ(edit.Caret(), caret);
}

TEST(EventGuard, MessagesOfForeignFailures) {
    EXPECT_EQ(TEventGuard::MessageOf(std::make_exception_ptr(std::bad_alloc())), "Out of memory");
    EXPECT_EQ(TEventGuard::MessageOf(std::make_exception_ptr(ETintEdit("Bad transaction log entry"))),
              "Bad transaction log entry");
    EXPECT_EQ(TEventGuard::MessageOf(std::make_exception_ptr(42)), "Internal error");
}

}  // namespace
}  // namespace tintora::testing
