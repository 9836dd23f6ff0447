// Saving and loading the workshop-5000 job with the result of an automatic run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/autorun.h"
#include "core/report.h"
#include "projectfiles/projectfile.h"

namespace {

std::vector<std::vector<std::string>> ReadCsv(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << "bench job file missing: " << path << "\n";
        std::exit(1);
    }
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ','))
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

struct Fixture {
    Job job;
    StatTexts stats;
    std::string dir;
    std::string templatePath = std::string(BRENVIK_SOURCE_DIR) + "/Config/template.bvr";
    std::string file;

    Fixture()
    {
        job.settings.JedMere = luMillimetre;
        job.settings.Testera = 40;
        job.settings.autoparam = 2;
        const std::string base = std::string(BRENVIK_BENCHJOBS) + "/workshop-5000";
        int r = 0;
        for (const auto& row : ReadCsv(base + ".sheets.csv")) {
            ++r;
            for (int c = 0; c < 4 && c < int(row.size()); ++c)
                job.SheetTable.cell(c + 1, r) = row[size_t(c)];
        }
        job.SheetRowCount = r;
        r = 0;
        for (const auto& row : ReadCsv(base + ".parts.csv")) {
            ++r;
            for (int c = 0; c < 5 && c < int(row.size()); ++c)
                job.PartTable.cell(c + 1, r) = row[size_t(c)];
            for (int c = pcBandCode1; c < pcBandThick1; ++c)
                job.PartTable.cell(c, r) = "-";
            for (int c = pcBandThick1; c < pcBandMark1; ++c)
                job.PartTable.cell(c, r) = "0";
        }
        job.PartRowCount = r;
        RunAutomaticOptimisation(job, {});
        ReportOutput out;
        report::stat(job, out).BuildReport();
        for (const char* label : {"Label34", "Label33", "Label32", "Label31", "Label30", "Label29", "Label41", "Label55"})
            stats[label] = out.labels[label];
        dir = (std::filesystem::temp_directory_path() / ("bnvk_bench_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
        file = dir + "/workshop-5000.bvr";
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& Shared()
{
    static Fixture f;
    return f;
}

std::tm Now()
{
    std::tm t{};
    t.tm_year = 126;
    t.tm_mday = 1;
    return t;
}

} // namespace

static void BM_SaveProject_Workshop5000(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state)
        SaveToFileBNVK(f.job, f.stats, f.templatePath, f.file, Now());
    state.counters["placed"] = double(f.job.PlacedCount());
    state.counters["bytes"] = double(std::filesystem::file_size(f.file));
}
BENCHMARK(BM_SaveProject_Workshop5000)->Unit(benchmark::kMillisecond);

// The same without the disc: filling the document and reading it.
static void BM_BuildProject_Workshop5000(benchmark::State& state)
{
    Fixture& f = Shared();
    const std::string templ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<bnvk_root/>\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildProjectFileBNVK(f.job, f.stats, templ, Now()));
}
BENCHMARK(BM_BuildProject_Workshop5000)->Unit(benchmark::kMillisecond);

static void BM_LoadProject_Workshop5000(benchmark::State& state)
{
    Fixture& f = Shared();
    SaveToFileBNVK(f.job, f.stats, f.templatePath, f.file, Now());
    int unit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Job job;
        StatTexts stats;
        state.ResumeTiming();
        unit = LoadFromFileBNVK(job, stats, false, f.file);
        benchmark::DoNotOptimize(unit);
        if (unit < 0 || job.PlacedCount() != f.job.PlacedCount()) {
            state.SkipWithError("the saved job did not read back");
            break;
        }
    }
}
BENCHMARK(BM_LoadProject_Workshop5000)->Unit(benchmark::kMillisecond);
