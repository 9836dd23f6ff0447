#include <QPlainTextEdit>
#include <QTextBlock>
#include <QAction>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QXmlStreamReader>
#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QToolButton>
#include <functional>
#include <sys/stat.h>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include "core/convert.h"
#include "core/filewriter.h"
#include "core/tables.h"
#include "core/units.h"
#include "mainwin/application.h"
#include "mainwin/archivepage.h"
#include "mainwin/dlgLabelPrint.h"
#include "mainwin/dlgSettings.h"
#include "mainwin/model/projectcommands.h"
#include "mainwin/model/projectdocument.h"
#include "mainwin/projectdocumentsignals.h"
#include "mainwin/reportpage.h"
#include "mainwin/stringgrid.h"
#include "support/old_text_project.h"
#include "support/enter_in_boxes.h"
#include "support/program_fixture.h"

namespace {

class FileCommands : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        QFile::copy(QString(BRENVIK_SOURCE_DIR) + "/Config/template.bvr", data.path() + "/Config/template.bvr");
        ASSERT_TRUE(folder.isValid());
        f->ExecFileDialog = [this](const TMainForm::FileDialogRequest& r) {
            requests.push_back(r);
            return chosen;
        };
    }
    std::string path(const char* name) const { return folder.path().toStdString() + "/" + name; }
    std::string label(const char* name) const { return f->findChild<QLabel*>(name)->text().toStdString(); }
    std::string caption() const { return f->windowTitle().toStdString(); }
    void put(const char* name, const std::string& bytes)
    {
        QFile file(QString::fromStdString(path(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
    }
    std::string read(const char* name) const
    {
        QFile file(QString::fromStdString(path(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<none>");
    }
    // A small job through the entry boxes, run to a complete result.
    void typeJobAndRun()
    {
        typeSheet("100", "50", "1");
        typePart("AB", "40", "20", "2");
        typePart("CD", "30", "10", "1");
        f->Button4Click();
        activate();
        ASSERT_TRUE(messages.empty()) << lastMessage();
        ASSERT_GT(f->document.job().PlacedCount(), 0);
    }
    // The cells of every used row of both tables.
    std::vector<std::string> tables() const
    {
        std::vector<std::string> cells;
        for (int r = 1; r <= f->document.job().SheetRowCount; ++r)
            for (int c = 1; c < kSheetCols; ++c)
                cells.push_back(f->document.job().SheetTable.cell(c, r));
        for (int r = 1; r <= f->document.job().PartRowCount; ++r)
            for (int c = 1; c < kPartCols; ++c)
                cells.push_back(f->document.job().PartTable.cell(c, r));
        return cells;
    }

    QTemporaryDir folder;
    std::string chosen;
    std::vector<TMainForm::FileDialogRequest> requests;
};

TEST_F(FileCommands, SaveNewOpenRecentGivesTheSameJob)
{
    f->document.job().settings.LoadSema = false;  // an open shows the stored result
    answer = mrYes;
    f->Pocninovo1Click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, text(244));
    EXPECT_TRUE(messages[0].positioned);
    messages.clear();
    typeJobAndRun();
    const std::vector<std::string> before = tables();
    const auto placed = f->document.job().PlacedParts;
    const std::string parts = label("Label34");

    // Save: no project is current yet, so the dialog asks for the name.
    chosen = path("kitchen");  // typed without an extension
    f->Sacuvaj1Click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].title, text(168));
    EXPECT_EQ(requests[0].defaultSuffix, "bvr");
    EXPECT_EQ(f->document.job().CurrentProjectFile, path("kitchen.bvr"));
    EXPECT_EQ(caption(), "Brenvik - kitchen");  // as after an open
    EXPECT_EQ(f->document.job().settings.rp[0], path("kitchen.bvr"));
    EXPECT_TRUE(f->findChild<QAction*>("recent0")->isVisible());
    EXPECT_TRUE(f->findChild<QAction*>("N6")->isVisible());
    EXPECT_EQ(f->findChild<QAction*>("recent0")->text(), "&1 " + f->RecentCaption(path("kitchen.bvr")));
    ASSERT_NE(read("kitchen.bvr"), "<none>");
    // A second save writes without asking.
    f->Sacuvaj1Click();
    EXPECT_EQ(requests.size(), 1u);

    f->Pocninovo1Click();
    EXPECT_EQ(f->document.job().SheetRowCount, 0);
    EXPECT_EQ(f->document.job().PlacedCount(), 0);
    EXPECT_EQ(label("Label34"), "");
    EXPECT_EQ(caption(), "Brenvik - " + text(248));
    EXPECT_EQ(f->document.job().CurrentProjectFile, "");
    EXPECT_FALSE(f->Print1->isEnabled());
    EXPECT_FALSE(visible(f->pag3));

    messages.clear();
    f->findChild<QAction*>("recent0")->trigger();
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(f->document.job().PlacedCount(), int(placed.size()));
    EXPECT_EQ(f->document.job().PlacedParts[0].x1, placed[0].x1);
    EXPECT_EQ(label("Label34"), parts);
    EXPECT_TRUE(visible(f->pag3));
    EXPECT_TRUE(f->Print1->isEnabled());
    EXPECT_EQ(caption(), "Brenvik - kitchen");
    EXPECT_EQ(f->document.job().SheetQtyTotal, 1);
    EXPECT_EQ(f->document.job().PartQtyTotal, 3);
}

// The statistics labels show the job's texts after every command that sets
// or clears them; an open takes the file's texts, a Tolvane file has none.
TEST_F(FileCommands, StatisticsLabelsMirrorTheJob)
{
    const auto shown = [this] {
        const char* names[kStatCount] = {"Label34", "Label33", "Label32", "Label31",
                                         "Label30", "Label29", "Label41", "Label55"};
        StatTexts texts;
        for (int i = 0; i < kStatCount; ++i)
            texts[size_t(i)] = label(names[i]);
        return texts;
    };
    EXPECT_EQ(f->document.job().Statistic(Stat::PartsEntered), "0");
    EXPECT_EQ(shown(), f->document.job().Statistics);

    typeJobAndRun();
    EXPECT_EQ(f->document.job().Statistic(Stat::PartsEntered), "3");
    EXPECT_EQ(shown(), f->document.job().Statistics);
    f->BitBtn15Click();
    f->TableMinusClick();
    EXPECT_EQ(shown(), f->document.job().Statistics);

    chosen = path("stats.bvr");
    f->Sacuvaj1Click();
    const StatTexts saved = f->document.job().Statistics;
    answer = mrYes;
    f->Pocninovo1Click();
    EXPECT_EQ(f->document.job().Statistics, StatTexts{});
    EXPECT_EQ(shown(), StatTexts{});

    messages.clear();
    f->findChild<QAction*>("recent0")->trigger();
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_EQ(f->document.job().Statistics, saved);
    EXPECT_EQ(shown(), saved);
    put("rows.tlv", "T\r\n1\r\n\r\n\r\ntab_1\r\n\r\n10\r\n20\r\n1\r\n\r\n\r\n");
    chosen = path("rows.tlv");
    f->Ucitaj1Click();
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_EQ(f->document.job().SheetTable.cell(1, 1), "10");
    EXPECT_EQ(f->document.job().Statistics, saved);
    EXPECT_EQ(shown(), saved);
}

// Save writes the job's statistics, whatever a label shows.
TEST_F(FileCommands, SaveWritesTheJobsStatisticsNotTheLabels)
{
    typeJobAndRun();
    f->document.job().Statistic(Stat::CutLength) = "from the job";
    chosen = path("job.bvr");
    f->Sacuvaj1Click();
    EXPECT_NE(read("job.bvr").find("<cut_length>from the job</cut_length>"), std::string::npos);
}

// A result cut partly from a sheet that "Subtract used sheets" then took out
// of the table: after a save and an open it is shown and billed on that sheet,
// and neither stock command books it a second time.
TEST_F(FileCommands, AReopenedResultKeepsItsSheetsAndItsBooking)
{
    f->document.job().settings.LoadSema = false;
    f->document.job().settings.JedMere = luMillimetre;
    f->document.job().settings.CENA1 = 10;
    f->document.job().settings.autoparam = 0;
    ASSERT_EQ(AppendSheetRow(f->document.job(), {"Ply", "1000", "500", "1"}), 0);
    ASSERT_EQ(AppendSheetRow(f->document.job(), {"MDF", "2000", "1000", "2"}), 0);
    ASSERT_EQ(AppendPartRow(f->document.job(), {"A", "400", "200", "4", "0", "0", 0}), 0);
    f->RefreshTables();
    f->Button4Click();
    activate();
    ASSERT_TRUE(messages.empty()) << lastMessage();
    ASSERT_TRUE(f->inputPage()->TableMinus()->isEnabled());
    f->TableMinusClick();
    ASSERT_EQ(f->document.job().SheetRowCount, 1);
    f->ShowOptimizationResult();
    const QString report = f->reportBox()->toPlainText(), bill = f->billBox()->toPlainText();
    EXPECT_TRUE(report.contains("'Ply'")) << report.toStdString();
    EXPECT_TRUE(f->inputPage()->BitBtn15()->isEnabled());
    EXPECT_FALSE(f->inputPage()->TableMinus()->isEnabled());

    chosen = path("booked");
    f->Sacuvaj1Click();
    answer = mrYes;
    f->Pocninovo1Click();
    EXPECT_FALSE(f->inputPage()->BitBtn15()->isEnabled());
    EXPECT_FALSE(f->inputPage()->TableMinus()->isEnabled());

    messages.clear();
    f->findChild<QAction*>("recent0")->trigger();
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_EQ(f->reportBox()->toPlainText(), report);
    EXPECT_EQ(f->billBox()->toPlainText(), bill);
    EXPECT_TRUE(f->inputPage()->BitBtn15()->isEnabled());
    EXPECT_FALSE(f->inputPage()->TableMinus()->isEnabled());

    f->BitBtn15Click();
    f->Sacuvaj1Click();
    chosen = path("booked.bvr");
    f->Ucitaj1Click();
    EXPECT_TRUE(visible(f->pag3));
    EXPECT_FALSE(f->inputPage()->BitBtn15()->isEnabled());
    EXPECT_FALSE(f->inputPage()->TableMinus()->isEnabled());
}

// A result shown again (in another unit or font, in another report
// language) is no new result: of its stock commands the one booked stays
// off and the other stays on.
TEST_F(FileCommands, StockButtonsFollowTheBookingWhenTheResultIsShownAgain)
{
    typeJobAndRun();
    ASSERT_TRUE(messages.empty()) << lastMessage();
    f->BitBtn15Click();
    const std::pair<const char*, std::function<void()>> showAgain[] = {
        {"area unit", [] { TestForms().settings->areastyle_comboChange(auSquareMetre); }},
        {"length unit", [] {
             TestForms().settings->FormActivate();
             TestForms().settings->RadioGroup2Buttons->button(luInch)->click();
         }},
        {"font", [] { TestForms().settings->ApplyFont(QFont("Courier New", 10)); }},
        {"report language", [] { TestForms().settings->ReportLanguageChanged(); }},
    };
    for (const auto& [name, again] : showAgain) {
        again();
        EXPECT_FALSE(f->inputPage()->BitBtn15()->isEnabled()) << name;
        EXPECT_TRUE(f->inputPage()->TableMinus()->isEnabled()) << name;
    }
}

// A run that falls short is no plan to cut, book or print: the stock
// commands and Print of the complete run before it go.
TEST_F(FileCommands, AShortRunLeavesNothingOfTheRunBeforeToBookOrPrint)
{
    typeJobAndRun();
    ASSERT_TRUE(f->inputPage()->BitBtn15()->isEnabled());
    ASSERT_TRUE(f->inputPage()->TableMinus()->isEnabled());
    typePart("EF", "90", "45", "3");  // more than the one sheet takes
    f->Button4Click();
    activate();
    EXPECT_EQ(lastMessage(), text(20));
    EXPECT_FALSE(f->inputPage()->BitBtn15()->isEnabled());
    EXPECT_FALSE(f->inputPage()->TableMinus()->isEnabled());
    EXPECT_FALSE(f->Print1->isEnabled());
}

// A Tolvane project opened over a run keeps that run's result, which names a
// part row the new table lacks: Ctrl+S leaves it out, so the file opens again.
TEST_F(FileCommands, AResultThatNamesMissingRowsIsNotSaved)
{
    typeJobAndRun();
    f->document.job().MarkSaved();  // about the file, not the unsaved-work question
    ASSERT_EQ(f->document.job().PartRowCount, 2);
    put("old.tlv", "h1\nh2\nh3\nh4\ntab_1\n\n100\n50\n1\nOak\nx\np\n\n40\n20\n1\nAB\n0\nu\nu\n");
    chosen = path("old.tlv");
    f->Ucitaj1Click();
    ASSERT_TRUE(messages.empty()) << lastMessage();
    ASSERT_EQ(f->document.job().PartRowCount, 1);
    ASSERT_GT(f->document.job().PlacedCount(), 0);
    const std::vector<std::string> before = tables();
    f->Sacuvaj1Click();
    ASSERT_NE(read("old.bvr"), "<none>");
    chosen = path("old.bvr");
    f->Ucitaj1Click();
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(f->document.job().PlacedCount(), 0);
}

TEST_F(FileCommands, AddingACentimetreFileToAMillimetreJob)
{
    // An old text project in centimetres.
    put("cm.bvr", "BRENVIK 1.6\r\nJEDMERE\r\n1\r\nTABLA1\r\n1\r\ntab_1\r\n\r\n280\r\n207.5\r\n3\r\nOak\r\n\r\n");
    f->document.job().settings.JedMere = luMillimetre;
    ASSERT_EQ(AppendSheetRow(f->document.job(), {"mm", "1000", "500", "1"}), 0);
    f->RefreshTables();
    chosen = path("cm.bvr");
    f->Dodaj1Click();
    EXPECT_TRUE(messages.empty()) << lastMessage();
    ASSERT_EQ(f->document.job().SheetRowCount, 2);
    EXPECT_EQ(f->inputPage()->StringGrid1()->model()->index(1, 1).data().toString(), "2800");
    EXPECT_EQ(label("Label15"), text(130) + " (4)");
    // Add does not touch the recent list.
    EXPECT_EQ(f->document.job().settings.rp[0], "");
}

// The statistics a file keeps are texts in the file's unit; shown under the
// captions of the window's unit, the two lengths are given in that unit.
TEST_F(FileCommands, StoredStatisticLengthsAreShownInTheWindowsUnit)
{
    typeJobAndRun();
    const std::string cut = label("Label41");
    ASSERT_NE(ParseLength(f->document.job().settings.JedMere, cut), -1);
    const LengthTenths length = ParseLength(f->document.job().settings.JedMere, cut);
    chosen = path("cm.bvr");
    f->Sacuvaj1Click();
    ASSERT_EQ(f->document.job().settings.JedMere, luCentimetre);

    f->document.job().settings.JedMere = luMillimetre;
    f->document.job().settings.LoadSema = true;
    f->Ucitaj1Click();
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_EQ(label("Label41"), FormatLength(length, luMillimetre, 2));
    EXPECT_EQ(label("Label55"), "0");
    EXPECT_EQ(label("Label40"), text(56) + " (mm)");

    // With the diagrams not loaded, every later unit change still converts
    // the figures shown, and a save keeps what is shown.
    ASSERT_FALSE(visible(f->pag3));
    for (int unit : {int(luInch), int(luCentimetre)}) {
        SCOPED_TRACE(unit);
        TestForms().settings->FormActivate();
        TestForms().settings->RadioGroup2Buttons->button(unit)->click();
        EXPECT_EQ(label("Label41"), FormatLength(ParseLength(unit, label("Label41")), unit, 2));
        EXPECT_EQ(ParseLength(unit, label("Label41")), length) << label("Label41");
        EXPECT_EQ(label("Label40"), text(56) + " (" + LengthUnitSuffix(unit, false) + ")");
        EXPECT_EQ(f->document.job().Statistic(Stat::CutLength), label("Label41"));
    }
    chosen = path("cm2.bvr");
    f->SacuvajKao1Click();
    f->Ucitaj1Click();
    EXPECT_EQ(ParseLength(luCentimetre, label("Label41")), length);
}

// The diagrams of the job on screen leave with it: a project opened without
// its diagrams, or rows added from another file, show none, and Print follows.
TEST_F(FileCommands, OpeningOrAddingHidesTheDiagramsOfTheJobBefore)
{
    put("oak.bvr", "BRENVIK 1.6\r\nJEDMERE\r\n1\r\nTABLA1\r\n1\r\ntab_1\r\n\r\n280\r\n207.5\r\n3\r\nOak\r\n\r\n");
    typeJobAndRun();
    chosen = path("kitchen.bvr");
    f->Sacuvaj1Click();
    const std::function<void()> commands[] = {
        [this] { chosen = path("oak.bvr"), f->Ucitaj1Click(); },
        [this] { chosen = path("kitchen.bvr"), f->Ucitaj1Click(); },
        [this] { f->RecentClick(0); },
        [this] { chosen = path("oak.bvr"), f->Dodaj1Click(); },
    };
    for (size_t i = 0; i < std::size(commands); ++i) {
        f->document.job().settings.LoadSema = false;
        chosen = path("kitchen.bvr");
        f->Ucitaj1Click();
        ASSERT_TRUE(visible(f->pag3));
        ASSERT_TRUE(messages.empty()) << lastMessage();
        f->document.job().settings.LoadSema = true;
        commands[i]();
        EXPECT_TRUE(messages.empty()) << lastMessage();
        EXPECT_FALSE(visible(f->pag3)) << i;
        EXPECT_FALSE(f->Print1->isEnabled()) << i;
    }
}

TEST_F(FileCommands, OldTextProjectOpensWithItsResult)
{
    put("old.BVR", kOldTextProjectWithResult);
    f->document.job().settings.LoadSema = false;
    chosen = path("old.BVR");
    f->Ucitaj1Click();
    EXPECT_TRUE(messages.empty()) << lastMessage();
    // The result is shown and its statistics rebuilt from it.
    EXPECT_TRUE(visible(f->pag3));
    EXPECT_EQ(label("Label34"), "1");
    EXPECT_FALSE(f->reportBox()->toPlainText().isEmpty());
    EXPECT_EQ(f->document.job().settings.rp[0], path("old.BVR"));
}

// Labels print while the print command is on, whichever command last set it.
TEST_F(FileCommands, LabelPrintFollowsThePrintCommand)
{
    typeJobAndRun();
    chosen = path("job.bvr");
    f->Sacuvaj1Click();
    answer = mrNo;
    const struct {
        const char* command;
        std::function<void()> run;
        bool printable;
    } steps[] = {
        {"edit", [this] { typePart("EF", "10", "10", "1"); }, false},
        {"run", [this] { f->Button4Click(); }, true},
        {"open without diagrams", [this] { f->document.job().settings.LoadSema = true, f->Ucitaj1Click(); }, false},
        {"open with diagrams", [this] { f->document.job().settings.LoadSema = false, f->Ucitaj1Click(); }, true},
        {"new", [this] { answer = mrYes, f->Pocninovo1Click(); }, false},
    };
    TfrmLabelPrint* labels = TestForms().labelPrint;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.command);
        s.run();
        EXPECT_EQ(f->Print1->isEnabled(), s.printable);
        labels->FormActivate();
        EXPECT_EQ(labels->btnPrint->isEnabled(), s.printable);
    }
}

