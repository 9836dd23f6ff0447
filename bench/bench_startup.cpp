// Start-up of the whole window, offscreen: every form built, the main window
// shown, until the event loop first runs idle; then the forms go again.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>

#include "mainwin/application.h"
#include "mainwin/mainform.h"
#include "mainwin/settings_store.h"

namespace {

void StartToFirstIdle(benchmark::State& state)
{
    // The shipped data from the source tree; the user's files and Qt's own
    // settings in a scratch folder.
    QTemporaryDir user;
    setenv("BRENVIK_DATA_DIR", BRENVIK_BUILD_DIR, 1);
    setenv("BRENVIK_USER_DIR", user.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", user.path().toLocal8Bit().constData(), 1);
    MemorySettingsStore store;
    store.values["iLang"] = "Finished";
    store.values["Jezik"] = "Srpski";
    SetSettingsStore(&store);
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
    SetSettingsStore(nullptr);
}
BENCHMARK(StartToFirstIdle)->Unit(benchmark::kMillisecond);

}  // namespace
