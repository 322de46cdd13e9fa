// Tests of the section compiler: what each section writes, and its errors.
#include <gtest/gtest.h>

#include <string>

#include "base/exceptions.h"
#include "parser/settings.h"
#include "recording_stores.h"
#include "script/script_compiler.h"
#include "script/script_error.h"

using namespace tintora;

namespace {

// Owns everything one compile writes to. The members are declared, and so built, before the
// constructor body makes a TScriptCompiler over them, so the compiler's references stay valid for
// the whole object. Tests read results straight from the public fields.
struct Compiled {
    TScriptTables tables;
    TSM_Settings settings;
    test::TRecordingStores stores;
    std::string error;  // the message of the exception the compile stopped with, "" on success

    // Compiles with an empty folder and TNoScriptFiles, so scripts here can use no #include. Only
    // Exception is caught; any other kind of throw leaves the constructor and fails the test,
    // which TruncatedScriptsFailCleanly relies on.
    explicit Compiled(const std::string& script) {
        TScriptCompiler compiler(tables, settings, stores);
        try {
            compiler.Compile(script, "", TNoScriptFiles());
        } catch (const Exception& e) {
            error = e.what();
        }
    }
};

// Builds a throwaway Compiled and keeps only its message, so "" means the script compiled.
std::string ErrorOf(const std::string& script) { return Compiled(script).error; }

// Builds the text of a positioned compile error. Line and column are one-based, so Near(1, 17,
// ...) names the seventeenth character of the first line.
std::string Near(int line, int column, const std::string& text) {
    return "** ERROR near line " + std::to_string(line) + ", Column " + std::to_string(column) + ": " + text;
}

// Builds one editablestyles list of n entries named S0, S1, ..., each with style 1; for n = 2 that
// is "%%language editablestyles ('S0', 1), ('S1', 1)".
std::string ManyEditableStyles(int n) {
    std::string s = "%%language editablestyles ";
    for (int i = 0; i < n; ++i) s += (i ? ", " : "") + std::string("('S") + std::to_string(i) + "', 1)";
    return s;
}

}  // namespace

// A script that only names the language leaves every table at its empty start: no keywords, no
// per-state start tables, and no effect, token record or start entry for any of the 256 values.
TEST(ScriptCompiler, PlainLanguage) {
    Compiled c("%%language name = 'Plain'");
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.settings.LanguageName(), "Plain");
    EXPECT_TRUE(c.tables.Keywords.empty());
    EXPECT_TRUE(c.tables.NoStateTables);
    for (int t = 0; t < 256; ++t) {
        EXPECT_FALSE(c.tables.Effects[t]);
        EXPECT_FALSE(c.tables.TokenRecords[t]);
        EXPECT_FALSE(c.tables.DefaultStartTable.Entries[t]);
        // Even with no startstate given, finishing fills each restart set with state 0.
        EXPECT_EQ(c.tables.RestartStates[t], TStateSet{0});
    }
    EXPECT_EQ(c.tables.RestartTokens, TStateSet{0});
}