// Report and bill lines of an old project are text: markup in them is shown
// as it stands, never rendered or followed.
TEST_F(FileCommands, OldReportLinesAreShownAsPlainText)
{
    const std::string lines[] = {"<b>bold</b>", "<a href=\"http://example.com\">link</a>",
                                 "<img src=\"file:///etc/passwd\">", "a &amp; b"};
    std::string file = "BRENVIK 1.6\r\nJEDMERE\r\n1\r\nTABLA1\r\n1\r\nTABLA2\r\n0\r\n"
                       "tab_1\r\n\r\n100\r\n50\r\n1\r\nOak\r\n\r\n";
    for (const char* key : {"xxStat1", "xxStat2"}) {
        file += std::string(key) + "\r\n4\r\n";
        for (const std::string& line : lines)
            file += line + "\r\n";
    }
    put("markup.bvr", file.c_str());
    f->document.job().settings.LoadSema = true;
    f->document.job().settings.LoadReport = false;
    chosen = path("markup.bvr");
    f->Ucitaj1Click();
    EXPECT_TRUE(messages.empty()) << lastMessage();
    for (QPlainTextEdit* box : {f->reportBox(), f->billBox()}) {
        const std::string shown = box->toPlainText().toStdString();
        for (const std::string& line : lines)
            EXPECT_NE(shown.find(line), std::string::npos) << shown;
        for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                EXPECT_FALSE(it.fragment().charFormat().isImageFormat());
                EXPECT_FALSE(it.fragment().charFormat().isAnchor());
                EXPECT_NE(it.fragment().charFormat().fontWeight(), QFont::Bold);
            }
    }
}

