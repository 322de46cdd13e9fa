// The matcher's recursion against the stack: the deepest patterns the compiler accepts, on the
// longest texts their repeats can use, must match or stop with an error, never run off the stack,
// whatever the frame size of the build and however small the calling thread's stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(__linux__)
#include <pthread.h>
#endif

#include "base/char_source.h"
#include "search/chunk_provider.h"
#include "search/re_parser.h"

namespace tintora {
namespace {

// The longest run of `unit` (followed by `tail`) that still compiles.
std::string LargestPattern(const std::string& unit, const std::string& tail) {
    auto compiles = [&](size_t n) {
        std::string p;
        for (size_t i = 0; i < n; ++i) p += unit;
        TREParser re;
        return re.CompilePattern(p + tail);
    };
    size_t lo = 1, hi = 65536 / unit.size() + 1;
    EXPECT_TRUE(compiles(lo));
    EXPECT_FALSE(compiles(hi));
    while (hi - lo > 1) {
        size_t mid = (lo + hi) / 2;
        (compiles(mid) ? lo : hi) = mid;
    }
    std::string p;
    for (size_t i = 0; i < lo; ++i) p += unit;
    return p + tail;
}

std::string Repeat(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

struct Case {
    const char* name;
    std::string pattern;
    std::string text;
};

std::vector<Case> DeepCases() {
    std::vector<Case> cases;
    // A chain of optional characters: one level per element.
    std::string optional = LargestPattern("b?", "c");
    cases.push_back({"optional chain, short text", optional, "xxc"});
    cases.push_back({"optional chain, every element used", optional, Repeat("b", optional.size() / 2) + "c"});
    // A chain of starred characters.
    std::string starred = LargestPattern("a*", "c");
    cases.push_back({"starred chain", starred, Repeat("a", 64) + "c"});
    // A counted repeat recurses once per iteration: the largest count on a text that uses it.
    cases.push_back({"counted group", "(ab){0,65534}c", Repeat("ab", 65534) + "c"});
    cases.push_back({"counted group, no end", "(ab){1,65534}c", Repeat("ab", 65534)});
    cases.push_back({"counted class", "[ab]{65534}", Repeat("ab", 40000)});
    // Alternatives inside a counted repeat: a branch level on top of each iteration.
    cases.push_back({"counted alternatives", "(a|b|ab){0,65534}$", Repeat("ab", 65534)});
    // Nested groups, each counted.
    cases.push_back({"nested counted groups", "((((((((a{1,65534}){1,65534}){1,65534}){1,65534}){1,65534}){1,65534}){1,65534}){1,65534})c",
                     Repeat("a", 100000)});
    return cases;
}

// Runs every case; each must match or stop with one of the matcher's own limits (the element log
// has room for 255 entries, so only a zero-width chain such as the optional one nests deeply).
void RunDeepCases() {
    for (const Case& c : DeepCases()) {
        SCOPED_TRACE(c.name);
        TREParser re;
        ASSERT_TRUE(re.CompilePattern(c.pattern)) << RegexMessage(re.ErrorId());
        TSpanCharSource source(c.text);
        try {
            re.Search(&source, true);
        } catch (const ERegularExpression& e) {
            EXPECT_TRUE(e.Id() == kReTooDeep || e.Id() == kReTooMuchBacktracking || e.Id() == kReIndexRange)
                << e.what();
        }
    }
}

TEST(REStack, DeepestPatternsOnLongestTextsStopOrMatch) { RunDeepCases(); }

// The deepest zero-width chain the compiler accepts, with its end present: the default budget
// either holds it or reports it, the way the smallest budget does.
TEST(REStack, DeepestChainMatchesOrIsReportedTooDeep) {
    std::string pattern = LargestPattern("b?", "c");
    for (size_t budget : {TREParser::kDefaultStackBudget, size_t{16 * 1024}}) {
        TREParser re;
        ASSERT_TRUE(re.CompilePattern(pattern));
        re.SetStackBudget(budget);
        TSpanCharSource source("xxc");
        try {
            ASSERT_TRUE(re.Search(&source, true));
            EXPECT_EQ(re.LogPosition(0), 2);
            EXPECT_NE(budget, size_t{16 * 1024}) << "thousands of levels cannot fit 16 KB";
        } catch (const ERegularExpression& e) {
            EXPECT_EQ(e.Id(), kReTooDeep);
            EXPECT_STREQ(e.what(), "Search aborted: the pattern nests too deeply");
        }
    }
}

#if defined(__linux__)
// A thread with a small stack: the budget shrinks to half of it.
TEST(REStack, SmallThreadStackIsNotOverrun) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
    pthread_t thread;
    auto body = [](void*) -> void* {
        RunDeepCases();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, body, nullptr), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}
#endif

}  // namespace
}  // namespace tintora
