// tintora-tool dump and tokens on stored parser values.
#include <gtest/gtest.h>

#include "tests/tools/tool_test.h"
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "parser/tintedit_parser.h"

namespace tintora {
namespace {

namespace fs = std::filesystem;

// WriteParser stores a parser value in the test folder in the form the tool reads.
class ParserTool : public TToolTest {
protected:
    // Serializes p into memory and overwrites the first byte with version, so a test can write a
    // value the reader must refuse; the default 51 is the one dump accepts, while 49 is refused in
    // DumpReportsErrors.
    void WriteParser(const std::string& name, const TTintEditParser& p, int version = 51) const {
        TMemoryStream m;
        p.WriteData(m);
        std::string bytes(m.Data().begin(), m.Data().end());
        bytes[0] = static_cast<char>(version);
        Write(name, bytes);
    }
};

// "begin" is token 5 and the single byte 233 token 6; "#" and a digit make token 7.
void Fill(TTintEditParser& p) {
    TSM_CharGroup none, digits, hash;
    for (char c = '0'; c <= '9'; ++c) digits.AddChar(static_cast<uint8_t>(c));
    hash.AddChar('#');
    p.Keywords().AddKeyword("begin", false, 5, TStateSet{0}, none);
    p.Keywords().AddKeyword("\xE9", false, 6, TStateSet{0}, none);
    // The start entry begins on a character of the hash group, goes on over digits and yields
    // token 7; the group indexes from RegisterGroup are stored as 16-bit values.
    auto entry = std::make_shared<TStartEntry>();
    entry->Start.Group = static_cast<uint16_t>(p.Keywords().RegisterGroup(hash));
    entry->StateSet = TStateSet{0};
    entry->Body.Group = static_cast<uint16_t>(p.Keywords().RegisterGroup(digits));
    entry->Token = 7;
    // Keyed by '#', so dump lists this entry with char 35.
    p.DefaultStartTable().Entries['#'] = entry;
    // The quotes in the name check that dump escapes them in its JSON.
    p.Settings().SetLanguageName("Demo \"x\"");
    p.Settings().SetTokenStyle(5, 2);
}

TEST_F(ParserTool, DumpPrintsTheTablesAsJson) {
    TTintEditParser p("Parser1");
    Fill(p);
    WriteParser("p.bin", p);
    ASSERT_EQ(Run("dump " + Q("p.bin")), 0) << err_;
    // rfind at 0 returns 0 only when the output starts with this text: the version first, then the
    // settings with the escaped name.
    EXPECT_EQ(out_.rfind("{\"version\":51,\"settings\":{\"language\":\"Demo \\\"x\\\"\"", 0), 0u) << out_;
    for (const char* piece : {"\"tokenStyles\":[[5,2]]", "{\"word\":\"begin\",\"token\":5,\"states\":[0],",
                              "{\"word\":\"\\u00e9\",\"token\":6,", "\"restartTokens\":[0]",
                              "\"defaultStartStates\":[0]", "\"needsCustomParse\":0}", "\"keyBindings\":[",
                              "\"templates\":{", "\"startTable\":[{\"char\":35,"}) {
        EXPECT_NE(out_.find(piece), std::string::npos) << piece << "\n" << out_;
    }
}

TEST_F(ParserTool, DumpReportsErrors) {
    TTintEditParser p("Parser1");
    WriteParser("old.bin", p, 49);
    EXPECT_EQ(Run("dump " + Q("old.bin")), 1);
    EXPECT_NE(err_.find("Expected version was 51 read version was 49"), std::string::npos) << err_;
    // Hand-made bytes that the reader rejects for their header.
    Write("bad.bin", std::string("\x33\x00\x10\x00\x00\x00XRZL\x10\x00\x00\x00", 14));
    EXPECT_EQ(Run("dump " + Q("bad.bin")), 1);
    EXPECT_NE(err_.find("input stream contains no valid header"), std::string::npos) << err_;
    EXPECT_EQ(Run("dump"), 2);
}

TEST_F(ParserTool, TokensWithAParserFile) {
    TTintEditParser p("Parser1");
    Fill(p);
    WriteParser("p.bin", p);
    Write("in.txt", "begin #1\r\n\xE9x");
    // Each output line is start, length and token: "begin" gives 0 5 5, the space 5 1 0, "#1" 6 2
    // 7, the break 8 1 0, the byte at 9 token 6, and x at 10 token 0.
    ASSERT_EQ(Run("tokens --parser " + Q("p.bin") + " " + Q("in.txt")), 0) << err_;
    // The line break is one character, as the control holds it.
    EXPECT_EQ(out_, "0 5 5\n5 1 0\n6 2 7\n8 1 0\n9 1 6\n10 1 0\n");
    // Without an input file, the command is a usage error.
    EXPECT_EQ(Run("tokens --parser " + Q("p.bin")), 2);
}

}  // namespace
}  // namespace tintora

namespace tintora {
namespace {

TEST_F(ParserTool, CompileWritesAValueThatDumpsAndScans) {
    std::string script = std::string(TINTORA_SOURCE_DIR) + "/tests/script/data/clike.syn";
    std::string sample = std::string(TINTORA_SOURCE_DIR) + "/tests/script/data/sample.c";
    // The script and the sample lie in the source tree, not in the test folder, so they are quoted
    // by hand.
    ASSERT_EQ(Run("compile '" + script + "' " + Q("c.bin")), 0) << err_;
    std::string value = Read("c.bin");
    ASSERT_GT(value.size(), 10u);
    EXPECT_EQ(value.substr(0, 2), std::string("\x33\x00", 2));
    // Checks the value's leading bytes and the four-byte marker at offset 6.
    EXPECT_EQ(value.substr(6, 4), "WRZL");

    // The value reads back and, written again, scans the sample exactly as before. (The bytes
    // may differ: restart sets equal to the default come back empty, and key-map prefixes
    // change order.)
    TTintEditParser p("Parser1");
    TMemoryStream in(value.data(), value.size());
    // Reading the compiled value back and writing it again gives c2.bin, whose scan of the sample
    // must match that of c.bin.
    p.ReadData(in);
    TMemoryStream second;
    p.WriteData(second);
    Write("c2.bin", std::string(second.Data().begin(), second.Data().end()));
    ASSERT_EQ(Run("tokens --parser " + Q("c2.bin") + " '" + sample + "'"), 0) << err_;
    std::string tokens2 = out_;

    ASSERT_EQ(Run("dump " + Q("c.bin")), 0) << err_;
    EXPECT_NE(out_.find("\"keywords\":{"), std::string::npos);
    ASSERT_EQ(Run("tokens --parser " + Q("c.bin") + " '" + sample + "'"), 0) << err_;
    EXPECT_FALSE(out_.empty());
    EXPECT_EQ(out_, tokens2);
}

TEST_F(ParserTool, CompileErrorWritesNothing) {
    Write("bad.syn", "%%language\r\nName = \r\n");
    EXPECT_EQ(Run("compile " + Q("bad.syn") + " " + Q("out.bin")), 1);
    // The message opens stderr, and the failed compile leaves no output file behind.
    EXPECT_EQ(err_.rfind("** ERROR near line ", 0), 0u) << err_;
    EXPECT_FALSE(fs::exists(Path("out.bin")));
    // Without an output name, the command is a usage error.
    EXPECT_EQ(Run("compile " + Q("bad.syn")), 2);
}

}  // namespace
}  // namespace tintora
