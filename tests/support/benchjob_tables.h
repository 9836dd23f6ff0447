// The tables of a bench job, as the benchmarks and the tests read them.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/job.h"

// A file that stopped the reading and why; `why` empty when none did.
struct BenchJobFault {
    std::string path;
    std::string why;
};

// The rows of a CSV job file below its header line, split at commas. A file
// that holds no row is a fault: timings of an empty job would measure nothing.
inline BenchJobFault ReadBenchJobCsv(const std::string& path, std::vector<std::vector<std::string>>& rows)
{
    std::ifstream in(path);
    if (!in)
        return {path, "cannot be opened"};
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
        return {path, "cannot be read"};
    if (rows.empty())
        return {path, "holds no row"};
    return {};
}

// "<base>.sheets.csv" into the sheet table (four columns) and "<base>.parts.csv"
// into the part table (five columns, no bands). The settings are left alone.
inline BenchJobFault ReadBenchJobTables(const std::string& base, Job& job)
{
    std::vector<std::vector<std::string>> sheets, parts;
    BenchJobFault fault = ReadBenchJobCsv(base + ".sheets.csv", sheets);
    if (fault.why.empty())
        fault = ReadBenchJobCsv(base + ".parts.csv", parts);
    if (!fault.why.empty())
        return fault;
    int r = 0;
    for (const auto& row : sheets) {
        ++r;
        for (int c = 0; c < 4 && c < int(row.size()); ++c)
            job.SheetTable.cell(c + 1, r) = row[size_t(c)];
    }
    job.SheetRowCount = r;
    r = 0;
    for (const auto& row : parts) {
        ++r;
        for (int c = 0; c < 5 && c < int(row.size()); ++c)
            job.PartTable.cell(c + 1, r) = row[size_t(c)];
        for (int c = pcBandCode1; c < pcBandThick1; ++c)
            job.PartTable.cell(c, r) = "-";
        for (int c = pcBandThick1; c < pcBandMark1; ++c)
            job.PartTable.cell(c, r) = "0";
    }
    job.PartRowCount = r;
    return {};
}
