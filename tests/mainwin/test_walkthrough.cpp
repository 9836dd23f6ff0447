// A workshop job driven the way a user drives it: entry boxes and Enter,
// a cell edited in the grid, both optimisations, the stock commands and the
// settings that change units and banding.
#include <QPlainTextEdit>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include "core/autoopt.h"
#include "core/convert.h"
#include "core/diagram.h"
#include "core/tables.h"
#include "mainwin/diagrampage.h"
#include "mainwin/dlgBands.h"
#include "mainwin/dlgSettings.h"
#include "mainwin/manualpagewidget.h"
#include "mainwin/paintbox.h"
#include "mainwin/stringgrid.h"
#include "support/program_fixture.h"

namespace {

class Walkthrough : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ResetRandom();  // the first run of a fresh program
    }

    std::string label(const char* name) const { return f->findChild<QLabel*>(name)->text().toStdString(); }
    std::string report() const { return f->reportBox()->toPlainText().toStdString(); }
    std::string bill() const { return f->billBox()->toPlainText().toStdString(); }
    void click(QPushButton* b)
    {
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Hover first (the click acts on the item last under the pointer).
    void clickOffcut(const OffcutRect& o, const SheetInstance& sheet)
    {
        const float s = DiagramScale(sheet.length, sheet.width, f->diagramPage()->findChild<TPaintBox*>("Image5")->width(), f->diagramPage()->findChild<TPaintBox*>("Image5")->height());
        const QPoint p(ToPixel((int64_t(o.x0) + o.x1) / 2, s), ToPixel((int64_t(o.y0) + o.y1) / 2, s));
        QTest::mouseMove(f->diagramPage()->findChild<TPaintBox*>("Image5"), QPoint(f->diagramPage()->findChild<TPaintBox*>("Image5")->width() - 1, f->diagramPage()->findChild<TPaintBox*>("Image5")->height() - 1));
        QTest::mouseMove(f->diagramPage()->findChild<TPaintBox*>("Image5"), p);
        QTest::mouseClick(f->diagramPage()->findChild<TPaintBox*>("Image5"), Qt::LeftButton, {}, p);
    }
};

}  // namespace