// A long report of an old project fills its box in one change: a change
// per line copies the whole box each time (minutes for a long report).
TEST_F(FileCommands, OldReportTextsFillEachBoxInOneChange)
{
    std::string file = "BRENVIK 1.6\r\nJEDMERE\r\n1\r\nTABLA1\r\n1\r\nTABLA2\r\n0\r\n"
                       "tab_1\r\n\r\n100\r\n50\r\n1\r\nOak\r\n\r\n";
    const int reportLines = 3000;
    file += "xxStat1\r\n" + std::to_string(reportLines) + "\r\n";
    for (int i = 0; i < reportLines; ++i)
        file += "report line " + std::to_string(i) + "\r\n";
    file += "xxStat2\r\n2\r\nbill one\r\nbill two\r\n";
    put("long.bvr", file);
    f->document.job().settings.LoadSema = true;
    f->document.job().settings.LoadReport = false;
    chosen = path("long.bvr");
    QSignalSpy reportChanges(f->reportBox(), &QPlainTextEdit::textChanged);
    QSignalSpy billChanges(f->billBox(), &QPlainTextEdit::textChanged);
    f->Ucitaj1Click();
    EXPECT_TRUE(messages.empty()) << lastMessage();
    // Emptied first, then filled.
    EXPECT_LE(reportChanges.count(), 2);
    EXPECT_LE(billChanges.count(), 2);
    const QStringList shown = f->reportBox()->toPlainText().split('\n');
    ASSERT_EQ(shown.size(), reportLines);
    EXPECT_EQ(shown.front().toStdString(), "report line 0");
    EXPECT_EQ(shown.back().toStdString(), "report line " + std::to_string(reportLines - 1));
    EXPECT_EQ(f->billBox()->toPlainText().toStdString(), "bill one\nbill two");
    // Their print buttons follow what they hold.
    EXPECT_TRUE(f->reportPage()->findChild<QPushButton*>("Stampaj")->isEnabled());
    EXPECT_TRUE(f->reportPage()->findChild<QPushButton*>("StampajCene")->isEnabled());
}

