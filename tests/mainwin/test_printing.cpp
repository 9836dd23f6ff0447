// The print commands on the program's printer, printed to PDF files and read
// back with poppler.
#include <QPlainTextEdit>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <optional>

#include "core/clock.h"
#include "core/convert.h"
#include "core/filewriter.h"
#include "core/prepare.h"
#include "core/tables.h"
#include "mainwin/diagrampage.h"
#include "mainwin/dlgPrnEx.h"
#include "mainwin/printerchoice.h"
#include "printing/diagramprint.h"
#include "printing/model/lists.h"
#include "printing/programprinter.h"
#include "support/fixed_time.h"
#include "support/pdf_words.h"
#include "support/program_fixture.h"

namespace {

QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPages(const QString& pdf)
{
    const QString info = RunTool("pdfinfo", {pdf});
    for (const QString& line : info.split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QString PdfPageSize(const QString& pdf)
{
    for (const QString& line : RunTool("pdfinfo", {pdf}).split('\n'))
        if (line.startsWith("Page size:"))
            return line.mid(10).trimmed();
    return {};
}

// Two 100 x 50 cm sheets: one part on sheet 1, two on sheet 2 (two layouts).
class Printing : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        showTwoSheetResult();
        if (HasFatalFailure())
            return;
        f->document.job().Details.coverTitle = "Kitchen cabinets";
        clock.emplace([] { return FixedTime(2026, 12, 17, 9, 5); });
        QPrinter& printer = ProgramPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(3.53, 3.53, 3.53, 3.53), QPageLayout::Millimeter);
        pdf = user.path() + "/out.pdf";
        printer.setOutputFileName(pdf);
        f->ExecPrintDialog = [](QPrinter&) { return true; };
    }
    void TearDown() override
    {
        TestForms().printOptions->RadioGroup1Buttons->button(0)->setChecked(true);
        ProgramPrinter().setCopyCount(1);
        SetFileWriteFaultHook({});
        ProgramFixture::TearDown();
    }
    void choosePerPage(int item) { TestForms().printOptions->RadioGroup1Buttons->button(item)->setChecked(true); }
    QString pdf;
    std::optional<LocalClockOverride> clock;
};

}  // namespace

TEST_F(Printing, CoverReportAndDiagramsEachInTheirOwnFile)
{
    TestForms().printOptions->chk_print_cover->click();
    TestForms().printOptions->chk_print_report->click();
    EXPECT_TRUE(f->document.job().settings.PrintCover);
    EXPECT_TRUE(f->document.job().settings.PrintReport);
    choosePerPage(2);
    f->ExecDiagramPrintDialog = [](TPrintDialogEx&) { return true; };
    f->Print1Click();

    const QString cover = pdf, report = user.path() + "/out-2.pdf", diagrams = user.path() + "/out-3.pdf";
    ASSERT_EQ(PdfPages(cover), 1);
    EXPECT_TRUE(PdfPageSize(cover).startsWith("595 ")) << PdfPageSize(cover).toStdString();  // portrait
    const QString coverText = RunTool("pdftotext", {"-layout", cover, "-"});
    EXPECT_TRUE(coverText.contains("Kitchen cabinets"));
    EXPECT_TRUE(coverText.contains(QString::fromStdString(text(264)) + ":"));
    EXPECT_TRUE(coverText.contains("17/12/2026")) << coverText.toStdString();

    ASSERT_GE(PdfPages(report), 1);
    EXPECT_TRUE(RunTool("pdftotext", {"-layout", report, "-"}).contains(QString::fromStdString(text(39))));
    // The report's headings keep their bold type.
    const QString fonts = RunTool("pdffonts", {report});
    EXPECT_TRUE(fonts.contains("Bold")) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains("Mono")) << fonts.toStdString();

    // Both layouts on one landscape page.
    ASSERT_EQ(PdfPages(diagrams), 1);
    EXPECT_TRUE(PdfPageSize(diagrams).startsWith("842 ")) << PdfPageSize(diagrams).toStdString();
    const QString t = RunTool("pdftotext", {"-layout", diagrams, "-"});
    // The header is drawn once per diagram at the same place.
    EXPECT_TRUE(t.contains("ID-01" + QString("%1").arg(f->document.job().settings.PrnCounter, 6, 10, QChar('0'))));
    EXPECT_TRUE(t.contains("PI%=16.05 (x1)")) << t.toStdString();
    EXPECT_TRUE(t.contains("PI%=32.1 (x1)"));
    EXPECT_TRUE(t.contains("Brenvik"));

    // The first part's frame at its exact pixels. With margins of 4.2333 mm
    // the printable area starts exactly 100 px from the paper's edge.
    // A printer whose border is 4.2333 mm (12 points).
    QPrinter& printer = ProgramPrinter();
    PrinterBorderSeam() = [](const QPrinter&) { return QMarginsF(12, 12, 12, 12); };
    f->Print1Click();
    PrinterBorderSeam() = {};
    printer.setPageOrientation(QPageLayout::Landscape);
    const QRect area = printer.pageRect(QPrinter::DevicePixel).toRect();
    ASSERT_EQ(area.topLeft(), QPoint(100, 100));
    const DiagramPageGeometry g = DiagramGeometry(4, area.width(), area.height(), 600);
    const QString prefix = user.path() + "/page";
    RunTool("pdftoppm", {"-r", "600", "-png", "-f", "1", "-l", "1", "-x", "0", "-y", "0", "-W", "1200", "-H", "1200",
                         diagrams, prefix});
    QImage page(prefix + "-1.png");
    ASSERT_FALSE(page.isNull());
    const int left = 100 + g.left, top = 100 + g.top, y = top + 100, x = left + 100;
    EXPECT_LT(qGray(page.pixel(left, y)), 128);
    EXPECT_GT(qGray(page.pixel(left - 1, y)), 200);
    EXPECT_GT(qGray(page.pixel(left + 1, y)), 200);
    EXPECT_LT(qGray(page.pixel(x, top)), 128);
    EXPECT_GT(qGray(page.pixel(x, top - 1)), 200);
    EXPECT_GT(qGray(page.pixel(x, top + 1)), 200);
    // No scratch file is left behind.
    EXPECT_EQ(QDir(user.path()).entryList({".brenvik-print-*"}, QDir::Hidden | QDir::Files).size(), 0);
}