TEST_F(Walkthrough, MainRoadInCentimetres)
{
    Job& job = f->document.job();
    ASSERT_EQ(job.settings.JedMere, luCentimetre);
    typeShopJob();
    ASSERT_TRUE(messages.empty()) << lastMessage();
    ASSERT_EQ(job.SheetRowCount, 2);
    ASSERT_EQ(job.PartRowCount, 5);
    EXPECT_EQ(job.SheetTable.cell(4, 2), "Oak 18");
    EXPECT_EQ(job.PartTable.cell(2, 3), "54.25");

    // TOP: 2 becomes 3 in the grid; the caption follows.
    TStringGrid* grid = f->inputPage()->StringGrid2();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(3, 2).center());
    grid->setFocus();
    QTest::keyClicks(grid, "3");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(job.PartTable.cell(3, 2), "3");
    EXPECT_EQ(f->inputPage()->Label21()->text().toStdString(), text(131) + " (18)");

    click(f->inputPage()->Button4());
    ASSERT_TRUE(messages.empty()) << lastMessage();
    // Figures worked out by hand from the part sizes.
    EXPECT_EQ(label("Label34"), "18");
    EXPECT_EQ(label("Label33"), "18");
    EXPECT_EQ(label("Label31"), "75438.83");
    EXPECT_EQ(label("Label26"), text(53) + " (cm²)");
    EXPECT_EQ(label("Label55"), "0");
    EXPECT_NE(report().find(text(314) + " 1 (x1)"), std::string::npos) << report();
    EXPECT_NE(bill().find(text(48)), std::string::npos) << bill();

    // Paging through the diagrams.
    ASSERT_EQ(job.LayoutCount(), 3);
    EXPECT_EQ(f->diagramPage()->findChild<QScrollBar*>("ScrollBar2")->maximum(), 2);
    f->PageControl1->setCurrentWidget(f->pag3);
    QCoreApplication::processEvents();
    for (int p = 0; p < 3; ++p) {
        f->diagramPage()->findChild<QScrollBar*>("ScrollBar2")->setValue(p);
        f->diagramPage()->findChild<TPaintBox*>("Image5")->repaint();
        EXPECT_EQ(f->diagramPage()->findChild<QLabel*>("Label39")->text().toStdString(), IntToStr(p + 1));
    }

    // Joining the two offcuts of the last layout that share the far edge.
    const SheetInstance& sheet = job.SheetInstances[job.LayoutTable[2].firstSheet - 1];
    const auto [a, b] = FarEdgeOffcuts(job, sheet);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    const OffcutRect before = job.Offcuts[a];
    const std::string cutBefore = label("Label41");
    clickOffcut(job.Offcuts[a], sheet);
    ASSERT_EQ(f->diagram.Join().selected, a);
    clickOffcut(job.Offcuts[b], sheet);
    EXPECT_EQ(f->diagram.Join().selected, kNoOffcut);
    EXPECT_EQ((std::vector<int>{job.Offcuts[a].x0, job.Offcuts[a].y0, job.Offcuts[a].x1, job.Offcuts[a].y1}),
              (std::vector<int>{before.x0, 0, sheet.length, sheet.width}));
    EXPECT_NE(label("Label41"), cutBefore);  // accepted again: a new cut length
    EXPECT_TRUE(messages.empty()) << lastMessage();

    // Usable offcuts into stock, then the used sheets out of it.
    const int usable = [&] {
        int n = 0;
        for (const OffcutRect& o : job.Offcuts) {
            const SheetInstance& s = job.SheetInstances[o.sheet - 1];
            const int len = o.x1 - o.x0 - job.settings.Testera + (o.x1 == s.length ? job.settings.Testera : 0);
            const int wid = o.y1 - o.y0 - job.settings.Testera + (o.y1 == s.width ? job.settings.Testera : 0);
            n += len >= job.settings.Visak && wid >= job.settings.Visak2;
        }
        return n;
    }();
    click(f->inputPage()->BitBtn15());
    EXPECT_FALSE(f->inputPage()->BitBtn15()->isEnabled());
    ASSERT_EQ(job.SheetRowCount, 2 + usable);
    EXPECT_EQ(job.SheetTable.cell(3, 3), "1");
    EXPECT_EQ(job.SheetTable.cell(4, 3), text(21));
    click(f->inputPage()->TableMinus());
    EXPECT_FALSE(f->inputPage()->TableMinus()->isEnabled());
    EXPECT_EQ(job.SheetRowCount, usable);  // both stock rows were used up
    EXPECT_EQ(f->inputPage()->Label15()->text().toStdString(), text(130) + " (" + IntToStr(usable) + ")");

    // A manual optimisation, sheet by sheet, on fresh stock.
    ClearSheetTable(job);
    f->RefreshTables();
    typeSheet("280", "207", "2");
    typeSheet("183", "122", "1");
    f->Button1Click();
    ASSERT_TRUE(messages.empty()) << lastMessage();
    ASSERT_TRUE(visible(f->pag2));
    for (int sheetNo = 1; visible(f->pag2) && sheetNo <= 3; ++sheetNo) {
        EXPECT_EQ(f->manualPage()->findChild<QLabel*>("Label37")->text().toStdString(), IntToStr(sheetNo));
        click(f->manualPage()->findChild<QPushButton*>("BitBtn5"));
        click(f->manualPage()->findChild<QPushButton*>("BitBtn7"));
    }
    EXPECT_FALSE(visible(f->pag2));
    EXPECT_EQ(f->PageControl1->currentWidget(), f->pag1);
    EXPECT_EQ(label("Label33"), IntToStr(job.PlacedParts.size()));
    EXPECT_NE(report().find(text(39)), std::string::npos);
    messages.clear();

    // Inches, then feet and inches: the tables and the boxes follow.
    TestForms().settings->FormActivate();
    TestForms().settings->RadioGroup2Buttons->button(luInch)->click();
    for (const MessageRequest& m : messages)  // only the rebuilt result's shortfall notice
        EXPECT_EQ(m.text, text(20));
    EXPECT_EQ(job.SheetTable.cell(1, 1), "72.047");  // 183 cm
    EXPECT_EQ(job.SheetTable.cell(2, 1), "48.031");  // 122 cm
    EXPECT_EQ(job.PartTable.cell(1, 1), "47.244");   // BACK, 120 cm
    EXPECT_EQ(label("Label40"), text(56) + " (in)");
    TestForms().settings->RadioGroup2Buttons->button(luFeetInchFraction)->click();
    EXPECT_EQ(job.SheetTable.cell(1, 1), "6' 3/64\"");
    EXPECT_EQ(job.SheetTable.cell(1, 2), "9' 2 15/64\"");
    EXPECT_EQ(job.PartTable.cell(1, 1), "3' 11 1/4\"");
    EXPECT_EQ(f->inputPage()->StringGrid2()->model()->index(0, 1).data().toString().toStdString(), "3' 11 1/4\"");
    // The band dialog, opened from the menu, shows the bands in the new unit.
    bool shown = false;
    std::string thickness;
    QTimer::singleShot(0, [&] {
        shown = TestForms().bands->isVisible();
        thickness = TestForms().bands->BandGrid.cell(1, 2);
        TestForms().bands->reject();
    });
    f->Kantiranje1Click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(thickness, "5/64\"");  // 2 mm
    EXPECT_EQ(job.BandTable[1].thickness, thickness);
    TestForms().settings->areastyle_combo->setCurrentIndex(auSquareFoot);
    emit TestForms().settings->areastyle_combo->activated(auSquareFoot);
    EXPECT_EQ(label("Label26"), text(53) + " (ft²)");
    EXPECT_NE(bill().find("ft²"), std::string::npos) << bill();

    // Edge banding on: a part with bands on three edges.
    TestForms().settings->kantiranje->click();
    ASSERT_TRUE(job.settings.Kantiranje);
    EXPECT_TRUE(f->inputPage()->Edit16()->isEnabled());
    ASSERT_GE(f->inputPage()->ComboBox2()->count(), 2);
    f->inputPage()->ComboBox2()->setCurrentIndex(1);
    const std::string band = f->inputPage()->ComboBox2()->currentText().toStdString();
    type(f->inputPage()->Edit5(), "RAIL");
    type(f->inputPage()->Edit6(), "2' 6");
    type(f->inputPage()->Edit16(), "2");
    type(f->inputPage()->Edit7(), "4");
    type(f->inputPage()->Edit17(), "1");
    messages.clear();
    type(f->inputPage()->Edit8(), "2");
    ASSERT_TRUE(messages.empty()) << lastMessage();
    ASSERT_EQ(job.PartRowCount, 6);
    EXPECT_EQ(job.PartTable.cell(1, 6), "2' 6\"");
    for (int c : {6, 7, 8})
        EXPECT_EQ(job.PartTable.cell(c, 6), band) << c;
    EXPECT_EQ(job.PartTable.cell(9, 6), job.BandTable[0].code);
    click(f->inputPage()->Button4());
    EXPECT_NE(label("Label55"), "0");
    EXPECT_NE(bill().find(text(190) + ": " + band + " "), std::string::npos) << bill();
}

