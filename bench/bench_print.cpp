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
#include <memory>
#include <string>

#include "bench/benchjobs.h"
#include "core/autorun.h"
#include "core/grouping.h"
#include "printing/diagramprint.h"
#include "printing/surface.h"

namespace {

// The optimised job, built once.
Job LoadOptimisedJob(const std::string& name)
{
    Job job = LoadBenchJob(name);
    job.settings.autoparam = 0;
    job.settings.DefFont = "Arial";
    RunAutomaticOptimisation(job, {});
    GroupLayouts(job);
    return job;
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
    static Job job = LoadOptimisedJob("workshop-5000");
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
