// The benchmark jobs in BRENVIK_BENCHJOBS (the environment variable of that
// name, when set, points elsewhere). A job file that is missing or holds no
// row ends the benchmark program with a message naming it: timings of an
// empty job would measure nothing.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/job.h"
#include "core/units.h"

inline std::string BenchJobPath(const std::string& file)
{
    const char* dir = std::getenv("BRENVIK_BENCHJOBS");
    return std::string(dir && *dir ? dir : BRENVIK_BENCHJOBS) + "/" + file;
}

[[noreturn]] inline void FailBenchJob(const std::string& path, const char* why)
{
    std::fprintf(stderr, "Benchmark job file %s: %s\n", path.c_str(), why);
    std::exit(1);
}

// The rows of a CSV job file below its header line, split at commas.
inline std::vector<std::vector<std::string>> ReadBenchCsv(const std::string& file)
{
    const std::string path = BenchJobPath(file);
    std::ifstream in(path);
    if (!in)
        FailBenchJob(path, "cannot be opened");
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (header) {
            header = false;
            continue;
        }
        if (line.empty())
            continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ','))
            cells.push_back(cell);
        rows.push_back(cells);
    }
    if (in.bad())
        FailBenchJob(path, "cannot be read");
    if (rows.empty())
        FailBenchJob(path, "holds no row");
    return rows;
}

// The tables of a bench job ("<name>.sheets.csv", "<name>.parts.csv") in
// millimetres with a 4 mm kerf; the parts without bands.
inline Job LoadBenchJob(const std::string& name)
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
