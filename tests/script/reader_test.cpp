// Tests of the syntax-script reader and preprocessor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exceptions.h"
#include "script/script_error.h"
#include "script/script_files.h"
#include "script/sym_compiler.h"

using namespace tintora;

namespace {

// Turns one token into short text for comparison: a number as N plus its value, a string as S:
// plus its value, punctuation as itself, and any other token as K plus its numeric id.
std::string Describe(TSYM_Compiler& r, int token) {
    switch (token) {
        case tkNumber:
            return "N" + std::to_string(r.NumberValue());
        case tkString:
            return "S:" + r.StringValue();
        case tkPlus:
            return "+";
        case tkMinus:
            return "-";
        case tkEquals:
            return "=";
        case tkLParen:
            return "(";
        case tkRParen:
            return ")";
        case tkLBracket:
            return "[";
        case tkRBracket:
            return "]";
        case tkComma:
            return ",";
        case tkOr:
            return "or";
        default:
            return "K" + std::to_string(token);
    }
}

// Reads tokens until tkEof; folder is where angle-bracket includes are looked up.
std::vector<std::string> Tokens(const std::string& script, const TScriptFiles& files,
                                const std::string& folder = "") {
    TSYM_Compiler r(script, folder, files);
    std::vector<std::string> out;
    for (int t = r.ReadToken(); t != tkEof; t = r.ReadToken()) out.push_back(Describe(r, t));
    return out;
}

std::vector<std::string> Tokens(const std::string& script) { return Tokens(script, TNoScriptFiles()); }

// Reads the whole script and returns the error message ("" when there is none).
std::string ErrorOf(const std::string& script, const TScriptFiles& files, const std::string& folder = "") {
    try {
        Tokens(script, files, folder);
    } catch (const ESYM_COMP_ERROR& e) {
        return e.what();
    }
    return "";
}

std::string ErrorOf(const std::string& script) { return ErrorOf(script, TNoScriptFiles()); }

using V = std::vector<std::string>;

}  // namespace

TEST(ScriptReader, BlanksCommentsAndLineEnds) {
    // Tab and the byte 0xA0 count as blanks, and CR LF as one line end. A block comment may close
    // with extra stars, and // runs to the line end.
    EXPECT_EQ(Tokens(" 1\t2\xA0\r\n3 /* 4\n 5 **/ 6 // 7\n8"), (V{"N1", "N2", "N3", "N6", "N8"}));
    // An unknown character is reported with its hex code after #$.
    EXPECT_EQ(ErrorOf("1 / 2"), "** ERROR near line 1, Column 3: Unknown character in input stream: #$2f");
}

TEST(ScriptReader, MacrosExpandBeforeKeywords) {
    EXPECT_EQ(Tokens("#define RED 255\nRED+1"), (V{"N255", "+", "N1"}));
    // Macro and built-in names ignore case: CLRED and clRed read alike.
    EXPECT_EQ(Tokens("CLRED clRed clblue"), (V{"N255", "N255", "N16711680"}));
    // A definition alone yields no tokens; its body is read only when the name is used.
    EXPECT_EQ(Tokens("#define X x\n"), V{});
    // An empty macro expands to nothing.
    EXPECT_EQ(Tokens("#define E\nE 1 E"), (V{"N1"}));
    // A later #define replaces the earlier one, and trailing blanks are not part of the body.
    EXPECT_EQ(Tokens("#define A 1\n#define A 2   \nA"), (V{"N2"}));
    // Bodies expand when used, so A may name B even though B is defined after it.
    EXPECT_EQ(Tokens("#define A (1 + B)\n#define B 2\nA"), (V{"(", "N1", "+", "N2", ")"}));
    // A macro named like a keyword hides the keyword.
    EXPECT_EQ(Tokens("#define or 7\n1 or 2"), (V{"N1", "N7", "N2"}));
    EXPECT_EQ(Tokens("caUNDO caGOTOBOOKMARK9 F12 DELETE __OPT_CARET_AFTER_EOL OEM_CHARSET __STD_C_STRING_SQ"),
              (V{"N41", "N39", "N123", "N46", "N134217728", "N255", "N20"}));
}

