// The whole automatic run, from the tables' text to the copied result, on the
// workshop jobs (millimetres, kerf 4 mm, 300 trials).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/benchjobs.h"
#include "core/autorun.h"
#include "core/grouping.h"

namespace {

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
