// tintora-tool pack and unpack: round trips, usage errors and damaged input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class CompressorTool : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tintora_pack_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const std::string& data) const {
        std::ofstream(Path(name), std::ios::binary) << data;
    }
    std::string Read(const std::string& name) const {
        std::ifstream f(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    // Runs the tool with ARGS; returns the exit status, stderr in err_.
    int Run(const std::string& args) {
        std::string cmd = std::string("'") + TINTORA_TOOL_PATH + "' " + args + " 2>'" + Path("stderr") + "'";
        int status = std::system(cmd.c_str());
        err_ = Read("stderr");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Q(const std::string& name) const { return "'" + Path(name) + "'"; }

    fs::path dir_;
    std::string err_;
};

TEST_F(CompressorTool, RoundTripWithEveryMethod) {
    std::string text;
    for (int i = 0; i < 4000; ++i) text += "line " + std::to_string(i % 97) + " of the text\r";
    Write("in.txt", text);
    for (const char* method : {"", "--method block ", "--method lzh ", "--method auto "}) {
        ASSERT_EQ(Run(std::string("pack ") + method + Q("in.txt") + " " + Q("packed")), 0) << method << err_;
        std::string packed = Read("packed");
        std::string magic = std::string(method) == "--method lzh " ? "!HZL" : "WRZL";
        if (std::string(method) == "--method auto ") magic = "!HZL";  // under 96 KB: LZH
        EXPECT_EQ(packed.substr(0, 4), magic) << method;
        EXPECT_LT(packed.size(), text.size() / 3) << method;
        ASSERT_EQ(Run("unpack " + Q("packed") + " " + Q("out.txt")), 0) << err_;
        EXPECT_EQ(Read("out.txt"), text) << method;
    }
}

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
    Write("bad", std::string("XXXX\x03\0\0\0abc", 11));
    EXPECT_EQ(Run("unpack " + Q("bad") + " " + Q("out")), 1);
    EXPECT_EQ(err_, Path("bad") + " : Compressor decompression : this file has no valid header !\n");
    EXPECT_FALSE(fs::exists(Path("out")));

    Write("cut", std::string("WRZL\x08\0\0\0\x08\0\x40\x10", 12));
    EXPECT_EQ(Run("unpack " + Q("cut") + " " + Q("out")), 1);
    EXPECT_EQ(err_, "Compressor : Error reading from input file : " + Path("cut") + " (Compressor/KH)\n");

    Write("size", std::string("WRZL\x09\0\0\0\x08\0\x40\x10\0ABC\0\x32", 18));
    EXPECT_EQ(Run("unpack " + Q("size") + " " + Q("out")), 1);
    EXPECT_EQ(err_,
              "Compressor (decompression Compressor/KH) : Original and compressed sizes do not match !\n");

    EXPECT_EQ(Run("pack " + Q("missing") + " " + Q("out")), 1);
    EXPECT_EQ(err_, "Compressor (de)compression : Failed to open input file : " + Path("missing") + "\n");
}

}  // namespace
