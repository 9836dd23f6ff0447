// The manual combination search on one workshop sheet: 2800 x 2070 mm, kerf
// 4 mm, 20 part types of 200 to 1200 mm with quantities 2 to 10, alpha 0.001,
// combination limit 40000. Arguments: target fill, and whether every part is
// locked against rotation.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "core/convert.h"
#include "core/manualpage.h"

namespace {

void FillWorkshopJob(Job& job, bool locked)
{
    job.settings.JedMere = 0;      // millimetres
    job.settings.Testera = 40;     // 4 mm
    job.settings.Zvuk = false;
    job.settings.manparam = 2;     // limit 40000
    job.SheetRowCount = 1;
    job.SheetTable.cell(scLength, 1) = "2800";
    job.SheetTable.cell(scWidth, 1) = "2070";
    job.SheetTable.cell(scQuantity, 1) = "1";
    std::mt19937 rng(1);   // the same 20 types every run
    std::uniform_int_distribution<int> size(200, 1200), qty(2, 10);
    job.PartRowCount = 20;
    for (int r = 1; r <= 20; ++r) {
        job.PartTable.cell(pcLength, r) = IntToStr(size(rng));
        job.PartTable.cell(pcWidth, r) = IntToStr(size(rng));
        job.PartTable.cell(pcQuantity, r) = IntToStr(qty(rng));
        job.PartTable.cell(pcRotationLock, r) = locked ? "1" : "0";
        for (int c = pcBandThick1; c < pcBandThick1 + 4; ++c)
            job.PartTable.cell(c, r) = "0";
    }
}

double PeakRssMB()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_maxrss) / 1024.0;   // kilobytes on Linux
}

void BM_ManualSearchWorkshopSheet(benchmark::State& state)
{
    const int target = int(state.range(0));
    const bool locked = state.range(1) != 0;
    Job job;
    FillWorkshopJob(job, locked);
    log3 engine;
    ManualPageState page;
    page.Engine = &engine;
    if (StartManualOptimisation(job, page).message != 0) {
        state.SkipWithError("no sheet for the parts");
        return;
    }
    page.AlphaText = "0.001";
    page.TargetText = IntToStr(target);

    double longestRound = 0, total = 0;
    size_t peakEngineBytes = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        auto last = begin;
        RunManualSearch(job, page, [&](ManualPageState&) {
            const auto t = std::chrono::steady_clock::now();
            longestRound = std::max(longestRound, std::chrono::duration<double>(t - last).count());
            last = t;
            peakEngineBytes = std::max(peakEngineBytes, engine.Bytes());
        });
        peakEngineBytes = std::max(peakEngineBytes, engine.Bytes());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    state.counters["rounds"] = double(engine.round);
    state.counters["listed"] = double(engine.ListedCount());
    state.counters["fill_pct"] = double(100 - engine.Score(engine.chosen) / (engine.sheetArea / 100));
    state.counters["per_round_ms"] =
        total * 1000.0 / (double(state.iterations()) * std::max<uint32_t>(engine.round, 1));
    state.counters["longest_round_ms"] = longestRound * 1000.0;
    state.counters["engine_MB"] = double(peakEngineBytes) / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = PeakRssMB();
}

}  // namespace

BENCHMARK(BM_ManualSearchWorkshopSheet)
    ->ArgNames({"target", "locked"})
    ->Args({92, 0})
    ->Args({92, 1})
    ->Args({100, 0})   // no early end: every round until nothing new is found
    ->Unit(benchmark::kMillisecond);
