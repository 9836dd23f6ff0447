// The roads less travelled: fraction units typed into boxes and cells, edge
// bands defined in the band dialog, wrong input of every kind, and the
// keyboard road through the entry boxes without touching the mouse.
#include <QPlainTextEdit>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include "core/autoopt.h"
#include "core/convert.h"
#include "core/diagram.h"
#include "core/tables.h"
#include "core/units.h"
#include "mainwin/diagrampage.h"
#include "mainwin/dlgBands.h"
#include "mainwin/dlgSettings.h"
#include "mainwin/paintbox.h"
#include "mainwin/stringgrid.h"
#include "support/program_fixture.h"

namespace {

class Walkthrough2 : public ProgramFixture {
protected:
    // Keys typed wherever the focus is, as a user who never reaches for the mouse.
    void keys(const std::string& text)
    {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(text));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Typing into a grid cell: the first key opens the editor, Enter closes it.
    void typeCell(TStringGrid* grid, int col, int row, const std::string& text)
    {
        QWidget* window = grid->window();
        if (!window->isActiveWindow()) {
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        }
        grid->setFocus();
        grid->FocusCell(col, row);
        QTest::keyClick(grid, text[0]);
        ASSERT_TRUE(grid->EditorOpen());
        // A dialog just opened may not hold the keyboard yet: type into its editor.
        QWidget* editor = QApplication::focusWidget();
        if (!editor || editor->window() != window)
            for (QLineEdit* e : grid->findChildren<QLineEdit*>())
                if (e->isVisible())
                    editor = e;
        QTest::keyClicks(editor, QString::fromStdString(text.substr(1)));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void setUnit(int unit)
    {
        TestForms().settings->FormActivate();
        TestForms().settings->RadioGroup2Buttons->button(unit)->click();
    }
    void setLengthSetting(QLineEdit* box, const char* text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    void click(QPushButton* b)
    {
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    std::string label(const char* name) const { return f->findChild<QLabel*>(name)->text().toStdString(); }
    std::string report() const { return f->reportBox()->toPlainText().toStdString(); }
    std::string bill() const { return f->billBox()->toPlainText().toStdString(); }
    bool has(const std::string& text, const std::string& part) const { return text.find(part) != std::string::npos; }
};

}  // namespace

// The keyboard road: Enter moves from box to box, and what is typed replaces
// the box's last entry instead of running on from it.
TEST_F(Walkthrough2, KeyboardRoadReplacesTheLastEntries)
{
    Job& job = f->document.job();
    activate();
    f->inputPage()->Edit2()->setFocus();
    f->inputPage()->Edit2()->selectAll();
    for (const char* t : {"280", "207", "2", "183", "122", "3"})
        keys(t);
    ASSERT_TRUE(messages.empty()) << lastMessage();
    ASSERT_EQ(job.SheetRowCount, 2);
    EXPECT_EQ(job.SheetTable.cell(1, 2), "183");
    EXPECT_EQ(job.SheetTable.cell(2, 2), "122");
    EXPECT_EQ(job.SheetTable.cell(3, 2), "3");
    EXPECT_EQ(job.SheetQtyTotal, 5);

    // Down from the sheet length to the initials box, whose design text is a blank.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), f->inputPage()->Edit5());
    for (const char* t : {"DRAWER", "45", "40", "4", "50", "30", "1"})
        keys(t);
    ASSERT_TRUE(messages.empty()) << lastMessage();
    ASSERT_EQ(job.PartRowCount, 2);
    EXPECT_EQ(job.PartTable.cell(4, 1), "DRAWER");
    EXPECT_EQ(job.PartTable.cell(3, 1), "4");
    EXPECT_EQ(job.PartTable.cell(1, 2), "50");
    EXPECT_EQ(job.PartTable.cell(3, 2), "1");
    EXPECT_EQ(f->inputPage()->Label21()->text().toStdString(), text(131) + " (5)");
}

// Inches with fractions and feet with inches, typed into the entry boxes and
// the cells: the canonical text comes back, wrong text is refused with its
// message, and the report, statistics and stock rows speak the same unit.
TEST_F(Walkthrough2, FractionUnitsInBoxesCellsAndReport)
{
    Job& job = f->document.job();
    setUnit(luInchFraction);
    struct Case {
        const char* typed;
        const char* shown;  // what the box holds after it is left
        int message;        // language text shown, 0 for none
    };
    const Case cases[] = {
        {"8' 1/2\"", "96 1/2\"", 0}, {"96 3/4", "96 3/4\"", 0}, {"5 '", "5\"", 0},
        {"3/5", "19/32\"", 0},      {"1/0", "", 272},         {"0", "", kMsgLengthNotPositive},
        {"0\"", "", 273},           {"abc", "", 274},         {"1/2'", "", 280},
        {"-5", "", 274},            {"1 2 3", "", 277},       {"1/", "", 276},
    };
    for (const Case& c : cases) {
        messages.clear();
        type(f->inputPage()->Edit6(), c.typed);
        EXPECT_EQ(f->inputPage()->Edit6()->text().toStdString(), c.shown) << c.typed;
        EXPECT_EQ(lastMessage(), c.message ? text(c.message) : "") << c.typed;
    }
    messages.clear();

    setUnit(luFeetInchFraction);
    typeSheet("8'", "4'", "2");
    typePart("SIDE", "2' 6 1/2", "15 3/4", "4");
    typePart("SHELF", "20", "10", "1");
    ASSERT_TRUE(messages.empty()) << lastMessage();
    EXPECT_EQ(job.SheetTable.cell(1, 1), "8' ");  // the foot mark and its blank
    EXPECT_EQ(job.PartTable.cell(1, 1), "2' 6 1/2\"");
    EXPECT_EQ(job.PartTable.cell(2, 1), "15 3/4\"");
    // A zero denominator is refused at entry; one that a file brings is
    // refused by the run, which shows the cell.
    job.PartTable.cell(1, 2) = "1/0\"";
    f->Button4Click();
    EXPECT_EQ(lastMessage(), text(2));
    EXPECT_EQ(job.LayoutCount(), 0);
    TStringGrid* grid = f->inputPage()->StringGrid2();
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 2);
    messages.clear();

    // The cell editor gives the same canonical text; a wrong text is put back.
    typeCell(grid, 1, 2, "1' 10 1/4");
    EXPECT_EQ(job.PartTable.cell(1, 2), "1' 10 1/4\"");
    typeCell(grid, 2, 2, "abc");
    EXPECT_EQ(lastMessage(), text(274));
    EXPECT_EQ(job.PartTable.cell(2, 2), "10\"");
    messages.clear();

    f->Button4Click();
    EXPECT_TRUE(messages.empty()) << lastMessage();
    ASSERT_GE(job.LayoutCount(), 1);
    EXPECT_EQ(label("Label33"), "5");
    EXPECT_TRUE(has(report(), "2' 6 1/2\" x 15 3/4\"  (x4)")) << report();
    EXPECT_TRUE(has(report(), "8'   x 4'   =")) << report();
    EXPECT_NE(label("Label41").find('"'), std::string::npos) << label("Label41");
}

// A unit change rewrites the sheet rows in the new unit; the sheets cut
// before it are still found in the table and subtracted from the stock.
TEST_F(Walkthrough2, UsedSheetsSubtractedAfterAUnitChange)
{
    Job& job = f->document.job();
    typeSheet("280", "207", "3");
    typeSheet("183", "122", "2");
    typePart("SIDE", "72", "56", "4");
    f->Button4Click();
    ASSERT_TRUE(messages.empty()) << lastMessage();
    ASSERT_TRUE(f->inputPage()->TableMinus()->isEnabled());
    const int used = f->findChild<QLabel*>("Label32")->text().toInt();
    ASSERT_GE(used, 1);

    setUnit(luFeetInchFraction);
    messages.clear();
    // 207 cm is 6' 9 1/2" on the screen and 2070.1 mm when read back.
    ASSERT_NE(ParseLength(luFeetInchFraction, job.SheetTable.cell(2, 2)), 20700);
    f->TableMinusClick();
    EXPECT_EQ(job.SheetQtyTotal, 5 - used);
    EXPECT_EQ(f->inputPage()->Label15()->text().toStdString(), text(130) + " (" + IntToStr(5 - used) + ")");
}

// Edge banding: two band types made in the band dialog, given to parts with
// the entry boxes and the band cell editor; the report's areas use the net
// sizes, the bill prices each band type, and a deleted type drops out.
TEST_F(Walkthrough2, BandTypesFromTheDialogToTheBill)
{
    Job& job = f->document.job();
    answer = mrYes;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = QTest::qWaitForWindowActive(TestForms().bands);
        TStringGrid* g = TestForms().bands->StringGrid1;
        const char* rows[2][5] = {{"ABS1", "0.1", "+", "3", "0.08"}, {"AL", "0.05", "#", "1", "0.5"}};
        for (const auto& row : rows) {
            TestForms().bands->Newbandtype1Click();
            for (int c = 0; c < 5; ++c)
                typeCell(g, c, g->RowCount() - 1, row[c]);
        }
        // A thickness that is no length is refused and the old text comes back.
        typeCell(g, 1, g->RowCount() - 1, "x");
        QTest::mouseClick(TestForms().bands->btnBandSave, Qt::LeftButton);
    });
    f->Kantiranje1Click();
    ASSERT_TRUE(shown);
    EXPECT_EQ(lastMessage(), text(272));
    messages.clear();
    ASSERT_EQ(f->inputPage()->ComboBox2()->count(), 4);
    EXPECT_EQ(f->inputPage()->ComboBox2()->itemText(2).toStdString(), "ABS1");
    EXPECT_EQ(job.BandTable[3].thickness, "0.05");

