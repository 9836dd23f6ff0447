#include "core/autorun.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "core/autoopt.h"
#include "core/convert.h"
#include "core/prepare.h"
#include "core/runscheduling.h"

int AutomaticTrialCount(int autoparam)
{
    switch (autoparam) {
    case 0: return 100;
    case 1: return 200;
    default: return 300;   // 2, and any value the settings should not hold
    }
}

int AutomaticThreadCount()
{
    if (const char* text = std::getenv("BRENVIK_THREADS")) {
        int32_t n = 0;
        if (TryStrToInt(text, n) && n >= 1 && n <= 256)
            return n;
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware ? int(std::min(hardware, 256u)) : 1;
}

AutomaticRun::AutomaticRun(const Job& job)
    : trials_(AutomaticTrialCount(job.settings.autoparam)), state_(RandomState()),
      optimizer_(std::make_unique<AutoOptimizer>())
{
    optimizer_->LoadJob(job, trials_);
}

AutomaticRun::~AutomaticRun() = default;

int AutomaticRun::ThreadsToUse(int threads) const
{
    return optimizer_->ThreadsWorthUsing(threads);
}

void AutomaticRun::Run(const std::function<void(int barPosition)>& afterTrial, int threads, bool exactly)
{
    const int perStep = trials_ / 100;
    // Fewer threads on a busy machine: each one past the cores left idle
    // only takes time from the others and from the window.
    const int used = exactly ? threads : ThreadsForLoad(ThreadsToUse(threads));
    state_ = optimizer_->RunAllTrials(state_, used, [&](int k) {
        if (afterTrial)
            afterTrial(k / perStep);
    });
}

void AutomaticRun::ApplyTo(Job& job) const
{
    optimizer_->CopyBestTo(job);
    SetRandomState(state_);
}

void RunAutomaticTrials(Job& job, const std::function<void(int barPosition)>& afterTrial, int threads)
{
    AutomaticRun run(job);
    run.Run(afterTrial, threads);
    run.ApplyTo(job);
}

int RunAutomaticOptimisation(Job& job, const std::function<void(int barPosition)>& afterTrial, int threads)
{
    if (const int refusal = PrepareOptimizerInput(job))
        return refusal;
    RunAutomaticTrials(job, afterTrial, threads);
    return 0;
}

int64_t PlacedTotal(const Job& job)
{
    // As the report counts it: parts on the prepared sheets, of the table's rows.
    int64_t total = 0;
    for (const PlacedPart& p : job.PlacedParts)
        if (p.sheet >= 1 && p.sheet <= job.SheetInstanceCount() && p.gridRow >= 1 &&
            p.gridRow <= job.PartRowCount)
            ++total;
    return total;
}

bool IsResultComplete(const Job& job)
{
    return PlacedTotal(job) >= job.PartQtySum;
}