// A project opened without its report has an empty report box: ticking
// "Report" prints no empty document, only the diagrams.
TEST_F(Printing, NoReportToPrintGivesNoEmptyDocument)
{
    TestForms().printOptions->chk_print_report->click();
    ASSERT_TRUE(f->document.job().settings.PrintReport);
    f->reportBox()->clear();
    f->ExecDiagramPrintDialog = [](TPrintDialogEx&) { return true; };
    f->Print1Click();
    TestForms().printOptions->chk_print_report->click();
    EXPECT_TRUE(RunTool("pdftotext", {"-layout", pdf, "-"}).contains("PI%="));
    EXPECT_FALSE(QFile::exists(user.path() + "/out-2.pdf"));
}

TEST_F(Printing, SelectionRangeAndCopies)
{
    f->diagramPage()->findChild<QScrollBar*>("ScrollBar2")->setValue(1);
    f->ExecDiagramPrintDialog = [](TPrintDialogEx& d) {
        d.printer()->setPrintRange(QPrinter::Selection);
        d.printer()->setCopyCount(3);
        return true;
    };
    f->BitBtn8Click();
    // One diagram, three copies of it made by the program, one page each.
    EXPECT_EQ(PdfPages(pdf), 3);
    const QString t = RunTool("pdftotext", {"-layout", pdf, "-"});
    EXPECT_EQ(t.count("PI%=32.1"), 3);
    EXPECT_FALSE(t.contains("PI%=16.05"));
    EXPECT_EQ(ProgramPrinter().copyCount(), 1);
    // No cover and no report: the diagram document alone.
    EXPECT_FALSE(QFile::exists(user.path() + "/out-2.pdf"));

    // Pages 1 to 1 at two per page: portrait.
    f->ExecDiagramPrintDialog = [](TPrintDialogEx& d) {
        d.printer()->setPrintRange(QPrinter::PageRange);
        d.printer()->setFromTo(1, 1);
        return true;
    };
    choosePerPage(1);
    f->BitBtn8Click();
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_TRUE(PdfPageSize(pdf).startsWith("595 ")) << PdfPageSize(pdf).toStdString();
    EXPECT_TRUE(RunTool("pdftotext", {"-layout", pdf, "-"}).contains("PI%=16.05"));
}

