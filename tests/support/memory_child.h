// Runs a reading in a child process whose address space may grow only by a
// ceiling, so a reader that costs too much fails its test instead of the
// machine, and reports how far the child's resident memory grew.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define BRENVIK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRENVIK_ADDRESS_SANITIZER 1
#endif
#endif

// Under the address sanitizer the address space is not bounded and the
// resident memory is the sanitizer's as much as the reader's (its quarantine
// keeps freed blocks): the figures then hold a reader to nothing.
#ifdef BRENVIK_ADDRESS_SANITIZER
inline constexpr bool kChildMemoryIsTheReaders = false;
#else
inline constexpr bool kChildMemoryIsTheReaders = true;
#endif

// A field of /proc/self/status, in KiB.
inline long StatusKib(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + key.size());
    return 0;
}

struct ChildRun {
    // What `reading` returned; 99 when it ran out of memory, 98 when the
    // child could not report, 100 and up for the signal that ended it.
    int exitCode = -1;
    long peakGrowthKib = 0;
};

// Runs `reading` in a child process under the ceiling (none under the address
// sanitizer, whose shadow memory a ceiling on the address space breaks).
inline ChildRun RunInBoundedChild(long ceilingBytes, const std::function<int()>& reading)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        // The peak starts again from here, not from the parent's.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long rssBefore = StatusKib("VmRSS");
#ifndef BRENVIK_ADDRESS_SANITIZER
        const rlim_t limit = rlim_t(StatusKib("VmSize")) * 1024 + rlim_t(ceilingBytes);
        const rlimit rl{limit, limit};
        setrlimit(RLIMIT_AS, &rl);
#else
        (void)ceilingBytes;
#endif
        int code = 0;
        try {
            code = reading();
        } catch (const std::bad_alloc&) {
            code = 99;
        }
        const long growth = StatusKib("VmHWM") - rssBefore;
        if (write(pipeFds[1], &growth, sizeof growth) != sizeof growth)
            code = 98;
        _exit(code);
    }
    close(pipeFds[1]);
    ChildRun run;
    if (pid > 0) {
        if (::read(pipeFds[0], &run.peakGrowthKib, sizeof run.peakGrowthKib) != sizeof run.peakGrowthKib)
            run.peakGrowthKib = -1;
        int status = 0;
        if (waitpid(pid, &status, 0) == pid)
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    }
    close(pipeFds[0]);
    return run;
}
