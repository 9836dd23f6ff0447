// The progress window's event loop while an automatic run works, with 0, 4,
// 8 or 16 busy programs beside it, for each way of scheduling the run's
// threads: the run's time against one thread at the window's priority beside
// the same programs, the gaps between ticks of a 1 ms timer during the runs
// against the idle program for as long, and the kernel's own count of the
// window thread's waits for a core (its schedstat), all taken in turns for a
// few seconds. Then the longest stall of the main window while it takes a
// result in.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>
#include <cstdio>

#include "bench/benchjobs.h"
#include "bench/busyprograms.h"
#include "bench/limitjobs.h"
#include "bench/support/scratch_program.h"
#include "core/autorun.h"
#include "core/prepare.h"
#include "core/runscheduling.h"
#include "mainwin/Progress.h"
#include "mainwin/application.h"
#include "mainwin/mainform.h"
#include "mainwin/messages.h"

namespace {

// Gaps between the ticks of a 1 ms timer, each gap counted as one of the
// phase that it ended in (between phases none is counted).
class TickGaps {
public:
    enum Phase { kNone, kRun, kIdle };
    TickGaps()
    {
        tick_.setTimerType(Qt::PreciseTimer);
        tick_.setInterval(1);
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            if (last_ >= 0 && phase_ != kNone && lastPhase_ == phase_)
                gaps_[phase_].push_back(now - last_);
            last_ = now;
            lastPhase_ = phase_;
        });
        clock_.start();
        tick_.start();
    }
    void Enter(Phase p) { phase_ = p; }
    double LongestMs(Phase p) const { return gaps_[p].empty() ? 0 : double(Sorted(p).back()) / 1e6; }
    double PercentileMs(Phase p, int percent) const
    {
        const std::vector<qint64> g = Sorted(p);
        return g.empty() ? 0 : double(g[std::min(g.size() - 1, g.size() * size_t(percent) / 100)]) / 1e6;
    }

private:
    std::vector<qint64> Sorted(Phase p) const
    {
        std::vector<qint64> g = gaps_[p];
        std::sort(g.begin(), g.end());
        return g;
    }
    QTimer tick_;
    QElapsedTimer clock_;
    qint64 last_ = -1;
    Phase phase_ = kNone, lastPhase_ = kNone;
    std::vector<qint64> gaps_[3];
};

void IdleFor(qint64 ms)
{
    QEventLoop loop;
    QTimer::singleShot(int(ms), &loop, &QEventLoop::quit);
    loop.exec();
}

// The window thread's waits for a core as the kernel counts them
// (its schedstat), summed over the spans between Start and Stop.
class KernelWaits {
public:
    KernelWaits() : path_("/proc/self/task/" + std::to_string(gettid()) + "/schedstat") {}
    void Start() { start_ = Read(); }
    void Stop()
    {
        const Sample now = Read();
        if (now.slices < start_.slices || now.waitNs < start_.waitNs || start_.slices == 0)
            return;   // not read
        waitNs_ += now.waitNs - start_.waitNs;
        slices_ += now.slices - start_.slices;
    }
    // Mean wait for a core each time the thread got one, in ms.
    double MeanMs() const { return slices_ ? double(waitNs_) / double(slices_) / 1e6 : 0; }

private:
    struct Sample {
        unsigned long long runNs = 0, waitNs = 0, slices = 0;
    };
    Sample Read() const
    {
        Sample s;
        if (FILE* f = std::fopen(path_.c_str(), "r")) {
            if (std::fscanf(f, "%llu %llu %llu", &s.runNs, &s.waitNs, &s.slices) != 3)
                s = Sample{};
            std::fclose(f);
        }
        return s;
    }
    std::string path_;
    Sample start_;
    unsigned long long waitNs_ = 0, slices_ = 0;
};

