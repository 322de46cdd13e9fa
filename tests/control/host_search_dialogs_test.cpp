// The control's own find and replace dialogs through the host's dialog interface (the test
// double): which dialog is shown with what, the buttons reaching the search, and the replace
// question going to the dialogs' box.
#include <gtest/gtest.h>

#include <string>

#include "control_fixture.h"
#include "platform/fake_search_dialogs.h"

namespace tintora::testing {
namespace {

class HostSearchDialogsTest : public ControlTest {
protected:
    void SetUp() override {
        host.SetSearchDialogs(&dialogs);
        ControlTest::SetUp();
    }
    std::pair<int32_t, int32_t> Sel() { return {edit.Anchor(), edit.Caret()}; }
    TFakeSearchDialogs dialogs;
};

TEST_F(HostSearchDialogsTest, OpeningOneDialogReplacesTheOther) {
    SetText("one two one");
    Select(4, 7);
    EXPECT_EQ(edit.Perform(SMM_FIND, 0x10 | 0x80, 0), -1);
    ASSERT_EQ(dialogs.Shown(), TSearchDialogKind::Find);
    EXPECT_EQ(dialogs.ShowCalls().back().FindText, "two");
    EXPECT_EQ(dialogs.Options, 0x10 | 0x80);
    EXPECT_FALSE(edit.HideSelection());
    edit.Perform(SMM_REPLACEDIALOG, 0, 0);
    EXPECT_EQ(dialogs.Shown(), TSearchDialogKind::Replace);
    // In regular-expression mode the selection is not offered as a pattern.
    edit.Perform(SMM_FIND, 0x20, 0);
    EXPECT_EQ(dialogs.ShowCalls().back().FindText, "");
    // A handler of the application's own takes precedence over the host's dialogs.
    int hooked = 0;
    edit.OnSearchDialog = [&](TCustomTintEdit&, TSearchDialogKind, const std::string&, uint8_t) { ++hooked; };
    edit.Perform(SMM_REPLACEDIALOG, 0, 0);
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(dialogs.ShowCalls().size(), 3u);
}

TEST_F(HostSearchDialogsTest, ButtonsSearchAndReplaceWithTheDialogsQuestion) {
    SetText("cat cat cat");
    Select(0, 0);
    edit.OpenReplaceDialog(0);
    dialogs.FindText = "cat";
    dialogs.ReplaceText = "dog";
    ASSERT_TRUE(dialogs.PressFindNext());
    EXPECT_EQ(Sel(), std::make_pair(0, 3));
    ASSERT_TRUE(dialogs.PressFindNext());
    EXPECT_EQ(Sel(), std::make_pair(4, 7));
    Select(0, 0);
    dialogs.QueueAnswers({TReplaceAnswer::No, TReplaceAnswer::Yes, TReplaceAnswer::Cancel});
    ASSERT_TRUE(dialogs.PressReplace());
    EXPECT_EQ(GetText(), "cat dog cat");
    EXPECT_EQ(dialogs.Questions().size(), 3u);
    EXPECT_EQ(dialogs.Questions()[0], "Replace this occurence of 'cat' with 'dog' ?");
    // The host's message box is not asked.
    EXPECT_TRUE(host.MessageBoxes().empty());
    Select(0, 0);
    ASSERT_TRUE(dialogs.PressReplaceAll());
    EXPECT_EQ(GetText(), "dog dog dog");
    edit.Undo();
    EXPECT_EQ(GetText(), "cat dog cat");
}

// In regular-expression mode the dialogs hand over patterns: one that does not compile, and one
// that would backtrack without end, each end in the error box; nothing hangs or changes.
TEST_F(HostSearchDialogsTest, BadPatternsFromTheDialogsEndInTheErrorBox) {
    SetText(std::string(5000, 'a'));
    Select(0, 0);
    edit.Perform(SMM_FIND, 0x20, 0);
    edit.OpenReplaceDialog(0x20);
    struct Case {
        const char* pattern;
        const char* message;
    } cases[] = {{"a**", "Nested repeat"},
                 // Over 5000 characters the engine's element log overflows before its work
                 // limit is reached; both end the search with their message.
                 {"(a|aa)*b", "Index range error"},
                 {"(a*)*(a*)*(a*)*b", ""},
                 {"(", ""}};
    for (const Case& c : cases) {
        size_t boxes = host.MessageBoxes().size();
        dialogs.FindText = c.pattern;
        dialogs.ReplaceText = "x";
        dialogs.PressFindNext();
        dialogs.QueueAnswers({TReplaceAnswer::All});
        dialogs.PressReplace();
        dialogs.PressReplaceAll();
        EXPECT_GE(host.MessageBoxes().size(), boxes + 2) << c.pattern;
        EXPECT_NE(host.MessageBoxes()[boxes].Text.find(c.message), std::string::npos)
            << host.MessageBoxes()[boxes].Text;
        EXPECT_EQ(GetText(), std::string(5000, 'a')) << c.pattern;
    }
    // An empty find text finds nothing and changes nothing.
    dialogs.FindText.clear();
    dialogs.PressFindNext();
    dialogs.PressReplaceAll();
    EXPECT_EQ(GetText(), std::string(5000, 'a'));
}

}  // namespace
}  // namespace tintora::testing
