// Search and replace in the control: the programmatic search, the failure report, the
// regular-expression error box, replace-all as one undo step and replace one at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "search/search_engine.h"

namespace tintora::testing {
namespace {

constexpr uint8_t kDirect = ksfDirect;
constexpr uint8_t kCase = ksfMatchCase;
constexpr uint8_t kRegex = ksfRegExpr;
constexpr uint8_t kWord = ksfWholeWord;
constexpr uint8_t kBack = ksfBackward;

class SearchTest : public ControlTest {
protected:
    TLResult Find(const std::string& text, uint8_t flags) {
        return edit.Perform(SMM_FIND, flags, reinterpret_cast<TLParam>(text.c_str()));
    }
    std::pair<int32_t, int32_t> Sel() { return {edit.Anchor(), edit.Caret()}; }
    // The text as stored: a line break is one CR.
    std::string Stored() { return edit.Store().Text(); }
    std::string SelStored() {
        return edit.Store().GetText(std::min(edit.Anchor(), edit.Caret()),
                                    std::max(edit.Anchor(), edit.Caret()));
    }
    std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const TMessageBoxCall& call : host.MessageBoxes()) texts.push_back(call.Text);
        return texts;
    }
};

struct FindCase {
    const char* name;
    const char* pattern;
    uint8_t flags;
    int32_t selA, selC;
    TLResult expected;
};

TEST_F(SearchTest, PlainSearchOptionsAndDirections) {
    //        0         1         2         3
    //        0123456789012345678901234567890123456789
    SetText("Alpha beta alpha BETA ab_c ab-c ab x ab");
    const int32_t end = edit.CharCount();
    const FindCase cases[] = {
        {"forward ignoring case finds at the selection start", "alpha", kDirect, 0, 0, 0},
        {"forward with case", "alpha", kDirect | kCase, 0, 0, 11},
        {"forward starts at S, not at E", "beta", kDirect, 6, 10, 6},
        {"backward ignoring case", "beta", kDirect | kBack, 30, 30, 17},
        {"backward with case", "beta", kDirect | kBack | kCase, 30, 30, 6},
        {"backward from S = 0 finds nothing", "Alpha", kDirect | kBack, 0, 3, -1},
        {"forward from the end finds nothing", "ab", kDirect, end, end, -1},
        {"whole word skips ab_c and ab-c", "ab", kDirect | kWord, 20, 20, 32},
        {"whole word at the text end", "ab", kDirect | kWord, 35, 35, 37},
        {"whole word needs a word", "alph", kDirect | kWord, 0, 0, -1},
        {"not there", "gamma", kDirect, 0, 0, -1},
    };
    for (const FindCase& c : cases) {
        Select(c.selA, c.selC);
        EXPECT_EQ(Find(c.pattern, c.flags), c.expected) << c.name;
        // The plain path reports the offset and leaves the selection alone.
        EXPECT_EQ(Sel(), std::make_pair(c.selA, c.selC)) << c.name;
    }
    EXPECT_TRUE(host.MessageBoxes().empty());
}

TEST_F(SearchTest, RegularExpressionSelectsTheMatchAndIgnoresCaseBits) {
    SetText("one Two three two\r\nfour");
    const FindCase cases[] = {
        {"forward from the caret", "t[a-z]+", kDirect | kRegex, 0, 0, 8},
        {"the match-case bit does not apply", "t[a-z]+", kDirect | kRegex | kCase, 0, 0, 8},
        {"forward from E of a selection", "t[a-z]+", kDirect | kRegex, 8, 13, 14},
        {"backward from S", "t[a-z]+", kDirect | kRegex | kBack, 14, 17, 14},
        {"backward before S", "th", kDirect | kRegex | kBack, 13, 17, 8},
        {"end of line", "o$", kDirect | kRegex, 0, 0, 16},
        {"a match of nothing is not found", "x*", kDirect | kRegex, 0, 0, -1},
    };
    for (const FindCase& c : cases) {
        Select(c.selA, c.selC);
        TLResult r = Find(c.pattern, c.flags);
        EXPECT_EQ(r, c.expected) << c.name;
        if (r >= 0) {
            EXPECT_EQ(edit.Anchor(), r) << c.name;
            EXPECT_GT(edit.Caret(), r) << c.name;
            EXPECT_EQ(edit.LastHit(), r) << c.name;
        } else {
            EXPECT_EQ(Sel(), std::make_pair(c.selA, c.selC)) << c.name;
        }
    }
    Select(0, 0);
    EXPECT_EQ(Find("t[a-z]+", kDirect | kRegex), 8);
    EXPECT_EQ(edit.SelText(), "three");
    EXPECT_TRUE(edit.RegExprMode());
}

