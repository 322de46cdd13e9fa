// Code templates and auto-replace words as the key path offers them to the control: expansion
// by the hot key, the pop-up list (through the fake host's list), and act keys after a word.
#include <gtest/gtest.h>

#include <string>

#include "commands/auto_replace.h"
#include "control_fixture.h"
#include "parser/settings.h"
#include "platform/list_popup.h"

namespace tintora::testing {
namespace {

constexpr uint16_t kKeyJ = 'J';
constexpr uint16_t kKeySpace = 0x20;

class TemplateTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        TCodeTemplates& t = edit.Settings().Templates();
        t.AddTemplate("begin", "block", "begin\r\n|\r\nend;");
        t.AddTemplate("beta", "greek", "beta()");
        t.AddTemplate("case", "switch", "case | of");
        t.AddTemplate("while", "loop", "while | do");
        edit.Settings().AutoReplace().AddReplacement("teh", "the");
        edit.Settings().AutoReplace().AddReplacement("::=", ":=");
    }
    // Text, with the caret at its end.
    void Type(const std::string& text) {
        SetText(text);
        Select(edit.CharCount(), edit.CharCount());
    }
    bool CtrlJ() { return edit.KeyDown(kKeyJ, keys::scCtrl); }
    TFakeListPopup& popup() { return host.FakePopup(); }
};

TEST_F(TemplateTest, HotKeyExpandsTheTemplateNamedBeforeTheCaret) {
    struct Case {
        const char* typed;
        const char* want;
        int32_t caret;
    };
    const Case cases[] = {
        // Continuation lines take the indent of the name's column; "|" leaves the caret there.
        {"  begin", "  begin\r\n  \r\n  end;", 10},
        {"x := BeGiN", "x := begin\r\n     \r\n     end;", 16},  // names match ignoring case
        {"if (beta", "if (beta()", 10},                          // no marker: the caret after the text
        {"\tcase", "\tcase  of", 6},                             // the tab counts to its stop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(c.typed);
        EXPECT_TRUE(CtrlJ());
        EXPECT_EQ(GetText(), c.want);
        EXPECT_EQ(edit.Caret(), c.caret);
        EXPECT_EQ(edit.SelLength(), 0);
        EXPECT_FALSE(popup().IsOpen());
        // The expansion is one undo step.
        edit.Undo();
        EXPECT_EQ(GetText(), c.typed);
    }
}

TEST_F(TemplateTest, TemplateEventMayChangeTheText) {
    std::string seen;
    edit.OnTemplateEvent = [&](TCustomTintEdit&, const std::string& name, std::string& text) {
        seen = name;
        text = "[" + text + "]";
    };
    Type("BETA");
    EXPECT_TRUE(CtrlJ());
    EXPECT_EQ(seen, "BETA");
    EXPECT_EQ(GetText(), "[beta()]");
}

TEST_F(TemplateTest, OtherKeysReadOnlyAndADisabledStoreDoNothing) {
    Type("begin");
    // Other keys may belong to the key map (Ctrl+K starts a sequence), but none of them
    // expands or lists templates.
    edit.KeyDown('K', keys::scCtrl);
    edit.KeyDown(kKeyJ, 0);
    edit.KeyDown(kKeyJ, keys::scCtrl | keys::scShift);
    EXPECT_FALSE(popup().IsOpen());
    edit.SetReadOnly(true);
    EXPECT_FALSE(CtrlJ());
    edit.SetReadOnly(false);
    edit.Settings().Templates().SetEnabled(false);
    EXPECT_FALSE(CtrlJ());
    EXPECT_EQ(GetText(), "begin");
    EXPECT_FALSE(popup().IsOpen());
    EXPECT_EQ(popup().OpenCount(), 0);
}

