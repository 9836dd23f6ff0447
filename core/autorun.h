// The automatic optimisation run, from the tables to the copied result.
#pragma once

#include <functional>

#include "core/job.h"

// Prepares the input, runs the trials (calling afterTrial with the progress
// bar position after each one), chooses the best trial and copies it into
// job.PlacedParts and job.Offcuts. Returns 0 or a language-text index.
int RunAutomaticOptimisation(Job& job, const std::function<void(int barPosition)>& afterTrial);

// 100, 200 or 300 trials for autoparam 0, 1, 2; 300 for any other value.
int AutomaticTrialCount(int autoparam);

// Placed parts as the report counts them.
int64_t PlacedTotal(const Job& job);

// Whether every piece of the part table was placed.
bool IsResultComplete(const Job& job);
