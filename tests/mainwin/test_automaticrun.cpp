#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <thread>
#include <tuple>

#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "core/autoopt.h"
#include "core/autorun.h"
#include "mainwin/Progress.h"
#include "support/benchjob_tables.h"
#include "support/program_fixture.h"

namespace {

class AutomaticRunWindow : public ProgramFixture {};

template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

} // namespace

// The trials run away from the window's thread: its event loop goes on, the
// progress window blocks the rest, and the job gets the one-thread result.
TEST_F(AutomaticRunWindow, TheEventLoopRunsThroughALargeRun)
{
    Job& job = f->document.job();
    job.settings.JedMere = luMillimetre;
    job.settings.Testera = 40;
    job.settings.autoparam = 2;
    const BenchJobFault fault = ReadBenchJobTables(std::string(BRENVIK_FIXTURES) + "/benchjobs/workshop-5000", job);
    ASSERT_TRUE(fault.why.empty()) << fault.path << ": " << fault.why;
    f->RefreshTables();

    const uint64_t state = RandomState();
    Job reference = job;
    ASSERT_EQ(RunAutomaticOptimisation(reference, {}, 1), 0);
    const uint64_t referenceState = RandomState();
    SetRandomState(state);

    QElapsedTimer clock;
    QTimer tick;
    tick.setInterval(1);
    int ticks = 0;
    qint64 last = -1, longestGap = 0;
    bool othersBlocked = true;
    std::vector<int> bar;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!TestForms().progress->isVisible())
            return;
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0)
            longestGap = std::max(longestGap, now - last);
        last = now;
        ++ticks;
        othersBlocked = othersBlocked && QApplication::activeModalWidget() == TestForms().progress;
        bar.push_back(TestForms().progress->Bar1->value());
    });
    clock.start();
    tick.start();
    f->Button4Click();
    tick.stop();

    EXPECT_GE(ticks, 2);
    EXPECT_TRUE(othersBlocked);
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_FALSE(TestForms().progress->isVisible());
    EXPECT_EQ(TestForms().progress->Bar1->value(), 99);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(SameBytes(job.PlacedParts, reference.PlacedParts));
    EXPECT_TRUE(SameBytes(job.Offcuts, reference.Offcuts));
    EXPECT_EQ(RandomState(), referenceState);

    // A figure to read, not a limit: the machine's load decides it.
    const double gapMs = double(longestGap) / 1e6;
    std::cout << "Longest wait of the event loop during the run: " << gapMs << " ms over " << ticks << " ticks ("
              << AutomaticThreadCount() << " threads)" << std::endl;
    RecordProperty("LongestEventLoopWaitMs", std::to_string(gapMs));
}

// The report, bill, statistics and grouping are made on the run's thread
// and only taken in by the window: the boxes, the statistics and the layout
// table are those the window's own acceptance makes of the same result, and
// the documents the boxes had are freed as they are replaced.
TEST_F(AutomaticRunWindow, TheResultMadeBesideTheWindowIsTheWindowsOwn)
{
    Job& job = f->document.job();
    job.settings.JedMere = luMillimetre;
    job.settings.Testera = 40;
    const BenchJobFault fault = ReadBenchJobTables(std::string(BRENVIK_FIXTURES) + "/benchjobs/workshop-600", job);
    ASSERT_TRUE(fault.why.empty()) << fault.path << ": " << fault.why;
    f->RefreshTables();

    auto shown = [](QPlainTextEdit* box) {
        std::vector<std::tuple<std::string, qreal, int>> lines;
        for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
            lines.emplace_back(b.text().toStdString(), b.charFormat().fontPointSize(), b.charFormat().fontWeight());
        return lines;
    };
    f->Button4Click();
    ASSERT_FALSE(job.PlacedParts.empty());
    const auto report = shown(f->reportBox()), bill = shown(f->billBox());
    const std::vector<LayoutGroup> layouts = job.LayoutTable;
    const std::vector<int32_t> usage = job.SheetRowUsage;
    const StatTexts statistics = job.Statistics;

    f->ShowOptimizationResult();
    EXPECT_EQ(shown(f->reportBox()), report);
    EXPECT_EQ(shown(f->billBox()), bill);
    EXPECT_TRUE(SameBytes(job.LayoutTable, layouts));
    EXPECT_EQ(job.SheetRowUsage, usage);
    EXPECT_EQ(job.Statistics, statistics);
    EXPECT_GT(report.size(), 10u);

    const QPointer<QTextDocument> made1 = f->reportBox()->document(), made2 = f->billBox()->document();
    f->Button4Click();
    EXPECT_TRUE(made1.isNull());
    EXPECT_TRUE(made2.isNull());
}

// While the trials run, the progress window is what keeps the job still:
// neither Escape nor closing it lets the user back to the tables.
TEST_F(AutomaticRunWindow, TheProgressWindowCannotBeDismissed)
{
    TestForms().progress->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(TestForms().progress));
    QTest::keyClick(TestForms().progress, Qt::Key_Escape);
    EXPECT_TRUE(TestForms().progress->isVisible());
    EXPECT_FALSE(TestForms().progress->close());
    EXPECT_TRUE(TestForms().progress->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), TestForms().progress);
    TestForms().progress->hide();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

#ifdef __linux__
// The run's own thread keeps the window's priority and scheduling class:
// other programs on the machine then never make a run slower than one
// thread at the window's priority would be (the idle class starved it).
TEST_F(AutomaticRunWindow, TheRunsThreadKeepsTheWindowsPriority)
{
    auto niceness = [] {
        errno = 0;
        const int n = getpriority(PRIO_PROCESS, id_t(gettid()));
        return errno == 0 ? n : -100;
    };
    const int window = niceness();
    ASSERT_NE(window, -100);
    const int windowClass = sched_getscheduler(0);
    int work = -100, workClass = -1;
    std::atomic<int> position{0};
    TestForms().progress->show();
    TestForms().progress->RunWhileShown(
        [&] {
            work = niceness();
            workClass = sched_getscheduler(0);
        },
        position);
    TestForms().progress->hide();
    EXPECT_EQ(niceness(), window);
    EXPECT_EQ(sched_getscheduler(0), windowClass);
    EXPECT_EQ(work, window);
    EXPECT_EQ(workClass, windowClass);
}
#endif

// After a run the keys reach the main window again: hiding the active
// progress window left no window active, so typing and the shortcuts went
// nowhere until another window came and went.
TEST_F(AutomaticRunWindow, TheKeysComeBackToTheWindowAfterARun)
{
    Job& job = f->document.job();
    job.settings.JedMere = luMillimetre;
    const BenchJobFault fault = ReadBenchJobTables(std::string(BRENVIK_FIXTURES) + "/benchjobs/workshop-600", job);
    ASSERT_TRUE(fault.why.empty()) << fault.path << ": " << fault.why;
    f->RefreshTables();
    f->inputPage()->Edit5()->setFocus();
    f->Button4Click();
    ASSERT_FALSE(TestForms().progress->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == f; }));
    f->inputPage()->Edit5()->clear();
    f->inputPage()->Edit5()->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "K1");
    EXPECT_EQ(f->inputPage()->Edit5()->text(), "K1");
}
