// Other programs keeping the processor busy beside a benchmark: child
// processes that spin until a deadline and end by themselves (an alarm ends
// them too, should the deadline be missed), and are ended when the
// benchmark no longer needs them.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

class BusyPrograms {
public:
    // `count` programs, each spinning for at most `seconds`.
    explicit BusyPrograms(int count, int seconds = 120)
    {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0)
                Spin(seconds);
            if (pid > 0)
                pids_.push_back(pid);
        }
        // Let the kernel spread them before anything is measured.
        if (count > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ~BusyPrograms()
    {
        for (const pid_t pid : pids_)
            kill(pid, SIGKILL);
        for (const pid_t pid : pids_)
            waitpid(pid, nullptr, 0);
    }
    BusyPrograms(const BusyPrograms&) = delete;
    BusyPrograms& operator=(const BusyPrograms&) = delete;

private:
    [[noreturn]] static void Spin(int seconds)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);   // never outlive the benchmark
        alarm(unsigned(seconds + 1));
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const time_t end = now.tv_sec + seconds;
        volatile unsigned long spins = 0;
        do {
            for (int i = 0; i < 1000000; ++i)
                spins = spins + 1;
            clock_gettime(CLOCK_MONOTONIC, &now);
        } while (now.tv_sec < end);
        _exit(0);
    }

    std::vector<pid_t> pids_;
};