// Cancelling a manual optimisation abandons its result: the stock commands
// of the result shown before must not book it.
TEST_F(Walkthrough, CancelledManualRunBooksNoStock)
{
    Job& job = f->document.job();
    typeSheet("280", "207", "1");
    typeSheet("183", "122", "1");
    typePart("SIDE", "72", "56", "4");
    typePart("TOP", "80", "56", "2");
    click(f->inputPage()->Button4());
    ASSERT_TRUE(messages.empty()) << lastMessage();
    ASSERT_TRUE(f->inputPage()->BitBtn15()->isEnabled());
    ASSERT_TRUE(f->inputPage()->TableMinus()->isEnabled());

    f->Button1Click();
    ASSERT_TRUE(visible(f->pag2));
    click(f->manualPage()->findChild<QPushButton*>("BitBtn5"));
    click(f->manualPage()->findChild<QPushButton*>("BitBtn7"));  // the first sheet is booked into the manual result
    ASSERT_TRUE(visible(f->pag2));
    ASSERT_FALSE(job.PlacedParts.empty());
    click(f->manualPage()->findChild<QPushButton*>("Prekini"));

    EXPECT_TRUE(visible(f->pag1));
    EXPECT_FALSE(f->inputPage()->BitBtn15()->isEnabled());
    EXPECT_FALSE(f->inputPage()->TableMinus()->isEnabled());
    EXPECT_EQ(job.SheetRowCount, 2);
}

