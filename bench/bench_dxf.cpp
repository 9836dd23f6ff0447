// The DXF export of the workshop job of 5,000 pieces: every distinct layout
// drawn in the shipped "AutoCAD 2000" form, from the result to the file bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// Reads a bench job's table; false (and `missing` set) when the file is absent.
bool ReadTable(const std::string& path, TextGrid& grid, int cols, int& rows, std::string& missing)
{
    std::ifstream in(path);
    if (!in) {
        missing = path;
        return false;
    }
    std::string line;
    std::getline(in, line);  // header
    rows = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        ++rows;
        std::stringstream ss(line);
        std::string cell;
        for (int c = 1; c <= cols && std::getline(ss, cell, ','); ++c)
            grid.cell(c, rows) = cell;
    }
    return true;
}

void BM_DxfExport_Workshop5000(benchmark::State& state)
{
    const std::string base = std::string(BRENVIK_BENCHJOBS) + "/workshop-5000";
    Job job;
    job.settings.JedMere = luMillimetre;
    job.settings.Testera = 40;
    job.settings.autoparam = 0;
    std::string missing;
    if (!ReadTable(base + ".sheets.csv", job.SheetTable, 4, job.SheetRowCount, missing) ||
        !ReadTable(base + ".parts.csv", job.PartTable, 5, job.PartRowCount, missing)) {
        Fail("missing bench job file " + missing);
    }
    for (int r = 1; r <= job.PartRowCount; ++r)
        for (int c = pcBandCode1; c < pcBandMark1; ++c)
            job.PartTable.cell(c, r) = c < pcBandThick1 ? "-" : "0";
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
        if (!WriteDxfFile(out, job, c, t, &error)) {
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
