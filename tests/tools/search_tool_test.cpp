// Runs tintora-tool regex and find on small files and checks their output and exit status.
#include <gtest/gtest.h>

#include "tests/tools/tool_test.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class SearchToolTest : public TToolTest {
protected:
    std::string WriteInput(const std::string& bytes) {
        Write("in.txt", bytes);
        return Path("in.txt");
    }

    // Runs the tool with each argument quoted as one word.
    ToolRun Run(const std::vector<std::string>& args) {
        std::string words;
        for (const auto& a : args) words += " " + Quote(a);
        ToolRun r;
        r.status = TToolTest::Run(words);
        r.out = out_;
        r.err = err_;
        return r;
    }
};

TEST_F(SearchToolTest, RegexPrintsTheMatchAndItsElements) {
    std::string in = WriteInput("xab\r\nab");
    ToolRun r = Run({"regex", "ab", in});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "match 1 3\nelement 1 1 2\nelement 2 2 3\n");
    // CR LF is one character: the second line starts at 4.
    r = Run({"regex", "--from", "2", "^a", in});
    EXPECT_EQ(r.out, "match 4 5\nelement 1 4 5\n");
    r = Run({"regex", "--backward", "ab", in});
    EXPECT_EQ(r.out, "match 4 6\nelement 1 4 5\nelement 2 5 6\n");
    r = Run({"regex", "--backward", "--from", "3", "ab", in});
    EXPECT_EQ(r.out, "match 1 3\nelement 1 1 2\nelement 2 2 3\n");
}

TEST_F(SearchToolTest, RegexNoMatchAndEmptyMatch) {
    std::string in = WriteInput("abx");
    ToolRun r = Run({"regex", "q", in});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "no match\n");
    r = Run({"regex", "x*", in});  // empty at the first position
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "no match\n");
}

TEST_F(SearchToolTest, RegexErrors) {
    std::string in = WriteInput(std::string(40, 'a'));
    ToolRun r = Run({"regex", "a**", in});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Nested repeat at 3\n");
    EXPECT_EQ(r.out, "");
    r = Run({"regex", "(a|aa)*b", in});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Search aborted: the pattern needs too much backtracking at 0\n");
    r = Run({"regex", "a"});
    EXPECT_EQ(r.status, 2);
    r = Run({"regex", "a", (dir_ / "missing").string()});
    EXPECT_EQ(r.status, 1);
}

TEST_F(SearchToolTest, ControlCharactersAreLoadedAsTheControlLoadsThem) {
    std::string in = WriteInput(std::string("a\x01") + "b\tc\n\rd");
    ToolRun r = Run({"regex", "a.b\\tc\\nd", in});
    EXPECT_EQ(r.out, "match 0 7\n" + std::string("element 1 0 1\nelement 2 1 2\nelement 3 2 3\n") +
                         "element 4 3 4\nelement 5 4 5\nelement 6 5 6\nelement 7 6 7\n");
}

TEST_F(SearchToolTest, Find) {
    std::string in = WriteInput("Ab ab_c ab\nab");
    struct Case {
        std::vector<std::string> args;
        std::string out;
        int status;
    } cases[] = {
        {{"find", "ab", in}, "match 0\n", 0},
        {{"find", "--case", "ab", in}, "match 3\n", 0},
        {{"find", "--word", "--from", "1", "ab", in}, "match 8\n", 0},
        {{"find", "--backward", "ab", in}, "match 11\n", 0},
        {{"find", "--backward", "--from", "10", "--case", "Ab", in}, "match 0\n", 0},
        {{"find", "b\rab", in}, "match 9\n", 0},
        {{"find", "zz", in}, "no match\n", 1},
    };
    for (const auto& c : cases) {
        ToolRun r = Run(c.args);
        EXPECT_EQ(r.out, c.out) << c.args[1];
        EXPECT_EQ(r.status, c.status) << c.args[1];
    }
    EXPECT_EQ(Run({"find", "--from", "x", "a", in}).status, 2);
}

// A text of several read pieces (1 MB each), with a CR LF split by the first piece's end: the file
// and the same bytes on standard input give the same characters and offsets.
TEST_F(SearchToolTest, StandardInputAndPiecesLoadAsTheFile) {
    std::string bytes(1048575, 'a');
    for (size_t i = 60; i < bytes.size(); i += 61) bytes[i] = '\n';
    bytes += "\r\n";  // the CR ends the first piece
    bytes += std::string(1500000, 'b') + "\r\nneedle\x01\n";
    const std::string in = WriteInput(bytes);
    // Every LF before the split stands alone; the CR LF is one character.
    const int32_t needle = 1048575 + 1 + 1500000 + 1;
    const std::string found = "match " + std::to_string(needle) + "\n";
    const std::string stdinWord = " - < " + Quote(in);
    for (const std::string& source : {" " + Quote(in), stdinWord}) {
        SCOPED_TRACE(source == stdinWord ? "standard input" : "file");
        ASSERT_EQ(TToolTest::Run("find needle" + source), 0) << err_;
        EXPECT_EQ(out_, found);
        ASSERT_EQ(TToolTest::Run("find --backward " + Quote("b\rn") + source), 0) << err_;
        EXPECT_EQ(out_, "match " + std::to_string(needle - 2) + "\n");
        ASSERT_EQ(TToolTest::Run("regex " + Quote("e.$") + source), 0) << err_;
        EXPECT_EQ(out_.substr(0, out_.find('\n')),
                  "match " + std::to_string(needle + 5) + " " + std::to_string(needle + 7));
        ASSERT_EQ(TToolTest::Run("stats" + source), 0) << err_;
        // 17189 rows end in an LF, one in the CR LF; the line of b's is cut into 733 rows.
        EXPECT_EQ(out_.substr(0, out_.find("lines")),
                  "rows " + std::to_string(17189 + 1 + 733 + 1) + "\ncharacters " + std::to_string(needle + 8) + "\n");
    }
}

// --from N stands for an empty selection at N: upward from the very start and downward from the
// very end there is nothing to search, whatever the pattern would match there.
TEST_F(SearchToolTest, FromTheEdgesOfTheTextFindsNothing) {
    std::string in = WriteInput("abx");
    struct Case {
        std::vector<std::string> args;
        std::string out;
        int status;
    } cases[] = {
        {{"find", "--backward", "--from", "0", "a", in}, "no match\n", 1},
        {{"regex", "--backward", "--from", "0", "a", in}, "no match\n", 1},
        {{"find", "--from", "3", "x", in}, "no match\n", 1},
        {{"regex", "--from", "3", "x?$", in}, "no match\n", 1},
        {{"regex", "--from", "99", "x", in}, "no match\n", 1},
        // One step inside the edges still finds.
        {{"find", "--backward", "--from", "1", "a", in}, "match 0\n", 0},
        {{"regex", "--from", "2", "x", in}, "match 2 3\nelement 1 2 3\n", 0},
        {{"find", "--backward", "--from", "99", "x", in}, "match 2\n", 0},
    };
    for (const auto& c : cases) {
        ToolRun r = Run(c.args);
        EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.args[c.args.size() - 2];
        EXPECT_EQ(r.status, c.status) << c.args[0];
    }
    ToolRun help = Run({"find", "--help"});
    EXPECT_NE(help.out.find("backward from 0 and forward from the end find nothing"), std::string::npos);
    help = Run({"--help"});
    EXPECT_NE(help.out.find("backward from 0 and forward from the end find nothing"), std::string::npos);
}

}  // namespace
