// A few threads that take tasks from a schedule until it has none left.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// Runs the tasks of `schedule` on up to `threads` threads, the calling thread
// among them, and returns when the schedule is finished. The schedule is
// asked under one lock, one call at a time; only the tasks run in parallel:
//   bool Finished()             nothing more will be handed out or run
//   bool Ready()                a task may start now
//   Task Take()                 the next task (only when Ready)
//   void Run(int worker, Task&) outside the lock, on worker 0 .. threads - 1
//   void Finish(int worker, Task&)
//   int Startable()             tasks that may start now, to wake as many
//   void Stop()                 the first failure: ask running tasks to end
// The first exception of any of these stops the others from taking more
// tasks; it is thrown again here once every thread has returned. When fewer
// threads can be started than asked for, those there are do the work.
// onStart runs first on each thread the pool starts (not the calling one).
template <class Schedule>
void RunOnWorkers(int threads, Schedule& schedule, const std::function<void()>& onStart = {})
{
    std::mutex mutex;
    std::condition_variable wake;
    std::exception_ptr failure;

    auto work = [&](int worker) {
        std::unique_lock<std::mutex> lock(mutex);
        try {
            for (;;) {
                wake.wait(lock, [&] { return failure || schedule.Finished() || schedule.Ready(); });
                if (failure || schedule.Finished())
                    return;
                auto task = schedule.Take();
                lock.unlock();
                schedule.Run(worker, task);
                lock.lock();
                schedule.Finish(worker, task);
                if (schedule.Finished()) {
                    wake.notify_all();
                } else {
                    // This thread takes the next task itself; wake others only
                    // for the tasks beyond it that may start now.
                    const int open = schedule.Startable();
                    for (int i = 1; i < std::min(open, threads); ++i)
                        wake.notify_one();
                }
            }
        } catch (...) {
            if (!lock.owns_lock())
                lock.lock();
            if (!failure) {
                failure = std::current_exception();
                try {
                    schedule.Stop();
                } catch (...) {
                }
            }
            wake.notify_all();
        }
    };

    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) {
        try {
            pool.emplace_back([&work, &onStart, i] {
                if (onStart)
                    onStart();
                work(i);
            });
        } catch (const std::system_error&) {
            break;   // the threads there are do all the tasks
        }
    }
    work(0);
    for (std::thread& t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}