// The report box shows the document's report, and what the user does there
// is the report: cleared by hand it holds no result, typed lines count.
TEST_F(FileCommands, TheReportBoxEditsTheDocumentsReport)
{
    typeJobAndRun();
    EXPECT_TRUE(f->document.HasReport());
    EXPECT_EQ(f->reportBox()->toPlainText().split('\n').size(), qsizetype(f->document.Report().size()));
    activate();
    f->reportBox()->setFocus();
    QTest::keyClick(f->reportBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f->reportBox(), Qt::Key_Delete);
    EXPECT_FALSE(f->document.HasReport());
    QTest::keyClicks(f->reportBox(), "note");
    QTest::keyClick(f->reportBox(), Qt::Key_Return);
    QTest::keyClicks(f->reportBox(), "more");
    ASSERT_TRUE(f->document.HasReport());
    EXPECT_EQ(f->document.Report()[1].text, "more");
    f->BitBtn9Click();
    EXPECT_FALSE(f->document.HasReport());
    EXPECT_TRUE(f->reportBox()->toPlainText().isEmpty());
}

// The report boxes follow the document's lines after each command that
// changes them; a box the command leaves alone keeps what the user typed.
TEST_F(FileCommands, TheReportBoxesFollowTheDocument)
{
    auto joined = [](const std::vector<ReportLine>& lines) {
        QStringList texts;
        for (const ReportLine& line : lines)
            texts << QString::fromStdString(line.text);
        return texts.join('\n');
    };
    typeJobAndRun();
    EXPECT_EQ(f->reportBox()->toPlainText(), joined(f->document.Report()));
    EXPECT_EQ(f->billBox()->toPlainText(), joined(f->document.Bill()));
    activate();
    f->billBox()->setFocus();
    QTest::keyClick(f->billBox(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(f->billBox(), "typed");
    const QString bill = f->billBox()->toPlainText();
    ASSERT_TRUE(bill.endsWith("typed"));
    // Rows added from XML clear the report only.
    chosen = path("plan.xml");
    f->toXMLClick();
    f->Dodaj1Click();
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_TRUE(f->reportBox()->toPlainText().isEmpty());
    EXPECT_EQ(f->billBox()->toPlainText(), bill);
    f->BitBtn19Click();
    EXPECT_TRUE(f->billBox()->toPlainText().isEmpty());
    // An old project's texts fill both boxes.
    put("old.bvr", "BRENVIK 1.6\r\nJEDMERE\r\n1\r\nTABLA1\r\n1\r\nTABLA2\r\n0\r\n"
                   "tab_1\r\n\r\n100\r\n50\r\n1\r\nOak\r\n\r\n"
                   "xxStat1\r\n2\r\nfirst\r\nsecond\r\nxxStat2\r\n1\r\ntotal\r\n");
    f->document.job().settings.LoadSema = true;
    f->document.job().settings.LoadReport = false;
    chosen = path("old.bvr");
    answer = mrNo;  // the work is let go
    f->Ucitaj1Click();
    EXPECT_EQ(f->reportBox()->toPlainText(), "first\nsecond");
    EXPECT_EQ(f->billBox()->toPlainText(), "total");
    answer = mrYes;
    f->Pocninovo1Click();
    EXPECT_TRUE(f->reportBox()->toPlainText().isEmpty());
    EXPECT_TRUE(f->billBox()->toPlainText().isEmpty());
}

// The document tells what its commands changed.
TEST_F(FileCommands, TheDocumentsSignalsFollowTheCommands)
{
    ProjectDocumentSignals* changes = TestForms().documentSignals.get();
    ASSERT_NE(changes, nullptr);
    QSignalSpy replaced(changes, &ProjectDocumentSignals::jobReplaced);
    QSignalSpy fileState(changes, &ProjectDocumentSignals::fileStateChanged);
    QSignalSpy report(changes, &ProjectDocumentSignals::reportChanged);
    typeSheet("100", "50", "1");
    chosen = path("plan.bvr");
    f->Sacuvaj1Click();
    EXPECT_EQ(replaced.count(), 0);
    EXPECT_GT(fileState.count(), 0);
    fileState.clear();
    answer = mrYes;
    f->Pocninovo1Click();
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_GT(fileState.count(), 0);
    EXPECT_GT(report.count(), 0);
}

TEST_F(FileCommands, FailedAndUnknownFilesChangeNothing)
{
    typeSheet("100", "50", "1");
    f->document.job().MarkSaved();  // nothing unsaved to ask about
    f->document.job().CurrentProjectFile = path("current.bvr");
    const std::string title = caption();
    struct Case {
        const char* name;
        std::string bytes;
        int message;
        MsgType type;
    };
    const Case cases[] = {
        {"broken.bvr", "BRENVIK 1.6\r\nTABLA1\r\n5\r\ntab_1\r\n", 31, MsgType::Information},  // a count past the end
        {"plan.txt", "x", 394, MsgType::Information},
        // XML that cannot be read is an error, told at the pointer.
        {"cut.bvr", "<?xml version=\"1.0\"?>\r\n<bnvk_root><job><tab", 288, MsgType::Error},
        {"cut.xml", "<bnvk_root>", 288, MsgType::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.name, c.bytes);
        messages.clear();
        chosen = path(c.name);
        f->Ucitaj1Click();
        ASSERT_EQ(messages.size(), 1u);
        // The refusal of a file it tried to read names the file.
        EXPECT_EQ(messages[0].text.rfind(text(c.message), 0), 0u) << messages[0].text;
        if (c.message == 31 || c.message == 288)
            EXPECT_NE(messages[0].text.find(path(c.name)), std::string::npos) << messages[0].text;
        EXPECT_EQ(messages[0].type, c.type);
        EXPECT_EQ(messages[0].positioned, c.type == MsgType::Error);
        EXPECT_EQ(f->document.job().SheetRowCount, 1);
        EXPECT_EQ(f->inputPage()->StringGrid1()->model()->index(0, 1).data().toString(), "100");
        EXPECT_EQ(f->document.job().CurrentProjectFile, path("current.bvr"));
        EXPECT_EQ(caption(), title);
    }
}

// The window's side of a save (the name decisions are the document's): the
// questions and refusals in the user's words, the caption following the
// name asked for, and the recent list, which takes a name even when its save
// fails; the XML export leaves caption and recent list alone.
TEST_F(FileCommands, SaveQuestionsCaptionsAndRecentNames)
{
    typeSheet("100", "50", "1");
    put("plan.bvr", "old");
    chosen = path("plan.txt");
    answer = mrNo;
    f->SacuvajKao1Click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, path("plan.bvr") + " " + text(27));
    EXPECT_EQ(messages[0].type, MsgType::Confirmation);
    EXPECT_EQ(read("plan.bvr"), "old");

    answer = mrYes;
    messages.clear();
    f->SacuvajKao1Click();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(caption(), "Brenvik - plan");
    EXPECT_EQ(f->document.job().settings.rp[0], path("plan.bvr"));

    const auto recent = f->document.job().settings.rp;
    const std::string title = caption();
    chosen = path("export");
    f->toXMLClick();
    EXPECT_NE(read("export.xml"), "<none>");
    EXPECT_EQ(caption(), title);
    EXPECT_EQ(f->document.job().settings.rp, recent);

    SetFileWriteFaultHook([](std::string_view step) { return step != "rename"; });
    chosen = path("fail.bvr");
    messages.clear();
    f->SacuvajKao1Click();
    SetFileWriteFaultHook({});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.substr(0, text(29).size()), text(29));
    EXPECT_EQ(messages[0].type, MsgType::Information);
    EXPECT_EQ(caption(), "Brenvik - fail");
    EXPECT_EQ(f->document.job().settings.rp[0], path("fail.bvr"));

    const std::string locked = path("locked");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(locked)));
    ::chmod(locked.c_str(), 0555);
    chosen = path("locked/job.bvr");
    messages.clear();
    f->SacuvajKao1Click();
    ::chmod(locked.c_str(), 0755);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, MsgType::Error);
    EXPECT_EQ(messages[0].text, text(kMsgFolderWriteProtected) + "\n" + locked);
}