    TestForms().settings->FormActivate();
    TestForms().settings->kantiranje->click();
    ASSERT_TRUE(job.settings.Kantiranje);
    typeSheet("280", "207", "1");
    f->inputPage()->ComboBox2()->setCurrentIndex(2);
    type(f->inputPage()->Edit5(), "SIDE");
    type(f->inputPage()->Edit6(), "72");
    type(f->inputPage()->Edit16(), "1");
    type(f->inputPage()->Edit7(), "56");
    type(f->inputPage()->Edit17(), "2");
    type(f->inputPage()->Edit8(), "2");
    f->inputPage()->ComboBox2()->setCurrentIndex(3);
    type(f->inputPage()->Edit5(), "TOP");
    type(f->inputPage()->Edit6(), "80");
    type(f->inputPage()->Edit16(), "2");
    type(f->inputPage()->Edit7(), "50");
    type(f->inputPage()->Edit17(), "0");
    type(f->inputPage()->Edit8(), "1");
    ASSERT_TRUE(messages.empty()) << lastMessage();
    type(f->inputPage()->Edit16(), "3");
    EXPECT_EQ(lastMessage(), text(kMsgBandCount));
    EXPECT_TRUE(f->inputPage()->Edit16()->text().isEmpty());
    messages.clear();

    // The band cell editor over the first width edge of TOP.
    TStringGrid* grid = f->inputPage()->StringGrid2();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(8, 2).center());
    QCoreApplication::processEvents();  // the editor is laid over the cell once the click is done
    ASSERT_TRUE(f->inputPage()->ComboBox1()->isVisible());
    f->inputPage()->ComboBox1()->setCurrentIndex(2);
    emit f->inputPage()->ComboBox1()->activated(2);
    QCoreApplication::processEvents();
    const std::vector<std::string> side = {"ABS1", "-", "ABS1", "ABS1", "0.1", "0", "0.1", "0.1"};
    const std::vector<std::string> top = {"AL", "AL", "ABS1", "-", "0.05", "0.05", "0.1", "0"};
    for (int c = 6; c <= 13; ++c) {
        EXPECT_EQ(job.PartTable.cell(c, 1), side[size_t(c - 6)]) << c;
        EXPECT_EQ(job.PartTable.cell(c, 2), top[size_t(c - 6)]) << c;
    }
    EXPECT_EQ(job.PartTable.cell(16, 2), "+");

    f->Button4Click();
    ASSERT_TRUE(messages.empty()) << lastMessage();
    // Net sizes: SIDE 71.8 x 55.9 twice, TOP 79.9 x 49.9.
    EXPECT_EQ(label("Label31"), "12014.25");
    // ABS1: (72 + 3) x 2 + (56 + 3) x 2 x 2 + (50 + 3) = 439; AL: (80 + 1) x 2 = 162;
    // costs are rounded to hundreds.
    EXPECT_TRUE(has(bill(), text(190) + ": ABS1 439 * 0.08 = 0")) << bill();
    EXPECT_TRUE(has(bill(), text(190) + ": AL 162 * 0.5 = 100")) << bill();
    EXPECT_EQ(label("Label55"), "601");

    // Deleting ABS1 leaves the parts' copies alone but the bill no longer prices it.
    QTimer::singleShot(0, [&] {
        TestForms().bands->StringGrid1->FocusCell(0, 3);
        TestForms().bands->PopupMenu1Popup();
        EXPECT_TRUE(TestForms().bands->Deleterow1->isEnabled());
        TestForms().bands->Deleterow1Click();
        QTest::mouseClick(TestForms().bands->btnBandSave, Qt::LeftButton);
    });
    f->Kantiranje1Click();
    EXPECT_EQ(lastMessage(), text(305));
    ASSERT_EQ(f->inputPage()->ComboBox2()->count(), 3);
    EXPECT_EQ(f->inputPage()->ComboBox2()->itemText(2).toStdString(), "AL");
    EXPECT_EQ(job.PartTable.cell(6, 1), "ABS1");
    messages.clear();
    f->Button4Click();
    ASSERT_TRUE(messages.empty()) << lastMessage();
    EXPECT_FALSE(has(bill(), "ABS1")) << bill();
    EXPECT_EQ(label("Label55"), "162");
    EXPECT_EQ(label("Label31"), "12014.25");
}

