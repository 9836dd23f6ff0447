#include "core/runscheduling.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cerrno>
#endif

RunScheduling& AutomaticRunScheduling()
{
    static RunScheduling scheduling;
    return scheduling;
}

void LowerThisThread(int steps)
{
#ifdef __linux__
    // The niceness and the scheduling class belong to the thread.
    if (steps <= 0)
        return;
    const id_t self = id_t(gettid());
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, self);
    if (errno == 0)
        setpriority(PRIO_PROCESS, self, std::min(now + steps, 19));
    if (steps >= 19) {
        sched_param none{};
        sched_setscheduler(0, SCHED_IDLE, &none);  // no such class: the niceness serves
    }
#else
    (void)steps;
#endif
}

void LowerHelperThread()
{
    LowerThisThread(AutomaticRunScheduling().helperNiceness);
}

namespace {

int RunnableOnce()
{
#ifdef __linux__
    // The fourth field: runnable scheduling entities now / all of them. The
    // reader is running as it reads.
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        double a = 0, b = 0, c = 0;
        int running = 0, all = 0;
        const int n = std::fscanf(f, "%lf %lf %lf %d/%d", &a, &b, &c, &running, &all);
        std::fclose(f);
        if (n == 5 && running >= 1)
            return running - 1;
    }
#endif
    return -1;
}

} // namespace

int OtherRunnableThreads()
{
    // A count is a moment's: a thread that just woke for a moment is no
    // load. The fewest of a few looks a little apart.
    int fewest = RunnableOnce();
    for (int i = 1; i < 3 && fewest > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        fewest = std::min(fewest, RunnableOnce());
    }
    return fewest;
}

int ThreadsForLoad(int wanted)
{
    const RunScheduling& s = AutomaticRunScheduling();
    if (wanted <= 1 || !s.fitToLoad)
        return std::max(1, wanted);
    const int others = OtherRunnableThreads();
    if (others < 0)
        return wanted;
    const unsigned hardware = std::thread::hardware_concurrency();
    const int cores = hardware ? int(hardware) : 1;
    return std::clamp(cores - others - std::max(0, s.spareCores), 1, wanted);
}
