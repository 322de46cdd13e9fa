// Property limits and their messages, options, parser slots and the settings they bring.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/exceptions.h"
#include "control/display_columns.h"
#include "control_fixture.h"
#include "parser/settings.h"
#include "parser/tintedit_parser.h"

namespace tintora::testing {
namespace {

// ErrorOf runs f and returns the message of the ETintEdit it throws, or an empty string if f
// returns normally. A test that compares the result with an expected message therefore fails when
// nothing is thrown. Exceptions of other types pass on to gtest.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ETintEdit& e) {
        return e.what();
    }
    return "";
}

// Each case first sets a starting gutter in a 640-wide window and then tries the new value at the
// case's width. The numbers show a 20 % limit: 128/640 is exactly 20 % and is kept, while 140/640
// is about 21.9 % and is refused. Likewise 34/170 is 20 % and is kept, while 34/160 is 21.25 % and
// is refused.
TEST_F(ControlTest, GutterLimits) {
    struct Case {
        int32_t clientWidth;
        int32_t start;
        int32_t value;
        int32_t expected;
    };
    const Case cases[] = {
        {640, 34, 33, 34},    // below the minimum: ignored
        {640, 34, 0, 0},      // hides the gutter
        {640, 0, 34, 34},     //
        {640, 34, 128, 128},  // 20 % of the width
        {640, 34, 140, 34},   // 22 %: ignored
        {170, 0, 34, 34},     // 20 %
        {160, 0, 34, 0},      // 21 %: ignored
    };
    for (const Case& c : cases) {
        // Every case starts from the same width, where its start value is allowed, so that only
        // the width under test decides the result.
        edit.Resize(640, 200);
        edit.SetGutter(c.start);
        // Refused values are expected to leave the start value in place, so the test stops if that
        // start did not take.
        ASSERT_EQ(edit.Gutter(), c.start);
        edit.Resize(c.clientWidth, 200);
        edit.SetGutter(c.value);
        EXPECT_EQ(edit.Gutter(), c.expected) << c.clientWidth << " " << c.value;
    }
}

// Without a Resize the control has no client width. SetGutter(0) then leaves the gutter at 34
// rather than hiding it.
TEST_F(ControlTest, GutterNeedsAWindowWidth) {
    TTintEdit bare;
    bare.SetGutter(0);
    EXPECT_EQ(bare.Gutter(), 34);
}

// Values outside the accepted range are dropped without an error. An indent step of 0 or 20 keeps
// the previous 1, and 19 is accepted.
TEST_F(ControlTest, IntegerLimitsAreIgnoredSilently) {
    edit.SetIndentStep(0);
    EXPECT_EQ(edit.IndentStep(), 1);
    edit.SetIndentStep(20);
    EXPECT_EQ(edit.IndentStep(), 1);
    edit.SetIndentStep(19);
    EXPECT_EQ(edit.IndentStep(), 19);

    // The recording surface's cell is 8 pixels wide.
    edit.SetMargin(9);
    // A margin of 9 is wider than the 8-pixel cell and is dropped, keeping 2.
    EXPECT_EQ(edit.Margin(), 2);
    edit.SetMargin(8);
    EXPECT_EQ(edit.Margin(), 8);
    // The text starts after the gutter and the margin: 34 + 8 = 42.
    EXPECT_EQ(edit.TextLeftEdge(), 34 + 8);
}

// Unlike the silent limits, these setters throw ETintEdit and keep the old value: the tab default
// stays 4 and the active parser stays 1.
TEST_F(ControlTest, TabDefaultAndActiveParserRaise) {
    EXPECT_EQ(ErrorOf([&] { edit.SetTabDefault(0); }), "=Illegal default tab stop value, must be > 0");
    EXPECT_EQ(ErrorOf([&] { edit.SetTabDefault(-1); }), "=Illegal default tab stop value, must be > 0");
    EXPECT_EQ(edit.TabDefault(), 4);
    edit.SetTabDefault(8);
    EXPECT_EQ(edit.TabDefault(), 8);
    EXPECT_EQ(ErrorOf([&] { edit.SetActiveParser(0); }), "Parser index out of range");
    EXPECT_EQ(ErrorOf([&] { edit.SetActiveParser(7); }), "Parser index out of range");
    EXPECT_EQ(edit.ActiveParser(), 1);
}

