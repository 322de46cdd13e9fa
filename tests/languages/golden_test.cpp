// The runs each sample file gives in the language of its extension, against the checked-in
// reference (samples/FILE.runs). On a difference the new output is written beside the reference as
// FILE.runs.new and the difference is shown; scripts/update-language-references.sh rewrites
// the references for review after a script changes.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "languages/builtin_languages.h"
#include "tests/tools/tool_test.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool IsSample(const fs::path& p) {
    const std::string name = p.filename().string();
    auto endsWith = [&](const std::string& tail) {
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    return fs::is_regular_file(p) && !endsWith(".runs") && !endsWith(".runs.new");
}

class LanguageReferences : public TToolTest {
protected:
    const fs::path dir_ = fs::path(TINTORA_SOURCE_DIR) / "tests" / "languages" / "samples";
};

// Every language has a sample; its extension selects the language as opening it in the editor
// would, so the default extension lists are exercised on the way.
TEST_F(LanguageReferences, EveryLanguageHasASample) {
    std::set<std::string> covered;
    for (const auto& entry : fs::directory_iterator(dir_))
        if (IsSample(entry.path())) covered.insert(tintora::LanguageForFile(entry.path().string()).Key);
    for (const tintora::TBuiltinLanguage& l : tintora::BuiltinLanguages())
        EXPECT_TRUE(covered.count(l.Key)) << "no sample for " << l.Key;
}

TEST_F(LanguageReferences, EverySampleGivesItsReferenceRuns) {
    std::vector<fs::path> samples;
    for (const auto& entry : fs::directory_iterator(dir_))
        if (IsSample(entry.path())) samples.push_back(entry.path());
    std::sort(samples.begin(), samples.end());
    ASSERT_FALSE(samples.empty());
    for (const fs::path& sample : samples) {
        SCOPED_TRACE(sample.filename().string());
        const fs::path reference = sample.string() + ".runs";
        const fs::path fresh = sample.string() + ".runs.new";
        ASSERT_EQ(Run("runs '" + sample.string() + "'"), 0) << err_;
        if (fs::exists(reference) && ReadAll(reference) == out_) {
            fs::remove(fresh);
            continue;
        }
        std::ofstream(fresh, std::ios::binary) << out_;
        std::string diff;
        if (FILE* p = ::popen(("diff -u '" + reference.string() + "' '" + fresh.string() + "' 2>&1").c_str(),
                              "r")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) diff.append(buf, n);
            ::pclose(p);
        }
        ADD_FAILURE() << "runs of " << sample.filename() << " differ from the reference; new output in "
                      << fresh << "\n"
                      << diff;
    }
}

}  // namespace
