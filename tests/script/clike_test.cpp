// Compiles a small C-like language from its script and tokenizes a real C file with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/char_source.h"
#include "commands/keyboard_action_controller.h"
#include "parser/tintedit_parser.h"
#include "script/compile_script.h"
#include "script/script_error.h"

using namespace tintora;

namespace {

const std::string kDataDir = std::string(TINTORA_SOURCE_DIR) + "/tests/script/data/";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Line ends as the control keeps them: one CR each.
std::string AsControlText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i] == '\n' ? '\r' : text[i]);
    }
    return out;
}

struct Token {
    int32_t offset;
    int32_t length;
    int token;
};

std::vector<Token> Scan(TTintEditParser& parser, const std::string& text) {
    TBufferCharSource source(text);
    parser.ResetState(0);
    std::vector<Token> out;
    while (!source.AtEnd()) {
        int32_t start = source.Position();
        int32_t length = 0;
        int token = parser.NextToken(source, length);
        out.push_back(Token{start, length, token});
        if (source.Position() <= start) break;  // never loop on a token that reads nothing
    }
    return out;
}

// The token that starts at the first occurrence of what.
Token TokenAt(const std::vector<Token>& tokens, const std::string& text, const std::string& what) {
    size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    for (const Token& t : tokens)
        if (t.offset == static_cast<int32_t>(at)) return t;
    ADD_FAILURE() << "no token starts at " << what;
    return Token{-1, 0, -1};
}

}  // namespace

TEST(ClikeLanguage, CompilesAndTokenizesACFile) {
    TTintEditParser parser("clike");
    ASSERT_NO_THROW(CompileScriptFile(parser, kDataDir + "clike.syn"));
    EXPECT_EQ(parser.Settings().LanguageName(), "C-like");
    EXPECT_EQ(parser.Settings().GetTokenStyle(2), 2);
    EXPECT_EQ(parser.Settings().GetStyle(1).FontStyle, 1);

    const std::string text = AsControlText(ReadFile(kDataDir + "sample.c"));
    std::vector<Token> tokens = Scan(parser, text);

    auto len = [](const std::string& s) { return static_cast<int32_t>(s.size()); };
    struct Case {
        const char* what;  // the text the token starts at
        int token;
        int32_t length;
    } cases[] = {
        // The block comment is one token across its two lines, */ included.
        {"/* A small", 2, static_cast<int32_t>(text.find("*/") + 2)},
        {"int main", 1, 3},
        // A keyword inside a longer word is an identifier.
        {"greeting =", 5, 8},
        {"\"say", 3, len("\"say \\\"hi\\\"\\n\"")},
        {"1.5e-3", 4, 6},
        {"// the answer", 8, len("// the answer")},
        {"#include", 6, len("#include <stdio.h>")},
    };
    for (const Case& c : cases) {
        Token t = TokenAt(tokens, text, c.what);
        EXPECT_EQ(t.token, c.token) << c.what;
        EXPECT_EQ(t.length, c.length) << c.what;
    }
}

// The compiled parser survives its stored form: written, read into another parser, it scans
// the same.
TEST(ClikeLanguage, CompiledDataRoundTrip) {
    TTintEditParser parser("clike");
    CompileScriptFile(parser, kDataDir + "clike.syn");
    const std::string text = AsControlText(ReadFile(kDataDir + "sample.c"));
    TMemoryStream stream;
    parser.WriteData(stream);
    stream.SetPosition(0);
    TTintEditParser copy("copy");
    copy.ReadData(stream);
    std::vector<Token> a = Scan(parser, text), b = Scan(copy, text);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].offset, b[i].offset);
        EXPECT_EQ(a[i].length, b[i].length);
        EXPECT_EQ(a[i].token, b[i].token);
    }
    // And writing the copy gives the very same bytes: nothing drifts through a load and save.
    TMemoryStream again;
    copy.WriteData(again);
    EXPECT_EQ(again.Data(), stream.Data());
}

TEST(ClikeLanguage, ReloadScriptGoesThroughTheInstalledCompiler) {
    InstallScriptCompiler();
    TTintEditParser parser("clike");
    parser.SetScript(kDataDir + "clike.syn");
    parser.ReloadScript();
    EXPECT_EQ(parser.Settings().LanguageName(), "C-like");
}

TEST(ClikeLanguage, AngleIncludesLookInTheScriptFolder) {
    TMemoryScriptFiles files;
    files.Add("langs\\common.inc", "#define KW 9\n");
    TTintEditParser parser("p");
    CompileScript(parser, "#include <common.inc>\n%%words 'x' '' KW", files, "langs");
    TBufferCharSource source("x");
    int32_t length = 0;
    parser.ResetState(0);
    EXPECT_EQ(parser.NextToken(source, length), 9);
    EXPECT_EQ(length, 1);
}

