// tintora-tool with the built-in languages: --lang, the choice by extension, and the listing.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/tool_test.h"

namespace {

class LanguageTool : public TToolTest {};

TEST_F(LanguageTool, HelpListsTheLanguages) {
    ASSERT_EQ(Run("--help"), 0);
    EXPECT_NE(out_.find("languages (L): html pascal java javascript sql ini vbscript c cpp email plain"),
              std::string::npos)
        << out_;
    EXPECT_NE(out_.find("tokens [--lang L | --parser FILE] IN"), std::string::npos);
    EXPECT_NE(out_.find("dump PARSER | dump --lang L"), std::string::npos);
}

// "int" is a C keyword; which language scans the file decides whether it comes back as a
// token of its own.
TEST_F(LanguageTool, TokensFollowTheLanguageOfTheExtensionUnlessTold) {
    struct Case {
        const char* file;
        const char* options;
        const char* firstLine;
    };
    const Case cases[] = {
        {"a.c", "", "0 3 1\n"},    // C by extension: one keyword token
        {"A.C", "", "0 3 1\n"},    // the extension compares in any case
        {"a.txt", "", "0 1 0\n"},  // plain text: one character at a time
        {"a.doc", "", "0 1 0\n"},  // unknown extension: plain text
        {"noext", "", "0 1 0\n"},
        {"a.txt", "--lang c", "0 3 1\n"},  // --lang wins over the extension
        {"a.c", "--lang plain", "0 1 0\n"},
    };
    for (const Case& c : cases) {
        Write(c.file, "int x;\n");
        ASSERT_EQ(Run(std::string("tokens ") + c.options + " " + Q(c.file)), 0) << c.file << err_;
        EXPECT_EQ(out_.substr(0, out_.find('\n') + 1), c.firstLine) << c.file << " " << c.options;
    }
}

// Standard input has no extension: plain text unless told, and its line breaks load as a
// file's do.
TEST_F(LanguageTool, StandardInputIsPlainTextUnlessTold) {
    Write("in.c", "int x;\r\ny");
    ASSERT_EQ(Run("tokens - < " + Q("in.c")), 0) << err_;
    EXPECT_EQ(out_.substr(0, out_.find('\n') + 1), "0 1 0\n");
    ASSERT_EQ(Run("tokens --lang c - < " + Q("in.c")), 0) << err_;
    EXPECT_EQ(out_, "0 3 1\n3 1 0\n4 1 8\n5 1 10\n6 1 0\n7 1 8\n");
}

TEST_F(LanguageTool, DumpShowsABuiltInLanguage) {
    ASSERT_EQ(Run("dump --lang email"), 0) << err_;
    EXPECT_NE(out_.find("\"language\":\"e-mail\""), std::string::npos);
    EXPECT_NE(out_.find("\"wrapColumn\":72"), std::string::npos);
    ASSERT_EQ(Run("dump --lang ini"), 0) << err_;
    EXPECT_NE(out_.find("\"needsCustomParse\":1"), std::string::npos);
}

TEST_F(LanguageTool, BadLanguageArgumentsAreUsageErrors) {
    Write("a.c", "int x;\n");
    Write("p.bin", "");
    const char* cases[] = {
        "tokens --lang cobol a.c",
        "tokens --lang c --parser p.bin a.c",
        "dump --lang cobol",
        "dump --lang c p.bin",
        "runs --lang",
    };
    for (const char* args : cases) {
        std::string cmd = args;
        for (const char* name : {"a.c", "p.bin"}) {
            size_t at = cmd.find(name);
            if (at != std::string::npos) cmd.replace(at, std::string(name).size(), Q(name));
        }
        EXPECT_EQ(Run(cmd), 2) << args;
        EXPECT_NE(err_.find("usage:"), std::string::npos) << args << ": " << err_;
    }
    Run("tokens --lang cobol " + Q("a.c"));
    EXPECT_NE(err_.find("unknown language cobol"), std::string::npos) << err_;
}

TEST_F(LanguageTool, RunsNameTheElements) {
    Write("INDEX.HTML", "<p>x</p>\n");
    ASSERT_EQ(Run("runs " + Q("INDEX.HTML")), 0) << err_;
    EXPECT_NE(out_.find("HTML Tags"), std::string::npos) << out_;
    Write("m.ems", "> quoted\nsee www.example.com\n");
    ASSERT_EQ(Run("runs " + Q("m.ems")), 0) << err_;
    EXPECT_EQ(out_,
              "1:1      Original message         \"> quoted\"\n"
              "2:1      Default                  \"see\"\n"
              "2:5      Web address              \"www.example.com\"\n");
}

}  // namespace
