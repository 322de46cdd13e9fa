// TRollback: the restore runs on every way out of the scope, once, and never turns one error
// into a crash.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/rollback.h"

namespace tintora::testing {
namespace {

TEST(Rollback, RestoresOnReturnAndOnException) {
    int value = 1;
    {
        value = 2;
        TRollback restore([&] { value = 1; });
        EXPECT_EQ(value, 2);
    }
    EXPECT_EQ(value, 1);

    EXPECT_THROW(
        {
            value = 3;
            TRollback restore([&] { value = 1; });
            throw std::runtime_error("step failed");
        },
        std::runtime_error);
    EXPECT_EQ(value, 1);
}

TEST(Rollback, DismissKeepsTheNewStateRestoreNowRunsOnce) {
    std::vector<int> log{1};
    {
        log.push_back(2);
        TRollback undo([&] { log.pop_back(); });
        undo.Dismiss();
    }
    EXPECT_EQ(log, (std::vector<int>{1, 2}));

    int runs = 0;
    {
        TRollback restore([&] { ++runs; });
        restore.RestoreNow();
        EXPECT_EQ(runs, 1);
    }
    EXPECT_EQ(runs, 1);
}

TEST(Rollback, GuardsRunInReverseOrder) {
    std::string order;
    {
        TRollback first([&] { order += "1"; });
        TRollback second([&] { order += "2"; });
    }
    EXPECT_EQ(order, "21");
}

TEST(Rollback, AFailingRestoreWhileUnwindingKeepsTheFirstError) {
    // Without care a second exception during unwinding ends the process.
    try {
        TRollback restore([] { throw std::logic_error("restore failed"); });
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "step failed");
    }
}

TEST(Rollback, AFailingRestoreOnTheNormalWayOutReachesTheCaller) {
    EXPECT_THROW({ TRollback restore([] { throw std::logic_error("restore failed"); }); }, std::logic_error);
}

// A cleanup that uses a guard in its destructor while another exception unwinds the stack.
struct TCleanup {
    int& value;
    ~TCleanup() {
        TRollback restore([&] { value = 7; });
    }
};

TEST(Rollback, AGuardMadeDuringUnwindingStillRestores) {
    // The count of exceptions in flight is taken when the guard is made, so a guard made while
    // another exception unwinds tells its own normal exit from an unwinding of its own.
    int value = 0;
    try {
        TCleanup cleanup{value};
        throw std::runtime_error("outer");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(value, 7);
}

}  // namespace
}  // namespace tintora::testing
