#pragma once

#include <QDialog>
#include <atomic>
#include <functional>

class QProgressBar;

// The progress window of an automatic run; the run sets its caption and Bar1.
class TwndProgress : public QDialog {
    Q_OBJECT
public:
    explicit TwndProgress(QWidget* parent = nullptr);

    QProgressBar* Bar1 = nullptr;

    // Runs `work` on a thread of its own while this window, modal, shows
    // `position` on Bar1 and the windows go on repainting; returns when the
    // work has ended, throwing what it threw. The window must be shown.
    void RunWhileShown(const std::function<void()>& work, const std::atomic<int>& position);

    // How much lower than the window's thread the work's threads run (nice
    // steps; the threads it starts inherit it), so that a busy machine still
    // serves the window first. 19, the lowest, also puts them in the idle
    // scheduling class. One step lower left the window waiting 100 ms and
    // more behind its own workers on a loaded machine, and the lowest
    // niceness alone still some 5 ms about once a run; the program's other
    // work, in its own scheduling group, is not slowed by it. Benchmarks set
    // 0 to compare.
    static int WorkNiceness;

    // Neither Escape nor the frame closes the window: the run hides it.
    void reject() override {}
};
