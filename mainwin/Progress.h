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

    // How much lower than the window's thread the work's thread runs (nice
    // steps; the threads it starts inherit them; 19 also means the idle
    // scheduling class). 0: the run's own thread keeps the window's
    // priority, so that other programs never make a run slower than one
    // thread would be; its helpers go as AutomaticRunScheduling says.
    // Benchmarks set others to compare.
    static int WorkNiceness;

    // Neither Escape nor the frame closes the window: the run hides it.
    void reject() override {}

protected:
    bool event(QEvent* e) override;
};