// Every section message with the position it is reported at: the start of the token where the
// compile could not go on.
TEST(ScriptCompiler, ErrorsWithPosition) {
    // Each case pairs a script with the exact text ErrorOf must return. For the fifty-one editable
    // styles, rfind gives the zero-based index of the last '(', which opens the fifty-first entry,
    // and adding 1 turns it into the one-based column.
    struct Case {
        std::string script;
        std::string message;
    } cases[] = {
        {"%%language name 'X'", Near(1, 17, "'=' expected")},
        {"%%language\n  editablestyles = ('X', 1)", Near(2, 18, "'(' expected")},
        {"%%language editablestyles ('X' 1)", Near(1, 32, "',' expected")},
        {"%%language editablestyles ('X', 1", Near(1, 34, "')' expected")},
        {"%%language editablestyles ('X', 256)", Near(1, 36, "Value must be 0..255")},
        {ManyEditableStyles(51),
         Near(1, static_cast<int>(ManyEditableStyles(51).rfind('(')) + 1, "Too many editable styles")},
        {"%%effects 1 0", Near(1, 13, "'[' expected")},
        {"%%language anchor = [1", Near(1, 23, "']' expected")},
        {"%%language GutterFontStyle = 1", Near(1, 30, "'[' expected")},
        {"%%language name = 5", Near(1, 19, "String value expected")},
        {"%%language\n5", Near(2, 1, "Script syntax error")},
        {"%%tokens 5 9", Near(1, 13, "Script syntax error")},
        {"%%language gutter = (1 ]", Near(1, 24, "Expression expected")},
        {"%%language gutter = +", Near(1, 21, "Expression expected")},
        {"%%words 'a' '[a]' 1 'A' '[b]' 2", Near(1, 21, "Duplicate entry in %%word table")},
        {"%%words 'a' 'ab' 1", Near(1, 13, "Single character specifier expected")},
        {"%%handlers 5 'a' 'abcde' 0", Near(1, 18, "Maximum of 4 character specifier allowed")},
        {"%%handlers 5 'a' 6 'b'\n5 'c'", Near(2, 1, "Duplicate entry in %%handler table")},
        {"%%tokens 10 'a' 'b' 'c' 0 11 'a' 'x' 'y' 0", Near(1, 27, "Ambigious start set in %%token table")},
        {"%%effects 1 [] 0 0 1 [] 0 0", Near(1, 20, "Duplicate %%effect entry")},
        {"%%effects 1 ['b'] 0 0", Near(1, 14, "Bad font style specifier")},
        {"%%keys caUNDO ( 'Z' ) ''", Near(1, 23, "Key function name cannot be blank")},
        {"%%keys 1 ( = )", Near(1, 12, "Key specification required")},
        {"%%keys 1 ( 'ZZ' )", Near(1, 12, "Single character specifier expected")},
        {"%%keys 1 ( 'Z' ) 2 ( 'Z' )",
         Near(1, 22, "Duplicate key sequence definition for\r\n\"x\" and \"y\"")},
        {"%%tokens 5 'a' 'b' 'c'", Near(1, 23, "Expression expected")},
        {"%%words 'x' '[z-a]' 1", Near(1, 13, "Characters not in correct order for range specifier")},
        {"%%kwTables forstate [1] 'x'", Near(1, 25, "Script syntax error")},
        {"%%kwTables forstate [1] endswith '' ( 1 'a' )", Near(1, 41, "Script syntax error")},
        {"%%language tabcolumns = '5 5'", Near(1, 25, "Tab columns must be in order and unique")},
        {"%%language tabcolumns = '1'", Near(1, 25, "Tab column must be > 1")},
        {"%%language tabcolumns = '5 x'", Near(1, 25, "Tab stop column value expected")},
        // Raised without a position.
        {"%%language indentstep = 21", "Range error, value outwith 0 .. 20"},
        {"%%language anchor = 256", "Range error, value outwith 0 .. 255"},
        {"%%language anchor = [1, 300]", "Range error, value outwith 0 .. 255"},
        {"%%language contextstates = (5 [1]) , (5 [2])", "Token value 5 re-specified in ContextState"},
    };
    // The script is streamed after a mismatch so the failing case is named.
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.script), c.message) << c.script;
}

// Compiles directly rather than through Compiled, so the concrete ESYM_COMP_ERROR can be caught
// and its text, line and column read apart.
TEST(ScriptCompiler, ErrorStopsWithTheExceptionClass) {
    TScriptTables tables;
    TSM_Settings settings;
    test::TRecordingStores stores;
    TScriptCompiler compiler(tables, settings, stores);
    try {
        compiler.Compile("%%language\n  name = 5", "", TNoScriptFiles());
        // Reached only if Compile returns normally.
        FAIL();
    } catch (const ESYM_COMP_ERROR& e) {
        EXPECT_EQ(e.Text(), "String value expected");
        EXPECT_EQ(e.Line(), 2);
        EXPECT_EQ(e.Column(), 10);
    }
    // After the throw the compiler's own Line() and Column() read 1 and 9, not the error's 2 and
    // 10, so the reported position comes only from the exception.
    EXPECT_EQ(compiler.Line(), 1);
    EXPECT_EQ(compiler.Column(), 9);
}