// Wrong input of every kind changes nothing and says why; a result shown
// while its tables change is not booked into the stock any more.
TEST_F(Walkthrough2, WrongInputIsRefusedAndSaysWhy)
{
    Job& job = f->document.job();
    f->Button4Click();
    EXPECT_EQ(lastMessage(), text(19));
    f->Button1Click();
    EXPECT_EQ(lastMessage(), text(19));
    EXPECT_FALSE(visible(f->pag2));
    typeSheet("100", "50", "1");
    f->Button4Click();
    EXPECT_EQ(lastMessage(), text(19));
    messages.clear();

    struct Qty {
        const char* typed;
        int message;
    };
    for (const Qty& q : {Qty{"0", 2}, Qty{"-3", 2}, Qty{"2.5", 207}, Qty{"abc", 207}}) {
        messages.clear();
        typePart("BIG", "300", "200", q.typed);
        EXPECT_EQ(lastMessage(), text(q.message)) << q.typed;
        EXPECT_EQ(job.PartRowCount, 0) << q.typed;
        EXPECT_EQ(job.PartQtyTotal, 0) << q.typed;
    }
    messages.clear();

    // A part larger than every sheet: nothing is placed, nothing to show.
    typePart("BIG", "300", "200", "1");
    f->Button4Click();
    EXPECT_EQ(lastMessage(), text(20));
    EXPECT_EQ(label("Label33"), "0");
    EXPECT_FALSE(visible(f->pag3));
    messages.clear();

    // Initials stop at six characters, the sheet description at twenty.
    type(f->inputPage()->Edit5(), "VERYLONGINITIALS");
    EXPECT_EQ(f->inputPage()->Edit5()->text().toStdString(), "VERYLO");
    f->inputPage()->Edit1()->setText("");
    QTest::keyClicks(f->inputPage()->Edit1(), "A very long description of the sheet material");
    EXPECT_EQ(f->inputPage()->Edit1()->text().toStdString(), "A very long descript");
    type(f->inputPage()->Edit6(), "30");
    type(f->inputPage()->Edit7(), "20");
    type(f->inputPage()->Edit8(), "1");
    f->Button4Click();
    EXPECT_EQ(lastMessage(), text(20));
    EXPECT_TRUE(has(report(), "'VERYLO'")) << report();
    messages.clear();
    // Without the big part the result is complete and can be booked.
    answer = mrYes;
    f->inputPage()->StringGrid2()->FocusCell(1, 1);
    ASSERT_EQ(job.PartTable.cell(4, 1), "BIG");
    f->Deleterow1Click();
    messages.clear();
    type(f->inputPage()->Edit5(), "B");
    type(f->inputPage()->Edit6(), "20");
    type(f->inputPage()->Edit7(), "10");
    type(f->inputPage()->Edit8(), "2");
    f->Button4Click();
    ASSERT_TRUE(messages.empty()) << lastMessage();
    ASSERT_TRUE(f->inputPage()->BitBtn15()->isEnabled());

    // A quantity cell: 2.5 is refused, 0 is taken and the caption follows.
    TStringGrid* grid = f->inputPage()->StringGrid2();
    typeCell(grid, 3, 2, "2.5");
    EXPECT_EQ(lastMessage(), text(kMsgNotInteger));
    EXPECT_EQ(job.PartTable.cell(3, 2), "2");
    messages.clear();
    typeCell(grid, 3, 2, "0");
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_EQ(f->inputPage()->Label21()->text().toStdString(), text(131) + " (1)");

    // Deleting a row while the result is shown.
    grid->FocusCell(1, 1);
    f->Deleterow1Click();
    EXPECT_EQ(lastMessage(), text(14));
    EXPECT_EQ(job.PartRowCount, 1);
    EXPECT_FALSE(visible(f->pag3));

    f->BitBtn3Click();
    f->BitBtn4Click();
    EXPECT_EQ(job.SheetRowCount, 0);
    EXPECT_EQ(job.PartRowCount, 0);
    EXPECT_EQ(f->inputPage()->Label15()->text().toStdString(), text(130) + " (0)");
    EXPECT_EQ(f->inputPage()->Label21()->text().toStdString(), text(131) + " (0)");
}

