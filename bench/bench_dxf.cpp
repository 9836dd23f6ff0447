// The DXF export of the workshop job of 5,000 pieces: every distinct layout
// drawn in the shipped "AutoCAD 2000" form, from the result to the file bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "bench/benchjobs.h"
#include "core/autorun.h"
#include "core/grouping.h"
#include "exchange/dxf/dxfsettings.h"
#include "exchange/dxf/dxfwriter.h"

namespace {

// A benchmark without its input must fail loudly, not report a figure.
[[noreturn]] void Fail(const std::string& message)
{
    std::cerr << "bench_dxf: " << message << std::endl;
    std::exit(1);
}

void BM_DxfExport_Workshop5000(benchmark::State& state)
{
    Job job = LoadBenchJob("workshop-5000");
    job.settings.autoparam = 0;
    RunAutomaticOptimisation(job, {});
    GroupLayouts(job);

    const std::string settings = std::string(BRENVIK_SOURCE_DIR) + "/Config/bnvkdxf.xml";
    DxfSettings s;
    std::string error;
    if (!ReadDxfSettings(settings, s, &error)) {
        Fail("cannot read " + settings + ": " + error);
    }
    DxfTemplates t;
    ReadDxfTemplate(settings, s.active, 1, t.h1);
    ReadDxfTemplate(settings, s.active, 2, t.h2);
    ReadDxfTemplate(settings, s.active, 3, t.h3);
    DxfChoices c;
    c.version = s.versionNames.at(size_t(s.active));
    c.layerNames = s.layerNames;
    c.layerColours = s.layerColours;
    c.itemLayers = s.itemLayers;
    c.itemOutputs = s.itemOutputs;

    const std::string out = (std::filesystem::temp_directory_path() / "bench_dxf.dxf").string();
    size_t bytes = 0;
    for (auto _ : state) {
        GroupLayouts(job);
        if (!WriteDxfFile(out, job, job.LayoutTable, c, t, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        bytes = std::filesystem::file_size(out);
    }
    std::filesystem::remove(out);
    state.counters["layouts"] = double(job.LayoutTable.size());
    state.counters["placed"] = double(job.PlacedCount());
    state.counters["MB"] = double(bytes) / 1e6;
}

}  // namespace

BENCHMARK(BM_DxfExport_Workshop5000)->Unit(benchmark::kMillisecond);
