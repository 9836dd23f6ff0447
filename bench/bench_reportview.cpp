// Showing the report of the workshop-5000 job (its automatic result) in the
// report page's box, until the box is laid out and painted.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <cstdlib>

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

void BM_ShowReport_Workshop5000(benchmark::State& state)
{
    const ReportOutput& out = Report();
    QWidget window;
    auto* box = MakeReportBox(&window, "RichEdit1");
    box->resize(600, 400);
    window.resize(620, 420);
    window.show();
    for (auto _ : state) {
        FillReportBox(box, out.report);
        box->repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(box->document()->blockCount());
    }
    state.counters["lines"] = double(out.report.size());
}
BENCHMARK(BM_ShowReport_Workshop5000)->Unit(benchmark::kMillisecond);

}  // namespace
