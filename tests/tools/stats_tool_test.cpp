// tintora-tool stats: the counts of a loaded file, a missing file and a usage error.
#include <gtest/gtest.h>

#include "tests/tools/tool_test.h"
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class StatsTool : public TToolTest {};

TEST_F(StatsTool, CountsRowsCharactersLinesAndTheLongestRow) {
    // Two short lines with CR LF and LF, then one of 5000 characters: rows of 2047, 2047, 906.
    std::ofstream(Path("in.txt"), std::ios::binary) << "ab\r\ncd\n" << std::string(5000, 'x');
    ASSERT_EQ(Run("stats '" + Path("in.txt") + "'"), 0) << err_;
    EXPECT_EQ(out_, "rows 5\ncharacters 5006\nlines 3\nlongest 2047\n");
}

TEST_F(StatsTool, MissingFileAndUsage) {
    const std::string missing = Path("missing.txt");
    EXPECT_EQ(Run("stats '" + missing + "'"), 1);
    EXPECT_EQ(err_, "File '" + missing + "' cannot be opened for reading\n");
    EXPECT_EQ(Run("stats"), 2);
    EXPECT_NE(err_.find("usage: tintora-tool stats IN"), std::string::npos);
}

}  // namespace