TEST_F(SearchTest, MatchesAcrossContinuationRowsAndLineBreaks) {
    // A logical line longer than a row is continued on the next row.
    std::string line = std::string(2044, 'x') + "needle" + std::string(10, 'y') + "needle";
    SetText(line + "\r\nlast");
    ASSERT_GT(edit.Store().RowCount(), 2);
    int32_t position = -1;
    ASSERT_TRUE(edit.SetupSearch("needle", kDirect, position));
    EXPECT_EQ(position, 2044);
    EXPECT_FALSE(edit.SetupSearch("eedlex", kDirect | kRegex, position));
    ASSERT_TRUE(edit.SetupSearch("e+dley+n", kDirect | kRegex, position));
    EXPECT_EQ(position, 2045);
    EXPECT_EQ(edit.SelText(), "eedleyyyyyyyyyyn");

    // The line break is one CR in the text: plain and regular expression both reach over it.
    Select(0, 0);
    ASSERT_TRUE(edit.SetupSearch("needle\rLAST", kDirect, position));
    EXPECT_EQ(position, 2060);
    Select(0, 0);
    ASSERT_TRUE(edit.SetupSearch("y+needle\\nl", kDirect | kRegex, position));
    EXPECT_EQ(SelStored(), "yyyyyyyyyyneedle\rl");
    Select(0, 0);
    // ^ consumes the line break; the match proper starts on the next line.
    ASSERT_TRUE(edit.SetupSearch("^la", kDirect | kRegex, position));
    EXPECT_EQ(position, 2067);
    EXPECT_EQ(SelStored(), "la");

    // Upward from the end over the row boundary.
    int32_t end = edit.CharCount();
    Select(end, end);
    ASSERT_TRUE(edit.SetupSearch("xneedle", kDirect | kBack, position));
    EXPECT_EQ(position, 2043);
}

TEST_F(SearchTest, FindNextMovesOnInBothDirections) {
    SetText("cat Cat cAt dog cat");
    int32_t position = -1;
    ASSERT_TRUE(edit.SetupSearch("cat", kDirect, position));
    EXPECT_EQ(position, 0);
    std::vector<int32_t> forward;
    while (edit.FindNext(position)) {
        forward.push_back(position);
        EXPECT_EQ(Sel(), std::make_pair(position, position + 3));
        ASSERT_LT(forward.size(), 10u);
    }
    EXPECT_EQ(forward, (std::vector<int32_t>{0, 4, 8, 16}));
    // The end of the run is reported once.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Search string \"cat\" not found."});

    // Upward, each FindNext goes to the previous match rather than finding the same one.
    int32_t end = edit.CharCount();
    Select(end, end);
    ASSERT_TRUE(edit.SetupSearch("cat", kDirect | kBack, position));
    std::vector<int32_t> backward;
    while (edit.FindNext(position)) {
        backward.push_back(position);
        ASSERT_LT(backward.size(), 10u);
    }
    EXPECT_EQ(backward, (std::vector<int32_t>{16, 8, 4, 0}));

    // Regular expressions, both ways.
    Select(0, 0);
    ASSERT_TRUE(edit.SetupSearch("[cC]a", kDirect | kRegex, position));
    std::vector<int32_t> regex{position};
    while (edit.FindNext(position)) regex.push_back(position);
    EXPECT_EQ(regex, (std::vector<int32_t>{0, 4, 16}));
    Select(end, end);
    ASSERT_TRUE(edit.SetupSearch("[cC]a", kDirect | kRegex | kBack, position));
    regex = {position};
    while (edit.FindNext(position)) regex.push_back(position);
    EXPECT_EQ(regex, (std::vector<int32_t>{16, 4, 0}));
}