TEST(ScriptCompiler, LanguageKeys) {
    // A key may be given more than once and the later value wins: name is set twice, so 'Last' is
    // read back and the first, over-long name is never seen (truncation is checked at the end of
    // the test).
    Compiled c(
        "%%language name = 'A language with a name longer than thirty-five' case = 1\n"
        "options = __OPT_LINE_NUMBERS or __OPT_WORDWRAP exampletext = 'x\\ny' wordwrapcolumn = 72\n"
        "gutter = 40 indentstep = 3 wrapoverride = '<>' rightmargin = 100 fontname = 'Mono' fontsize = 12\n"
        "fontcharset = OEM_CHARSET tabcolumns = '5 9;13' tabdefault = 8 marginwidth = 4\n"
        "seltextcolor = [*] clRed seltextback = [] clBlue guttercolor = clGray margincolor = [*] 1\n"
        "GutterFontName = 'Sans' GutterFontSize = 7 GutterFontColor = clNavy GutterFontStyle = [fsBold, "
        "fsUnderline, 9]\n"
        "boundstates = [2 3] anchor = [] startstate = 4 name = 'Last'");
    ASSERT_EQ(c.error, "");
    const TSM_Settings& s = c.settings;
    EXPECT_EQ(s.LanguageName(), "Last");
    EXPECT_EQ(s.OptionWord(), 1025u);
    // The script's \n escape gives a single carriage return, as the reader's escape test also
    // shows.
    EXPECT_EQ(s.ExampleText(), "x\ry");
    EXPECT_EQ(s.WrapColumn(), 72);
    EXPECT_EQ(s.GutterWidth(), 40);
    EXPECT_EQ(s.IndentStep(), 3);
    EXPECT_EQ(s.WrapOverride(), "<>");
    EXPECT_EQ(s.RightMargin(), 100);
    EXPECT_EQ(s.FontName(), "Mono");
    EXPECT_EQ(s.FontSize(), 12);
    // OEM_CHARSET reads as 255.
    EXPECT_EQ(s.Charset(), 255);
    // tabcolumns '5 9;13' accepts blanks and semicolons between columns. Each column is stored one
    // less (5 -> 4, 9 -> 8, 13 -> 12), and the list is closed by -1.
    EXPECT_EQ(s.TabColumns()[0], 4);
    EXPECT_EQ(s.TabColumns()[1], 8);
    EXPECT_EQ(s.TabColumns()[2], 12);
    EXPECT_EQ(s.TabColumns()[3], -1);
    EXPECT_EQ(s.TabDefault(), 8);
    EXPECT_EQ(s.LeftMargin(), 4);
    // A leading [*] sets the colour's flag to 1 and [] leaves it 0, for seltextcolor, seltextback
    // and margincolor alike.
    EXPECT_EQ(s.SelTextColor(), 255u);
    EXPECT_EQ(s.SelTextColorFlag(), 1);
    EXPECT_EQ(s.SelTextBack(), 16711680u);
    EXPECT_EQ(s.SelTextBackFlag(), 0);
    EXPECT_EQ(s.GutterColor(), 8421504u);
    EXPECT_EQ(s.MarginColorFlag(), 1);
    EXPECT_EQ(s.GutterFont().Name, "Sans");
    EXPECT_EQ(s.GutterFont().Size, 7);
    EXPECT_EQ(s.GutterFont().Color, 8388608u);
    // The set [fsBold, fsUnderline, 9] gives only 1 | 4: the plain 9 adds no bits.
    EXPECT_EQ(s.GutterFont().Style, 1 | 4);
    // boundstates fills ContinueStates, and anchor = [] leaves RestartTokens at {0}.
    EXPECT_EQ(c.tables.ContinueStates, (TStateSet{2, 3}));
    EXPECT_EQ(c.tables.RestartTokens, TStateSet{0});
    EXPECT_EQ(c.tables.DefaultStartStates, TStateSet{4});
    // Finishing gives every token without its own restart set the default start states.
    EXPECT_EQ(c.tables.RestartStates[77], TStateSet{4});

    // A 40-character name is cut to its first 35 characters.
    EXPECT_EQ(
        Compiled("%%language name = '0123456789012345678901234567890123456789'").settings.LanguageName(),
        "01234567890123456789012345678901234");
}

TEST(ScriptCompiler, EditableStylesFillFreeSlotsUpToFifty) {
    // 49 short entries plus one long one fill exactly fifty slots.
    Compiled c(ManyEditableStyles(49) + ", ('A name that is much longer than 25', 7)");
    ASSERT_EQ(c.error, "");
    std::string name;
    int style = 0;
    // Slots count from 1: the first entry, S0, is slot 1 and the fiftieth is slot 50.
    ASSERT_TRUE(c.settings.GetEditableStyle(50, name, style));
    // The name is cut to its first 25 characters.
    EXPECT_EQ(name, "A name that is much longe");
    EXPECT_EQ(style, 7);
    ASSERT_TRUE(c.settings.GetEditableStyle(1, name, style));
    EXPECT_EQ(name, "S0");
    // A second entry goes on from the first free slot; the fifty-first fails.
    EXPECT_EQ(ErrorOf(ManyEditableStyles(50) + "\n%%language editablestyles ('X', 1)"),
              Near(2, 27, "Too many editable styles"));
}