// The ways of scheduling the run's threads that the benchmark compares.
struct Scheduling {
    const char* name;
    int runNiceness;      // the run's own thread, below the window's
    int helperNiceness;   // its helpers, below the run's thread
    bool fitToLoad;
    int spareCores;
};
constexpr Scheduling kOptions[] = {
    {"idle class (before)", 19, 0, false, 0},
    {"all at the window's priority", 0, 0, false, 0},
    {"all 3 steps lower", 3, 0, false, 0},
    {"all 7 steps lower", 7, 0, false, 0},
    {"run's thread at the window's, helpers 5 lower", 0, 5, false, 0},
    {"run's thread at the window's, helpers idle class", 0, 19, false, 0},
    {"threads fit to the load", 0, 0, true, 0},
    {"fit to the load, a core spare", 0, 0, true, 1},
    {"fit to the load, a core spare, helpers 3 lower", 0, 3, true, 1},
    {"fit to the load, a core spare, helpers 10 lower (the program's)", 0, 10, true, 1},
    {"fit to the load, a core spare, helpers idle class", 0, 19, true, 1},
};

// One run of `prepared` on the run's thread of the window; its time in ms.
double RunOnce(TwndProgress& window, const Job& prepared, int threads, bool exactly, int& used)
{
    std::atomic<int> position{0};
    QElapsedTimer clock;
    window.RunWhileShown(
        [&] {
            clock.start();
            AutomaticRun run(prepared);
            used = exactly ? threads : ThreadsForLoad(run.ThreadsToUse(threads));
            run.Run([&](int p) { position.store(p, std::memory_order_relaxed); }, threads, exactly);
        },
        position);
    return double(clock.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The machine around is never quiet: the three are taken in turns, close in
// time, one thread at the window's priority, a run as the option schedules
// it (its ticks and kernel waits counted), and the idle program for as long,
// until `spanMs` has passed and at least `minRounds` rounds were made.
void MeasureGaps(benchmark::State& state, const Job& original, int minRounds)
{
    Job prepared = original;
    if (PrepareOptimizerInput(prepared) != 0) {
        state.SkipWithError("preparation refused the job");
        return;
    }
    const Scheduling& option = kOptions[state.range(1)];
    const BusyPrograms busy(int(state.range(0)));
    TwndProgress window;
    window.show();
    const RunScheduling savedScheduling = AutomaticRunScheduling();
    const int savedNiceness = TwndProgress::WorkNiceness;
    constexpr qint64 kSpanMs = 3000;
    for (auto _ : state) {
        std::vector<double> one, runs;
        int used = 0, single = 1;
        TickGaps gaps;
        KernelWaits runWaits, idleWaits;
        QElapsedTimer span;
        span.start();
        do {
            AutomaticRunScheduling() = RunScheduling{0, false, 0};
            TwndProgress::WorkNiceness = 0;
            one.push_back(RunOnce(window, prepared, 1, true, single));

            AutomaticRunScheduling() = RunScheduling{option.helperNiceness, option.fitToLoad, option.spareCores};
            TwndProgress::WorkNiceness = option.runNiceness;
            gaps.Enter(TickGaps::kRun);
            runWaits.Start();
            runs.push_back(RunOnce(window, prepared, AutomaticThreadCount(), false, used));
            runWaits.Stop();
            gaps.Enter(TickGaps::kNone);

            gaps.Enter(TickGaps::kIdle);
            idleWaits.Start();
            IdleFor(std::max<qint64>(20, qint64(runs.back())));
            idleWaits.Stop();
            gaps.Enter(TickGaps::kNone);
        } while ((span.elapsed() < kSpanMs || int(runs.size()) < minRounds) && span.elapsed() < 20 * kSpanMs);
        AutomaticRunScheduling() = savedScheduling;
        TwndProgress::WorkNiceness = savedNiceness;

        const double runMs = Median(runs), oneMs = Median(one);
        const double p99 = gaps.PercentileMs(TickGaps::kRun, 99), idleP99 = gaps.PercentileMs(TickGaps::kIdle, 99);
        state.SetIterationTime(runMs / 1e3);
        state.counters["rounds"] = double(runs.size());
        state.counters["threads"] = used;
        state.counters["runMs"] = runMs;
        state.counters["oneThreadMs"] = oneMs;
        state.counters["vsOne"] = runMs / oneMs;
        state.counters["p99Ms"] = p99;
        state.counters["idleP99Ms"] = idleP99;
        state.counters["p99VsIdle"] = p99 / std::max(1e-9, idleP99);
        state.counters["longestMs"] = gaps.LongestMs(TickGaps::kRun);
        state.counters["idleLongestMs"] = gaps.LongestMs(TickGaps::kIdle);
        state.counters["kernelWaitMs"] = runWaits.MeanMs();
        state.counters["idleKernelWaitMs"] = idleWaits.MeanMs();
    }
    state.SetLabel(option.name);
}

// Busy programs beside the run: 0, 4, 8, 16; each way of scheduling.
void LoadAndOption(benchmark::internal::Benchmark* b, std::initializer_list<int64_t> options)
{
    b->Unit(benchmark::kMillisecond)
        ->ArgNames({"busy", "option"})
        ->ArgsProduct({{0, 4, 8, 16}, options})
        ->Iterations(1)
        ->UseManualTime();
}

void BM_RunBesideBusyPrograms_Workshop5000(benchmark::State& state)
{
    MeasureGaps(state, LoadBenchJob("workshop-5000"), 6);
}
BENCHMARK(BM_RunBesideBusyPrograms_Workshop5000)->Apply([](benchmark::internal::Benchmark* b) {
    LoadAndOption(b, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
});

// The 15,000-piece job; the options that matter.
void BM_RunBesideBusyPrograms_WorkshopAtTheLimit(benchmark::State& state)
{
    MeasureGaps(state, MakeJobAtTheLimit(Shape::Workshop, kMaxJobPieces), 3);
}
BENCHMARK(BM_RunBesideBusyPrograms_WorkshopAtTheLimit)->Apply([](benchmark::internal::Benchmark* b) {
    LoadAndOption(b, {0, 1, 4, 7, 9, 10});
});

} // namespace

namespace {

// The main window taking a result in: the longest gap between ticks of a 1 ms
// timer from the moment the progress window hides until the window has had
// half a second to itself, over a few automatic runs of the whole program.
void StallAfterRun(benchmark::State& state, const Job& source)
{
    const ScratchProgram program("English");
    SetMessageHandler([](const MessageRequest&) { return mrOk; });
    ProgramForms forms = CreateForms();
    TMainForm* f = forms.main;
    f->resize(900, 650);
    f->show();
    for (auto _ : state) {
        Job& job = forms.document->job();
        job.settings.JedMere = source.settings.JedMere;
        job.settings.Testera = source.settings.Testera;
        job.settings.autoparam = source.settings.autoparam;
        job.SheetTable = source.SheetTable;
        job.SheetRowCount = source.SheetRowCount;
        job.PartTable = source.PartTable;
        job.PartRowCount = source.PartRowCount;
        f->RefreshTables();
        IdleFor(100);

        QElapsedTimer clock;
        qint64 last = -1, longest = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (last >= 0 && !forms.progress->isVisible())
                longest = std::max(longest, now - last);
            last = now;
        });
        clock.start();
        tick.start();
        f->Button4Click();
        IdleFor(500);
        tick.stop();

        QElapsedTimer show;
        show.start();
        f->ShowOptimizationResult();
        const double showMs = double(show.nsecsElapsed()) / 1e6;
        IdleFor(100);

        state.SetIterationTime(double(longest) / 1e9);
        state.counters["stallMs"] = double(longest) / 1e6;
        state.counters["showResultMs"] = showMs;
        state.counters["placed"] = double(job.PlacedCount());
    }
    DestroyForms(forms);
    QCoreApplication::processEvents();
    SetMessageHandler({});
}

void BM_StallAfterRun_Workshop5000(benchmark::State& state) { StallAfterRun(state, LoadBenchJob("workshop-5000")); }
BENCHMARK(BM_StallAfterRun_Workshop5000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_StallAfterRun_WorkshopAtTheLimit(benchmark::State& state)
{
    StallAfterRun(state, MakeJobAtTheLimit(Shape::Workshop, kMaxJobPieces));
}
BENCHMARK(BM_StallAfterRun_WorkshopAtTheLimit)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
