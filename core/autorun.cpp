#include "core/autorun.h"

#include "core/autoopt.h"
#include "core/prepare.h"

int AutomaticTrialCount(int autoparam)
{
    switch (autoparam) {
    case 0: return 100;
    case 1: return 200;
    default: return 300;   // 2, and any value the settings should not hold
    }
}

void RunAutomaticTrials(Job& job, const std::function<void(int barPosition)>& afterTrial)
{
    const int trials = AutomaticTrialCount(job.settings.autoparam);
    AutoOptimizer optimizer;
    optimizer.LoadJob(job, trials);
    for (int k = 0; k < trials; ++k) {
        optimizer.RunTrial(k);
        if (afterTrial)
            afterTrial(k / (trials / 100));
    }
    optimizer.CopyBestTo(job);
}

int RunAutomaticOptimisation(Job& job, const std::function<void(int barPosition)>& afterTrial)
{
    if (const int refusal = PrepareOptimizerInput(job))
        return refusal;
    RunAutomaticTrials(job, afterTrial);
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