TEST(ScriptCompiler, ContextStates) {
    // startstate [1, 2] becomes the default. (5 6 [3]) gives both tokens {3}, while (7, 8) with no
    // set and (9 []) with an empty set take the default {1, 2}, as does token 200, which no entry
    // names.
    Compiled c("%%language startstate = [1, 2] contextstates = (5 6 [3]), (7, 8) , (9 [])");
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.tables.RestartStates[5], TStateSet{3});
    EXPECT_EQ(c.tables.RestartStates[6], TStateSet{3});
    EXPECT_EQ(c.tables.RestartStates[7], (TStateSet{1, 2}));
    EXPECT_EQ(c.tables.RestartStates[9], (TStateSet{1, 2}));
    EXPECT_EQ(c.tables.RestartStates[200], (TStateSet{1, 2}));
    // startstate after contextstates no longer reaches the tokens filled there.
    Compiled late("%%language contextstates = (5 [3]) startstate = 4");
    // Token 6 keeps {0}, the default start states at the time contextstates ran.
    EXPECT_EQ(late.tables.RestartStates[6], TStateSet{0});
    // A token given again in a later contextstates entry counts as given twice too.
    EXPECT_EQ(ErrorOf("%%language contextstates = (5) contextstates = (6 5)"),
              "Token value 5 re-specified in ContextState");
}

TEST(ScriptCompiler, Words) {
    // The second %%words section comes after case = 1, so its words are case sensitive and the
    // first section's are not. 'end' with [0, 2] and 'end' with [7] share no state, so both stay.
    Compiled c(
        "%%words 'begin' '[^a-zA-Z0-9_]' 3 'end' '[^a-zA-Z0-9_]' 3 [0, 2]\n"
        "%%language case = 1 %%words 'End' '' 4 'end' 'x' 5 [7]");
    ASSERT_EQ(c.error, "");
    ASSERT_EQ(c.tables.Keywords.size(), 4u);
    const TScriptKeyword& begin = c.tables.Keywords[0];
    EXPECT_EQ(begin.Word, "begin");
    EXPECT_FALSE(begin.CaseSensitive);
    EXPECT_EQ(begin.Token, 3);
    // A word given no state set is valid in state 0 only.
    EXPECT_EQ(begin.States, TStateSet{0});
    const TSM_CharGroup& follow = c.tables.Groups.Get(begin.FollowGroup);
    // '[^a-zA-Z0-9_]' builds a negated group: letters fall outside it and ';' inside.
    EXPECT_TRUE(follow.Negated());
    EXPECT_FALSE(follow.Contains('a'));
    EXPECT_TRUE(follow.Contains(';'));
    EXPECT_EQ(c.tables.Keywords[1].States, (TStateSet{0, 2}));
    EXPECT_TRUE(c.tables.Keywords[2].CaseSensitive);
    EXPECT_EQ(c.tables.Keywords[2].FollowGroup, 0);  // '' is the empty group
    ASSERT_TRUE(c.tables.Effects[3]);
    // A token's ValidIn collects the states of all its words: token 3 gets {0} joined with {0, 2}.
    // Token 5, given only [7], still has 0 in its set.
    EXPECT_EQ(c.tables.Effects[3]->ValidIn, (TStateSet{0, 2}));
    EXPECT_EQ(c.tables.Effects[3]->KeepStates, 1);
    EXPECT_EQ(c.tables.Effects[5]->ValidIn, (TStateSet{0, 7}));
    // The same word for disjoint states is no duplicate; case folding follows the case flag.
    EXPECT_EQ(ErrorOf("%%words 'a' '' 1 'a' '' 2 [1]"), "");
    // After case = 1, 'Begin' is compared with case and so differs from 'begin'.
    EXPECT_EQ(ErrorOf("%%words 'begin' '' 1 %%language case = 1 %%words 'Begin' '' 2"), "");
    // The same spelling after case = 1 still clashes with the earlier word for state 0.
    EXPECT_NE(
        ErrorOf("%%words 'begin' '' 1 %%language case = 1 %%words 'begin' '' 2").find("Duplicate entry"),
        std::string::npos);
    // Both words are case-insensitive, so 'BEGIN' folds onto 'begin'.
    EXPECT_NE(ErrorOf("%%words 'begin' '' 1 'BEGIN' '' 2").find("Duplicate entry"), std::string::npos);
}

