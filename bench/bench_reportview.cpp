// Showing the report of the workshop-5000 job (its automatic result) in the
// report page's box, until the box is laid out and painted.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchjobs.h"
#include "core/autorun.h"
#include "core/report.h"
#include "mainwin/reportbox.h"

namespace {

const ReportOutput& Report()
{
    static const ReportOutput out = [] {
        Job job = LoadBenchJob("workshop-5000");
        RunAutomaticOptimisation(job, {});
        ReportOutput o;
        report::stat(job, o).BuildReport();
        return o;
    }();
    return out;
}

// The report box in a shown window of its own, as large as on the page.
QPlainTextEdit* ShownReportBox(QWidget& window)
{
    auto* box = MakeReportBox(&window, "RichEdit1");
    box->resize(600, 400);
    window.resize(620, 420);
    window.show();
    return box;
}

void BM_ShowReport_Workshop5000(benchmark::State& state)
{
    const ReportOutput& out = Report();
    QWidget window;
    QPlainTextEdit* box = ShownReportBox(window);
    for (auto _ : state) {
        FillReportBox(box, out.report);
        box->repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(box->document()->blockCount());
    }
    state.counters["lines"] = double(out.report.size());
}
BENCHMARK(BM_ShowReport_Workshop5000)->Unit(benchmark::kMillisecond);

// The report texts of an old project restored into the report box: every
// line of a file of that many lines (a 16 MiB file holds about 262,000).
void BM_RestoreOldReportTexts(benchmark::State& state)
{
    std::vector<ReportLine> lines;
    for (int i = 0; i < state.range(0); ++i)
        lines.push_back(ReportLine{"  " + std::to_string(i) + "   600.0 x 400.0    2   Oak 18 mm   edge 2 / 1"});
    QWidget window;
    QPlainTextEdit* box = ShownReportBox(window);
    for (auto _ : state) {
        box->clear();
        FillReportBox(box, lines);
        box->repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(box->document()->blockCount());
    }
    state.counters["lines"] = double(lines.size());
}
BENCHMARK(BM_RestoreOldReportTexts)->Arg(10000)->Arg(20000)->Arg(262137)->Unit(benchmark::kMillisecond);

}  // namespace