TEST(ScriptReader, RecursiveMacroNamesTheMacroInLowerCase) {
    // The cycle A -> B -> A is reported where A is used, with the name in lower case.
    EXPECT_EQ(ErrorOf("#define A B\n#define B A\nA"),
              "** ERROR near line 3, Column 1: Recursive expansion of macro 'a'");
    // Reported where the macro is named in the script.
    EXPECT_EQ(ErrorOf("\n  ver200"), "** ERROR near line 2, Column 3: Recursive expansion of macro 'ver200'");
    // Body text is checked only on expansion, and the error is reported where the macro is named.
    EXPECT_EQ(ErrorOf("#define SEMI 1 ;\n   SEMI"),
              "** ERROR near line 2, Column 4: Unknown character in input stream: #$3b");
}

TEST(ScriptReader, ExponentialExpansionIsBounded) {
    // Each Mi expands to two copies of Mi-1, so M39 would give 2^39 copies of "1 1"; the reader
    // stops with a size error instead.
    std::string script = "#define M0 1 1\n";
    for (int i = 1; i < 40; ++i)
        script += "#define M" + std::to_string(i) + " M" + std::to_string(i - 1) + " M" +
                  std::to_string(i - 1) + "\n";
    script += "M39";
    EXPECT_NE(ErrorOf(script).find("Macro expansion too large"), std::string::npos);
}

TEST(ScriptReader, DeepMacroChainIsBounded) {
    // Each of 1000 macros names the next, so expanding M0 nests 1000 deep.
    std::string script;
    for (int i = 0; i < 1000; ++i)
        script += "#define M" + std::to_string(i) + " M" + std::to_string(i + 1) + "\n";
    script += "M0";
    EXPECT_NE(ErrorOf(script).find("nesting too deep"), std::string::npos);
}

TEST(ScriptReader, Conditionals) {
    EXPECT_EQ(Tokens("#ifdef UNDEFINED\n1\n#else\n2\n#endif\n3"), (V{"N2", "N3"}));
    EXPECT_EQ(Tokens("#ifdef ver200\n1\n#else\n2\n#endif"), (V{"N1"}));
    EXPECT_EQ(Tokens("#ifndef clRed\n1\n#else\n2\n#endif"), (V{"N2"}));
    EXPECT_EQ(Tokens("#define X 5\n#ifndef X\n1\n#endif\nX"), (V{"N5"}));
    // Nested inside a false branch: the inner #else must not switch reading on.
    EXPECT_EQ(Tokens("#ifdef NO\n#ifdef ver200\n1\n#else\n2\n#endif\n3\n#else\n4\n#endif"), (V{"N4"}));
    // Identifiers, unknown characters and definitions in skipped text are dropped silently.
    EXPECT_EQ(Tokens("#ifdef NO\nfoo ; #define Y 1\n#endif\n#ifdef Y\n9\n#endif"), V{});
    // Stray #else and #endif are ignored.
    EXPECT_EQ(Tokens("#endif\n1\n#else\n2"), (V{"N1", "N2"}));
    // #ifdef and #ifndef share the "after #ifdef" message; column 8 is the end of the line in both
    // scripts.
    EXPECT_EQ(ErrorOf("#ifdef 1\n"), "** ERROR near line 1, Column 8: Macro name expected after #ifdef");
    EXPECT_EQ(ErrorOf("#ifndef\n"), "** ERROR near line 1, Column 8: Macro name expected after #ifdef");
}

TEST(ScriptReader, HashThatIsNoDirective) {
    // A '#' that starts no known directive is an unknown character. Directive names keep their
    // case, unlike macro names.
    EXPECT_EQ(ErrorOf("#foo"), "** ERROR near line 1, Column 1: Unknown character in input stream: #$23");
    EXPECT_EQ(ErrorOf("#Define X 1"),
              "** ERROR near line 1, Column 1: Unknown character in input stream: #$23");
}

TEST(ScriptReader, DefineNeedsAName) {
    // Column 11 is the '9', after two blanks and "#define ".
    EXPECT_EQ(ErrorOf("  #define 9 x"), "** ERROR near line 1, Column 11: Macro name expected");
}