TEST(ScriptCompiler, KwTables) {
    // The third forstate names the same set [3] as the first and replaces that table in place. Two
    // tables remain, and list 0 now holds only 'replaced' with the empty follow text.
    Compiled c(
        "%%kwTables forstate [3] endswith '[^a-z]' ( 7 is 'href', 'src' 8 is 'alt' )\n"
        "forstate [] endswith '' ( 1 is 'x\\n' )\n"
        "forstate [3] endswith '' ( 9 is 'replaced' )");
    ASSERT_EQ(c.error, "");
    const TWordLists& lists = c.settings.WordLists();
    ASSERT_EQ(lists.Count(), 2);
    EXPECT_EQ(lists.List(0)->States, TStateSet{3});
    EXPECT_EQ(lists.List(0)->Follow, "");
    ASSERT_EQ(lists.List(0)->Words.size(), 1u);
    EXPECT_EQ(lists.List(0)->Words[0].first, "replaced");
    // forstate [] stands for state 0.
    EXPECT_EQ(lists.List(1)->States, TStateSet{0});
    // Word text is kept as written; escapes are not applied.
    EXPECT_EQ(lists.List(1)->Words[0].first, "x\\n");  // raw text
    Compiled first("%%kwTables forstate [3] endswith '[^a-z]' ( 7 is 'href', 'src' 8 is 'alt' )");
    ASSERT_EQ(first.settings.WordLists().Count(), 1);
    const TWordList& l = *first.settings.WordLists().List(0);
    EXPECT_EQ(l.Follow, "[^a-z]");
    // One 'is' takes a comma list of words that all share its token.
    EXPECT_EQ(l.Words, (std::vector<std::pair<std::string, int32_t>>{{"href", 7}, {"src", 7}, {"alt", 8}}));
    // Sets that overlap without being equal, [1 2] and [2], are an error, reported at column 42,
    // where the second forstate begins.
    EXPECT_EQ(ErrorOf("%%kwTables forstate [1 2] endswith '' () forstate [2] endswith '' ()"),
              Near(1, 42, "Ambigious key table state definition"));
    // Twenty-two tables with distinct states pass the limit; only the message's presence is
    // checked.
    std::string many = "%%kwTables";
    for (int i = 0; i < 22; ++i) many += " forstate [" + std::to_string(i) + "] endswith '' ()";
    EXPECT_NE(ErrorOf(many).find("Too many keyword tables declared"), std::string::npos);
}

TEST(ScriptCompiler, Handlers) {
    // Token 5 has a body group, an end group and 0 (Consume 0). Token 6 uses match (3) as its body
    // and has no end. Token 7 uses the plain handler number 1 with '*'. Token 8 has a body group,
    // '*' and a four-group end string. Token 9 ends with match (4).
    Compiled c(
        "%%handlers 5 '[0-9]' '[^0-9]' 0\n"
        "6 match (3) 7 1 *\n"
        "8 '[a-z]' * 'a[bc]\\101d' 1\n"
        "9 'x' match ( 4 ) 1\n");
    ASSERT_EQ(c.error, "");
    const TTokenRecord& r5 = *c.tables.TokenRecords[5];
    EXPECT_EQ(r5.Body.IsHandler, 0);
    EXPECT_TRUE(c.tables.Groups.Get(r5.Body.Group).Contains('7'));
    EXPECT_EQ(r5.End.Count, 1);
    EXPECT_EQ(r5.End.Consume, 0);
    EXPECT_TRUE(c.tables.Groups.Get(r5.End.Groups[0]).Contains('x'));
    const TTokenRecord& r6 = *c.tables.TokenRecords[6];
    EXPECT_EQ(r6.Body.IsHandler, 1);
    // match marks the handler Custom; a plain number, as for token 7, does not.
    EXPECT_EQ(r6.Body.Custom, 1);
    EXPECT_EQ(r6.Body.Handler, 3);
    EXPECT_FALSE(r6.End.Exists());
    const TTokenRecord& r7 = *c.tables.TokenRecords[7];
    EXPECT_EQ(r7.Body.IsHandler, 1);
    EXPECT_EQ(r7.Body.Custom, 0);
    EXPECT_EQ(r7.Body.Handler, 1);
    // '*' sets CheckEndFirst whether it follows a body handler (token 7) or comes before the end
    // string (token 8).
    EXPECT_EQ(r7.Body.CheckEndFirst, 1);
    const TTokenRecord& r8 = *c.tables.TokenRecords[8];
    EXPECT_EQ(r8.Body.CheckEndFirst, 1);
    // 'a[bc]\101d' splits into one group per character or bracket: a, [bc], the octal escape \101
    // and d, four in all, so Groups[2] holds 'A'.
    ASSERT_EQ(r8.End.Count, 4);
    EXPECT_EQ(r8.End.Consume, 1);
    EXPECT_TRUE(c.tables.Groups.Get(r8.End.Groups[1]).Contains('c'));
    EXPECT_TRUE(c.tables.Groups.Get(r8.End.Groups[2]).Contains('A'));
    const TTokenRecord& r9 = *c.tables.TokenRecords[9];
    EXPECT_EQ(r9.End.IsHandler, 1);
    EXPECT_EQ(r9.End.Custom, 1);
    EXPECT_EQ(r9.End.Handler, 4);
    // Using a match handler sets NeedsCustomParse.
    EXPECT_EQ(c.tables.NeedsCustomParse, 1);
}

