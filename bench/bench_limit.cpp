// The automatic run and the report on jobs at the size limit that preparation
// accepts (kMaxJobSheets sheet instances, kMaxJobPieces pieces, 300 trials,
// 499 part rows), on 1 to 8 threads. The limit is chosen so that each
// of these finishes within 30 s and 1 GB on one core; run one at a time under /usr/bin/time -v to see
// the peak memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>

#include "bench/busyprograms.h"
#include "bench/limitjobs.h"
#include "bench/rowskipping.h"
#include "core/autoopt.h"
#include "core/autorun.h"
#include "core/prepare.h"
#include "core/runscheduling.h"
#include "core/report.h"

namespace {

double PeakRssMB()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_maxrss) / 1024.0;   // kilobytes on Linux
}

// state.range(0): pieces; state.range(1): the threads the trials run on.
void RunAtTheLimit(benchmark::State& state, Shape shape)
{
    const Job original = MakeJobAtTheLimit(shape, state.range(0));
    for (auto _ : state) {
        Job job = original;
        ResetRandom();   // the same trials at every count of threads
        if (RunAutomaticOptimisation(job, {}, int(state.range(1))) != 0) {
            state.SkipWithError("preparation refused the job at the limit");
            return;
        }
        ReportOutput out;
        report::stat builder(job, out);
        builder.InitReport();
        builder.BuildReport();
        state.counters["placed"] = double(job.PlacedCount());
        state.counters["layouts"] = double(job.LayoutCount());
    }
    state.counters["peakMB"] = PeakRssMB();
}

void TrialsByRowSkipping(benchmark::State& state, Shape shape)
{
    MeasureTrialsByRowSkipping(state, MakeJobAtTheLimit(shape, kMaxJobPieces));
}

// 1, 2, 4 and 8 threads; wall time, and the CPU time of all threads.
void LimitArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"pieces", "threads"});
    for (const int threads : {1, 2, 4, 8})
        b->Args({kMaxJobPieces, threads});
    b->UseRealTime()->MeasureProcessCPUTime();
}

} // namespace

static void BM_AutomaticRunAtTheLimit_Workshop(benchmark::State& state) { RunAtTheLimit(state, Shape::Workshop); }
BENCHMARK(BM_AutomaticRunAtTheLimit_Workshop)->Unit(benchmark::kSecond)->Iterations(1)->Apply(LimitArgs);

static void BM_AutomaticRunAtTheLimit_SmallPieces(benchmark::State& state)
{
    RunAtTheLimit(state, Shape::SmallPieces);
}
BENCHMARK(BM_AutomaticRunAtTheLimit_SmallPieces)->Unit(benchmark::kSecond)->Iterations(1)->Apply(LimitArgs);

static void BM_AutomaticRunAtTheLimit_OnePerSheet(benchmark::State& state)
{
    RunAtTheLimit(state, Shape::OnePerSheet);
}
BENCHMARK(BM_AutomaticRunAtTheLimit_OnePerSheet)->Unit(benchmark::kSecond)->Iterations(1)->Apply(LimitArgs);

static void BM_AutomaticRunAtTheLimit_TinyPieces(benchmark::State& state)
{
    RunAtTheLimit(state, Shape::TinyPieces);
}
BENCHMARK(BM_AutomaticRunAtTheLimit_TinyPieces)->Unit(benchmark::kSecond)->Iterations(1)->Apply(LimitArgs);

#define ROW_SKIPPING_BENCHMARK(Shape_)                                                                 \
    static void BM_TrialsByRowSkipping_##Shape_(benchmark::State& state)                               \
    {                                                                                                  \
        TrialsByRowSkipping(state, Shape::Shape_);                                                     \
    }                                                                                                  \
    BENCHMARK(BM_TrialsByRowSkipping_##Shape_)->Unit(benchmark::kMillisecond)->ArgName("skipRows")->Arg(0)->Arg(1)
ROW_SKIPPING_BENCHMARK(Workshop);
ROW_SKIPPING_BENCHMARK(SmallPieces);
ROW_SKIPPING_BENCHMARK(OnePerSheet);
ROW_SKIPPING_BENCHMARK(TinyPieces);

namespace {

// The job-size table behind the engine's choice of threads: workshop pieces
// (about ten to a part row), 300 trials, the whole run from the prepared
// tables to the copied result. state.range(1): the threads forced on the
// trials, or 0 for as many as the run chooses of the hardware's (fewer on a
// busy machine); state.range(2): busy programs beside the run.
void RunBySize(benchmark::State& state)
{
    const int64_t pieces = state.range(0);
    const int rows = int(std::clamp<int64_t>(pieces / 10, 1, kMaxTableDataRows));
    const Job original = MakeJobAtTheLimit(Shape::Workshop, pieces, rows);
    const int forced = int(state.range(1));
    const BusyPrograms busy(int(state.range(2)));
    int used = 0;
    for (auto _ : state) {
        Job job = original;
        ResetRandom();   // the same trials at every count of threads
        if (PrepareOptimizerInput(job) != 0) {
            state.SkipWithError("preparation refused the job");
            return;
        }
        AutomaticRun run(job);
        used = forced ? forced : ThreadsForLoad(run.ThreadsToUse(AutomaticThreadCount()));
        run.Run({}, used, true);
        run.ApplyTo(job);
        benchmark::DoNotOptimize(job.PlacedParts.data());
    }
    state.counters["threadsUsed"] = used;
}

} // namespace

static void BM_AutomaticRunBySize(benchmark::State& state) { RunBySize(state); }
BENCHMARK(BM_AutomaticRunBySize)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"pieces", "threads", "busy"})
    ->ArgsProduct({{20, 100, 200, 500, 5000, 15000}, {1, 2, 4, 8, 0}, {0, 8}})
    ->UseRealTime()
    ->MeasureProcessCPUTime();