// Stops may be separated by ';' or blanks and are read back separated by single blanks. Each
// failing text throws and leaves "5 9" in place.
TEST_F(ControlTest, TabColumnsTextAndItsErrors) {
    edit.SetTabColumns("5;9");
    EXPECT_EQ(edit.TabColumns(), "5 9");
    std::string many;
    // Columns 2 to 34 make 33 stops, one over the limit of 32. They are ordered and all above 1,
    // so only the count can fail.
    for (int i = 2; i <= 34; ++i) many += std::to_string(i) + " ";
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"5 5", "Tab columns must be in order and unique"},
        {"9 5", "Tab columns must be in order and unique"},
        {"1", "Tab column must be > 1"},
        {"4 x", "Tab stop column value expected"},
        {"4a", "Tab stop column value expected"},
        {many, "Too many tab stops - maximum of 32"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf([&] { edit.SetTabColumns(c.text); }), c.error) << c.text;
        EXPECT_EQ(edit.TabColumns(), "5 9") << "old stops kept after " << c.text;
    }
    edit.SetTabColumns(" 3 ; 7 12 ");
    EXPECT_EQ(edit.TabColumns(), "3 7 12");
    // The settings block stores columns counted from zero, so column 3 is stored as 2.
    EXPECT_EQ(edit.Settings().TabColumns()[0], 2);
    // An empty text clears every stop without an error.
    edit.SetTabColumns("");
    EXPECT_EQ(edit.TabColumns(), "");
}

// The message stores the raw option word, while the published setters rebuild it from known
// options only.
TEST_F(ControlTest, OptionsWordAndPublishedSet) {
    // Unpublished bits survive the message but not the published set.
    edit.Perform(SMM_OPTIONS, SMP_SET, 0x0000000E | OptionMask(smoWordWrap));
    EXPECT_EQ(edit.OptionWord(), 0x0000000Eu | OptionMask(smoWordWrap));
    EXPECT_TRUE(edit.WordWrap());
    // SetOptions replaces the whole word, dropping 0x0E and the word-wrap bit. SetWordWrap then
    // adds its bit to the rest.
    edit.SetOptions(TSMOptions{smoLineNumbers, smoShowGutter});
    EXPECT_EQ(edit.OptionWord(), OptionMask(smoLineNumbers) | OptionMask(smoShowGutter));
    EXPECT_FALSE(edit.WordWrap());
    edit.SetWordWrap(true);
    EXPECT_EQ(edit.OptionWord(),
              OptionMask(smoLineNumbers) | OptionMask(smoShowGutter) | OptionMask(smoWordWrap));
    // Without the gutter the text starts at the margin.
    edit.SetOptions(TSMOptions{});
    EXPECT_EQ(edit.TextLeftEdge(), 2);
}

// With SMP_NOREPAINT the word is still stored, but OnChange is not called.
TEST_F(ControlTest, OptionsWithoutRepaintDoNotNotify) {
    int changes = 0;
    edit.OnChange = [&](TCustomTintEdit&) { ++changes; };
    edit.Perform(SMM_OPTIONS, SMP_SET | SMP_NOREPAINT, 0x10);
    EXPECT_EQ(edit.OptionWord(), 0x10u);
    EXPECT_EQ(changes, 0);
}

// Attaching a parser makes the control read the parser's settings block itself, not a copy. The
// control's own right margin of 90 waits in OwnSettings until no parser is active.
TEST_F(ControlTest, ParserSlotsLendTheirSettings) {
    TTintEditParser pascal("pascal");
    pascal.Settings().SetOptionWord(OptionMask(smoSyntaxHighlight) | OptionMask(smoLineNumbers));
    pascal.Settings().SetRightMargin(72);
    pascal.Settings().SetTabDefault(2);
    TTintEditParser plain("plain");
    plain.Settings().SetRightMargin(100);

    edit.SetRightMargin(90);
    edit.SetParser1(&pascal);
    EXPECT_TRUE(pascal.IsAttached(&edit));
    // Address equality shows that both names refer to one block.
    EXPECT_EQ(&edit.Settings(), &pascal.Settings());
    EXPECT_EQ(edit.RightMargin(), 72);
    EXPECT_EQ(edit.TabDefault(), 2);
    EXPECT_EQ(edit.OptionWord(), OptionMask(smoSyntaxHighlight) | OptionMask(smoLineNumbers));

    edit.SetParser2(&plain);
    edit.SetActiveParser(2);
    EXPECT_EQ(edit.RightMargin(), 100);
    edit.SetActiveParser(1);
    EXPECT_EQ(edit.RightMargin(), 72);
    // An empty active slot falls back to the control's own block, unchanged.
    edit.SetActiveParser(3);
    EXPECT_EQ(edit.RightMargin(), 90);
    EXPECT_EQ(&edit.Settings(), &edit.OwnSettings());

    edit.SetActiveParser(1);
    // Detaching the parser breaks the link on the parser's side as well, and the own block's 90
    // returns.
    edit.SetParser1(nullptr);
    EXPECT_FALSE(pascal.IsAttached(&edit));
    EXPECT_EQ(edit.RightMargin(), 90);
}