// Work not saved is asked about before New, Open, a recent file, the XML
// import, closing and Exit would lose it; Cancel keeps everything.
TEST_F(FileCommands, UnsavedWorkIsAskedAboutAndCancelKeepsIt)
{
    put("other.tlv", "T\r\n1\r\n\r\n\r\ntab_1\r\n\r\n10\r\n20\r\n1\r\n\r\n\r\n");
    chosen = path("other.tlv");
    f->document.job().settings.rp[0] = path("other.tlv");
    typeSheet("100", "50", "1");
    answer = mrCancel;
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"New", [this] { f->Pocninovo1Click(); }},      {"Open", [this] { f->Ucitaj1Click(); }},
        {"recent", [this] { f->RecentClick(0); }},      {"XML import", [this] { f->fromXMLClick(); }},
        {"close", [this] { f->close(); }},              {"Exit", [this] { f->Exit1Click(); }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        messages.clear();
        store.writeLog.clear();
        command();
        ASSERT_EQ(messages.size(), 1u);
        const MessageRequest& q = messages[0];
        EXPECT_EQ(q.text, text(400));
        EXPECT_EQ(q.type, MsgType::Confirmation);
        EXPECT_EQ(q.buttons, mbYes | mbNo | mbCancel);
        const std::vector<std::pair<int, std::string>> captions = {
            {mbYes, text(401)}, {mbNo, text(402)}, {mbCancel, text(403)}};
        EXPECT_EQ(q.captions, captions);
        EXPECT_TRUE(requests.empty());
        EXPECT_EQ(f->document.job().SheetRowCount, 1);
        EXPECT_EQ(f->document.job().SheetTable.cell(1, 1), "100");
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(store.writeLog.empty());
    }
}

// The real box carries the three captions of the language.
TEST_F(FileCommands, TheQuestionBoxShowsTheLanguageCaptions)
{
    typeSheet("100", "50", "1");
    SetMessageHandler({});
    QStringList captions;
    QTimer::singleShot(0, f, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                for (QAbstractButton* b : box->buttons())
                    captions << b->text();
                box->reject();  // Escape: the Cancel button
            }
    });
    f->close();
    EXPECT_TRUE(f->isVisible());
    captions.sort();
    QStringList expected = {QString::fromStdString(text(401)), QString::fromStdString(text(402)),
                            QString::fromStdString(text(403))};
    expected.sort();
    EXPECT_EQ(captions, expected);
}