// Words of a %%kwTables list reach the scan through the settings block's extra keyword table,
// tried when the parser's own keywords find nothing.
TEST(ClikeLanguage, KeywordListsAreScanned) {
    TTintEditParser parser("p");
    CompileScript(parser,
                  "%%words 'alt' '' 3\n%%kwTables forstate [0] endswith '[^a-z]' ( 7 is 'href', 'alt' )",
                  TNoScriptFiles());
    TBufferCharSource source("href=alt");
    int32_t length = 0;
    parser.ResetState(0);
    EXPECT_EQ(parser.NextToken(source, length), 7);
    EXPECT_EQ(length, 4);
    source.SetPosition(5);
    EXPECT_EQ(parser.NextToken(source, length), 3);
    EXPECT_EQ(length, 3);
}

TEST(ClikeLanguage, FailedCompileReportsWhereItStopped) {
    TTintEditParser parser("p");
    TScriptPosition reached;
    EXPECT_THROW(
        CompileScript(parser, "%%words 'a' '' 1\n%%language indentstep = 21", TNoScriptFiles(), "", &reached),
        ETintEdit);
    EXPECT_EQ(reached.Line, 1);
    EXPECT_EQ(reached.Column, 26);  // after the value, where the range was checked
    // What was compiled before the error stays in the parser.
    TBufferCharSource source("a");
    int32_t length = 0;
    parser.ResetState(0);
    EXPECT_EQ(parser.NextToken(source, length), 1);
    CompileScript(parser, "%%language name = 'X'\n\n", TNoScriptFiles(), "", &reached);
    EXPECT_EQ(reached.Line, 2);
    EXPECT_EQ(reached.Column, 0);
}

// On disk the angle form joins the script's folder and the name with a backslash, which opens
// as a path separator here.
TEST(ClikeLanguage, AngleIncludeFromDisk) {
    const std::string dir = testing::TempDir() + "tintora_script_include";
    std::string mkdir = "mkdir -p '" + dir + "'";
    ASSERT_EQ(std::system(mkdir.c_str()), 0);
    std::ofstream(dir + "/common.inc") << "#define KW 4\r\n";
    std::ofstream(dir + "/main.syn") << "#include <common.inc>\n%%words 'w' '' KW\n";
    TTintEditParser parser("p");
    ASSERT_NO_THROW(CompileScriptFile(parser, dir + "/main.syn"));
    TBufferCharSource source("w");
    int32_t length = 0;
    parser.ResetState(0);
    EXPECT_EQ(parser.NextToken(source, length), 4);
    std::ofstream(dir + "/bad.syn") << "\n#include <missing.inc>\n";
    try {
        CompileScriptFile(parser, dir + "/bad.syn");
        FAIL();
    } catch (const ESYM_COMP_ERROR& e) {
        EXPECT_EQ(e.Text(), "Unable to open #include file <" + dir + "\\missing.inc>");
        EXPECT_EQ(e.Line(), 2);
    }
}

// The key map, auto-replace list and templates land in the parser's settings block.
TEST(ClikeLanguage, KeysAutoReplaceAndTemplatesReachTheSettings) {
    TTintEditParser parser("clike");
    CompileScriptFile(parser, kDataDir + "clike.syn");
    TKeyboardActionContoller& keys = parser.Settings().KeyBindings();
    TShortCut first = 0, second = 0;
    ASSERT_TRUE(keys.FindFirstKeys(41, first, second));
    EXPECT_EQ(first, 0x405A);
    EXPECT_EQ(second, 0);
    ASSERT_TRUE(keys.FindNextKeys(41, first, second));
    EXPECT_EQ(first, 0x8008);
    ASSERT_TRUE(keys.FindFirstKeys(17, first, second));
    EXPECT_EQ(first, 0x404B);
    EXPECT_EQ(second, 0x49);
    EXPECT_EQ(keys.GetCommandName(41), "Undo");
    // %%keys starts from an empty map: the default Left binding is gone.
    EXPECT_FALSE(keys.FindFirstKeys(0, first, second));
    std::string text;
    EXPECT_TRUE(parser.Settings().AutoReplace().Lookup("teh", text));
    EXPECT_EQ(text, "the");
    EXPECT_TRUE(parser.Settings().Templates().Lookup("main", text));
    EXPECT_EQ(text, "int main(void) {\r}");
    // A conflict reported by the key map stops the compile at the binding.
    try {
        CompileScript(parser, "%%keys 1 ( [ctrl] 'K' )\n2 ( [ctrl] 'K', 'I' ) 'Two'", TNoScriptFiles());
        FAIL();
    } catch (const ESYM_COMP_ERROR& e) {
        EXPECT_EQ(e.Line(), 2);
        EXPECT_EQ(e.Column(), 5);
        EXPECT_NE(e.Text().find("Duplicate key sequence definition for"), std::string::npos);
    }
}
