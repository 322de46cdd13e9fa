// tintora-tool pack and unpack: round trips, usage errors and damaged input.
#include <gtest/gtest.h>

#include "tests/tools/tool_test.h"
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Adds nothing to TToolTest; Run returns the exit code and leaves standard error in err_, which
// the messages and checks below read.
class CompressorTool : public TToolTest {};

TEST_F(CompressorTool, RoundTripWithEveryMethod) {
    std::string text;
    // 4000 lines cycle through 97 numbers, so the text repeats enough to shrink, and each ends in
    // a lone carriage return that the byte-for-byte comparison after unpack must keep.
    for (int i = 0; i < 4000; ++i) text += "line " + std::to_string(i % 97) + " of the text\r";
    Write("in.txt", text);
    // The empty option runs the default method, which is expected to write the same WRZL magic as
    // block.
    for (const char* method : {"", "--method block ", "--method lzh ", "--method auto "}) {
        ASSERT_EQ(Run(std::string("pack ") + method + Q("in.txt") + " " + Q("packed")), 0) << method << err_;
        std::string packed = Read("packed");
        std::string magic = std::string(method) == "--method lzh " ? "!HZL" : "WRZL";
        if (std::string(method) == "--method auto ") magic = "!HZL";  // under 96 KB: LZH
        EXPECT_EQ(packed.substr(0, 4), magic) << method;
        // Each method must bring the packed file below a third of the input size.
        EXPECT_LT(packed.size(), text.size() / 3) << method;
        ASSERT_EQ(Run("unpack " + Q("packed") + " " + Q("out.txt")), 0) << err_;
        EXPECT_EQ(Read("out.txt"), text) << method;
    }
}

// Each argument list is malformed: operands missing, an unknown method, or the wrong count for
// unpack.
TEST_F(CompressorTool, BadArgumentsExitTwo) {
    Write("in.txt", "abc");
    for (const std::string& args :
         {std::string("pack"), "pack " + Q("in.txt"), "pack --method zip " + Q("in.txt") + " " + Q("out"),
          "unpack " + Q("in.txt"), std::string("unpack a b c")}) {
        EXPECT_EQ(Run(args), 2) << args;
        EXPECT_NE(err_.find("usage:"), std::string::npos) << args;
    }
}

TEST_F(CompressorTool, DamagedInputExitsOneWithTheMessage) {
    // The first four bytes match neither magic, so unpack rejects the header.
    Write("bad", std::string("XXXX\x03\0\0\0abc", 11));
    EXPECT_EQ(Run("unpack " + Q("bad") + " " + Q("out")), 1);
    EXPECT_EQ(err_, Path("bad") + " : Compressor decompression : this file has no valid header !\n");
    // A failed unpack must leave no output file behind.
    EXPECT_FALSE(fs::exists(Path("out")));

    // The header is valid but the stream ends early, which is reported as a read error tagged
    // Compressor/KH.
    Write("cut", std::string("WRZL\x08\0\0\0\x08\0\x40\x10", 12));
    EXPECT_EQ(Run("unpack " + Q("cut") + " " + Q("out")), 1);
    EXPECT_EQ(err_, "Compressor : Error reading from input file : " + Path("cut") + " (Compressor/KH)\n");

    // The stream reads through to its end, but the decoded length disagrees with the size it
    // declares.
    Write("size", std::string("WRZL\x09\0\0\0\x08\0\x40\x10\0ABC\0\x32", 18));
    EXPECT_EQ(Run("unpack " + Q("size") + " " + Q("out")), 1);
    EXPECT_EQ(err_,
              "Compressor (decompression Compressor/KH) : Original and compressed sizes do not match !\n");

    // A missing input is a runtime failure with exit 1, not a usage error.
    EXPECT_EQ(Run("pack " + Q("missing") + " " + Q("out")), 1);
    EXPECT_EQ(err_, "Compressor (de)compression : Failed to open input file : " + Path("missing") + "\n");
}

}  // namespace
