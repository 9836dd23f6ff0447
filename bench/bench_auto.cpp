// The whole automatic run, from the tables' text to the copied result, on the
// workshop jobs (millimetres, kerf 4 mm, 300 trials), on 1 to 8 threads; and
// the same run through the straightforward engine the tests check ours
// against, on one thread, for scale.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

#include "bench/benchjobs.h"
#include "core/autoopt.h"
#include "bench/rowskipping.h"
#include "core/autorun.h"
#include "core/grouping.h"
#include "core/prepare.h"
#include "support/reference_optimizer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds per run of the straightforward engine, by job, once measured:
// the runs of ours after it report their time as a share of it.
std::map<std::string, double> g_referenceMs;

void ReportShareOfReference(benchmark::State& state, const char* name, double ms, int64_t runs)
{
    const auto ref = g_referenceMs.find(name);
    if (ref != g_referenceMs.end() && runs > 0)
        state.counters["ofReference"] = ms / double(runs) / ref->second;
}

// The job's tables as read, unsorted, and the generator at its start, outside
// the timing: every case and run does the same trials (the generator goes on
// from where a run left it, and another start is another job to time).
Job FreshRun(benchmark::State& state, const Job& original)
{
    state.PauseTiming();
    Job job = original;
    ResetRandom();
    state.ResumeTiming();
    return job;
}

// state.range(0): the threads the trials run on. Wall time and the CPU time
// of the whole process (all threads) are reported.
// sheets: when not null, the quantity of the first sheet row instead.
void RunWorkshop(benchmark::State& state, const char* name, const char* sheets = nullptr)
{
    Job original = LoadBenchJob(name);
    if (sheets)
        original.SheetTable.cell(scQuantity, 1) = sheets;
    const int threads = int(state.range(0));
    int64_t placed = 0;
    int64_t wanted = 0;
    int wasted = 0;
    bool skipsRows = false;
    double ms = 0;
    for (auto _ : state) {
        Job job = FreshRun(state, original);
        const Clock::time_point start = Clock::now();
        if (PrepareOptimizerInput(job) != 0) {
            state.SkipWithError("preparation refused the job");
            return;
        }
        AutomaticRun run(job);
        run.Run({}, threads, true);
        run.ApplyTo(job);
        ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.PauseTiming();
        placed = job.PlacedCount();
        wanted = job.PartQtySum;
        wasted = run.Optimizer().WastedTrials();
        skipsRows = run.Optimizer().SkipsRows();
        GroupLayouts(job);
        int64_t used = 0;
        for (const LayoutGroup& g : job.LayoutTable)
            used += g.multiplicity;
        state.counters["sheets"] = double(used);
        state.ResumeTiming();
    }
    state.counters["placed"] = double(placed);
    state.counters["pieces"] = double(wanted);
    state.counters["rerun"] = double(wasted);   // trials run again from a corrected start
    state.counters["skipRows"] = skipsRows ? 1 : 0;
    if (!sheets)
        ReportShareOfReference(state, name, ms, int64_t(state.iterations()));
}

// The same run through the straightforward engine, on one thread: prepare,
// every trial, the choice, the copy of the result.
void RunReference(benchmark::State& state, const char* name)
{
    const Job original = LoadBenchJob(name);
    int64_t placed = 0;
    double ms = 0;
    for (auto _ : state) {
        Job job = FreshRun(state, original);
        const Clock::time_point start = Clock::now();
        if (PrepareOptimizerInput(job) != 0) {
            state.SkipWithError("preparation refused the job");
            return;
        }
        const int trials = AutomaticTrialCount(job.settings.autoparam);
        ReferenceOptimizer ref;
        ref.LoadJob(job.OptimizerParts, job.SheetInstances, trials);
        for (int k = 0; k < trials; ++k)
            ref.RunTrial(k);
        CopyReferenceBestTo(ref, ref.ChooseBestTrial(), job);
        ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        placed = job.PlacedCount();
    }
    state.counters["placed"] = double(placed);
    if (state.iterations() > 0)
        g_referenceMs[name] = ms / double(state.iterations());
}

void TrialsByRowSkipping(benchmark::State& state, const char* name)
{
    MeasureTrialsByRowSkipping(state, LoadBenchJob(name));
}

} // namespace

static void BM_TrialsByRowSkipping_Workshop600(benchmark::State& state)
{
    TrialsByRowSkipping(state, "workshop-600");
}
BENCHMARK(BM_TrialsByRowSkipping_Workshop600)->Unit(benchmark::kMillisecond)->ArgName("skipRows")->Arg(0)->Arg(1);

static void BM_TrialsByRowSkipping_Workshop5000(benchmark::State& state)
{
    TrialsByRowSkipping(state, "workshop-5000");
}
BENCHMARK(BM_TrialsByRowSkipping_Workshop5000)->Unit(benchmark::kMillisecond)->ArgName("skipRows")->Arg(0)->Arg(1);

static void BM_AutomaticRun_Workshop600(benchmark::State& state) { RunWorkshop(state, "workshop-600"); }
BENCHMARK(BM_AutomaticRun_Workshop600)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("threads")
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// Before the runs of ours on the same job, which report their share of it.
static void BM_ReferenceRun_Workshop5000(benchmark::State& state) { RunReference(state, "workshop-5000"); }
BENCHMARK(BM_ReferenceRun_Workshop5000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

static void BM_AutomaticRun_Workshop5000(benchmark::State& state) { RunWorkshop(state, "workshop-5000"); }
BENCHMARK(BM_AutomaticRun_Workshop5000)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("threads")
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)
    ->Iterations(5)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// Too few sheets: each trial places another number of pieces, so the guessed
// generator states keep failing and the trials run nearly one at a time.
static void BM_AutomaticRun_Workshop5000ShortOfSheets(benchmark::State& state)
{
    RunWorkshop(state, "workshop-5000", "400");
}
BENCHMARK(BM_AutomaticRun_Workshop5000ShortOfSheets)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("threads")
    ->Arg(1)->Arg(8)
    ->Iterations(5)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

static void BM_GroupLayouts_Workshop5000(benchmark::State& state)
{
    Job job = LoadBenchJob("workshop-5000");
    RunAutomaticOptimisation(job, {});
    for (auto _ : state)
        GroupLayouts(job);
    state.counters["layouts"] = double(job.LayoutTable.size());
}
BENCHMARK(BM_GroupLayouts_Workshop5000)->Unit(benchmark::kMicrosecond);

// What a reader pays to ask for layouts that were grouped already.
static void BM_LayoutsUnchanged_Workshop5000(benchmark::State& state)
{
    Job job = LoadBenchJob("workshop-5000");
    RunAutomaticOptimisation(job, {});
    GroupLayouts(job);
    for (auto _ : state)
        benchmark::DoNotOptimize(job.Layouts().data());
    state.counters["layouts"] = double(job.LayoutTable.size());
}
BENCHMARK(BM_LayoutsUnchanged_Workshop5000)->Unit(benchmark::kMicrosecond);