// Don't save lets each command go on; Save keeps the work first, and a save
// that is cancelled stops the command.
TEST_F(FileCommands, DontSaveGoesOnAndSaveKeepsTheWorkFirst)
{
    put("other.tlv", "T\r\n1\r\n\r\n\r\ntab_1\r\n\r\n10\r\n20\r\n1\r\n\r\n\r\n");
    f->document.job().settings.rp[0] = path("other.tlv");
    std::string saveAs;
    f->ExecFileDialog = [&](const TMainForm::FileDialogRequest& r) {
        requests.push_back(r);
        return r.save ? saveAs : path("other.tlv");
    };
    answer = mrNo;
    auto opened = [this] { return f->document.job().SheetTable.cell(1, 1) == "10" && !f->document.job().Changed(); };
    struct Case { const char* name; std::function<void()> command; std::function<bool()> wentOn; };
    const Case cases[] = {
        {"New", [this] { f->Pocninovo1Click(); }, [this] { return f->document.job().SheetRowCount == 0 && !f->document.job().Changed(); }},
        {"Open", [this] { f->Ucitaj1Click(); }, opened},
        {"recent", [this] { f->RecentClick(0); }, opened},
        {"close", [this] { f->close(); }, [this] { return !f->isVisible() && store.writeLog.size() == 47u; }},
        {"Exit", [this] { f->Exit1Click(); }, [this] { return !f->isVisible() && store.writeLog.size() == 47u; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->show();
        activate();
        typeSheet("100", "50", "1");
        messages.clear();
        store.writeLog.clear();
        c.command();
        ASSERT_GE(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, text(400));
        EXPECT_TRUE(c.wentOn());
    }
    EXPECT_EQ(read("work.bvr"), "<none>");

    // Save, with the dialog cancelled: nothing is written, nothing opened.
    f->show();
    activate();
    f->Pocninovo1Click();
    typeSheet("100", "50", "1");
    answer = mrYes;
    requests.clear();
    f->Ucitaj1Click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(f->document.job().SheetTable.cell(1, 1), "100");
    EXPECT_TRUE(f->document.job().Changed());

    // Save into a file, then the open goes on; the work is in the file.
    saveAs = path("work.bvr");
    requests.clear();
    f->Ucitaj1Click();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(f->document.job().SheetTable.cell(1, 1), "10");
    EXPECT_EQ(f->document.job().settings.rp[1], path("work.bvr"));
    messages.clear();
    f->RecentClick(1);
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_EQ(f->document.job().SheetTable.cell(1, 1), "100");
    // Saved work is not asked about.
    f->close();
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_FALSE(f->isVisible());
}

// Print follows the diagrams shown: a project opened with its diagrams
// hidden (the default load options) cannot print them.
TEST_F(FileCommands, PrintFollowsTheDiagramsShownAfterAnOpen)
{
    typeJobAndRun();
    chosen = path("job.bvr");
    f->Sacuvaj1Click();
    ASSERT_TRUE(messages.empty()) << lastMessage();
    answer = mrYes;
    for (const bool shown : {false, true}) {
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(::testing::Message() << (shown ? "shown" : "hidden") << (k ? " recent" : " open"));
            f->Pocninovo1Click();
            f->SetPrintEnabled(!shown);  // the state before does not matter
            f->document.job().settings.LoadSema = !shown;
            if (k)
                f->RecentClick(0);
            else
                f->Ucitaj1Click();
            ASSERT_GT(f->document.job().PlacedCount(), 0);
            EXPECT_EQ(visible(f->pag3), shown);
            EXPECT_EQ(f->Print1->isEnabled(), shown);
            EXPECT_EQ(f->ToolButton8->isEnabled(), shown);
        }
    }
    // Save as leaves the diagrams on screen, and Print with them.
    chosen = path("copy.bvr");
    f->SacuvajKao1Click();
    EXPECT_TRUE(visible(f->pag3));
    EXPECT_TRUE(f->Print1->isEnabled());
    // An edit hides the diagrams, and Print goes with them.
    typePart("EF", "10", "10", "1");
    EXPECT_FALSE(visible(f->pag3));
    EXPECT_FALSE(f->Print1->isEnabled());
}

// A size of zero or less that a file holds (typed before it was refused)
// opens as it is; the run refuses it and shows its cell.
TEST_F(FileCommands, AStoredNegativeLengthOpensAndTheRunShowsIt)
{
    typeSheet("100", "50", "1");
    typePart("AB", "40", "20", "1");
    typePart("CD", "30", "10", "1");
    f->document.job().PartTable.cell(pcLength, 2) = "-5";
    chosen = path("old.bvr");
    f->Sacuvaj1Click();
    answer = mrYes;
    f->Pocninovo1Click();
    ASSERT_EQ(f->document.job().PartRowCount, 0);
    messages.clear();
    f->Ucitaj1Click();
    ASSERT_TRUE(messages.empty()) << lastMessage();
    ASSERT_EQ(f->document.job().PartRowCount, 2);
    EXPECT_EQ(f->document.job().PartTable.cell(pcLength, 2), "-5");
    f->Button4Click();
    EXPECT_EQ(lastMessage(), text(kMsgEntryRefused));
    EXPECT_EQ(f->inputPage()->StringGrid2()->Col(), pcLength);
    EXPECT_EQ(f->inputPage()->StringGrid2()->Row(), 2);
    EXPECT_EQ(f->document.job().PlacedCount(), 0);
}

TEST_F(FileCommands, NoProjectIsCurrentAtStart)
{
    // The last run's project is remembered, not loaded: a plain save asks.
    put("last.bvr", "last run");
    store.values["ProjectPath"] = QString::fromStdString(path("last.bvr"));
    DestroyTestForms();
    CreateTestForms();
    f = TestForms().main;
    f->show();
    f->ExecFileDialog = [this](const TMainForm::FileDialogRequest& r) {
        requests.push_back(r);
        return std::string();  // cancelled
    };
    EXPECT_EQ(f->document.job().CurrentProjectFile, path("last.bvr"));
    typeSheet("100", "50", "1");
    f->Sacuvaj1Click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].folder, folder.path().toStdString() + "/");
    EXPECT_EQ(requests[0].name, "");  // not offered: Enter would put this job over it
    EXPECT_EQ(read("last.bvr"), "last run");
    EXPECT_EQ(f->document.job().settings.rp[0], "");  // nothing current to add
}

// A relative name is taken from the folder the program started in, and the
// file is known by its whole path from then on (saved, in the recent list).
TEST_F(FileCommands, CommandLineProjectOpensAtStart)
{
    typeSheet("10", "20", "4");
    chosen = path("start");
    f->Sacuvaj1Click();
    ASSERT_EQ(read("start.bvr").substr(0, 5), "<?xml");
    ASSERT_TRUE(QDir().mkpath(folder.path() + "/sub"));
    const QString startedIn = QDir::currentPath();
    for (const char* given : {"", "start.bvr", "./sub/../start.bvr"}) {
        const std::string name = *given ? given : path("start.bvr");
        SCOPED_TRACE(name);
        DestroyTestForms();
        ASSERT_TRUE(QDir::setCurrent(folder.path()));
        SetCommandLineProject(name);
        CreateTestForms();
        SetCommandLineProject("");
        ASSERT_TRUE(QDir::setCurrent(startedIn));
        f = TestForms().main;
        EXPECT_EQ(f->document.job().SheetRowCount, 1);
        EXPECT_EQ(f->document.job().SheetQtyTotal, 4);
        EXPECT_EQ(f->document.job().CurrentProjectFile, path("start.bvr"));
        EXPECT_EQ(f->document.job().settings.rp[0], "");  // not added to the recent list
        f->Sacuvaj1Click();
        EXPECT_EQ(f->document.job().settings.rp[0], path("start.bvr"));
    }
}

TEST_F(FileCommands, RecentCaptions)
{
    const std::string base = "/" + std::string(36, 'W') + "/Wjob";  // 42 characters
    const std::string n48 = base + "WW.bvr";                         // 48: keeps 44, not shortened
    const std::string n50 = base + "WWWW.bvr";                       // 50: keeps 46, shortened
    ASSERT_EQ(n48.size(), 48u);
    ASSERT_EQ(n50.size(), 50u);
    EXPECT_EQ(f->RecentCaption(n48).toStdString(), n48.substr(0, 44));
    const QString shortened = f->RecentCaption(n50);
    EXPECT_NE(shortened.toStdString(), n50.substr(0, 46));
    EXPECT_TRUE(shortened.contains("...")) << shortened.toStdString();
    EXPECT_LE(QFontMetrics(f->findChild<QLabel*>("Label23")->font()).horizontalAdvance(shortened), 250);

    // A missing recent file is reported and nothing changes.
    f->document.job().settings.rp[0] = path("gone.bvr");
    f->UpdateRecentMenu();
    f->findChild<QAction*>("recent0")->trigger();
    EXPECT_EQ(lastMessage(), text(206));
    EXPECT_EQ(f->document.job().CurrentProjectFile, f->document.job().settings.ProjectPath);
}

}  // namespace