TEST_F(SearchTest, FailureGoesToOnSearchFailOrTheDefaultMessage) {
    SetText("abc");
    int32_t position = 77;
    ASSERT_FALSE(edit.SetupSearch("zz", kDirect, position));
    EXPECT_EQ(position, 77);
    EXPECT_TRUE(host.MessageBoxes().empty());  // the set-up itself reports nothing

    EXPECT_FALSE(edit.FindNext(position));
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.MessageBoxes()[0].Text, "Search string \"zz\" not found.");
    EXPECT_EQ(host.MessageBoxes()[0].Flags & 0x0F, MB_OK);

    std::vector<std::string> failed;
    edit.OnSearchFail = [&](TCustomTintEdit& sender, const std::string& text) {
        EXPECT_EQ(&sender, &edit);
        failed.push_back(text);
    };
    Select(3, 3);  // forward from the end: no scan, still a failure
    ASSERT_FALSE(edit.SetupSearch("abc", kDirect, position));
    EXPECT_FALSE(edit.FindNext(position));
    EXPECT_EQ(failed, std::vector<std::string>{"abc"});
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(Sel(), std::make_pair(3, 3));

    // No stored text: false without a report.
    TTintEdit fresh;
    EXPECT_FALSE(fresh.FindNext(position));
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
}

TEST_F(SearchTest, RegexErrorsShowTheBoxWithTheMarker) {
    SetText("aaa");
    Select(1, 2);
    EXPECT_EQ(Find("x**", kDirect | kRegex), -1);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.MessageBoxes()[0].Text, "Nested repeat\r\nx**\r\n  ^");
    EXPECT_EQ(host.MessageBoxes()[0].Flags, static_cast<uint32_t>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(Sel(), std::make_pair(1, 2));

    // FindNext shows the error once, without a not-found report after it.
    int32_t position = 0;
    edit.SetupSearch("[]", kDirect | kRegex, position);
    EXPECT_FALSE(edit.FindNext(position));
    ASSERT_EQ(host.MessageBoxes().size(), 3u);
    EXPECT_EQ(host.MessageBoxes()[1].Text.substr(0, 17), "Unmatched bracket");
    EXPECT_EQ(host.MessageBoxes()[2].Text, host.MessageBoxes()[1].Text);
}

TEST_F(SearchTest, RunawayPatternEndsInAMessageBox) {
    // Nested loops over a long run without the final b: exponential backtracking.
    SetText(std::string(4000, 'a'));
    EXPECT_EQ(Find("(a+)+b", kDirect | kRegex), -1);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    const std::string& text = host.MessageBoxes()[0].Text;
    EXPECT_EQ(text.rfind("Search aborted", 0), 0u) << text;
    EXPECT_NE(text.find("\r\n(a+)+b"), std::string::npos) << text;
    EXPECT_EQ(text.find('^'), std::string::npos) << text;  // no marker: the pattern is valid

    // Replace-all meets the same limit: nothing is replaced and the user is told.
    Select(0, 0);
    ASSERT_EQ(Find("a", kDirect | kRegex), 0);
    EXPECT_EQ(edit.DialogReplaceAll("(a+)+b", "x", 0), 0);
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
    EXPECT_EQ(GetText(), std::string(4000, 'a'));
}

