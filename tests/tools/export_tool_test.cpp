// tintora-tool export: the language's colours in an HTML or RTF document, to a file or stdout.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/tool_test.h"

namespace {

// Undated lets the HTML be compared whole while leaving out the date that the export writes into a
// META tag.
class ExportTool : public TToolTest {
protected:
    // The document without its date line, which changes from day to day.
    static std::string Undated(std::string html) {
        const size_t at = html.find("<META NAME=\"Date\"");
        // Erases from the tag up to and including the CR LF that ends its line (the + 2), so no
        // blank line is left behind.
        if (at != std::string::npos) html.erase(at, html.find("\r\n", at) + 2 - at);
        return html;
    }
};

// A .c name picks C: the keyword comes back bold, the comment blue and italic, and <, & and "
// become entities in code and comment alike.
TEST_F(ExportTool, HtmlOfCFileByExtension) {
    Write("a.c", "int a<b&c; // \"x\"\n");
    ASSERT_EQ(Run("export --format html " + Q("a.c")), 0) << err_;
    const std::string expected =
        "<HTML><HEAD>\r\n"
        "<META NAME=\"Generator\" CONTENT=\"TCustomTintEdit - tintora@kelvaro.invalid\">\r\n"
        "<TITLE>" + Path("a.c") + "</TITLE>\r\n"
        "</HEAD>\r\n"
        "<BODY TEXT=\"#000000\" BGCOLOR=\"#ffffff\">\r\n"
        "<PRE><FONT FACE=\"Courier New\">\r\n"
        "<B>int</B> a&lt;b&amp;c; </FONT><FONT COLOR=\"#0000ff\"><I>// &quot;x&quot;</FONT><FONT COLOR=\"#000000\"></I>\r\n"
        "</PRE></FONT></BODY></HTML>\r\n";
    EXPECT_EQ(Undated(out_), expected);
    // The date line must still be there, only it is not compared.
    EXPECT_NE(out_.find("<META NAME=\"Date\" CONTENT=\""), std::string::npos);

    // --lang wins over the extension: plain text has no colours.
    Write("a.txt", "int a<b&c; // \"x\"\n");
    ASSERT_EQ(Run("export --format html " + Q("a.txt")), 0) << err_;
    EXPECT_NE(out_.find("<PRE><FONT FACE=\"Courier New\">\r\nint a&lt;b&amp;c; // &quot;x&quot;\r\n</PRE>"),
              std::string::npos)
        << out_;
    ASSERT_EQ(Run("export --format html --lang c " + Q("a.txt")), 0) << err_;
    EXPECT_NE(out_.find("<B>int</B>"), std::string::npos);
}

TEST_F(ExportTool, RtfFromStandardInputAndToFile) {
    // Braces, a backslash, a quote, a tab, a byte above 127 and a CR LF: each comes out escaped in
    // the RTF, the line break as \line.
    Write("in.txt", "{a}\\b'\tc\xe9\r\nz");
    const std::string expected =
        "{\\rtf1 \\deff1{\\fonttbl {\\f1 \\fnil\\fcharset0 Courier New;}}\r\n"
        "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;}\r\n"
        "{\\f1\\fs20\\cf0\\cb1 \\{a\\}\\\\b\\'27\\tab c\\'e9\\line \r\n"
        "z\r\n"
        "}}";
    ASSERT_EQ(Run("export --format rtf --lang plain - <" + Q("in.txt")), 0) << err_;
    EXPECT_EQ(out_, expected);
    // Named as a file, the .txt picks plain text just as --lang plain did, and with -o the
    // document goes only to the file.
    ASSERT_EQ(Run("export --format rtf " + Q("in.txt") + " -o " + Q("out.rtf")), 0) << err_;
    EXPECT_EQ(out_, "");
    EXPECT_EQ(Read("out.rtf"), expected);
}

TEST_F(ExportTool, BadArgumentsAndMissingInput) {
    Write("a.c", "x");
    // No arguments, an unknown format, no input, two inputs and an unknown language: each one is a
    // usage error with status 2.
    const char* const usage[] = {"export " , "export --format pdf a.c", "export --format html",
                                 "export --format html a.c b.c", "export --format html --lang cobol a.c"};
    for (const char* args : usage) {
        EXPECT_EQ(Run(args), 2) << args;
        EXPECT_NE(err_.find("usage"), std::string::npos) << args << err_;
    }
    // A missing input is a run failure with status 1, not a usage error, and it writes nothing to
    // stdout.
    EXPECT_EQ(Run("export --format html " + Q("missing.c")), 1);
    EXPECT_NE(err_.find("cannot be opened for reading"), std::string::npos) << err_;
    EXPECT_EQ(out_, "");
}

}  // namespace
