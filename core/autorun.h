// The automatic optimisation run, from the tables to the copied result.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/job.h"

class AutoOptimizer;

// The threads the trials run on: the number in the environment variable
// BRENVIK_THREADS when it holds one from 1 to 256, else the hardware's count.
int AutomaticThreadCount();

// An automatic run in three steps, so that the trials can run on another
// thread than the one that owns the job: the constructor reads the prepared
// input and the program's generator state, Run does the trials without
// touching the job or the program's generator, ApplyTo copies the best trial
// into the job and moves the program's generator on, as the trials did.
class AutomaticRun {
public:
    explicit AutomaticRun(const Job& job);
    ~AutomaticRun();
    AutomaticRun(const AutomaticRun&) = delete;
    AutomaticRun& operator=(const AutomaticRun&) = delete;

    // afterTrial gets the progress bar position after each trial, in trial
    // order, one call at a time, on any of the threads. The trials run on as
    // many of `threads` as pay for this job (ThreadsToUse) and as the load
    // of the machine leaves cores for (ThreadsForLoad), or on all of them
    // when `exactly` (tests and benchmarks).
    void Run(const std::function<void(int barPosition)>& afterTrial, int threads = AutomaticThreadCount(),
             bool exactly = false);
    int ThreadsToUse(int threads) const;
    void ApplyTo(Job& job) const;

    int TrialCount() const { return trials_; }
    const AutoOptimizer& Optimizer() const { return *optimizer_; }

private:
    int trials_ = 0;
    uint64_t state_ = 0;
    std::unique_ptr<AutoOptimizer> optimizer_;
};

// Runs the trials on the input PrepareOptimizerInput built (calling afterTrial
// with the progress bar position after each one), chooses the best trial and
// copies it into job.PlacedParts and job.Offcuts: an AutomaticRun from start
// to end.
void RunAutomaticTrials(Job& job, const std::function<void(int barPosition)>& afterTrial,
                        int threads = AutomaticThreadCount());

// PrepareOptimizerInput, then RunAutomaticTrials. Returns 0 or the
// preparation's refusal (a language-text index); a refusal runs no trial.
int RunAutomaticOptimisation(Job& job, const std::function<void(int barPosition)>& afterTrial,
                             int threads = AutomaticThreadCount());

// 100, 200 or 300 trials for autoparam 0, 1, 2; 300 for any other value.
int AutomaticTrialCount(int autoparam);

// Placed parts as the report counts them.
int64_t PlacedTotal(const Job& job);

// Whether every piece of the part table was placed.
bool IsResultComplete(const Job& job);