TEST_F(SearchTest, ReplaceAllIsOneUndoStepAndShiftsLaterMatches) {
    struct Case {
        const char* name;
        const char* find;
        const char* replace;
        bool regex;
        const char* expected;
        int32_t caret;
    };
    const Case cases[] = {
        {"plain, longer", "ab", "<xyz>", false, "<xyz>c <xyz><xyz>\r<xyz>", 18},
        {"plain, shorter", "ab", "-", false, "-c --\r-", 6},
        {"plain, empty", "ab", "", false, "c \r", 3},
        {"regex, longer with elements", "ab", "[%2%1]", true, "[ba]c [ba][ba]\r[ba]", 15},
        {"regex, shorter", "(ab)+", "=", true, "=c =\r=", 5},
        {"regex over the line break", "b\\na", "+", true, "abc aba+b", 7},
    };
    for (const Case& c : cases) {
        const std::string original = "abc abab\rab";
        SetText(original);
        edit.Perform(SMM_FIND, kDirect | (c.regex ? kRegex : 0), reinterpret_cast<TLParam>("\x01"));
        Select(2, 0);
        EXPECT_GT(edit.DialogReplaceAll(c.find, c.replace, 0), 0) << c.name;
        EXPECT_EQ(Stored(), c.expected) << c.name;
        EXPECT_EQ(Sel(), std::make_pair(c.caret, c.caret)) << c.name;
        EXPECT_EQ(host.Cursor(), TCursorShape::Default) << c.name;

        edit.Undo();
        EXPECT_EQ(Stored(), original) << c.name;
        EXPECT_EQ(Sel(), std::make_pair(2, 0)) << c.name;
        EXPECT_FALSE(edit.CanUndo()) << c.name;
        edit.Redo();
        EXPECT_EQ(Stored(), c.expected) << c.name;
    }
    EXPECT_TRUE(host.MessageBoxes().empty());
}

TEST_F(SearchTest, ReplaceAllStartsAtTheSelectionAndHonoursWords) {
    SetText("ab abc ab ab");
    Select(3, 3);
    EXPECT_EQ(edit.DialogReplaceAll("AB", "X", ksfWholeWord), 2);
    EXPECT_EQ(Stored(), "ab abc X X");
    EXPECT_EQ(edit.DialogReplaceAll("ab", "X", ksfMatchCase), 0);  // caret at the end now
    Select(0, 0);
    EXPECT_EQ(edit.DialogReplaceAll("AB", "X", ksfMatchCase), 0);
    EXPECT_EQ(Stored(), "ab abc X X");
}

TEST_F(SearchTest, ReplaceAllFailures) {
    SetText("abc");
    // Regular-expression mode comes from the last search.
    edit.Perform(SMM_FIND, kDirect | kRegex, reinterpret_cast<TLParam>("a"));
    Select(0, 0);
    EXPECT_EQ(edit.DialogReplaceAll("(a", "x", 0), 0);  // does not compile: a beep only
    EXPECT_EQ(host.Beeps(), 1);
    EXPECT_TRUE(host.MessageBoxes().empty());
    EXPECT_EQ(edit.DialogReplaceAll("z", "x", 0), 0);  // nothing found: the failure report
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Search string \"z\" not found."});

    edit.Perform(SMM_FIND, kDirect, reinterpret_cast<TLParam>("a"));
    EXPECT_EQ(edit.DialogReplaceAll("z", "x", 0), 0);  // plain: silent
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(Stored(), "abc");

    // A read-only control is not changed.
    edit.SetReadOnly(true);
    EXPECT_EQ(edit.DialogReplaceAll("a", "x", 0), 0);
    edit.DialogReplace("a", "x", 0);
    EXPECT_EQ(host.Beeps(), 3);
    EXPECT_EQ(Stored(), "abc");
    EXPECT_FALSE(edit.CanUndo());
}

