// Printing every distinct layout of the workshop-5000 job to a PDF file at
// one and at four diagrams per page (A4, 600 dpi).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/autorun.h"
#include "core/grouping.h"
#include "printing/diagramprint.h"
#include "printing/surface.h"

namespace {

bool ReadCsv(const std::string& path, std::vector<std::vector<std::string>>& rows)
{
    std::ifstream in(path);
    if (!in)
        return false;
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
    return true;
}

// The optimised job, built once; empty text when it loaded, else the message.
std::string LoadOptimisedJob(const std::string& name, Job& job)
{
    job.settings.JedMere = luMillimetre;
    job.settings.Testera = 40;
    job.settings.autoparam = 0;
    job.settings.DefFont = "Arial";
    const std::string base = std::string(BRENVIK_BENCHJOBS) + "/" + name;
    std::vector<std::vector<std::string>> sheets, parts;
    if (!ReadCsv(base + ".sheets.csv", sheets))
        return "missing bench job file: " + base + ".sheets.csv";
    if (!ReadCsv(base + ".parts.csv", parts))
        return "missing bench job file: " + base + ".parts.csv";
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
    RunAutomaticOptimisation(job, {});
    GroupLayouts(job);
    return {};
}

QGuiApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_print";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(argc, argv);
    return app;
}

void PrintWorkshop(benchmark::State& state, int perPage)
{
    App();
    static Job job;
    static std::string error = LoadOptimisedJob("workshop-5000", job);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/diagrams.pdf";
    int pages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(600);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        PrinterSurface surface(printer);
        std::tm now{};
        now.tm_year = 126;
        now.tm_mday = 1;
        PrintDiagramDocument(surface, job, {0, job.LayoutCount() - 1, 1, perPage}, now);
        state.PauseTiming();
        pages = (job.LayoutCount() + perPage - 1) / perPage;
        state.counters["bytes"] = double(QFileInfo(pdf).size());
        QFile::remove(pdf);
        state.ResumeTiming();
    }
    state.counters["layouts"] = double(job.LayoutCount());
    state.counters["pages"] = double(pages);
}

}  // namespace

static void BM_PrintDiagrams_Workshop5000_1PerPage(benchmark::State& state) { PrintWorkshop(state, 1); }
BENCHMARK(BM_PrintDiagrams_Workshop5000_1PerPage)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_PrintDiagrams_Workshop5000_4PerPage(benchmark::State& state) { PrintWorkshop(state, 4); }
BENCHMARK(BM_PrintDiagrams_Workshop5000_4PerPage)->Unit(benchmark::kMillisecond)->Iterations(3);
