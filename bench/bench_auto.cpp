// The whole automatic run, from the tables' text to the copied result, on the
// workshop jobs (millimetres, kerf 4 mm, 300 trials).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/benchjobs.h"
#include "core/autorun.h"
#include "core/grouping.h"

namespace {

Job LoadBenchJob(const std::string& name)
{
    Job job;
    job.settings.JedMere = luMillimetre;
    job.settings.Testera = 40;
    job.settings.autoparam = 2;
    int r = 0;
    for (const auto& row : ReadBenchCsv(name + ".sheets.csv")) {
        ++r;
        for (int c = 0; c < 4 && c < int(row.size()); ++c)
            job.SheetTable.cell(c + 1, r) = row[size_t(c)];
    }
    job.SheetRowCount = r;
    r = 0;
    for (const auto& row : ReadBenchCsv(name + ".parts.csv")) {
        ++r;
        for (int c = 0; c < 5 && c < int(row.size()); ++c)
            job.PartTable.cell(c + 1, r) = row[size_t(c)];
        for (int c = pcBandCode1; c < pcBandThick1; ++c)
            job.PartTable.cell(c, r) = "-";
        for (int c = pcBandThick1; c < pcBandMark1; ++c)
            job.PartTable.cell(c, r) = "0";
    }
    job.PartRowCount = r;
    return job;
}

void RunWorkshop(benchmark::State& state, const char* name)
{
    const Job original = LoadBenchJob(name);
    int64_t placed = 0;
    int64_t wanted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Job job = original;   // unsorted tables every time
        state.ResumeTiming();
        const int rc = RunAutomaticOptimisation(job, [](int) {});
        if (rc != 0) {
            state.SkipWithError("preparation refused the job");
            return;
        }
        state.PauseTiming();
        placed = job.PlacedCount();
        wanted = job.PartQtySum;
        GroupLayouts(job);
        int64_t used = 0;
        for (const LayoutGroup& g : job.LayoutTable)
            used += g.multiplicity;
        state.counters["sheets"] = double(used);
        state.ResumeTiming();
    }
    state.counters["placed"] = double(placed);
    state.counters["pieces"] = double(wanted);
}

} // namespace

static void BM_AutomaticRun_Workshop600(benchmark::State& state) { RunWorkshop(state, "workshop-600"); }
BENCHMARK(BM_AutomaticRun_Workshop600)->Unit(benchmark::kMillisecond);

static void BM_AutomaticRun_Workshop5000(benchmark::State& state) { RunWorkshop(state, "workshop-5000"); }
BENCHMARK(BM_AutomaticRun_Workshop5000)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_GroupLayouts_Workshop5000(benchmark::State& state)
{
    Job job = LoadBenchJob("workshop-5000");
    RunAutomaticOptimisation(job, {});
    for (auto _ : state)
        GroupLayouts(job);
    state.counters["layouts"] = double(job.LayoutTable.size());
}
BENCHMARK(BM_GroupLayouts_Workshop5000)->Unit(benchmark::kMicrosecond);
