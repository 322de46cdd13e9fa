// The build step that embeds a language: a script that does not compile stops it with the
// compiler's message, line and column, and leaves no source behind; a good one gives a source
// holding exactly the compiled value.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/tools/tool_test.h"

namespace {

class LanguageBuildStep : public TToolTest {
protected:
    int Langc(const std::string& script, const std::string& out) {
        std::string cmd = std::string("'") + TINTORA_LANGC_PATH + "' " + Q(script) + " demo " + Q(out) +
                          " 2>" + Q("langc.stderr");
        int status = std::system(cmd.c_str());
        err_ = Read("langc.stderr");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(LanguageBuildStep, AScriptErrorStopsWithPositionAndWritesNothing) {
    Write("bad.syn", "%%language\n    name = 'x';\n");
    EXPECT_EQ(Langc("bad.syn", "bad.cpp"), 1);
    EXPECT_EQ(err_, Path("bad.syn") +
                        ": ** ERROR near line 2, Column 15: Unknown character in input stream: #$3b\n");
    EXPECT_FALSE(std::filesystem::exists(Path("bad.cpp")));
}

TEST_F(LanguageBuildStep, AGoodScriptGivesTheCompiledBytes) {
    Write("good.syn", "%%language\n    name = 'x'\n");
    ASSERT_EQ(Langc("good.syn", "good.cpp"), 0) << err_;
    ASSERT_EQ(Run("compile " + Q("good.syn") + " " + Q("good.bin")), 0) << err_;
    std::string bytes = Read("good.bin");
    std::string source = Read("good.cpp");
    // The generated array lists every byte in decimal, in order.
    std::string expected;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 16 == 0) expected += "\n   ";
        expected += " " + std::to_string(static_cast<unsigned char>(bytes[i])) + ",";
    }
    EXPECT_NE(source.find("demo_data[] = {" + expected + "\n};"), std::string::npos) << source;
    EXPECT_NE(source.find("const std::size_t demo_size = " + std::to_string(bytes.size()) + ";"),
              std::string::npos);
}

}  // namespace
