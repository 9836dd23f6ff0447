// The workshop jobs of tests/fixtures/benchjobs read for the tests, and one
// optimised with the names a kitchen carries, for the tests that look at how
// its diagrams are laid out.
#pragma once

#include <string>

#include "core/autorun.h"
#include "core/grouping.h"
#include "core/job.h"
#include "support/benchjob_tables.h"

// The tables of workshop job `name` in millimetres, with a 4 mm kerf and no
// automatic parameters.
inline BenchJobFault ReadWorkshopTables(const std::string& name, Job& job)
{
    job.settings.JedMere = luMillimetre;
    job.settings.Testera = 40;
    job.settings.autoparam = 0;
    return ReadBenchJobTables(std::string(BRENVIK_SOURCE_DIR) + "/tests/fixtures/benchjobs/" + name, job);
}

inline bool OptimisedWorkshopJob(const std::string& name, Job& job)
{
    job.settings.AreaStyle = auSquareMetre;
    const BenchJobFault fault = ReadWorkshopTables(name, job);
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
