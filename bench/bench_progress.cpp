// The progress window's event loop while an automatic run works: the gaps
// between ticks of a 1 ms timer while the job runs again and again for two
// seconds, and then with the loop idle for as long. One run of a small job
// lasts tens of milliseconds, too few ticks to tell a rare long gap from the
// machine's own; two seconds of each give both sides the same chance.
// niceness: how much lower the run's threads go (19: the program's own, the
// lowest, in the idle class; 0: as high as the window); spare: cores left out
// of those the run may choose from (0: the program's way).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "bench/benchjobs.h"
#include "bench/limitjobs.h"
#include "core/autorun.h"
#include "core/prepare.h"
#include "mainwin/Progress.h"

namespace {

// Gaps between the ticks of a 1 ms timer while `during` runs the event loop.
class TickGaps {
public:
    template <class F>
    explicit TickGaps(F during)
    {
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            if (last_ >= 0)
                gaps_.push_back(now - last_);
            last_ = now;
        });
        clock_.start();
        tick.start();
        during();
        tick.stop();
        std::sort(gaps_.begin(), gaps_.end());
    }
    double LongestMs() const { return gaps_.empty() ? 0 : double(gaps_.back()) / 1e6; }
    double MedianMs() const { return PercentileMs(50); }
    double PercentileMs(int p) const
    {
        return gaps_.empty() ? 0 : double(gaps_[std::min(gaps_.size() - 1, gaps_.size() * size_t(p) / 100)]) / 1e6;
    }
    qint64 ElapsedMs() const { return clock_.elapsed(); }

private:
    QElapsedTimer clock_;
    qint64 last_ = -1;
    std::vector<qint64> gaps_;
};

void IdleFor(qint64 ms)
{
    QEventLoop loop;
    QTimer::singleShot(int(ms), &loop, &QEventLoop::quit);
    loop.exec();
}

void MeasureGaps(benchmark::State& state, const Job& original)
{
    Job prepared = original;
    if (PrepareOptimizerInput(prepared) != 0) {
        state.SkipWithError("preparation refused the job");
        return;
    }
    const int niceness = int(state.range(0));
    const int offered = std::max(1, AutomaticThreadCount() - int(state.range(1)));
    TwndProgress window;
    window.show();
    int threads = 0;
    constexpr qint64 kSpanMs = 2000;
    for (auto _ : state) {
        std::atomic<int> position{0};
        int runs = 0;
        const int saved = TwndProgress::WorkNiceness;
        TwndProgress::WorkNiceness = niceness;
        const TickGaps busy([&] {
            QElapsedTimer span;
            span.start();
            window.RunWhileShown(
                [&] {
                    do {
                        AutomaticRun run(prepared);
                        threads = run.ThreadsToUse(offered);
                        run.Run([&](int p) { position.store(p, std::memory_order_relaxed); }, offered);
                        ++runs;
                    } while (span.elapsed() < kSpanMs);
                },
                position);
        });
        TwndProgress::WorkNiceness = saved;
        state.PauseTiming();
        const TickGaps idle([&] { IdleFor(busy.ElapsedMs()); });
        state.ResumeTiming();
        state.counters["runs"] = runs;
        state.counters["longestMs"] = busy.LongestMs();
        state.counters["p99Ms"] = busy.PercentileMs(99);
        state.counters["medianMs"] = busy.MedianMs();
        state.counters["idleLongestMs"] = idle.LongestMs();
        state.counters["idleP99Ms"] = idle.PercentileMs(99);
        state.counters["idleMedianMs"] = idle.MedianMs();
    }
    state.counters["threads"] = threads;
}

// Each case with and without the lower priority and a spare core, three
// spans of real time.
void TickGapRuns(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)
        ->ArgNames({"niceness", "spare"})
        ->ArgsProduct({{19, 0}, {0, 1}})
        ->Iterations(1)
        ->Repetitions(3)
        ->UseRealTime();
}

void BM_TickGaps_Workshop5000(benchmark::State& state) { MeasureGaps(state, LoadBenchJob("workshop-5000")); }
BENCHMARK(BM_TickGaps_Workshop5000)
    ->Apply(TickGapRuns);

// The capacity-limit job that runs longest on many threads.
void BM_TickGaps_WorkshopAtTheLimit(benchmark::State& state)
{
    MeasureGaps(state, MakeJobAtTheLimit(Shape::Workshop, kMaxJobPieces));
}
BENCHMARK(BM_TickGaps_WorkshopAtTheLimit)
    ->Apply(TickGapRuns);

} // namespace
