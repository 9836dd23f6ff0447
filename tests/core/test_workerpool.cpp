/*
 * Drives RunOnWorkers with a scripted schedule that hands out numbered tasks, records how the pool
 * calls it, and can be told to throw in a chosen run or finish. The tests then check those records
 * for complete runs, for the callback on started threads, and for the stop and rethrow after a
 * failure. Most of the schedule's counters are plain ints, so they depend on the pool making its
 * Take and Finish calls one at a time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/workerpool.h"

namespace {

// Tasks 0 .. count - 1; at most `ahead` may run past the lowest unfinished
// one, so the pool must wait for finishes instead of ending early.
struct CountingSchedule {
    int count = 0;
    int threads = 1;
    // In effect no limit, yet Lowest() + ahead still fits an int: 300 + 2^30 is below 2^31 - 1.
    int ahead = 1 << 30;
    int throwInRun = -1;      // the task whose run throws
    int throwInFinish = -1;   // the task whose finish throws

    int next = 0;
    int finished = 0;
    // vector<bool> packs neighbouring flags together, so even writes for different tasks must not
    // overlap; Finish makes them between Enter and Leave.
    std::vector<bool> done;
    // Atomic because runs overlap on different threads. Sized once in the constructor, since
    // atomics can be neither copied nor moved by a growing vector.
    std::vector<std::atomic<int>> runs;
    std::vector<int> finishes;
    std::atomic<int> badWorker{0};
    int stops = 0;
    int takenAfterStop = 0;
    bool insideLockedCall = false;
    int overlappingLockedCalls = 0;

    CountingSchedule(int n, int workers)
        : count(n), threads(workers), done(size_t(n)), runs(size_t(n)), finishes(size_t(n))
    {
    }

    // Nothing here blocks. If the pool let two calls in at once, the second would find the flag
    // still set and count an overlap.
    void Enter()
    {
        if (insideLockedCall)
            ++overlappingLockedCalls;
        insideLockedCall = true;
    }
    void Leave() { insideLockedCall = false; }

    // Tasks may finish out of order: with 0, 1 and 3 done this returns 2. Returns count when all
    // are done.
    int Lowest() const
    {
        int i = 0;
        while (i < count && done[size_t(i)])
            ++i;
        return i;
    }
    bool Finished() const { return finished == count; }
    // With ahead 3 and tasks 0 and 1 done, tasks 2 to 4 may start and 5 waits. False before
    // Finished() means wait, not end.
    bool Ready() const { return next < count && next < Lowest() + ahead; }
    int Startable() const { return std::max(0, std::min(count, Lowest() + ahead) - next); }
    // Needs Ready() to be true beforehand; next is not checked against count here.
    int Take()
    {
        Enter();
        if (stops > 0)
            ++takenAfterStop;
        const int task = next++;
        Leave();
        return task;
    }
    // Has no Enter and Leave because runs may overlap. The run is counted before the throw, so a
    // failing task still shows one run.
    void Run(int worker, int& task)
    {
        if (worker < 0 || worker >= threads)
            ++badWorker;
        ++runs[size_t(task)];
        if (task == throwInRun)
            throw std::runtime_error("task " + std::to_string(task));
    }
    // Throws after Leave; otherwise the flag would stay set and the next locked call would be
    // miscounted as an overlap.
    void Finish(int, int& task)
    {
        Enter();
        ++finishes[size_t(task)];
        done[size_t(task)] = true;
        ++finished;
        Leave();
        if (task == throwInFinish)
            throw std::runtime_error("finish " + std::to_string(task));
    }
    void Stop() { ++stops; }
};

} // namespace

TEST(WorkerPool, RunsEveryTaskOnceAndAsksTheScheduleOneCallAtATime)
{
    for (const int threads : {1, 2, 3, 8}) {
        // With ahead 1 a single task is open at a time, so even 8 threads must wait for each
        // finish.
        for (const int ahead : {1, 3, 1 << 30}) {
            SCOPED_TRACE(threads);
            SCOPED_TRACE(ahead);
            CountingSchedule s(300, threads);
            s.ahead = ahead;
            RunOnWorkers(threads, s);
            EXPECT_TRUE(s.Finished());
            for (int i = 0; i < s.count; ++i) {
                EXPECT_EQ(s.runs[size_t(i)].load(), 1) << i;
                EXPECT_EQ(s.finishes[size_t(i)], 1) << i;
            }
            EXPECT_EQ(s.badWorker.load(), 0);
            EXPECT_EQ(s.overlappingLockedCalls, 0);
            EXPECT_EQ(s.stops, 0);
        }
    }
}

// The start step (where the run lowers its helpers) runs first on each
// thread the pool starts, never on the calling thread.
TEST(WorkerPool, TheStartStepRunsOnEveryStartedThreadOnly)
{
    for (const int threads : {1, 2, 5}) {
        SCOPED_TRACE(threads);
        CountingSchedule s(100, threads);
        std::mutex mutex;
        std::set<std::thread::id> started;
        int calls = 0;
        RunOnWorkers(threads, s, [&] {
            std::lock_guard<std::mutex> lock(mutex);
            ++calls;
            started.insert(std::this_thread::get_id());
        });
        EXPECT_TRUE(s.Finished());
        // The calling thread does work itself: 5 threads means 4 started, and 1 means none.
        EXPECT_EQ(calls, threads - 1);
        EXPECT_EQ(started.size(), size_t(threads - 1));
        EXPECT_EQ(started.count(std::this_thread::get_id()), 0u);
    }
}

TEST(WorkerPool, TheFirstFailureStopsTheRunAndIsThrownAgain)
{
    struct Case {
        const char* name;
        int throwInRun;
        int throwInFinish;
        const char* message;
    };
    const Case cases[] = {
        {"a task throws", 7, -1, "task 7"},
        {"a finish throws", -1, 12, "finish 12"},
        {"the first task throws", 0, -1, "task 0"},
    };
    for (const Case& c : cases) {
        for (const int threads : {1, 4}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(threads);
            CountingSchedule s(200, threads);
            // While task 7 is unfinished Lowest() is at most 7, so no task from 11 on can start
            // and the run stays far from 200.
            s.ahead = 4;
            s.throwInRun = c.throwInRun;
            s.throwInFinish = c.throwInFinish;
            try {
                RunOnWorkers(threads, s);
                ADD_FAILURE() << "no exception";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), c.message);
            }
            EXPECT_EQ(s.stops, 1);
            EXPECT_EQ(s.takenAfterStop, 0);
            EXPECT_FALSE(s.Finished());
            // At most one run instead of exactly one, because tasks not yet taken at the failure
            // are dropped.
            for (int i = 0; i < s.count; ++i)
                EXPECT_LE(s.runs[size_t(i)].load(), 1) << i;
        }
    }
}