TEST(ScriptReader, Includes) {
    TMemoryScriptFiles files;
    files.Add("plain.inc", "#define P 7\n");
    files.Add("lib\\angle.inc", "8");
    files.Add("self.inc", "#include \"self.inc\"\n");
    // Quoted names are opened as written. Angle names get the folder and a backslash, so
    // <angle.inc> with folder "lib" opens "lib\angle.inc". N8 comes before N7 because plain.inc
    // only defines P, which is used on the last line.
    EXPECT_EQ(Tokens("#include \"plain.inc\"\n#include <angle.inc>\nP", files, "lib"), (V{"N8", "N7"}));
    // A folder that already ends in a separator gets none added.
    files.Add("x.inc", "3");
    EXPECT_EQ(Tokens("#include <angle.inc>", files, "lib\\"), (V{"N8"}));
    // With no folder the angle form names the file as it stands (the current folder).
    EXPECT_EQ(Tokens("#include <x.inc>", files), (V{"N3"}));
    // Text after the directive on the same line is read after the included file.
    EXPECT_EQ(Tokens("#include \"x.inc\" 4", files), (V{"N3", "N4"}));
    // A file that includes itself stops with a nesting error.
    EXPECT_NE(ErrorOf("#include \"self.inc\"", files).find("nested too deeply"), std::string::npos);
    // An #include in a skipped branch is never opened.
    EXPECT_EQ(ErrorOf("1\n#ifdef NO\n#include \"missing.inc\"\n#endif", files), "");
}

TEST(ScriptReader, StringsAndEscapes) {
    // A backslash before a line end continues the string, and the blanks and line ends after it
    // are skipped. In the first case the next backslash ends the skipped run and the b follows
    // literally; in the second the run ends at the y.
    EXPECT_EQ(Tokens("'a\\\n   \\b'"), (V{"S:ab"}));
    EXPECT_EQ(Tokens("'x\\\r\n\r\n  y'"), (V{"S:xy"}));
    EXPECT_EQ(Tokens("'it\\'s'"), (V{"S:it's"}));
    EXPECT_EQ(Tokens("'\\b\\E\\n\\R\\s\\t\\x41\\X4a\\101\\7z\\q\\\\'"),
              (V{std::string("S:\x08\x1b\r\n \tAJA\x07zq\\")}));
    // RawString keeps the backslashes as written, which bracket groups such as [^\]a] need.
    TSYM_Compiler r("'[^\\]a]'", "", TNoScriptFiles());
    ASSERT_EQ(r.ReadToken(), tkString);
    EXPECT_EQ(r.RawString(), "[^\\]a]");
}

// A line end inside a string is kept as the file wrote it, while the line count still sees one
// line end per break; an included file keeps its own line ends.
TEST(ScriptReader, LineEndsInsideStringsStayAsWritten) {
    struct Case {
        const char* script;
        std::string value;
    };
    const Case cases[] = {
        {"'two\nlines'", "two\nlines"},
        {"'two\r\nlines'", "two\r\nlines"},
        {"'two\rlines'", "two\rlines"},
        {"'two\n\rlines'", "two\n\rlines"},
        {"'a\r\n\r\nb'", "a\r\n\r\nb"},
        {"1\r\n'a\r\nb'", "a\r\nb"},
    };
    for (const Case& c : cases) {
        TSYM_Compiler r(c.script, "", TNoScriptFiles());
        int token = r.ReadToken();
        // The last case begins with a number, so its string is the second token.
        if (token != tkString) token = r.ReadToken();
        ASSERT_EQ(token, tkString) << c.script;
        EXPECT_EQ(r.StringValue(), c.value) << c.script;
    }
    // The line after a CR LF string is counted once per break.
    EXPECT_EQ(ErrorOf("'a\r\nb'\r\n  foo"), "** ERROR near line 3, Column 3: Identifier \"foo\" Unknown");
    TMemoryScriptFiles files;
    files.Add("crlf.inc", "'x\r\ny'");
    files.Add("lf.inc", "'x\ny'");
    // An included file keeps its own line ends inside strings.
    EXPECT_EQ(Tokens("#include \"crlf.inc\"", files), (V{"S:x\r\ny"}));
    EXPECT_EQ(Tokens("#include \"lf.inc\" 'p\r\nq'", files), (V{"S:x\ny", "S:p\r\nq"}));
}