// The stock commands close up the sheet table; a report built again later
// (a new area unit, a join) must still describe the sheets that were cut.
TEST_F(Walkthrough, ReportRebuiltAfterTheStockCommandsKeepsItsSheets)
{
    f->inputPage()->Edit1()->setText("Oak");
    typeSheet("280", "207", "2");
    typeSheet("183", "122", "1");
    typePart("SIDE", "72", "56", "4");
    typePart("TOP", "80", "56", "2");
    typePart("BACK", "120", "80", "1");
    click(f->inputPage()->Button4());
    ASSERT_TRUE(messages.empty()) << lastMessage();
    const std::string used = text(52);
    const auto sheetsUsed = [&] {
        const std::string r = report();
        const size_t from = r.find(used), to = r.find(text(314));
        return from == std::string::npos || to == std::string::npos ? r : r.substr(from, to - from);
    };
    ASSERT_NE(sheetsUsed().find("183 x"), std::string::npos) << report();

    click(f->inputPage()->TableMinus());  // the 183 x 122 row runs out and goes
    ASSERT_EQ(f->document.job().SheetRowCount, 1);
    click(f->inputPage()->BitBtn15());    // offcut rows come in below
    ASSERT_GT(f->document.job().SheetRowCount, 1);
    TestForms().settings->areastyle_comboChange(auSquareMetre);

    const std::string offcut = "'" + text(21) + "'";
    EXPECT_EQ(report().find(offcut), std::string::npos) << report();
    EXPECT_NE(sheetsUsed().find("280 x  207 cm (x1)  'Oak'"), std::string::npos) << report();
}

// The same road in Serbian: messages, captions and the report follow the
// language chosen in the settings dialog.
TEST_F(Walkthrough, SerbianRoad)
{
    TestForms().settings->ComboBox1Change("Srpski");
    ASSERT_EQ(f->document.job().LanguageName, "Srpski");
    typeShopJob();
    ASSERT_TRUE(messages.empty()) << lastMessage();
    EXPECT_EQ(f->inputPage()->Label21()->text().toStdString(), "Elementi (17)");

    TStringGrid* grid = f->inputPage()->StringGrid2();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 4).center());
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_7);  // typing opens the editor
    ASSERT_TRUE(grid->EditorOpen());
    QTest::keyClicks(QApplication::focusWidget(), "x");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(lastMessage(), "Vrednost nije ispravan broj ili je van dozvoljenog opsega.");
    EXPECT_EQ(f->document.job().PartTable.cell(1, 4), "71.6");
    messages.clear();

    click(f->inputPage()->Button4());
    ASSERT_TRUE(messages.empty()) << lastMessage();
    EXPECT_EQ(label("Label26"), "Raspoređena površina (cm²)");
    EXPECT_EQ(label("Label33"), "17");
    EXPECT_EQ(report().rfind("  Izveštaj o sečenju", 0), 0u) << report();
    EXPECT_NE(bill().find("Obračun cene"), std::string::npos) << bill();

    f->Button1Click();
    ASSERT_TRUE(visible(f->pag2));
    click(f->manualPage()->findChild<QPushButton*>("BitBtn5"));
    EXPECT_EQ(f->manualPage()->findChild<QLabel*>("StatusPanel4")->text().toStdString(), "Pretraga je završena.");
    click(f->manualPage()->findChild<QPushButton*>("Prekini"));
    EXPECT_TRUE(visible(f->pag1));
}