// The part table holds 499 rows; the next entry is refused with its message.
TEST_F(Walkthrough2, FullPartTableRefusesTheNextEntry)
{
    Job& job = f->document.job();
    for (int i = 0; i < 498; ++i)
        AppendPartRow(job, PartEntry{"P", "10", "5", "1", "0", "0", 0});
    f->RefreshTables();
    typePart("LAST", "10", "5", "1");
    ASSERT_TRUE(messages.empty()) << lastMessage();
    ASSERT_EQ(job.PartRowCount, 499);
    typePart("MORE", "10", "5", "1");
    EXPECT_EQ(lastMessage(), text(kMsgTableFull));
    EXPECT_EQ(job.PartRowCount, 499);
    EXPECT_EQ(job.PartTable.cell(4, 499), "LAST");
}

// Settings changed while a result is shown: the kerf and the usable-offcut
// minimum take effect at the next run, the language and the area unit at once.
TEST_F(Walkthrough2, SettingsChangedBetweenRuns)
{
    Job& job = f->document.job();
    typeSheet("280", "207", "1");
    typePart("SIDE", "72", "56", "4");
    f->Button4Click();
    ASSERT_TRUE(messages.empty()) << lastMessage();
    const std::string cutBefore = label("Label41");

    TestForms().settings->FormActivate();
    setLengthSetting(TestForms().settings->testera, "1");
    setLengthSetting(TestForms().settings->minviska, "150");
    setLengthSetting(TestForms().settings->minviska2, "-5");
    EXPECT_EQ(lastMessage(), text(296));
    EXPECT_EQ(job.settings.Testera, 100);
    EXPECT_EQ(job.settings.Visak, 15000);
    EXPECT_EQ(job.settings.Visak2, 60);
    messages.clear();
    EXPECT_EQ(label("Label41"), cutBefore);  // the shown result stays as it was run
    f->Button4Click();
    ASSERT_TRUE(messages.empty()) << lastMessage();
    EXPECT_NE(label("Label41"), cutBefore);

    TestForms().settings->areastyle_combo->setCurrentIndex(auSquareMetre);
    emit TestForms().settings->areastyle_combo->activated(auSquareMetre);
    TestForms().settings->ComboBox1Change("Srpski");
    EXPECT_EQ(TestForms().settings->windowTitle().toStdString(), "Podešavanja");
    EXPECT_EQ(TestForms().bands->BandGrid.cell(0, 0), "Šifra");
    EXPECT_EQ(label("Label26"), "Raspoređena površina (m²)");
    f->Button4Click();
    EXPECT_TRUE(has(report(), "Izveštaj o sečenju")) << report();
    EXPECT_TRUE(has(report(), " m²")) << report();
}