TEST_F(TemplateTest, PopUpOpensWithTheFirstNameContainingThePrefix) {
    struct Case {
        const char* typed;
        int selected;
        const char* selectedText;  // the prefix shown selected
    };
    const Case cases[] = {
        {"x = be", 0, "be"},    // begin, beta: begin first
        {"x = ile", 3, "ile"},  // while
        {"x = zz", 0, "zz"},    // none contains it: the first item
        {"x = ", 0, ""},        // no word before the caret
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(c.typed);
        EXPECT_TRUE(CtrlJ());
        ASSERT_TRUE(popup().IsOpen());
        EXPECT_EQ(popup().Selected(), c.selected);
        EXPECT_EQ(edit.SelText(), c.selectedText);
        EXPECT_FALSE(edit.HideSelection());  // the prefix shows while the list is open
        ASSERT_EQ(popup().Items().size(), 4u);
        EXPECT_EQ(popup().Items()[0].name, "begin");
        EXPECT_EQ(popup().Items()[0].description, "block");
        EXPECT_EQ(popup().Items()[3].name, "while");
        popup().Escape();
        EXPECT_FALSE(popup().IsOpen());
        EXPECT_EQ(edit.OpenTemplateList(), nullptr);
        EXPECT_EQ(GetText(), c.typed);
        EXPECT_TRUE(edit.HideSelection());
        EXPECT_EQ(edit.SelLength(), 0);
        EXPECT_EQ(edit.Caret(), edit.CharCount());
    }
}

TEST_F(TemplateTest, ChoosingFromThePopUp) {
    struct Case {
        const char* typed;
        const char* keys;  // typed into the list before Return
        const char* want;
    };
    const Case cases[] = {
        {"x = be", "bet", "x = beta()"},  // contains the prefix: replaces it
        {"x = be", "", "x = begin\r\n    \r\n    end;"},
        {"x = be", "w", "x = bewhile  do"},  // does not: the prefix stays
        {"x = ", "c", "x = case  of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + std::string(" / ") + c.keys);
        Type(c.typed);
        ASSERT_TRUE(CtrlJ());
        for (const char* k = c.keys; *k; ++k) EXPECT_TRUE(popup().Type(static_cast<uint8_t>(*k)));
        popup().Choose();
        EXPECT_FALSE(popup().IsOpen());
        EXPECT_EQ(GetText(), c.want);
        EXPECT_EQ(edit.SelLength(), 0);
        EXPECT_TRUE(host.Focused());
        edit.Undo();
        EXPECT_EQ(GetText(), c.typed);
    }
}

TEST_F(TemplateTest, TypeAheadInTheList) {
    Type("x");
    Select(0, 0);
    ASSERT_TRUE(CtrlJ());
    struct Step {
        char ch;
        bool taken;
        int selected;
    };
    const Step steps[] = {
        {'q', false, 0},  // a single character that finds nothing goes to the list
        {'w', true, 3},   // while
        {'h', true, 3},   // "wh"
        {'c', true, 2},   // "whc" finds nothing: starts again from "c"
        {'x', true, 2},   // "cx" nothing, "x" nothing: still swallowed
        {'q', true, 2},   // "xq" nothing, "q" nothing
        {'B', true, 0},   // ignoring case
        {'E', true, 0},  {'T', true, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.ch);
        EXPECT_EQ(popup().Type(static_cast<uint8_t>(s.ch)), s.taken);
        EXPECT_EQ(popup().Selected(), s.selected);
    }
    popup().Choose();
    EXPECT_EQ(GetText(), "beta()x");
}

TEST_F(TemplateTest, PopUpIsPlacedAtTheCaretLine) {
    Type("one\r\ntwo be");
    ASSERT_TRUE(CtrlJ());
    const TListPopupPlace& p = popup().Place();
    EXPECT_EQ(p.caretX, edit.TextLeftEdge() + 4 * edit.CellWidth());  // the prefix's start
    EXPECT_EQ(p.lineTop, edit.RowHeight());
    EXPECT_EQ(p.lineHeight, edit.RowHeight());
    EXPECT_EQ(p.controlWidth, 640);
    EXPECT_EQ(p.controlHeight, 480);
    popup().Escape();
}

TEST(ListPopupOrigin, BelowAboveAndInsideTheRightEdge) {
    struct Case {
        TListPopupPlace place;
        int32_t width, height;
        TPoint want;
    };
    const Case cases[] = {
        {{100, 34, 17, 640, 480}, 200, 100, {100, 51}},    // below the caret line
        {{100, 400, 17, 640, 480}, 200, 100, {100, 300}},  // no room below: above
        {{100, 363, 17, 640, 480}, 200, 100, {100, 263}},  // exactly reaching the bottom: above
        {{500, 34, 17, 640, 480}, 200, 100, {416, 51}},    // past the right edge: moved left
    };
    for (const Case& c : cases) {
        const TPoint p = ListPopupOrigin(c.place, c.width, c.height);
        EXPECT_EQ(p.X, c.want.X);
        EXPECT_EQ(p.Y, c.want.Y);
    }
}

TEST_F(TemplateTest, ActKeysReplaceTheWordBeforeTheCaret) {
    struct Case {
        const char* typed;
        uint16_t key;
        const char* want;
    };
    const Case cases[] = {
        {"teh", kKeySpace, "the"},
        {"say TEH", kKeySpace, "say the"},  // matched ignoring case, replaced as stored
        {"(teh", kKeySpace, "(the"},
        {"xteh", kKeySpace, "xteh"},   // the tail of a longer word
        {"1teh", kKeySpace, "1teh"},   // a digit may stand in a word
        {"teh", 'A', "teh"},           // not an act key
        {"x ::=", kKeySpace, "x :="},  // a word of punctuation
        {"a::=", kKeySpace, "a:="},    // ... needs no word boundary before it
        {"teh", 0x0D, "the"},          // Return
        {"teh", 0x09, "the"},          // Tab
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.key));
        Type(c.typed);
        // The act key still takes its normal effect afterwards.
        EXPECT_FALSE(edit.KeyDown(c.key, 0));
        EXPECT_EQ(GetText(), c.want);
        EXPECT_EQ(edit.Caret(), edit.CharCount());
    }
}

