// Start-up of the whole window, offscreen: every form built, the main window
// shown, until the event loop first runs idle; then the forms go again.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <cstdlib>

#include "mainwin/application.h"
#include "mainwin/mainform.h"
#include "bench/support/scratch_program.h"

namespace {

void StartToFirstIdle(benchmark::State& state)
{
    const ScratchProgram program("Srpski");
    for (auto _ : state) {
        ProgramForms forms = CreateForms();
        forms.main->show();
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        QApplication::exec();
        state.PauseTiming();
        DestroyForms(forms);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(StartToFirstIdle)->Unit(benchmark::kMillisecond);

}  // namespace