// The same result shown anew in another unit, area unit or font is no new
// result: stock already booked from it cannot be booked a second time.
TEST_F(Walkthrough2, StockIsBookedOnceThoughTheResultIsShownAnew)
{
    Job& job = f->document.job();
    typeSheet("280", "207", "2");
    typePart("SIDE", "72", "56", "4");
    f->Button4Click();
    ASSERT_TRUE(messages.empty()) << lastMessage();
    click(f->inputPage()->BitBtn15());
    click(f->inputPage()->TableMinus());
    const int rows = job.SheetRowCount;

    TestForms().settings->areastyle_comboChange(auSquareMetre);
    EXPECT_TRUE(has(report(), " m²")) << report();
    setUnit(luMillimetre);
    EXPECT_EQ(job.SheetTable.cell(1, 1), "2800");
    TestForms().settings->ApplyFont(QFont("Courier New", 10));
    EXPECT_EQ(f->reportBox()->font().pointSize(), 10);
    EXPECT_FALSE(f->inputPage()->BitBtn15()->isEnabled());
    EXPECT_FALSE(f->inputPage()->TableMinus()->isEnabled());
    EXPECT_EQ(job.SheetRowCount, rows);

    // A new run may be booked again.
    f->Button4Click();
    EXPECT_TRUE(f->inputPage()->BitBtn15()->isEnabled());
    EXPECT_TRUE(f->inputPage()->TableMinus()->isEnabled());
}

