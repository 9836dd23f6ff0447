// The automatic optimisation run, from the tables to the copied result.
#pragma once

#include <functional>

#include "core/job.h"

// Runs the trials on the input PrepareOptimizerInput built (calling afterTrial
// with the progress bar position after each one), chooses the best trial and
// copies it into job.PlacedParts and job.Offcuts.
void RunAutomaticTrials(Job& job, const std::function<void(int barPosition)>& afterTrial);

// PrepareOptimizerInput, then RunAutomaticTrials. Returns 0 or the
// preparation's refusal (a language-text index); a refusal runs no trial.
int RunAutomaticOptimisation(Job& job, const std::function<void(int barPosition)>& afterTrial);

// 100, 200 or 300 trials for autoparam 0, 1, 2; 300 for any other value.
int AutomaticTrialCount(int autoparam);

// Placed parts as the report counts them.
int64_t PlacedTotal(const Job& job);

// Whether every piece of the part table was placed.
bool IsResultComplete(const Job& job);
