// The runs each built-in language gives its sample file, against the checked-in reference
// (samples/NAME.runs). On a difference the new output is written beside the reference as
// NAME.runs.new and the difference is shown; scripts/update-language-references.sh rewrites
// the references for review after a script changes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "languages/builtin_languages.h"
#include "tests/tools/tool_test.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// One sample per language; its extension selects the language as opening it in the editor
// would, so the default extension lists are exercised on the way.
struct Sample {
    const char* key;
    const char* file;
};
const Sample kSamples[] = {
    {"html", "sample.html"},  {"pascal", "sample.pas"}, {"java", "sample.java"}, {"javascript", "sample.js"},
    {"sql", "sample.sql"},    {"ini", "sample.ini"},    {"vbscript", "sample.vb"}, {"c", "sample.c"},
    {"cpp", "sample.h"},      {"email", "sample.ems"},  {"plain", "sample.txt"},
};

class LanguageReferences : public TToolTest {};

TEST_F(LanguageReferences, EverySampleGivesItsReferenceRuns) {
    const fs::path dir = fs::path(TINTORA_SOURCE_DIR) / "tests" / "languages" / "samples";
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.file);
        const fs::path sample = dir / s.file;
        const fs::path reference = dir / (std::string(s.file) + ".runs");
        const fs::path fresh = dir / (std::string(s.file) + ".runs.new");
        ASSERT_TRUE(fs::exists(sample)) << sample;
        EXPECT_STREQ(tintora::LanguageForFile(s.file).Key, s.key);
        ASSERT_EQ(Run("runs '" + sample.string() + "'"), 0) << err_;
        if (fs::exists(reference) && ReadAll(reference) == out_) {
            fs::remove(fresh);
            continue;
        }
        std::ofstream(fresh, std::ios::binary) << out_;
        std::string diff;
        if (FILE* p = ::popen(("diff -u '" + reference.string() + "' '" + fresh.string() + "' 2>&1").c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) diff.append(buf, n);
            ::pclose(p);
        }
        ADD_FAILURE() << "runs of " << s.file << " differ from the reference; new output in " << fresh
                      << "\n" << diff;
    }
}

}  // namespace