// Destroying an attached parser clears the control's slot. The control then reads its own block,
// whose right margin is the unset value of 80.
TEST(ControlParserLifetime, AFreedParserEmptiesItsSlot) {
    TTintEdit edit;
    auto parser = std::make_unique<TTintEditParser>("c");
    parser->Settings().SetRightMargin(60);
    edit.SetParser1(parser.get());
    EXPECT_EQ(edit.RightMargin(), 60);
    parser.reset();
    EXPECT_EQ(edit.Parser1(), nullptr);
    EXPECT_EQ(edit.RightMargin(), 80);
}

// "5 9" is stored as 4 and 8. Past the last stop, tabs step by the default width 4, giving 12 and
// then 16. From column 2 the next stop is still 4.
TEST(DisplayColumns, TabsLandOnTheStopsThenOnTheDefaultWidth) {
    TTabStops stops(ParseTabColumns("5 9"), 4);
    int32_t col = 0;
    std::vector<int32_t> landed;
    for (int i = 0; i < 4; ++i) landed.push_back(col = NextTabStop(stops, col));
    EXPECT_EQ(landed, (std::vector<int32_t>{4, 8, 12, 16}));
    EXPECT_EQ(NextTabStop(stops, 2), 4);
    EXPECT_EQ(NextTabStop(TTabStops(), 5), 8);
}

// A stop at INT32_MAX together with an INT32_MAX default width is not used: column 5 still moves
// to 8.
TEST(DisplayColumns, AbsurdStoredTabSettingsFallBackToSaneStops) {
    TTabColumns huge;
    huge.fill(-1);
    huge[0] = INT32_MAX;
    EXPECT_EQ(NextTabStop(TTabStops(huge, INT32_MAX), 5), 8);
    const std::string text(2046, '\t');
    TRowText row{reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), true,
                 false};
    // With a width of 65535 each tab is taken whole: 2046 × 65535 = 134,086,610, which still fits
    // in int32_t.
    EXPECT_EQ(CharToColumn(row, TTabStops(huge, 65535), 2046), 2046 * 65535);
}

// In "a\tb\tc\r" with stops 4 and 8, 'a' is at column 0 and the first tab runs from 1 to 4. 'b' is
// at 4, the second tab runs from 5 to 8, 'c' is at 8 and the CR is at 9. The CR takes no width, so
// index 6 is also at column 9.
TEST(DisplayColumns, IndexAndColumnStepBothWays) {
    TTabStops stops(ParseTabColumns("5 9"), 4);
    const std::string text = "a\tb\tc\r";
    TRowText row{reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), true,
                 true};
    struct Case {
        int32_t index, column;
    };
    const Case pairs[] = {{0, 0}, {1, 1}, {2, 4}, {3, 5}, {4, 8}, {5, 9}, {6, 9}};
    for (const Case& c : pairs) EXPECT_EQ(CharToColumn(row, stops, c.index), c.column) << c.index;
    // A column inside a tab's blanks gives the tab; past the text, the CR.
    EXPECT_EQ(ColumnToChar(row, stops, 2), 1);
    EXPECT_EQ(ColumnToChar(row, stops, 4), 2);
    // Column 40 is past the text, so it lands on the CR at index 5.
    EXPECT_EQ(ColumnToChar(row, stops, 40), 5);
    // The display length stops before the zero-width CR, giving 9.
    EXPECT_EQ(DisplayLength(row, stops), 9);

    const std::string plain = "abc";
    TRowText last{reinterpret_cast<const uint8_t*>(plain.data()), 3, false, false};
    // This row has no line end, so a column past it gives its length of 3.
    EXPECT_EQ(ColumnToChar(last, stops, 10), 3);
    EXPECT_EQ(CharToColumn(last, stops, 3), 3);

    TDisplayRow d;
    // Expand writes each tab as blanks up to its stop: "a" is followed by three blanks, then "b",
    // three blanks, "c" and the CR.
    d.Expand(row, stops);
    EXPECT_EQ(d.Text(), std::string("a   b   c\r"));
    EXPECT_EQ(d.ColumnOf(4), 8);
    // Column 6 lies in the second tab's blanks, so it maps to that tab at index 3.
    EXPECT_EQ(d.IndexAt(6), 3);
    EXPECT_TRUE(d.IsTabBlank(2));
    EXPECT_FALSE(d.IsTabBlank(4));
}

// With default stops, 1500 tabs at 4 columns each expand to 6000 columns, and the whole row is
// produced.
TEST(DisplayColumns, AWideRowIsExpandedWhole) {
    std::string text(1500, '\t');
    TRowText row{reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), true,
                 false};
    TDisplayRow d;
    d.Expand(row, TTabStops());
    EXPECT_EQ(d.Length(), 6000);
}

}  // namespace
}  // namespace tintora::testing
