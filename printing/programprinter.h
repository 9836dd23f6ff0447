// The one printer every print of the program uses; the printer setup
// command changes it.
#pragma once

#include <QMarginsF>
#include <QString>
#include <functional>
#include <optional>

class QPrinter;

QPrinter& ProgramPrinter();

// Sets the page margins for the printer now chosen: the program's margins of
// 10 points, or the printer's unprintable border where that is wider. Qt
// keeps the margins of the printer chosen before (a wider border stays after
// a change to a printer without one), so every print calls this once its
// printer is known. A PDF file has no border.
void FitMarginsToPrinter(QPrinter& printer);

// The printer's unprintable border in points: a queue's minimum margins, none
// for a PDF file. Tests stand in a printer of their own through the seam.
QMarginsF PrinterBorderPoints(const QPrinter& printer);
std::function<QMarginsF(const QPrinter&)>& PrinterBorderSeam();

// A printer's queue as the print system sets it: QPrinter's own, or a
// test's stand-in.
class QueueSwitch {
public:
    virtual ~QueueSwitch() = default;
    virtual bool ToQueue() const = 0;  // prints to a queue, not to a file
    virtual QString Queue() const = 0;
    // The print system has the queue now.
    virtual bool Known(const QString& queue) const = 0;
    // A fresh engine, as Qt makes one: on the default queue, or on none.
    virtual void NewEngine() = 0;
    // Qt leaves the printer as it is for a queue it does not know.
    virtual void Choose(const QString& queue) = 0;
};

// Gives a queue printer whose print failed a fresh engine (one that failed
// may go on failing) on the queue it had. A queue the print system does not
// know now (gone, or its service down) keeps the engine it has: a new one
// would land on another queue without a word, and the next print names the
// queue's problem. Returns the printer chosen now when the chosen one could
// not be kept (empty: none), unset when it was kept.
std::optional<QString> RenewEngineOnItsQueue(QueueSwitch& printer);

// QPrinter as a QueueSwitch.
class PrinterQueueSwitch : public QueueSwitch {
public:
    explicit PrinterQueueSwitch(QPrinter& printer) : printer_(printer) {}
    bool ToQueue() const override;
    QString Queue() const override;
    bool Known(const QString& queue) const override;
    void NewEngine() override;
    void Choose(const QString& queue) override;

private:
    QPrinter& printer_;
    QString file_;  // the engine's output file, given to the new one
};