TEST(ScriptCompiler, TokensAndStateTables) {
    // Top-level tokens go to DefaultStartTable with state 0 plus any given set. InState 2 blocks
    // fill the table for state 2, and the two blocks for that state add to one table.
    Compiled c(
        "%%tokens 12 '{' '[^}]' '}' 1\n"
        "3 __STD_IDENTIFIER [4]\n"
        "InState 2 ( 13 '<' '[^>]' '>' 1  12 '{' 1 2 0 )\n"
        "InState 2 ( 14 'a' match (9) )");
    ASSERT_EQ(c.error, "");
    const TStartTable& top = c.tables.DefaultStartTable;
    ASSERT_TRUE(top.Entries['{']);
    EXPECT_EQ(top.Entries['{']->Token, 12);
    EXPECT_EQ(top.Entries['{']->StateSet, TStateSet{0});
    EXPECT_EQ(top.Entries['{']->End.Count, 1);
    EXPECT_EQ(top.Entries['{']->End.Consume, 1);
    ASSERT_TRUE(top.Entries['_']);
    EXPECT_EQ(top.Entries['_']->Start.IsHandler, 1);
    // __STD_IDENTIFIER puts handler 10 at each identifier start character; '0' is no such start
    // and gets no entry.
    EXPECT_EQ(top.Entries['_']->Start.Handler, 10);
    EXPECT_EQ(top.Entries['_']->StateSet, (TStateSet{0, 4}));
    EXPECT_FALSE(top.Entries['0']);
    // Identifier first characters form three runs: A-Z, _, a-z.
    EXPECT_EQ(top.Alternatives.size(), 4u);
    EXPECT_EQ(c.tables.Effects[3]->ValidIn, (TStateSet{0, 4}));
    // Token 12 is declared both at top level and in InState 2, so its ValidIn joins {0} and {2}.
    EXPECT_EQ(c.tables.Effects[12]->ValidIn, (TStateSet{0, 2}));

    EXPECT_FALSE(c.tables.NoStateTables);
    EXPECT_EQ(c.tables.HasStateTable, TStateSet{2});
    ASSERT_TRUE(c.tables.StateTables[2]);
    const TStartTable& two = *c.tables.StateTables[2];
    EXPECT_EQ(two.Entries['<']->Token, 13);
    EXPECT_EQ(two.Entries['<']->StateSet, TStateSet{2});
    // Inside InState, 12 '{' 1 2 0 gives plain handler numbers for the body (1) and the end (2).
    EXPECT_EQ(two.Entries['{']->Body.IsHandler, 1);
    EXPECT_EQ(two.Entries['{']->Body.Handler, 1);
    EXPECT_EQ(two.Entries['{']->End.IsHandler, 1);
    EXPECT_EQ(two.Entries['{']->End.Handler, 2);
    EXPECT_EQ(two.Entries['a']->Body.Custom, 1);
    EXPECT_FALSE(two.Entries['a']->End.Exists());
    EXPECT_FALSE(two.Entries['x']);

    // The same start character in two tables is fine; twice in one table, even across two
    // InState blocks for the same state, is not.
    EXPECT_EQ(ErrorOf("%%tokens InState 1 ( 10 'a' 'b' 'c' 0 ) InState 2 ( 11 'a' 'x' 'y' 0 )"), "");
    EXPECT_NE(ErrorOf("%%tokens InState 1 ( 10 'a' 'b' 'c' 0 ) InState 1 ( 11 '[a-c]' 'x' 'y' 0 )")
                  .find("Ambigious start set"),
              std::string::npos);
    // Column 26 is where __STD_IDENTIFIER begins; its start set includes 'a', which token 5
    // already holds.
    EXPECT_EQ(ErrorOf("%%tokens 5 'a' 'b' 'c' 0 6 __STD_IDENTIFIER"),
              Near(1, 26, "Ambigious start set in %%token table"));
}

