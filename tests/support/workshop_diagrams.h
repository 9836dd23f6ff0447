// A workshop job optimised, with the names a kitchen carries, for the tests
// that look at how its diagrams are laid out.
#pragma once

#include <string>

#include "core/autorun.h"
#include "core/grouping.h"
#include "core/job.h"
#include "support/benchjob_tables.h"

inline bool OptimisedWorkshopJob(const std::string& name, Job& job)
{
    job.settings.JedMere = luMillimetre;
    job.settings.AreaStyle = auSquareMetre;
    job.settings.Testera = 40;
    job.settings.autoparam = 0;
    const BenchJobFault fault =
        ReadBenchJobTables(std::string(BRENVIK_SOURCE_DIR) + "/tests/fixtures/benchjobs/" + name, job);
    if (!fault.why.empty())
        return false;
    // Names as long as a workshop types them, on narrow parts too.
    const char* names[] = {"Bočna", "KOR", "Leđa", "Polica", "Vrata", "Dno"};
    for (int r = 1; r <= job.PartRowCount; ++r)
        job.PartTable.cell(pcInitials, r) = names[r % 6];
    if (RunAutomaticOptimisation(job, {}) != 0)
        return false;
    GroupLayouts(job);
    return job.PlacedCount() > 0 && job.LayoutCount() > 0;
}