TEST_F(Printing, AFailedWriteKeepsTheOldFileAndReportsIt)
{
    ASSERT_TRUE(WriteFileReplacing(pdf.toStdString(), "old"));
    f->ExecDiagramPrintDialog = [](TPrintDialogEx&) { return true; };
    SetFileWriteFaultHook([](std::string_view step) { return step != "rename"; });
    EXPECT_THROW(f->RunPrintDiagrams(), std::runtime_error);
    // The reason goes on to the error box as a language text.
    try {
        f->RunPrintDiagrams();
        ADD_FAILURE() << "no error";
    } catch (const PrintFailure& e) {
        EXPECT_EQ(e.text, kTextPrintFileNotWritten);
        EXPECT_FALSE(text(e.text).empty());
    }
    SetFileWriteFaultHook({});
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old");
    EXPECT_EQ(ProgramPrinter().outputFileName(), pdf);
}

TEST_F(Printing, PanelSurvivesTheDialogAndKeepsItsChoices)
{
    ASSERT_TRUE(f->document.job().settings.PrintCover == false);
    TestForms().printOptions->chk_print_cover->click();  // on
    choosePerPage(2);
    QPointer<TPrnEx> panel = TestForms().printOptions;
    bool seenInDialog = false;
    auto cancelWhenShown = [&] {
        QTimer::singleShot(50, [&] {
            auto* dialog = qobject_cast<TPrintDialogEx*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seenInDialog = panel && panel->window() == dialog && panel->isVisible();
            if (panel && panel->chk_print_cover->isChecked())
                panel->chk_print_cover->click();  // untick, then cancel
            dialog->reject();
        });
    };
    cancelWhenShown();
    f->RunPrintDiagrams();
    EXPECT_TRUE(seenInDialog);
    ASSERT_FALSE(panel.isNull());
    EXPECT_EQ(panel->parentWidget(), f);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(f->document.job().settings.PrintCover);
    EXPECT_FALSE(QFile::exists(pdf));  // cancelled: nothing printed
    EXPECT_EQ(panel->LayoutsPerPage(), 4);

    // Again: the same panel, still at four per page.
    seenInDialog = false;
    cancelWhenShown();
    f->RunPrintDiagrams();
    EXPECT_TRUE(seenInDialog);
    ASSERT_FALSE(panel.isNull());
    EXPECT_EQ(panel->LayoutsPerPage(), 4);

    f->FormClose();
    EXPECT_EQ(store.values["PrintCover"].toBool(), false);
}

TEST_F(Printing, SheetAndPartLists)
{
    SetShortDateFormat("dd/mm/yyyy");
    f->document.job().settings.DateFormat = "yyyy-mm-dd";
    ProgramPrinter().setPageOrientation(QPageLayout::Landscape);
    f->BitBtn1Click();
    EXPECT_EQ(ShortDateFormat(), "yyyy-mm-dd");
    EXPECT_EQ(ProgramPrinter().pageLayout().orientation(), QPageLayout::Portrait);
    std::vector<std::string> lines = SheetListLines(f->document.job(), "2026-12-17");
    std::string want;
    for (const std::string& l : lines)
        want += l + "\n";
    EXPECT_EQ(f->ArhMemo->toPlainText().toStdString(), want);
    EXPECT_TRUE(f->ArhMemo->currentCharFormat().font().bold());
    const QString t = RunTool("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(t.contains(QString::fromStdString(text(130)) + " - ")) << t.toStdString();
    EXPECT_TRUE(t.contains("2026-12-17"));
    EXPECT_TRUE(t.contains("board"));

    f->BitBtn2Click();
    EXPECT_TRUE(f->ArhMemo->toPlainText().startsWith(QString::fromStdString(PartListLines(f->document.job(), "2026-12-17")[0])));
    EXPECT_TRUE(RunTool("pdftotext", {"-layout", pdf, "-"}).contains("'AB'"));

    // Cancelled: nothing printed, the date format stays changed.
    QFile::remove(pdf);
    SetShortDateFormat("dd/mm/yyyy");
    f->ExecPrintDialog = [](QPrinter&) { return false; };
    f->BitBtn1Click();
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(ShortDateFormat(), "yyyy-mm-dd");
    SetShortDateFormat("dd/mm/yyyy");
}

// The lists at their width: the rule and every row on one line of the page,
// the columns where they belong whatever letters the initials use.
TEST_F(Printing, ListsFitThePageWithSerbianInitials)
{
    auto& t = f->document.job().PartTable;
    const char* initials[] = {"ŠČ", "AB", "ĐŽ", "Ćuk"};
    for (int r = 1; r <= 4; ++r) {
        t.cell(1, r) = r % 2 ? "1200.5" : "720";
        t.cell(2, r) = "560";
        t.cell(3, r) = IntToStr(r * 3);
        t.cell(4, r) = initials[r - 1];
        for (int c = 6; c <= 9; ++c)
            t.cell(c, r) = c == 7 ? "PVC2" : "-";
    }
    f->document.job().PartRowCount = 4;
    f->BitBtn2Click();
    const QStringList lines = RunTool("pdftotext", {"-layout", pdf, "-"}).split('\n');
    int rules = 0, rows = 0;
    std::vector<int> bars;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && trimmed.count('-') == trimmed.size()) {
            ++rules;
            EXPECT_EQ(trimmed.size(), QString::fromStdString(PartListLines(f->document.job(), "x")[1]).trimmed().size())
                << "the whole rule on one line";
        }
        if (line.contains("(x")) {
            ++rows;
            EXPECT_EQ(line.count('|'), 3) << line.toStdString() << ": the row does not wrap";
            bars.push_back(int(line.indexOf('|')));
        }
    }
    EXPECT_EQ(rules, 1);
    EXPECT_EQ(rows, 4);
    for (int b : bars)
        EXPECT_EQ(b, bars.front()) << "band columns line up";
}

