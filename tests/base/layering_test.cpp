// The core builds without any toolkit: no file below platform/qt may include a Qt header.
// (That no layer includes one above it is checked by the build itself: each layer library
// sees only its own folder and those below, and ctest's layering_upward_include_fails builds
// a text-layer file that includes the control and expects the compile to fail.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

TEST(Layering, CoreIncludesNoQtHeader) {
    const std::regex qtInclude(R"(^\s*#\s*include\s*[<"]Q[A-Za-z])");
    const char* layers[] = {"base", "text", "highlight", "commands", "parser", "script", "search", "platform", "control"};
    std::vector<std::string> offenders;
    for (const char* layer : layers) {
        fs::path dir = fs::path(TINTORA_SOURCE_DIR) / layer;
        // A folder that went missing (renamed, moved) would otherwise pass unseen.
        if (!fs::is_directory(dir)) {
            ADD_FAILURE() << "layer folder missing: " << layer;
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file()) continue;
            std::string rel = fs::relative(entry.path(), TINTORA_SOURCE_DIR).string();
            if (rel.rfind("platform/qt/", 0) == 0) continue;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line))
                if (std::regex_search(line, qtInclude)) offenders.push_back(rel + ": " + line);
        }
    }
    EXPECT_TRUE(offenders.empty()) << (offenders.empty() ? "" : offenders.front());
}