// Every text of a window: labels, buttons, tips, list items and its title.
static QStringList TextsOf(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* l = qobject_cast<QLabel*>(w))
            texts << l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            texts << b->text();
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model() && v->objectName() == "sidebar")
            for (int r = 0; r < v->model()->rowCount(); ++r)
                texts << v->model()->index(r, 0).data().toString();
        texts << w->toolTip();
    }
    texts.removeAll(QString());
    return texts;
}

// The translations of Qt's own texts that the program brings.
static QStringList SerbianQtTexts()
{
    QFile file(QString(BRENVIK_SOURCE_DIR) + "/mainwin/translations/qt_Srpski.ts");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList texts;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == u"source")
            source = xml.readElementText();
        else if (xml.name() == u"translation") {
            const QString t = xml.readElementText();
            if (!t.isEmpty() && t != source)
                texts << t;
        }
    }
    return texts;
}

// After Srpski -> English nothing Serbian is left in the file dialogs, Qt's
// own texts (the places of the side panel) included, also in dialogs built
// before the switch; and back again.
TEST_F(FileCommands, FileDialogsFollowALanguageSwitch)
{
    const QStringList serbian = SerbianQtTexts();
    ASSERT_TRUE(serbian.contains(QString::fromUtf8("Računar")));
    f->ShowLanguage("Srpski");
    f->BuildFileDialogs();
    f->SaveDialog1->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(TextsOf(f->SaveDialog1).contains(QString::fromUtf8("Računar")));
    EXPECT_EQ(f->SaveDialog1->windowTitle().toStdString(), text(168));
    f->SaveDialog1->hide();

    f->ShowLanguage("English");
    f->BuildFileDialogs();
    for (QFileDialog* d : {f->OpenDialog1, f->SaveDialog1}) {
        SCOPED_TRACE(d->objectName().toStdString());
        d->show();
        QCoreApplication::processEvents();
        const QStringList texts = TextsOf(d);
        EXPECT_TRUE(texts.contains("Computer")) << texts.join(" | ").toStdString();
        for (const QString& t : texts)
            EXPECT_FALSE(serbian.contains(t)) << t.toStdString();
        d->hide();
    }
    EXPECT_EQ(f->OpenDialog1->windowTitle().toStdString(), text(167));

    f->ShowLanguage("Srpski");
    f->BuildFileDialogs();
    EXPECT_TRUE(TextsOf(f->OpenDialog1).contains(QString::fromUtf8("Računar")));
}

// The save dialog starts in the projects folder of the user's documents (made when missing)
// or beside the current project, with the project's name filled in; no file
// dialog exists before one is needed.
TEST_F(FileCommands, SaveDialogStartsInTheProjectsFolderWithTheNameSuggested)
{
    EXPECT_EQ(f->OpenDialog1, nullptr);
    EXPECT_EQ(f->SaveDialog1, nullptr);
    const std::string projects = home.Documents().toStdString() + "/Brenvik/";
    QDir(QString::fromStdString(projects)).removeRecursively();
    typeSheet("100", "50", "1");

    struct Case {
        const char* coverTitle;
        const char* name;
    };
    const Case cases[] = {{"", ""}, {"Kitchen 3/4 ", "Kitchen 3 4.bvr"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coverTitle);
        requests.clear();
        f->document.job().Details.coverTitle = c.coverTitle;
        chosen.clear();  // cancelled
        f->SacuvajKao1Click();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].folder, projects);
        EXPECT_TRUE(QFileInfo(QString::fromStdString(projects)).isDir());
        EXPECT_EQ(requests[0].name, c.name);
    }

    chosen = path("kitchen.bvr");
    f->Sacuvaj1Click();
    requests.clear();
    f->SacuvajKao1Click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].folder, folder.path().toStdString() + "/");
    EXPECT_EQ(requests[0].name, "kitchen.bvr");
    requests.clear();
    f->Ucitaj1Click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].folder, folder.path().toStdString() + "/");
    // The kinds of file are named in the program's language.
    EXPECT_EQ(requests[0].filters.value(2).toStdString(), text(455) + " (*.bvr *.tlv)");
}

// New shows the entry page, whichever page was in view: hiding the diagrams
// must not leave the empty report in their place.
TEST_F(FileCommands, NewShowsTheEntryPage)
{
    answer = mrYes;
    for (QWidget* page : {f->pag3, static_cast<QWidget*>(f->reportPage()), static_cast<QWidget*>(f->archivePage())}) {
        SCOPED_TRACE(page->objectName().toStdString());
        messages.clear();
        typeJobAndRun();
        ASSERT_TRUE(visible(f->pag3));
        f->document.job().MarkSaved();
        f->PageControl1->setCurrentWidget(page);
        f->Pocninovo1Click();
        EXPECT_EQ(f->PageControl1->currentWidget(), f->pag1);
        EXPECT_FALSE(visible(f->pag3));
    }
}

namespace {

// Types into a table cell as a user does: the cell's editor opens with the
// first key and stays open.
void TypeInCell(TStringGrid* grid, int col, int row, const char* typed)
{
    grid->FocusCell(col, row);
    grid->setFocus();
    QTest::keyClicks(grid, QString(typed).left(1));
    QTest::keyClicks(QApplication::focusWidget(), QString(typed).mid(1));
}

// The part quantity of row 1 as a project file holds it.
std::string SavedQuantity(const Job& like, const std::string& file)
{
    Job job = like;
    const OpenProjectOutcome o = OpenProjectFile(job, file, false);
    return o.opened ? job.PartTable.cell(pcQuantity, 1) : "<not opened>";
}

}  // namespace

// A value still in a cell's editor is the job's before a command reads the
// job: Ctrl+S and the tool button save it, and Close asks about it.
TEST_F(FileCommands, AValueLeftInACellsEditorIsSavedAndAskedAbout)
{
    typeSheet("100", "50", "1");
    typePart("AB", "40", "20", "2");
    chosen = path("job.bvr");
    f->Sacuvaj1Click();
    ASSERT_EQ(SavedQuantity(f->document.job(), path("job.bvr")), "2");
    TStringGrid* grid = f->inputPage()->StringGrid2();

    TypeInCell(grid, pcQuantity, 1, "5");
    ASSERT_TRUE(grid->EditorOpen());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_FALSE(grid->EditorOpen());
    EXPECT_EQ(SavedQuantity(f->document.job(), path("job.bvr")), "5");
    EXPECT_FALSE(f->document.job().Changed());

    TypeInCell(grid, pcQuantity, 1, "6");
    ASSERT_TRUE(grid->EditorOpen());
    QTest::mouseClick(f->findChild<QToolButton*>("ToolButton4"), Qt::LeftButton);
    EXPECT_EQ(SavedQuantity(f->document.job(), path("job.bvr")), "6");
    EXPECT_EQ(f->document.job().PartQtyTotal, 6);

    // A value the cell refuses is told, nothing is saved and the cell keeps its text.
    TypeInCell(grid, pcQuantity, 1, "z");
    f->Sacuvaj1Click();
    EXPECT_EQ(lastMessage(), text(272));
    EXPECT_EQ(f->document.job().PartTable.cell(pcQuantity, 1), "6");
    EXPECT_EQ(SavedQuantity(f->document.job(), path("job.bvr")), "6");

    // Close with an edit in progress asks; Cancel keeps the window and the value.
    messages.clear();
    answer = mrCancel;
    TypeInCell(grid, pcQuantity, 1, "7");
    ASSERT_TRUE(grid->EditorOpen());
    f->close();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, text(400));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->document.job().PartTable.cell(pcQuantity, 1), "7");
    EXPECT_EQ(SavedQuantity(f->document.job(), path("job.bvr")), "6");
}

