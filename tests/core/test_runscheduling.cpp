#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cerrno>
#endif

#include "core/runscheduling.h"

namespace {

// Sets the program's scheduling for one test and puts it back.
class SchedulingFixture : public ::testing::Test {
protected:
    void TearDown() override { AutomaticRunScheduling() = saved; }
    RunScheduling saved = AutomaticRunScheduling();
};

using RunSchedulingTest = SchedulingFixture;

} // namespace

// Threads fitted to the load: never fewer than one, never more than wanted,
// and exactly as wanted when the program does not fit them.
TEST_F(RunSchedulingTest, ThreadsForTheLoadStayBetweenOneAndWanted)
{
    const struct {
        const char* name;
        bool fit;
        int wanted;
        int expected;   // -1: anything from 1 to wanted
    } cases[] = {
        {"not fitted", false, 8, 8},
        {"not fitted, one", false, 1, 1},
        {"fitted, one wanted", true, 1, 1},
        {"fitted, none wanted", true, 0, 1},
        {"fitted, eight wanted", true, 8, -1},
        {"fitted, far more than cores", true, 256, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AutomaticRunScheduling() = RunScheduling{0, c.fit, 0};
        const int n = ThreadsForLoad(c.wanted);
        if (c.expected >= 0) {
            EXPECT_EQ(n, c.expected);
        }
        EXPECT_GE(n, 1);
        EXPECT_LE(n, std::max(1, c.wanted));
    }
}

#ifdef __linux__
// The kernel's count of runnable threads is read: threads that spin beside
// the reader are counted.
TEST_F(RunSchedulingTest, SpinningThreadsAreCountedAsLoad)
{
    std::atomic<bool> stop{false};
    std::atomic<int> spinning{0};
    std::vector<std::thread> spinners;
    for (int i = 0; i < 2; ++i)
        spinners.emplace_back([&] {
            ++spinning;
            while (!stop.load(std::memory_order_relaxed)) {
            }
        });
    while (spinning.load() < 2)
        std::this_thread::yield();
    const int others = OtherRunnableThreads();
    stop = true;
    for (std::thread& t : spinners)
        t.join();
    EXPECT_GE(others, 2);
}

// A helper goes as many steps below the thread that started it as chosen;
// at the lowest step into the idle class, and not at all at 0.
TEST_F(RunSchedulingTest, HelpersGoAsLowAsChosen)
{
    auto niceness = [] {
        errno = 0;
        const int n = getpriority(PRIO_PROCESS, id_t(gettid()));
        return errno == 0 ? n : -100;
    };
    const int here = niceness();
    ASSERT_NE(here, -100);
    if (here > 14)
        GTEST_SKIP() << "the test already runs near the lowest priority";
    const int hereClass = sched_getscheduler(0);
    const struct {
        int steps;
        int expectedNiceness;
        int expectedClass;
    } cases[] = {
        {0, here, hereClass},
        {3, here + 3, hereClass},
        {19, 19, SCHED_IDLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        AutomaticRunScheduling().helperNiceness = c.steps;
        int got = -100, cls = -1;
        std::thread([&] {
            LowerHelperThread();
            got = niceness();
            cls = sched_getscheduler(0);
        }).join();
        EXPECT_EQ(got, c.expectedNiceness);
        EXPECT_EQ(cls, c.expectedClass);
        EXPECT_EQ(niceness(), here);
    }
}
#endif