TEST_F(SearchTest, ReplaceOneAtATimeAsksBeforeEachMatch) {
    SetText("a1 a2 a3 a4 a5");
    Select(0, 0);
    host.SetMessageBoxAnswers({IDYES, IDNO, IDYES, IDCANCEL});
    edit.DialogReplace("a", "bb", 0);
    EXPECT_EQ(Stored(), "bb1 a2 bb3 a4 a5");
    ASSERT_EQ(host.MessageBoxes().size(), 4u);
    for (const TMessageBoxCall& call : host.MessageBoxes()) {
        EXPECT_EQ(call.Text, "Replace this occurence of 'a' with 'bb' ?");
        EXPECT_EQ(call.Flags & 0x0F, MB_YESNOCANCEL);
    }
    // Cancel leaves the fourth match selected.
    EXPECT_EQ(edit.SelText(), "a");
    EXPECT_EQ(edit.SelStart(), 11);
    // Each replacement is its own undo step.
    edit.Undo();
    EXPECT_EQ(Stored(), "bb1 a2 a3 a4 a5");

    // The run goes on until no match is left, then reports it; the replacement contains the
    // text it replaces and is not searched again.
    SetText("a1 a2");
    Select(0, 0);
    host.SetMessageBoxAnswers({IDYES, IDYES});
    edit.DialogReplace("A", "aa", 0);
    EXPECT_EQ(Stored(), "aa1 aa2");
    ASSERT_EQ(BoxTexts().size(), 7u);
    EXPECT_EQ(BoxTexts().back(), "Search string \"A\" not found.");
}

TEST_F(SearchTest, ReplaceOneAtATimeWithRegexUpwardAndAll) {
    SetText("x12 y34 z56");
    edit.Perform(SMM_FIND, kDirect | kRegex, reinterpret_cast<TLParam>("\\d"));
    int32_t end = edit.CharCount();
    Select(end, end);
    std::vector<std::string> questions;
    int asked = 0;
    edit.OnReplaceQuery = [&](TCustomTintEdit&, const std::string& q) {
        questions.push_back(q);
        return ++asked == 1 ? TReplaceAnswer::No : TReplaceAnswer::All;
    };
    std::vector<std::string> failed;
    edit.OnSearchFail = [&](TCustomTintEdit&, const std::string& text) { failed.push_back(text); };
    // A group gives an empty element and then one with its text: the digits are %3 and %5.
    edit.DialogReplace("[a-z](\\d)(\\d)", "%5%3", ksfBackward);
    // Upward: z56 is declined, then y34 and x12 are replaced without asking again.
    EXPECT_EQ(GetText(), "21 43 z56");
    EXPECT_EQ(questions,
              (std::vector<std::string>{"Replace this occurence of '[a-z](\\d)(\\d)' with '65' ?",
                                        "Replace this occurence of '[a-z](\\d)(\\d)' with '43' ?"}));
    EXPECT_EQ(failed.size(), 1u);
    EXPECT_TRUE(host.MessageBoxes().empty());
}

TEST_F(SearchTest, DialogFindNextAndTheDialogHook) {
    SetText("ab ab ab");
    std::vector<std::pair<TSearchDialogKind, std::string>> opened;
    edit.OnSearchDialog = [&](TCustomTintEdit&, TSearchDialogKind kind, const std::string& text, uint8_t) {
        opened.emplace_back(kind, text);
    };
    Select(3, 5);
    // Without the direct-search bit the dialog opens with the selected text.
    EXPECT_EQ(edit.Perform(SMM_FIND, 0, 0), -1);
    EXPECT_EQ(edit.LastHit(), -1);
    EXPECT_FALSE(edit.HideSelection());
    edit.OpenReplaceDialog(0, "given");
    edit.Perform(SMM_REPLACEDIALOG, 0, 0);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], std::make_pair(TSearchDialogKind::Find, std::string("ab")));
    EXPECT_EQ(opened[1], std::make_pair(TSearchDialogKind::Replace, std::string("given")));
    EXPECT_EQ(opened[2], std::make_pair(TSearchDialogKind::Replace, std::string("ab")));

    // Find-next from the dialog does not find the current match again.
    Select(0, 0);
    std::vector<int32_t> hits;
    while (edit.DialogFindNext("AB", 0)) hits.push_back(edit.SelStart());
    EXPECT_EQ(hits, (std::vector<int32_t>{0, 3, 6}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Search string \"AB\" not found."});
    hits.clear();
    while (edit.DialogFindNext("ab", ksfBackward)) hits.push_back(edit.SelStart());
    EXPECT_EQ(hits, (std::vector<int32_t>{3, 0}));
}

}  // namespace
}  // namespace tintora::testing