// Every command that reads or replaces the job takes the value in an open
// editor first (each one cancelled or refused where it would ask).
TEST_F(FileCommands, CommandsTakeTheOpenEditorsValueFirst)
{
    typeSheet("100", "50", "1");
    typePart("AB", "40", "20", "2");
    f->ExecPrintDialog = [](QPrinter&) { return false; };
    answer = mrCancel;
    chosen.clear();  // every file dialog cancelled
    struct Case { const char* name; std::function<void()> command; };
    const Case cases[] = {
        {"Save as", [this] { f->SacuvajKao1Click(); }},
        {"XML export", [this] { f->toXMLClick(); }},
        {"New", [this] { f->Pocninovo1Click(); }},
        {"Open", [this] { f->Ucitaj1Click(); }},
        {"Add", [this] { f->Dodaj1Click(); }},
        {"XML import", [this] { f->fromXMLClick(); }},
        {"Exit", [this] { f->Exit1Click(); }},
        {"print", [this] { f->Print1Click(); }},
        {"part list", [this] { f->BitBtn2Click(); }},
        {"optimisation", [this] { f->Button4Click(); }},
    };
    int quantity = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        activate();
        f->PageControl1->setCurrentWidget(f->pag1);
        const std::string typed = IntToStr(quantity++);
        TypeInCell(f->inputPage()->StringGrid2(), pcQuantity, 1, typed.c_str());
        ASSERT_TRUE(f->inputPage()->StringGrid2()->EditorOpen());
        c.command();
        EXPECT_FALSE(f->inputPage()->StringGrid2()->EditorOpen());
        EXPECT_EQ(f->document.job().PartTable.cell(pcQuantity, 1), typed);
        EXPECT_TRUE(f->isVisible());
    }
}

// After New the first save offers no file of the job before (New keeps the
// details, the cover title with them), and a job without a file of its own
// is never offered one that is there already.
TEST_F(FileCommands, ANewJobIsNotOfferedTheFileOfTheJobBefore)
{
    f->document.job().Details.coverTitle = "Kuhinja Petrović";
    typeSheet("100", "50", "1");
    const std::string projects = home.Documents().toStdString() + "/Brenvik/";
    chosen.clear();
    f->Sacuvaj1Click();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].folder, projects);
    EXPECT_EQ(requests[0].name, "Kuhinja Petrović.bvr");
    chosen = projects + "Kuhinja Petrović.bvr";
    f->Sacuvaj1Click();
    ASSERT_FALSE(f->document.job().Changed());

    answer = mrYes;
    f->Pocninovo1Click();
    typeSheet("200", "80", "1");
    requests.clear();
    chosen.clear();
    f->Sacuvaj1Click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].folder, projects);
    EXPECT_EQ(requests[0].name, "");

    // A title typed for the new job is offered, unless its file is there.
    f->document.job().Details.coverTitle = "Kuhinja Jovanović";
    f->Sacuvaj1Click();
    EXPECT_EQ(requests.back().name, "Kuhinja Jovanović.bvr");
    f->document.job().Details.coverTitle = "Kuhinja Petrović";
    f->Sacuvaj1Click();
    EXPECT_EQ(requests.back().name, "");
}

// A stray Enter answers No to every question that would write over or
// throw away work: the real boxes, Enter pressed on each.
TEST_F(FileCommands, EnterAnswersNoWhereWorkWouldBeLost)
{
    typeSheet("100", "50", "1");
    typePart("AB", "40", "20", "2");
    typePart("CD", "30", "10", "1");
    put("old.bvr", "old customer");
    put("old.xml", "old export");
    f->document.job().MarkSaved();  // New asks its own question
    SetMessageHandler({});
    EnterInMessageBoxes enter;
    QStringList& asked = enter.asked;
    struct Case { const char* name; std::function<void()> command; int question; };
    const Case cases[] = {
        {"Save as over a project", [this] { chosen = path("old.bvr"); f->SacuvajKao1Click(); }, 27},
        {"XML export over a file", [this] { chosen = path("old.xml"); f->toXMLClick(); }, 27},
        {"New", [this] { f->Pocninovo1Click(); }, 244},
        {"clear the part table", [this] { f->BitBtn4Click(); }, 290},
        {"delete a sheet row", [this] { f->inputPage()->StringGrid1()->FocusCell(1, 1); f->Deleterow2Click(); }, 14},
        {"delete a band type", [] {
             TestForms().bands->StringGrid1->FocusCell(1, 2);
             TestForms().bands->Deleterow1Click();
         }, 305},
    };
    const std::string band = TestForms().bands->BandGrid.cell(0, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        c.command();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_NE(asked[0].indexOf(QString::fromStdString(text(c.question))), -1) << asked[0].toStdString();
        EXPECT_EQ(read("old.bvr"), "old customer");
        EXPECT_EQ(read("old.xml"), "old export");
        EXPECT_EQ(f->document.job().SheetRowCount, 1);
        EXPECT_EQ(f->document.job().PartRowCount, 2);
        EXPECT_EQ(TestForms().bands->BandGrid.cell(0, 2), band);
    }

    // The unsaved-work question keeps the work too: Enter saves it.
    asked.clear();
    typeSheet("120", "60", "1");
    chosen = path("kept.bvr");
    f->close();
    enter.stop();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].toStdString(), text(400));
    EXPECT_FALSE(f->isVisible());
    EXPECT_NE(read("kept.bvr"), "<none>");
}

// The real save dialog, used again after New: the name chosen for the job
// before does not stand in it, ready for Enter.
TEST_F(FileCommands, TheSaveDialogForgetsTheFileOfTheJobBefore)
{
    f->ExecFileDialog = nullptr;
    f->document.job().Details.coverTitle = "Kuhinja Petrović";
    typeSheet("100", "50", "1");
    QString shown;
    QStringList selected;
    bool save = true;
    QTimer answerDialog;
    QObject::connect(&answerDialog, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        selected = dialog->selectedFiles();
        save ? static_cast<QDialog*>(dialog)->accept() : dialog->reject();
    });
    answerDialog.start(20);
    f->Sacuvaj1Click();
    ASSERT_EQ(shown.toStdString(), "Kuhinja Petrović.bvr");
    const std::string petrovic = home.Documents().toStdString() + "/Brenvik/Kuhinja Petrović.bvr";
    ASSERT_EQ(f->document.job().CurrentProjectFile, petrovic);

    answer = mrYes;
    f->Pocninovo1Click();
    typeSheet("200", "80", "1");
    save = false;
    shown = "<not shown>";
    f->Sacuvaj1Click();
    answerDialog.stop();
    EXPECT_EQ(shown.toStdString(), "");
    EXPECT_FALSE(selected.contains(QString::fromStdString(petrovic)));
    EXPECT_TRUE(f->document.job().Changed());
}