TEST(ScriptCompiler, StatesAndContainers) {
    // In token 5's group, "+3 -1" is read as one expression, 3 - 1 = 2, so it adds state 2 and
    // removes nothing. Token 7 is given twice and its adds build up to {1, 2}.
    Compiled c(
        "%%states 20 push ( +[3] -[0] ) 21 ( -[3] +[0] ) pop 5 ( +3 -1 ) 6 pop ( ) push 7 ( +[1] ) 7 ( +[2] "
        ")\n"
        "%%containers 30 ( +[4] ) 31 ()");
    ASSERT_EQ(c.error, "");
    const TStateEffect& e20 = *c.tables.Effects[20];
    EXPECT_EQ(e20.StackOps, 1);
    EXPECT_EQ(e20.Add, TStateSet{3});
    EXPECT_EQ(e20.Remove, TStateSet{0});
    EXPECT_EQ(e20.KeepStates, 0);
    EXPECT_EQ(e20.ValidIn, TStateSet{0});
    const TStateEffect& e21 = *c.tables.Effects[21];
    EXPECT_EQ(e21.StackOps, 8);
    EXPECT_TRUE(e21.Add.Empty());
    EXPECT_TRUE(e21.Remove.Empty());
    EXPECT_EQ(e21.KeepStates, 1);
    const TStateEffect& e5 = *c.tables.Effects[5];
    EXPECT_EQ(e5.Add, TStateSet{2});
    EXPECT_TRUE(e5.Remove.Empty());
    EXPECT_EQ(c.tables.Effects[6]->StackOps, 4);
    EXPECT_EQ(c.tables.Effects[6]->KeepStates, 1);
    EXPECT_EQ(c.tables.Effects[7]->Add, (TStateSet{1, 2}));
    const TStateEffect& e30 = *c.tables.Effects[30];
    // A container sets OneShot and has no stack operations; push is rejected in it, as the last
    // check shows.
    EXPECT_EQ(e30.OneShot, 1);
    EXPECT_EQ(e30.Add, TStateSet{4});
    EXPECT_EQ(e30.StackOps, 0);
    // An empty group gives KeepStates 1.
    EXPECT_EQ(c.tables.Effects[31]->KeepStates, 1);
    EXPECT_NE(ErrorOf("%%containers 30 push ( )").find("'(' expected"), std::string::npos);
}

TEST(ScriptCompiler, MapAndEffects) {
    // %%map takes token and style pairs: 3 -> 4 and 5 -> 6. In %%effects a '*' after a colour
    // marks that colour as default: for style 3 it follows clWhite (background), for style 4 it
    // follows 1 (foreground).
    Compiled c(
        "%%map 3 4 5 6\n"
        "%%effects 0 [] 0 16777215 0 [] 1 2\n"
        "3 [fsBold, fsItalic] clNavy clWhite * 'HotSpot'\n"
        "4 [fsStrikeout 9] 1 * 2");
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.settings.GetTokenStyle(3), 4);
    EXPECT_EQ(c.settings.GetTokenStyle(5), 6);
    EXPECT_EQ(c.settings.GetStyle(0).Foreground, 1u);
    TSM_Style s3 = c.settings.GetStyle(3);
    // [fsBold, fsItalic] gives 3, and [fsStrikeout 9] below gives 8: the plain 9 adds no bits, as
    // with the gutter font style.
    EXPECT_EQ(s3.FontStyle, 3);
    EXPECT_EQ(s3.Foreground, 8388608u);
    EXPECT_EQ(s3.Background, 16777215u);
    EXPECT_EQ(s3.ForegroundAsDefault, 0);
    EXPECT_EQ(s3.BackgroundAsDefault, 1);
    // 'HotSpot' is accepted whatever its case.
    EXPECT_EQ(s3.Hotspot, 1);
    EXPECT_EQ(s3.InUse, 1);
    TSM_Style s4 = c.settings.GetStyle(4);
    EXPECT_EQ(s4.FontStyle, 8);
    EXPECT_EQ(s4.ForegroundAsDefault, 1);
    EXPECT_EQ(s4.Hotspot, 0);
    // A string other than 'hotspot' is left for the next entry, where it stops the compile.
    EXPECT_EQ(ErrorOf("%%effects 3 [] 1 2 'other'"), Near(1, 20, "Script syntax error"));
}