// A part row deleted, or the part table cleared, after a run: a report built
// again from that result never names another part in the deleted one's place.
TEST_F(Walkthrough2, RebuiltReportNamesNoPartInADeletedRowsPlace)
{
    Job& job = f->document.job();
    typeSheet("280", "207", "1");
    typePart("SIDE", "72", "56", "4");
    typePart("TOP", "80", "50", "2");
    f->Button4Click();
    ASSERT_TRUE(messages.empty()) << lastMessage();
    ASSERT_TRUE(has(report(), "(x4)   'SIDE'")) << report();

    answer = mrYes;
    f->inputPage()->StringGrid2()->FocusCell(1, 1);
    ASSERT_EQ(job.PartTable.cell(4, 1), "SIDE");
    f->Deleterow1Click();
    TestForms().settings->areastyle_comboChange(auSquareMetre);
    EXPECT_FALSE(has(report(), "SIDE")) << report();
    EXPECT_FALSE(has(report(), "(x4)")) << report();
    EXPECT_TRUE(has(report(), "80 x 50 cm (x2)    'TOP'")) << report();

    f->BitBtn4Click();
    TestForms().settings->areastyle_comboChange(auSquareCentimetre);
    EXPECT_FALSE(has(report(), "TOP")) << report();
    EXPECT_EQ(label("Label33"), "0");
}

// Joining two offcuts after the stock was booked: the result is shown anew,
// but its sheets and offcuts are already in the stock.
TEST_F(Walkthrough2, JoinAfterBookingBooksNothingTwice)
{
    Job& job = f->document.job();
    ResetRandom();
    typeShopJob("3");
    f->Button4Click();
    ASSERT_TRUE(messages.empty()) << lastMessage();
    ASSERT_EQ(job.LayoutCount(), 3);
    click(f->inputPage()->BitBtn15());
    click(f->inputPage()->TableMinus());
    const int rows = job.SheetRowCount;

    // Two offcuts of the last layout that share the sheet's far edge.
    const SheetInstance& sheet = job.SheetInstances[job.LayoutTable[2].firstSheet - 1];
    const auto [a, b] = FarEdgeOffcuts(job, sheet);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    f->PageControl1->setCurrentWidget(f->pag3);
    QCoreApplication::processEvents();
    f->diagramPage()->findChild<QScrollBar*>("ScrollBar2")->setValue(2);
    f->diagramPage()->findChild<TPaintBox*>("Image5")->repaint();
    const std::string cutBefore = label("Label41");
    for (int i : {a, b}) {
        const OffcutRect& o = job.Offcuts[i];
        const float sc = DiagramScale(sheet.length, sheet.width, f->diagramPage()->findChild<TPaintBox*>("Image5")->width(), f->diagramPage()->findChild<TPaintBox*>("Image5")->height());
        const QPoint p(ToPixel((int64_t(o.x0) + o.x1) / 2, sc), ToPixel((int64_t(o.y0) + o.y1) / 2, sc));
        QTest::mouseMove(f->diagramPage()->findChild<TPaintBox*>("Image5"), QPoint(f->diagramPage()->findChild<TPaintBox*>("Image5")->width() - 1, f->diagramPage()->findChild<TPaintBox*>("Image5")->height() - 1));
        QTest::mouseMove(f->diagramPage()->findChild<TPaintBox*>("Image5"), p);
        QTest::mouseClick(f->diagramPage()->findChild<TPaintBox*>("Image5"), Qt::LeftButton, {}, p);
    }
    ASSERT_EQ(job.Offcuts[a].y1, sheet.width);  // joined
    ASSERT_NE(label("Label41"), cutBefore);      // and the result shown anew
    EXPECT_FALSE(f->inputPage()->BitBtn15()->isEnabled());
    EXPECT_FALSE(f->inputPage()->TableMinus()->isEnabled());
    EXPECT_EQ(job.SheetRowCount, rows);
}