namespace {

// Printer setup is a choice of printer in its own words, and a PDF file
// chosen before stays chosen in it and in the next print dialog.
TEST_F(Printing, PrinterSetupKeepsTheFileChoice)
{
    bool shown = false;
    f->ExecPrinterSetupDialog = [&](QPrintDialog& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle().toStdString(), text(453));
        const auto boxes = dialog.findChildren<QDialogButtonBox*>();
        EXPECT_FALSE(boxes.isEmpty());
        for (QDialogButtonBox* box : boxes)
            if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
                EXPECT_EQ(ok->text().toStdString(), text(454));
        // Shown, the dialog offers the file again, not the system's default queue.
        dialog.show();
        QCoreApplication::processEvents();
        if (auto* printers = dialog.findChild<QComboBox*>("printers"))
            EXPECT_EQ(printers->currentText(), QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"));
        if (auto* name = dialog.findChild<QLineEdit*>("filename"))
            EXPECT_EQ(name->text(), pdf);
        dialog.accept();
        return true;
    };
    f->PrinterSetup1Click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(ProgramPrinter().outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(ProgramPrinter().outputFileName(), pdf);
    // A file is no queue: nothing is stored for the next start.
    EXPECT_EQ(store.values.count(kPrinterQueueSetting), 0u);

    // The diagram print dialog is built on the same choice.
    f->ExecDiagramPrintDialog = [&](TPrintDialogEx&) {
        EXPECT_EQ(ProgramPrinter().outputFormat(), QPrinter::PdfFormat);
        EXPECT_EQ(ProgramPrinter().outputFileName(), pdf);
        return false;
    };
    f->Print1Click();
}

// The queue of an earlier run is taken only while the print system still has it.
TEST(PrinterChoice, StoredQueueIsUsedWhileItExists)
{
    struct Case {
        const char* stored;
        QStringList queues;
        QString expected;
    };
    const Case cases[] = {
        {"Workshop", {"Office", "Workshop"}, "Workshop"},
        {"Gone", {"Office"}, ""},
        {"", {"Office"}, ""},
        {nullptr, {"Office"}, ""},
    };
    for (const Case& c : cases) {
        MemorySettingsStore store;
        if (c.stored)
            store.values[kPrinterQueueSetting] = QString(c.stored);
        EXPECT_EQ(StoredPrinterQueue(store, c.queues), c.expected) << (c.stored ? c.stored : "(none)");
    }
}

class StoredPrintOptions : public ProgramFixture {
protected:
    void SetUp() override
    {
        store.values["PrintCover"] = true;
        store.values["PrintReport"] = false;
        ProgramFixture::SetUp();
    }
};

}  // namespace

TEST_F(StoredPrintOptions, PanelStartsFromTheSettingsAtOnePerPage)
{
    EXPECT_TRUE(TestForms().printOptions->chk_print_cover->isChecked());
    EXPECT_FALSE(TestForms().printOptions->chk_print_report->isChecked());
    EXPECT_EQ(TestForms().printOptions->LayoutsPerPage(), 1);
    EXPECT_FALSE(TestForms().printOptions->isVisible());
}

namespace {

// The smallest left edge of any word on the first page, in points.
double LeftmostWord(const QString& pdf)
{
    const QString html = RunTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    double left = 1e9;
    for (const QString& line : html.split('\n')) {
        const int at = line.indexOf("xMin=\"");
        if (at >= 0)
            left = std::min(left, line.mid(at + 6, line.indexOf('"', at + 6) - at - 6).toDouble());
    }
    return left;
}

}  // namespace

// After a print on a printer with a wide border, a print on one without it
// takes the program's own margins of 10 points again (Qt keeps the wider
// margins when the printer changes), and the other way round.
TEST_F(Printing, MarginsFollowThePrinterOfEachPrint)
{
    QPrinter& printer = ProgramPrinter();
    auto printOn = [&](double border, const std::function<void()>& print) {
        PrinterBorderSeam() = [border](const QPrinter&) { return QMarginsF(border, border, border, border); };
        print();
        PrinterBorderSeam() = {};
        return LeftmostWord(pdf);
    };
    const std::function<void()> list = [&] { f->BitBtn1Click(); };
    const std::function<void()> diagrams = [&] {
        f->ExecDiagramPrintDialog = [](TPrintDialogEx&) { return true; };
        f->Print1Click();
    };
    for (const auto& print : {list, diagrams}) {
        const double bordered = printOn(36, print);
        EXPECT_NEAR(printer.pageLayout().margins(QPageLayout::Point).left(), 36, 0.01);
        const double edge = printOn(0, print);
        EXPECT_NEAR(printer.pageLayout().margins(QPageLayout::Point).left(), 10, 0.01);
        EXPECT_NEAR(printer.pageLayout().margins(QPageLayout::Point).top(), 10, 0.01);
        // Back at the page's corner (the list's type grows with the page, its indent with it).
        EXPECT_GT(bordered, 36);
        EXPECT_LT(edge, bordered - 15);
        EXPECT_NEAR(printOn(36, print), bordered, 0.01);
    }
}

// A cover title of the longest kind the job takes, on a printer that cannot
// mark the outer 12 points: every word printed, none past the border, and
// the rows below it where they were.
TEST_F(Printing, ALongCoverTitleKeepsInsideThePrinterBorder)
{
    const std::string title = "KUHINJA ĐORĐEVIĆ-STOJANOVIĆ, BULEVAR OSLOBOĐENJA 2, NOVI SAD";
    ASSERT_EQ(QString::fromStdString(title).size(), 60);
    f->document.job().Details.coverTitle = title;
    TestForms().printOptions->chk_print_cover->click();
    ASSERT_TRUE(f->document.job().settings.PrintCover);
    f->ExecDiagramPrintDialog = [](TPrintDialogEx&) { return true; };
    PrinterBorderSeam() = [](const QPrinter&) { return QMarginsF(12, 12, 12, 12); };
    f->Print1Click();
    PrinterBorderSeam() = {};
    TestForms().printOptions->chk_print_cover->click();

    const std::vector<PdfWord> words = PdfWords(pdf);
    ASSERT_FALSE(words.empty());
    const double paperWidth = 595.28, border = 12;
    for (const PdfWord& w : words) {
        EXPECT_LE(w.xMax, paperWidth - border + 0.5) << w.text;
        EXPECT_GE(w.xMin, border - 0.5) << w.text;
    }
    // The title's words come first, above the first row.
    const auto client = std::find_if(words.begin(), words.end(),
                                     [&](const PdfWord& w) { return w.text == text(264) + ":"; });
    ASSERT_NE(client, words.end());
    std::string printed;
    double titleBottom = 0;
    for (auto w = words.begin(); w != client; ++w) {
        printed += w->text + " ";
        titleBottom = std::max(titleBottom, w->yMax);
    }
    EXPECT_EQ(printed, title + " ") << "every word, in order";
    EXPECT_LT(titleBottom, client->yMin) << "the title keeps above the first row";
}
