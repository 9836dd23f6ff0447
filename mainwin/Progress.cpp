#include "mainwin/Progress.h"

#include <QEvent>
#include <QEventLoop>
#include <QProgressBar>
#include <QTimer>
#include <exception>
#include <system_error>
#include <thread>

#include "core/runscheduling.h"

int TwndProgress::WorkNiceness = 0;

TwndProgress::TwndProgress(QWidget* parent) : QDialog(parent)
{
    setObjectName("wndProgress");
    // No buttons, not even the close button of the frame.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // While it shows, the job must not change under the run.
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(235, 46);
    Bar1 = new QProgressBar(this);
    Bar1->setObjectName("Bar1");
    Bar1->setRange(0, 100);
    Bar1->setValue(0);
    Bar1->setTextVisible(false);
    Bar1->setGeometry(14, 16, 209, 17);
}

void TwndProgress::RunWhileShown(const std::function<void()>& work, const std::atomic<int>& position)
{
    QEventLoop loop;
    QTimer follow;
    follow.setInterval(25);
    connect(&follow, &QTimer::timeout, this,
            [this, &position] { Bar1->setValue(position.load(std::memory_order_relaxed)); });
    follow.start();
    std::exception_ptr failure;
    auto run = [&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    };
    std::thread worker;
    const int niceness = WorkNiceness;
    try {
        worker = std::thread([&run, niceness] {
            LowerThisThread(niceness);
            run();
        });
    } catch (const std::system_error&) {
        run();   // no thread to be had: the window waits, as it must
    }
    // Ends when the worker has posted its quit; an application that quits
    // meanwhile ends it earlier, and the work still runs to its end here.
    loop.exec();
    if (worker.joinable())
        worker.join();
    follow.stop();
    Bar1->setValue(position.load(std::memory_order_relaxed));
    if (failure)
        std::rethrow_exception(failure);
}

bool TwndProgress::event(QEvent* e)
{
    // A window manager may hand the focus to this window after a short run
    // has already hidden it: pass it on to the main window, whose keys and
    // shortcuts would otherwise go nowhere.
    if (e->type() == QEvent::WindowActivate && !isVisible())
        if (QWidget* main = parentWidget(); main && main->isVisible())
            QTimer::singleShot(0, main, [main] { main->activateWindow(); });
    return QDialog::event(e);
}