// The context menu of the part table acts on the row under the pointer; when
// that row cannot become current (a wrong length left in an open editor),
// no menu opens and no other row can be deleted by mistake.
TEST_F(Walkthrough2, DeleteRowTakesTheRowPointedAt)
{
    Job& job = f->document.job();
    typeSheet("280", "207", "1");
    typePart("A", "72", "56", "1");
    typePart("B", "40", "30", "1");
    typePart("C", "20", "10", "1");
    TStringGrid* grid = f->inputPage()->StringGrid2();
    answer = mrYes;

    grid->setFocus();
    grid->FocusCell(1, 1);
    QTest::keyClick(grid, '9');
    QTest::keyClicks(QApplication::focusWidget(), "x");
    ASSERT_TRUE(grid->EditorOpen());
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->CellRect(1, 2).center());
    EXPECT_EQ(lastMessage(), text(272));  // not a number
    EXPECT_FALSE(f->PopupMenu1->isVisible());
    EXPECT_EQ(job.PartTable.cell(1, 1), "72");
    messages.clear();

    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->CellRect(1, 2).center());
    EXPECT_TRUE(f->PopupMenu1->isVisible());
    f->PopupMenu1->hide();
    f->Deleterow1Click();
    ASSERT_EQ(job.PartRowCount, 2);
    EXPECT_EQ(job.PartTable.cell(4, 1), "A");
    EXPECT_EQ(job.PartTable.cell(4, 2), "C");
}

// The band dialog's "Delete row" is offered only for the band pointed at:
// over band 0, which cannot go, it would take the band last selected.
TEST_F(Walkthrough2, BandDialogDeletesOnlyTheBandPointedAt)
{
    bool offeredOverBand0 = true, offeredOverBand2 = false;
    QTimer::singleShot(0, [&] {
        TStringGrid* g = TestForms().bands->StringGrid1;
        for (const char* code : {"ABS1", "AL"}) {
            TestForms().bands->Newbandtype1Click();
            const int r = g->RowCount() - 1;
            TestForms().bands->BandGrid.cell(0, r) = code;
            TestForms().bands->BandGrid.cell(1, r) = "0.1";
            TestForms().bands->BandGrid.cell(3, r) = "1";
        }
        g->Refresh();
        g->FocusCell(0, 3);
        QTest::mouseClick(g->viewport(), Qt::RightButton, {}, g->CellRect(0, 1).center());
        offeredOverBand0 = TestForms().bands->PopupMenu1->isVisible() && TestForms().bands->Deleterow1->isEnabled();
        TestForms().bands->PopupMenu1->hide();
        QTest::mouseClick(g->viewport(), Qt::RightButton, {}, g->CellRect(0, 3).center());
        offeredOverBand2 = TestForms().bands->PopupMenu1->isVisible() && TestForms().bands->Deleterow1->isEnabled();
        TestForms().bands->PopupMenu1->hide();
        TestForms().bands->reject();
    });
    f->Kantiranje1Click();
    EXPECT_FALSE(offeredOverBand0);
    EXPECT_TRUE(offeredOverBand2);
}
