// The printer surface on a PDF printer: geometry, pages, and a document that
// is dropped or fails leaving the chosen file alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/filewriter.h"
#include "printing/printqueue.h"
#include "printing/programprinter.h"
#include "printing/surface.h"

namespace {

QString PdfInfo(const QString& pdf)
{
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct PdfPrinter {
    QTemporaryDir dir;
    QString file = dir.path() + "/doc.pdf";
    QPrinter printer{QPrinter::HighResolution};
    PdfPrinter()
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFileName(file);
    }
    QStringList leftovers() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST(PrinterSurface, GeometryFollowsTheOrientation)
{
    PdfPrinter p;
    PrinterSurface s(p.printer);
    s.SetOrientation(PageOrientation::Portrait);
    EXPECT_EQ(s.ResolutionX(), 600);
    EXPECT_EQ(s.PageWidth(), 4792);
    EXPECT_EQ(s.PageHeight(), 6851);
    EXPECT_EQ(s.OffsetX(), 83);
    s.SetOrientation(PageOrientation::Landscape);
    EXPECT_EQ(s.Orientation(), PageOrientation::Landscape);
    EXPECT_EQ(s.PageWidth(), 6851);
    EXPECT_EQ(s.PageHeight(), 4792);
    s.SetFont({"Arial", 12, false});
    EXPECT_EQ(s.PointsToPixels(12), 100);
    EXPECT_GT(s.TextWidth("Brenvik"), 0);  // a font is there to measure with
    EXPECT_GE(s.TextHeight(), 100);
}

TEST(RecordingSurface, PointSizesTruncateToPixels)
{
    struct Case {
        int ppi, points, pixels;
    };
    const Case cases[] = {
        {600, 6, 50}, {600, 7, 58}, {600, 8, 66}, {600, 11, 91}, {600, 12, 100}, {600, 18, 150},
        {300, 8, 33}, {300, 11, 45},
    };
    for (const Case& c : cases) {
        RecordingSurface s(4792, 6851, c.ppi);
        EXPECT_EQ(s.PointsToPixels(c.points), c.pixels) << c.points << " pt at " << c.ppi;
    }
}

TEST(PrinterSurface, PagesEndAndAbort)
{
    PdfPrinter p;
    PrinterSurface s(p.printer);
    ASSERT_TRUE(s.BeginDocument("Two pages"));
    EXPECT_EQ(s.PageNumber(), 1);
    s.TextOut(0, 0, "one");
    s.NewPage();
    EXPECT_EQ(s.PageNumber(), 2);
    s.FrameRect(10, 10, 100, 100);
    ASSERT_TRUE(s.EndDocument());
    EXPECT_TRUE(PdfInfo(p.file).contains(QRegularExpression("Pages:\\s+2")));
    EXPECT_EQ(p.leftovers(), QStringList{"doc.pdf"});
    EXPECT_EQ(p.printer.outputFileName(), p.file);

    // A dropped document leaves the earlier file as it was.
    QFile f(p.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    ASSERT_TRUE(s.BeginDocument("Dropped"));
    s.TextOut(0, 0, "half");
    s.Abort();
    EXPECT_FALSE(s.Printing());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(p.leftovers(), QStringList{"doc.pdf"});
}

TEST(PrinterSurface, AFailedWriteIsReported)
{
    PdfPrinter p;
    PrinterSurface s(p.printer);
    ASSERT_TRUE(WriteFileReplacing(p.file.toStdString(), "old"));
    SetFileWriteFaultHook([](std::string_view step) { return step != "sync"; });
    ASSERT_TRUE(s.BeginDocument("Fails"));
    s.TextOut(0, 0, "x");
    EXPECT_FALSE(s.EndDocument());
    EXPECT_FALSE(s.LastError().empty());
    SetFileWriteFaultHook({});
    QFile f(p.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
}

// A write that fails part-way (a full disk) leaves Qt's PDF engine failing
// silently: every later print on the same printer gave an empty file and
// reported success. Each print now gives a complete file or an error, and
// the printer works again for the next one.
TEST(PrinterSurface, RecoversAfterTheDiskRanFull)
{
    PdfPrinter p;
    {
        // The disk runs full under a large document.
        p.printer.setOutputFileName("/dev/full");
        QPainter painter;
        ASSERT_TRUE(painter.begin(&p.printer));
        for (int i = 0; i < 3000; ++i)
            painter.drawText(100 + i % 50, 100 + i, QString("line %1 of a long document").arg(i));
        painter.end();
        p.printer.setOutputFileName(p.file);
    }
    ASSERT_TRUE(WriteFileReplacing(p.file.toStdString(), "old"));
    PrinterSurface s(p.printer);
    bool completed = false;
    for (int attempt = 0; attempt < 2 && !completed; ++attempt) {
        ASSERT_TRUE(s.BeginDocument("After the full disk"));
        s.TextOut(0, 0, "after");
        completed = s.EndDocument();
        QFile f(p.file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        if (completed) {
            EXPECT_TRUE(data.startsWith("%PDF-"));
            EXPECT_TRUE(PdfInfo(p.file).contains(QRegularExpression("Pages:\\s+1")));
        } else {
            EXPECT_FALSE(s.LastError().empty());
            EXPECT_EQ(data, "old") << "an incomplete document does not replace the file";
        }
    }
    EXPECT_TRUE(completed) << "the printer works again for the next print";
    EXPECT_EQ(p.leftovers(), QStringList{"doc.pdf"});
    EXPECT_EQ(p.printer.resolution(), 600) << "the settings survive the renewal";
}

// A queue that does not exist (the tests point CUPS_SERVER nowhere),
// and printing to one is refused before anything is drawn.
TEST(PrintQueue, AQueueThatCannotBeReachedIsNamed)
{
    EXPECT_NE(QueueProblem("brenvik-no-such-queue").find("brenvik-no-such-queue"), std::string::npos);
    EXPECT_FALSE(QueueProblem("").empty());
    EXPECT_FALSE(LastQueueError().empty()) << "the failed request is the last answer";
    // A print service that does not answer is not a missing printer.
    EXPECT_EQ(QueueProblemText("brenvik-no-such-queue"), kTextPrintServiceDown);
    EXPECT_EQ(QueueProblemText(""), kTextPrintNoPrinter);
}

// The print system as Qt meets it: a fresh engine lands on the default
// queue (or on none), and a queue it does not know is not taken.
class FakeQueues : public QueueSwitch {
public:
    QStringList queues;
    QString defaultQueue;
    QString current;
    bool toQueue = true;
    int engines = 0;
    QString vanishesWithTheEngine;  // a queue that goes while the engine is renewed

    bool ToQueue() const override { return toQueue; }
    QString Queue() const override { return toQueue ? current : QString(); }
    bool Known(const QString& queue) const override { return queues.contains(queue); }
    void NewEngine() override
    {
        ++engines;
        queues.removeAll(vanishesWithTheEngine);
        toQueue = !defaultQueue.isEmpty();
        current = defaultQueue;
    }
    void Choose(const QString& queue) override
    {
        if (Known(queue)) {
            toQueue = true;
            current = queue;
        }
    }
};

// After a failed print the printer keeps the queue chosen; where it cannot,
// the failure says which printer is chosen now.
TEST(PrinterQueue, AFailedPrintKeepsTheChosenQueue)
{
    struct Case {
        const char* name;
        QStringList queues;
        QString defaultQueue;
        QString vanishes;
        int engines;                    // fresh engines made
        QString queueAfter;
        std::optional<QString> told;    // the printer named as chosen now
    };
    const Case cases[] = {
        {"the chosen queue is there", {"Office", "Workshop"}, "Office", "", 1, "Workshop", std::nullopt},
        {"the chosen queue is the default", {"Workshop"}, "Workshop", "", 1, "Workshop", std::nullopt},
        {"the chosen queue is gone", {"Office"}, "Office", "", 0, "Workshop", std::nullopt},
        {"the print service is down", {}, "", "", 0, "Workshop", std::nullopt},
        {"it goes while renewed", {"Office", "Workshop"}, "Office", "Workshop", 1, "Office", QString("Office")},
        {"it goes and leaves none", {"Workshop"}, "", "Workshop", 1, "", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeQueues printer;
        printer.queues = c.queues;
        printer.defaultQueue = c.defaultQueue;
        printer.vanishesWithTheEngine = c.vanishes;
        printer.current = "Workshop";
        const std::optional<QString> told = RenewEngineOnItsQueue(printer);
        EXPECT_EQ(printer.engines, c.engines);
        EXPECT_EQ(printer.Queue(), c.queueAfter);
        EXPECT_EQ(told, c.told);
    }
}

}  // namespace