TEST(ScriptCompiler, Keys) {
    Compiled c(
        "%%keys caUNDO ( [ctrl] 'z' | [alt] BACKSPACE ) 'Undo'\n"
        "caBLOCKIND ( [ctrl] 'K', 'I' ) 'Indent selected block'\n"
        "caREDO ( [ctrl, shift] 'Z' ) 99 'Custom command'");
    ASSERT_EQ(c.error, "");
    using B = test::TRecordingStores::Binding;
    // Each binding holds a key code, a second key (0 for a one-key sequence) and the command
    // value. Ctrl with 'z' and ctrl with shift and 'Z' share the low byte 0x5A and differ only by
    // 0x2000. '|' gives caUNDO a second binding, and 'K', 'I' makes one two-key binding.
    EXPECT_EQ(c.stores.bindings,
              (std::vector<B>{B{0x405A, 0, 41}, B{0x8008, 0, 41}, B{0x404B, 0x49, 17}, B{0x605A, 0, 42}}));
    // The 99 after caREDO's keys sets the id the name is stored under, while the binding keeps 42.
    EXPECT_EQ(c.stores.names, (std::vector<std::pair<int32_t, std::string>>{
                                  {41, "Undo"}, {17, "Indent selected block"}, {99, "Custom command"}}));
    Compiled left("%%keys caLEFT ( LEFT )");
    EXPECT_EQ(left.stores.keyResets, 1);
    // A binding with no name after it adds no name entry; keyResets reads 1.
    EXPECT_EQ(left.stores.bindings, (std::vector<B>{B{37, 0, 0}}));
    EXPECT_TRUE(left.stores.names.empty());
    // Key numbers are range-checked to 0..255, and that error has no position.
    EXPECT_EQ(ErrorOf("%%keys 1 ( 256 )"), "Range error, value outwith 0 .. 255");
    // Key stores add in linear time, so one section takes a bounded number of bindings.
    std::string many = "%%keys";
    // The pairs (i % 256, i / 256) are all distinct, so no duplicate-sequence error fires before
    // the 4097 entries pass the section's limit.
    for (int i = 0; i < 4097; ++i)
        many += " 1 ( " + std::to_string(i % 256) + ", " + std::to_string(i / 256) + " )";
    EXPECT_NE(ErrorOf(many).find("Too many entries in one section"), std::string::npos);
}

TEST(ScriptCompiler, AutoReplaceAndTemplates) {
    Compiled c(
        "%%autoreplace 'teh' = 'the' actionkeys = ' ;\\t' 'adn' = 'and'\n"
        "%%templates 'for' ( 'for loop' ) = 'for (;;) {\\n}' 'if' = 'if ()' hotkey = ( [ctrl, shift] 'j' )");
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.stores.replacements,
              (std::vector<std::pair<std::string, std::string>>{{"teh", "the"}, {"adn", "and"}}));
    // actionkeys are stored raw, so \t stays a backslash and a t.
    EXPECT_EQ(c.stores.actKeys, " ;\\t");
    using T = std::tuple<std::string, std::string, std::string>;
    // The template body's \n becomes a single CR, and 'if', given no ( ... ) description, gets "".
    EXPECT_EQ(c.stores.templates,
              (std::vector<T>{T{"for", "for loop", "for (;;) {\r}"}, T{"if", "", "if ()"}}));
    // The hotkey has the same ctrl-and-shift high byte 0x60 as caREDO's binding in the Keys test.
    EXPECT_EQ(c.stores.hotKey, 0x604A);
    EXPECT_EQ(ErrorOf("%%autoreplace 'a' 'b'"), Near(1, 19, "'=' expected"));
    // hotkey needs parentheses around its keys.
    EXPECT_EQ(ErrorOf("%%templates hotkey = [ctrl] 'J'"), Near(1, 22, "'(' expected"));
}

// Every prefix of a full script either compiles or stops with a compile error: never a crash,
// a hang or another kind of failure.
TEST(ScriptCompiler, TruncatedScriptsFailCleanly) {
    // One script that uses every section kind; it must compile whole before its prefixes are
    // tried.
    const std::string script =
        "#define KW 3\n%%language name = 'T' case = 0 anchor = [0, 1] editablestyles ('K', 3)\n"
        "contextstates = (1 2 [0])\n%%words 'if' '[^a-z]' KW\n%%handlers 5 '[0-9]' '[^0-9]' 0\n"
        "%%tokens 1 '/' '[^/]' '/' 1 InState 1 ( 2 __STD_NUMBER )\n%%map 3 3\n"
        "%%effects 3 [fsBold] clBlue clWhite *\n%%states 1 push ( +[1] )\n%%keys caLEFT ( [ctrl] 'L' ) "
        "'Left'\n"
        "%%autoreplace 'a' = 'b'\n%%templates 'x' ( 'y' ) = 'z'\n%%kwTables forstate [1] endswith '' ( 4 is "
        "'w' )\n";
    ASSERT_EQ(ErrorOf(script), "");
    // n runs over every cut point from empty to one character short of the full text, including
    // cuts inside tokens, strings and directives.
    for (size_t n = 0; n < script.size(); ++n) {
        std::string error = ErrorOf(script.substr(0, n));
        if (!error.empty()) {
            // Positioned errors begin with "** ERROR near line ". Range errors and the
            // contextstates re-specified error carry no position, so they are matched by their own
            // text.
            bool known = error.rfind("** ERROR near line ", 0) == 0 || error.rfind("Range error", 0) == 0 ||
                         error.find("re-specified") != std::string::npos;
            EXPECT_TRUE(known) << n << ": " << error;
        }
    }
}