// Each error of the reader with the position it is reported at (one-based).
TEST(ScriptReader, ErrorsWithPosition) {
    TMemoryScriptFiles files;
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"\n\n    ;", "** ERROR near line 3, Column 5: Unknown character in input stream: #$3b"},
        {"1\r\n  foo", "** ERROR near line 2, Column 3: Identifier \"foo\" Unknown"},
        {"#include x", "** ERROR near line 1, Column 10: #include filename not enclosed in \"...\" or <...>"},
        {"#include \"abc\n", "** ERROR near line 1, Column 14: #include filename missing terminating \""},
        {"#include <abc", "** ERROR near line 1, Column 14: #include filename missing terminating >"},
        {"#include \"no.inc\"", "** ERROR near line 1, Column 18: Unable to open #include file \"no.inc\""},
        {"#include <no.inc>", "** ERROR near line 1, Column 18: Unable to open #include file <inc\\no.inc>"},
        {"#define", "** ERROR near line 1, Column 8: Macro name expected"},
        {"#ifdef (", "** ERROR near line 1, Column 8: Macro name expected after #ifdef"},
        {" 4294967296", "** ERROR near line 1, Column 2: Numeric value out of range"},
        {" 99999999999999999999999999", "** ERROR near line 1, Column 2: Numeric value out of range"},
        {"1\n /* open", "** ERROR near line 2, Column 2: Unterminated comment"},
        {"1\n  'open\n\n", "** ERROR near line 2, Column 3: Unterminated string"},
        {"'ends in a backslash\\", "** ERROR near line 1, Column 1: Unterminated string"},
    };
    // Every case uses folder "inc", which shows in the angle-form message as inc\no.inc.
    // 4294967296, one past the 32-bit range, is out of range.
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.script, files, "inc"), c.message) << c.script;
}

TEST(ScriptReader, ErrorsInsideIncludesCountLinesOfThatFile) {
    TMemoryScriptFiles files;
    files.Add("a.inc", "1\n2\n  ;\n");
    EXPECT_EQ(ErrorOf("\n\n\n\n#include \"a.inc\"", files),
              "** ERROR near line 3, Column 3: Unknown character in input stream: #$3b");
    files.Add("b.inc", "1\n2\n");
    EXPECT_EQ(ErrorOf("#include \"b.inc\"\n\n\n\n\n\n  ;", files),
              "** ERROR near line 7, Column 3: Unknown character in input stream: #$3b");
}

TEST(ScriptReader, NumbersAreThirtyTwoBitPatterns) {
    // Values are kept as 32-bit patterns, so 2147483648 reads as -2147483648 and 4294967295 as -1.
    // Leading zeros still read as decimal.
    EXPECT_EQ(Tokens("2147483647 2147483648 4294967295 0007"), (V{"N2147483647", "N-2147483648", "N-1", "N7"}));
}

// The string is seven bytes with a zero after "1 2", and reading stops at that zero.
TEST(ScriptReader, ZeroByteEndsTheText) { EXPECT_EQ(Tokens(std::string("1 2\0 3", 7)), (V{"N1", "N2"})); }

TEST(ScriptReader, KeywordsNeedAWordBoundary) {
    // Keywords ignore case, and %%handler reads as the same token as %%handlers.
    TSYM_Compiler r("%%Handlers %%handler NAME=InState", "", TNoScriptFiles());
    EXPECT_EQ(r.ReadToken(), tkHandlers);
    EXPECT_EQ(r.ReadToken(), tkHandlers);
    EXPECT_EQ(r.ReadToken(), tkName);
    EXPECT_EQ(r.ReadToken(), tkEquals);
    EXPECT_EQ(r.ReadToken(), tkInState);
    EXPECT_EQ(r.ReadToken(), tkEof);
    // An identifier must match a keyword whole: "names" is not read as "name" followed by s.
    EXPECT_EQ(ErrorOf("names"), "** ERROR near line 1, Column 1: Identifier \"names\" Unknown");
    // "%%wordsx" is no keyword, so its leading '%' is reported as unknown.
    EXPECT_EQ(ErrorOf("%%wordsx"), "** ERROR near line 1, Column 1: Unknown character in input stream: #$25");
}