TEST_F(TemplateTest, AnAutoReplaceWordMustEndAtTheCaret) {
    Type("teh x");
    Select(3, 3);
    EXPECT_FALSE(edit.KeyDown(kKeySpace, 0));
    EXPECT_EQ(GetText(), "the x");
    Type("tehx");
    Select(3, 3);
    EXPECT_FALSE(edit.KeyDown(kKeySpace, 0));
    EXPECT_EQ(GetText(), "tehx");
}

TEST_F(TemplateTest, AutoReplaceEventDecides) {
    int32_t at = -1;
    edit.OnAutoReplace = [&](TCustomTintEdit&, int32_t wordStart, bool& doReplace, std::string& replacement,
                             const std::string& word) {
        at = wordStart;
        doReplace = word == "teh";
        replacement = "THE";
    };
    Type("a teh");
    edit.KeyDown(kKeySpace, 0);
    EXPECT_EQ(at, 2);
    EXPECT_EQ(GetText(), "a THE");
    Type("a TEH");
    edit.KeyDown(kKeySpace, 0);
    EXPECT_EQ(GetText(), "a TEH");
    // One undo step per replacement, and nothing in read-only mode.
    Type("teh");
    edit.KeyDown(kKeySpace, 0);
    edit.Undo();
    EXPECT_EQ(GetText(), "teh");
    edit.SetReadOnly(true);
    edit.KeyDown(kKeySpace, 0);
    EXPECT_EQ(GetText(), "teh");
}

TEST_F(TemplateTest, ChangedActKeys) {
    edit.Settings().AutoReplace().SetActKeys("\\{Return}");
    Type("teh");
    edit.KeyDown(kKeySpace, 0);
    EXPECT_EQ(GetText(), "teh");
    edit.KeyDown(0x0D, 0);
    EXPECT_EQ(GetText(), "the");
}

}  // namespace
}  // namespace tintora::testing
