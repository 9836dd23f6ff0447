#include <functional>
#include <QApplication>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QFocusEvent>
#include <QFontInfo>
#include <QHeaderView>
#include <QAbstractItemView>
#include <QWindow>

#include "core/limits.h"
#include "core/prepare.h"
#include "core/tables.h"
#include "mainwin/diagrampage.h"
#include "mainwin/Progress.h"
#include "mainwin/dlgBands.h"
#include "mainwin/dlgSettings.h"
#include "mainwin/manualpagewidget.h"
#include "mainwin/paintbox.h"
#include "mainwin/reportpage.h"
#include "mainwin/stringgrid.h"
#include "support/program_fixture.h"

namespace {

class InputPage : public ProgramFixture {
protected:
    QPoint cellCentre(TStringGrid* grid, int col, int row) const { return grid->CellRect(col, row).center(); }

    void enterJob(const char* partLength)
    {
        ASSERT_EQ(AppendSheetRow(f->document.job(), {"board", "100", "50", "1"}), 0);
        ASSERT_EQ(AppendPartRow(f->document.job(), {"AB", "40", "20", "2", "0", "0", 0}), 0);
        ASSERT_EQ(AppendPartRow(f->document.job(), {"CD", partLength, "10", "1", "0", "0", 0}), 0);
        f->RefreshTables();
    }
};

TEST_F(InputPage, TypingASheetAndAPartWithTheKeyboard)
{
    type(f->inputPage()->Edit2(), "100");
    EXPECT_TRUE(f->inputPage()->Edit3()->hasFocus());
    type(f->inputPage()->Edit3(), "50.50");
    EXPECT_EQ(f->inputPage()->Edit3()->text(), "50.5");  // normalised when left
    EXPECT_TRUE(f->inputPage()->Edit4()->hasFocus());
    f->inputPage()->Edit1()->setText("Oak");
    type(f->inputPage()->Edit4(), "2");
    EXPECT_TRUE(messages.empty()) << lastMessage();
    ASSERT_EQ(f->document.job().SheetRowCount, 1);
    EXPECT_EQ(f->document.job().SheetTable.cell(1, 1), "100");
    EXPECT_EQ(f->document.job().SheetTable.cell(2, 1), "50.5");
    EXPECT_EQ(f->document.job().SheetTable.cell(4, 1), "Oak");
    EXPECT_EQ(f->inputPage()->StringGrid1()->model()->index(0, 3).data().toString(), "2");
    EXPECT_EQ(f->inputPage()->Label15()->text().toStdString(), text(130) + " (2)");
    EXPECT_EQ(f->inputPage()->Edit4()->text(), "1");
    EXPECT_TRUE(f->inputPage()->Edit2()->hasFocus());

    type(f->inputPage()->Edit5(), "AB");
    EXPECT_TRUE(f->inputPage()->Edit6()->hasFocus());
    type(f->inputPage()->Edit6(), "40");
    EXPECT_TRUE(f->inputPage()->Edit7()->hasFocus());  // banding is off
    type(f->inputPage()->Edit7(), "20");
    EXPECT_TRUE(f->inputPage()->Edit8()->hasFocus());
    type(f->inputPage()->Edit8(), "3", Qt::Key_Tab);
    ASSERT_EQ(f->document.job().PartRowCount, 1);
    EXPECT_EQ(f->document.job().PartTable.cell(4, 1), "AB");
    EXPECT_EQ(f->document.job().PartTable.cell(5, 1), "0");
    EXPECT_EQ(f->document.job().PartTable.cell(6, 1), "-");  // band 0 on every edge
    EXPECT_EQ(f->inputPage()->Label21()->text().toStdString(), text(131) + " (3)");
    EXPECT_TRUE(f->inputPage()->Edit6()->hasFocus());

    // A refused sheet: the message next to the quantity box, nothing appended.
    f->inputPage()->Edit2()->clear();
    type(f->inputPage()->Edit4(), "5");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, text(2));
    EXPECT_TRUE(messages[0].positioned);
    const QPoint box = f->pos() + f->inputPage()->Edit4()->mapTo(f, QPoint(0, 0));
    EXPECT_EQ(messages[0].x, box.x() - 90);
    EXPECT_EQ(messages[0].y, box.y() + 120);
    EXPECT_EQ(f->document.job().SheetRowCount, 1);
}

TEST_F(InputPage, BandCountsAndInvalidLengthBoxes)
{
    f->document.job().settings.Kantiranje = true;
    f->ApplyBandingEnabled();
    f->LayoutPartPanel();
    ASSERT_GE(f->inputPage()->ComboBox2()->count(), 2);
    EXPECT_FALSE(f->inputPage()->ComboBox2()->isEditable());
    type(f->inputPage()->Edit6(), "40");
    EXPECT_TRUE(f->inputPage()->Edit16()->hasFocus());
    type(f->inputPage()->Edit16(), "3");
    EXPECT_EQ(lastMessage(), text(18));
    EXPECT_FALSE(messages.back().positioned);
    EXPECT_EQ(f->inputPage()->Edit16()->text(), "");
    EXPECT_TRUE(f->inputPage()->Edit16()->hasFocus());
    type(f->inputPage()->Edit16(), "1");
    EXPECT_TRUE(f->inputPage()->Edit7()->hasFocus());
    type(f->inputPage()->Edit7(), "20");
    EXPECT_TRUE(f->inputPage()->Edit17()->hasFocus());
    type(f->inputPage()->Edit17(), "2");
    f->inputPage()->ComboBox2()->setCurrentIndex(1);
    type(f->inputPage()->Edit8(), "1");
    ASSERT_EQ(f->document.job().PartRowCount, 1);
    const std::string code = f->document.job().BandTable[1].code;
    EXPECT_EQ(f->document.job().PartTable.cell(6, 1), code);
    EXPECT_EQ(f->document.job().PartTable.cell(7, 1), "-");
    EXPECT_EQ(f->document.job().PartTable.cell(8, 1), code);
    EXPECT_EQ(f->document.job().PartTable.cell(9, 1), code);
    EXPECT_EQ(f->document.job().PartTable.cell(10, 1), f->document.job().BandTable[1].thickness);

    // The band cell editor laid over a band cell writes code, thickness and mark.
    TStringGrid* grid = f->inputPage()->StringGrid2();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 7, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->inputPage()->ComboBox1()->isVisible(); }));
    EXPECT_EQ(f->inputPage()->ComboBox1()->geometry(), grid->CellRect(7, 1));
    EXPECT_EQ(f->inputPage()->ComboBox1()->currentText(), "-");
    EXPECT_FALSE(f->inputPage()->ComboBox1()->isEditable());
    f->inputPage()->ComboBox1()->setCurrentIndex(1);
    emit f->inputPage()->ComboBox1()->activated(1);
    EXPECT_EQ(f->document.job().PartTable.cell(7, 1), code);
    EXPECT_EQ(f->document.job().PartTable.cell(11, 1), f->document.job().BandTable[1].thickness);
    EXPECT_EQ(f->document.job().PartTable.cell(15, 1), f->document.job().BandTable[1].mark);
    grid->verticalScrollBar()->setValue(3);  // scrolling hides the editor
    EXPECT_FALSE(f->inputPage()->ComboBox1()->isVisible());
    QTest::qWait(20);  // and it stays hidden over the same cell
    EXPECT_FALSE(f->inputPage()->ComboBox1()->isVisible());
    EXPECT_EQ(grid->Col(), 7);

    // Another window taking the focus does not leave the box.
    messages.clear();
    f->inputPage()->Edit6()->setFocus();
    f->inputPage()->Edit6()->setText("4x");
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(f->inputPage()->Edit6(), &away);
    QTest::qWait(20);
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_EQ(f->inputPage()->Edit6()->text(), "4x");

    // An invalid length is reported when the box is left and the box emptied.
    messages.clear();
    type(f->inputPage()->Edit6(), "4x");
    QTest::qWait(20);
    EXPECT_EQ(lastMessage(), text(272));
    EXPECT_EQ(f->inputPage()->Edit6()->text(), "");
    EXPECT_TRUE(f->inputPage()->Edit6()->hasFocus());
}

TEST_F(InputPage, RotationCellTogglesOnAClick)
{
    enterJob("30");
    TStringGrid* grid = f->inputPage()->StringGrid2();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 1, 1));
    ASSERT_EQ(grid->Col(), 1);
    for (const char* expected : {"1", "0", "1"}) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 5, 2));
        EXPECT_EQ(f->document.job().PartTable.cell(5, 2), expected);
        EXPECT_EQ(grid->Col(), 1);  // the selection stays where it was
        EXPECT_FALSE(grid->EditorOpen());
    }
    EXPECT_TRUE(messages.empty());

    // A row below the used rows cannot be selected, and a click there says nothing.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 5, 4));
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_EQ(f->document.job().PartTable.cell(5, 4), "");
}

TEST_F(InputPage, EditingACellThroughTheGrid)
{
    enterJob("30");
    TStringGrid* grid = f->inputPage()->StringGrid1();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 1, 1));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_1);  // typing opens the editor
    ASSERT_TRUE(grid->EditorOpen());
    QTest::keyClicks(QApplication::focusWidget(), "2x");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(lastMessage(), text(272));
    EXPECT_EQ(f->document.job().SheetTable.cell(1, 1), "100");

    messages.clear();
    QTest::keyClicks(grid, "3");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_EQ(f->document.job().SheetTable.cell(1, 1), "3");

    // An invalid length left by a click into column 2 keeps the selection.
    messages.clear();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 1, 1));
    QTest::keyClick(grid, Qt::Key_Z);
    ASSERT_TRUE(grid->EditorOpen());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 2, 1));
    EXPECT_EQ(lastMessage(), text(272));
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(f->document.job().SheetTable.cell(1, 1), "3");
    EXPECT_EQ(grid->EditorText(), "3");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    // A quantity cell rebuilds the total and the caption.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 3, 1));
    QTest::keyClicks(grid, "7");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(f->document.job().SheetQtyTotal, 7);
    EXPECT_EQ(f->inputPage()->Label15()->text().toStdString(), text(130) + " (7)");
}

// A cell left by a click into a column that checks nothing is checked when
// its editor closes; a failure must bring back that cell's own old text,
// not the text of the cell clicked.
TEST_F(InputPage, LeavingAnEditedCellRestoresItsOwnText)
{
    enterJob("30");
    struct Case { TStringGrid* grid; int col; int row; int toCol; int toRow; const char* old; };
    const Case cases[] = {
        {f->inputPage()->StringGrid1(), 1, 1, 4, 1, "100"},  // length, then the description
        {f->inputPage()->StringGrid1(), 3, 1, 4, 1, "1"},    // quantity, then the description
        {f->inputPage()->StringGrid2(), 2, 1, 3, 2, "20"},   // width, then another row's quantity
        {f->inputPage()->StringGrid2(), 3, 1, 4, 2, "2"},    // quantity, then the initials
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.col << "," << c.row << " -> " << c.toCol << "," << c.toRow);
        messages.clear();
        TextGrid& g = *c.grid->Grid();
        const std::string target = g.cell(c.toCol, c.toRow);
        QTest::mouseClick(c.grid->viewport(), Qt::LeftButton, {}, cellCentre(c.grid, c.col, c.row));
        QTest::keyClick(c.grid, Qt::Key_Z);  // not a length, not a quantity
        ASSERT_TRUE(c.grid->EditorOpen());
        QTest::mouseClick(c.grid->viewport(), Qt::LeftButton, {}, cellCentre(c.grid, c.toCol, c.toRow));
        QCoreApplication::processEvents();
        EXPECT_EQ(lastMessage(), text(272));
        EXPECT_EQ(g.cell(c.col, c.row), c.old);
        EXPECT_EQ(g.cell(c.toCol, c.toRow), target);
        EXPECT_FALSE(c.grid->EditorOpen());
    }
    EXPECT_EQ(f->document.job().SheetQtyTotal, 1);
    EXPECT_EQ(f->document.job().PartQtyTotal, 3);

    // The band dialog's grid: a thickness left for the mark column.
    ASSERT_NE(TestForms().bands, nullptr);
    TestForms().bands->show();
    TStringGrid* bands = TestForms().bands->StringGrid1;
    ASSERT_GE(bands->RowCount(), 3);
    const std::string thickness = TestForms().bands->BandGrid.cell(1, 2);
    const std::string mark = TestForms().bands->BandGrid.cell(2, 2);
    messages.clear();
    QTest::mouseClick(bands->viewport(), Qt::LeftButton, {}, cellCentre(bands, 1, 2));
    QTest::keyClick(bands, Qt::Key_Z);
    ASSERT_TRUE(bands->EditorOpen());
    QTest::mouseClick(bands->viewport(), Qt::LeftButton, {}, cellCentre(bands, 2, 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(lastMessage(), text(272));
    EXPECT_EQ(TestForms().bands->BandGrid.cell(1, 2), thickness);
    EXPECT_EQ(TestForms().bands->BandGrid.cell(2, 2), mark);
    TestForms().bands->hide();
}

// A band code typed into its cell's text editor brings its thickness and
// mark from the band table; an unknown code is refused and the cell restored.
TEST_F(InputPage, TypedBandCodeTakesItsBandOrIsRefused)
{
    f->document.job().settings.Kantiranje = true;
    f->ApplyBandingEnabled();
    f->LayoutPartPanel();
    enterJob("30");
    const BandType& pvc2 = f->document.job().BandTable[1];
    ASSERT_EQ(pvc2.code, "PVC2");
    TStringGrid* grid = f->inputPage()->StringGrid2();
    const std::string thickness = f->document.job().PartTable.cell(pcBandThick1, 1);
    const std::string mark = f->document.job().PartTable.cell(pcBandMark1, 1);
    struct Case { const char* typed; int message; const char* code; std::string thick; std::string mark; };
    const Case cases[] = {{"XYZ", kMsgUnknownBandCode, "-", thickness, mark},
                          {"PVC2", 0, "PVC2", pvc2.thickness, pvc2.mark}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        grid->FocusCell(pcBandCode1, 1);
        grid->setFocus();
        QTest::keyClicks(grid, QString(c.typed).left(1));  // typing opens the editor
        ASSERT_TRUE(grid->EditorOpen());
        QTest::keyClicks(QApplication::focusWidget(), QString(c.typed).mid(1));
        EXPECT_EQ(grid->EditorText(), c.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(lastMessage(), c.message ? text(c.message) : "");
        EXPECT_EQ(f->document.job().PartTable.cell(pcBandCode1, 1), c.code);
        EXPECT_EQ(f->document.job().PartTable.cell(pcBandThick1, 1), c.thick);
        EXPECT_EQ(f->document.job().PartTable.cell(pcBandMark1, 1), c.mark);
    }
}

TEST_F(InputPage, AutomaticRunShowsReportBillAndStatistics)
{
    enterJob("30");
    f->inputPage()->ComboBox1()->show();  // preparation hides the band cell editor
    QTest::mouseClick(f->inputPage()->Button4(), Qt::LeftButton);
    EXPECT_FALSE(f->inputPage()->ComboBox1()->isVisible());
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_FALSE(TestForms().progress->isVisible());
    EXPECT_EQ(TestForms().progress->windowTitle().toStdString(), text(17));
    EXPECT_EQ(TestForms().progress->Bar1->value(), 99);

    const std::string report = f->reportBox()->toPlainText().toStdString();
    EXPECT_NE(report.find(text(39)), std::string::npos) << report;
    EXPECT_NE(report.find("'AB'"), std::string::npos) << report;
    EXPECT_NE(f->billBox()->toPlainText().toStdString().find(text(48)), std::string::npos);
    // The title stands out: bold and larger than the lines of the lists.
    const QTextBlock title = f->reportBox()->document()->firstBlock();
    const QTextCharFormat titleFormat = title.begin().fragment().charFormat();
    const QTextCharFormat lineFormat = title.next().begin().fragment().charFormat();
    EXPECT_EQ(titleFormat.fontWeight(), QFont::Bold);
    EXPECT_GT(titleFormat.fontPointSize(), lineFormat.fontPointSize());
    EXPECT_TRUE(QFontInfo(f->reportBox()->font()).fixedPitch());

    EXPECT_EQ(f->findChild<QLabel*>("Label34")->text(), "3");
    EXPECT_EQ(f->findChild<QLabel*>("Label33")->text(), "3");
    EXPECT_EQ(f->findChild<QLabel*>("Label32")->text(), "1");
    EXPECT_TRUE(visible(f->pag3));
    EXPECT_TRUE(f->inputPage()->BitBtn15()->isEnabled());
    EXPECT_TRUE(f->inputPage()->TableMinus()->isEnabled());

    // Deleting a part row hides the diagrams: their rows would name other parts.
    answer = mrYes;
    f->inputPage()->StringGrid2()->FocusCell(1, 1);
    f->Deleterow1Click();
    EXPECT_EQ(lastMessage(), text(14));
    EXPECT_EQ(f->document.job().PartRowCount, 1);
    EXPECT_FALSE(visible(f->pag3));

    // The used sheet leaves the stock once.
    f->TableMinusClick();
    EXPECT_EQ(f->document.job().SheetRowCount, 0);
    EXPECT_FALSE(f->inputPage()->TableMinus()->isEnabled());
}

TEST_F(InputPage, PartialResultOnlyWarns)
{
    enterJob("300");  // longer than the sheet
    f->Button4Click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, text(20));
    EXPECT_FALSE(messages[0].positioned);
    EXPECT_FALSE(f->reportBox()->toPlainText().isEmpty());  // built from the partial result
    EXPECT_EQ(f->findChild<QLabel*>("Label33")->text(), "2");
    EXPECT_FALSE(visible(f->pag3));
    EXPECT_FALSE(f->inputPage()->BitBtn15()->isEnabled());

    // A join half made on an earlier result does not carry over to a new run.
    messages.clear();
    f->diagram.Join().selected = 0;
    f->Button4Click();
    EXPECT_EQ(lastMessage(), text(20));
    EXPECT_NE(f->diagram.Join().selected, 0);

    // Nothing to optimise: the refusal, and no progress window.
    messages.clear();
    ClearSheetTable(f->document.job());
    f->Button4Click();
    EXPECT_EQ(lastMessage(), text(19));
    EXPECT_FALSE(TestForms().progress->isVisible());
}

TEST_F(InputPage, AJobTooLargeIsRefusedByBothRunsBeforeAnythingHappens)
{
    enterJob("30");
    f->document.job().SheetTable.cell(scQuantity, 1) = "2000000000";
    f->RefreshTables();
    const std::function<void()> runs[] = {[this] { f->Button4Click(); }, [this] { f->Button1Click(); }};
    for (const auto& run : runs) {
        messages.clear();
        run();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].type, MsgType::Error);
        EXPECT_EQ(messages[0].text, text(kTextJobTooLarge));
        EXPECT_FALSE(TestForms().progress->isVisible());
        EXPECT_FALSE(visible(f->pag2));
        EXPECT_TRUE(f->document.job().SheetInstances.empty());
        EXPECT_EQ(f->document.job().SheetTable.cell(scQuantity, 1), "2000000000");
    }
}

TEST_F(InputPage, ReportAndBillPrintAndClear)
{
    enterJob("30");
    f->Button4Click();
    const QString pdf = user.path() + "/report.pdf";
    f->ExecPrintDialog = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    f->StampajClick();
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_TRUE(p.readAllStandardOutput().contains(QByteArray::fromStdString(text(39))));

    // A cancelled dialog prints nothing.
    QFile::remove(pdf);
    f->ExecPrintDialog = [](QPrinter&) { return false; };
    f->StampajCeneClick();
    EXPECT_FALSE(QFile::exists(pdf));

    f->BitBtn19Click();
    EXPECT_TRUE(f->billBox()->toPlainText().isEmpty());
    EXPECT_FALSE(f->reportBox()->toPlainText().isEmpty());
    f->BitBtn9Click();
    EXPECT_TRUE(f->reportBox()->toPlainText().isEmpty());
}

// A box with nothing in it offers no print: a blank page is not a report.
TEST_F(InputPage, AnEmptyReportOrBillCannotBePrinted)
{
    EXPECT_FALSE(f->reportPage()->findChild<QPushButton*>("Stampaj")->isEnabled());
    EXPECT_FALSE(f->reportPage()->findChild<QPushButton*>("StampajCene")->isEnabled());
    enterJob("30");
    f->Button4Click();
    EXPECT_TRUE(f->reportPage()->findChild<QPushButton*>("Stampaj")->isEnabled());
    EXPECT_TRUE(f->reportPage()->findChild<QPushButton*>("StampajCene")->isEnabled());

    int asked = 0;
    f->ExecPrintDialog = [&](QPrinter&) {
        ++asked;
        return true;
    };
    f->BitBtn19Click();
    EXPECT_FALSE(f->reportPage()->findChild<QPushButton*>("StampajCene")->isEnabled());
    EXPECT_TRUE(f->reportPage()->findChild<QPushButton*>("Stampaj")->isEnabled());
    f->StampajCeneClick();
    EXPECT_EQ(asked, 0);

    // The manual page's Cancel discards the result with its report.
    f->Button1Click();
    f->manualPage()->PrekiniClick();
    EXPECT_TRUE(f->reportBox()->toPlainText().trimmed().isEmpty());
    EXPECT_FALSE(f->reportPage()->findChild<QPushButton*>("Stampaj")->isEnabled());
    f->StampajClick();
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(messages.empty()) << lastMessage();
}

TEST_F(InputPage, BandDialogAddsDeletesAndSaves)
{
    ASSERT_NE(TestForms().bands, nullptr);
    TextGrid& g = TestForms().bands->BandGrid;
    const int rows = TestForms().bands->StringGrid1->RowCount();
    ASSERT_EQ(rows, f->document.job().BandCount + 1);
    TestForms().bands->Newbandtype1Click();
    ASSERT_EQ(TestForms().bands->StringGrid1->RowCount(), rows + 1);
    g.cell(0, rows) = "NEW";
    g.cell(1, rows) = "0.3";
    g.cell(2, rows) = "#";
    g.cell(3, rows) = "1";
    g.cell(4, rows) = "2";
    ASSERT_TRUE(TestForms().bands->btnBandSaveClick());
    EXPECT_EQ(f->document.job().BandCount, rows);
    EXPECT_EQ(f->inputPage()->ComboBox2()->count(), rows);
    EXPECT_EQ(f->inputPage()->ComboBox2()->itemText(rows - 1), "NEW");
    EXPECT_EQ(f->inputPage()->ComboBox2()->currentIndex(), 0);
    EXPECT_TRUE(QFile::exists(user.path() + "/Config/bands.bvh"));

    // Delete the first band after band 0.
    answer = mrYes;
    TestForms().bands->StringGrid1->FocusCell(0, 2);
    TestForms().bands->PopupMenu1Popup();
    EXPECT_TRUE(TestForms().bands->Deleterow1->isEnabled());
    TestForms().bands->Deleterow1Click();
    EXPECT_EQ(lastMessage(), text(305));
    EXPECT_EQ(TestForms().bands->StringGrid1->RowCount(), rows);
    EXPECT_EQ(g.cell(0, rows - 1), "NEW");
    ASSERT_TRUE(TestForms().bands->btnBandSaveClick());
    EXPECT_EQ(f->document.job().BandCount, rows - 1);
    EXPECT_EQ(f->document.job().BandTable[size_t(rows - 1)].code, "");

    // Only band 0 and one other: nothing more can be deleted.
    while (TestForms().bands->StringGrid1->RowCount() > 3) {
        TestForms().bands->StringGrid1->FocusCell(0, 2);
        TestForms().bands->Deleterow1Click();
    }
    TestForms().bands->PopupMenu1Popup();
    EXPECT_FALSE(TestForms().bands->Deleterow1->isEnabled());
}

}  // namespace

TEST_F(InputPage, ARefusedRunShowsTheCellAtFault)
{
    enterJob("30");
    // Only a file (or an older check) leaves such cells behind.
    f->document.job().PartTable.cell(2, 2) = "1e308";
    f->document.job().SheetTable.cell(1, 1) = "1,5";
    f->inputPage()->StringGrid1()->FocusCell(2, 1);
    f->Button4Click();
    EXPECT_EQ(lastMessage(), text(2));
    EXPECT_EQ(f->inputPage()->StringGrid1()->Col(), 1);
    EXPECT_EQ(f->inputPage()->StringGrid1()->Row(), 1);
    EXPECT_TRUE(f->inputPage()->StringGrid1()->hasFocus());

    f->document.job().SheetTable.cell(1, 1) = "100";
    f->Button1Click();  // the manual run refuses the same way
    EXPECT_EQ(lastMessage(), text(2));
    EXPECT_EQ(f->inputPage()->StringGrid2()->Col(), 2);
    EXPECT_EQ(f->inputPage()->StringGrid2()->Row(), 2);

    // A length below zero, as an older file may hold.
    f->document.job().PartTable.cell(2, 2) = "10";
    f->document.job().PartTable.cell(1, 2) = "-5";
    f->Button4Click();
    EXPECT_EQ(lastMessage(), text(2));
    EXPECT_EQ(f->inputPage()->StringGrid2()->Col(), 1);
    EXPECT_EQ(f->inputPage()->StringGrid2()->Row(), 2);
    EXPECT_EQ(f->document.job().PlacedCount(), 0);

    // A hidden band thickness: its row is shown.
    f->document.job().PartTable.cell(1, 2) = "30";
    f->document.job().PartTable.cell(pcBandThick1 + 1, 1) = "x";
    f->Button4Click();
    EXPECT_EQ(f->inputPage()->StringGrid2()->Col(), 1);
    EXPECT_EQ(f->inputPage()->StringGrid2()->Row(), 1);
}

TEST_F(InputPage, HoverReadoutGoesWithANewResultAndAnEdit)
{
    enterJob("30");
    f->Button4Click();
    ASSERT_TRUE(visible(f->pag3));
    f->PageControl1->setCurrentWidget(f->pag3);
    QCoreApplication::processEvents();
    // Over the first part of the first layout.
    const SheetInstance& sheet = f->document.job().SheetInstances[0];
    const PlacedPart& p = f->document.job().PlacedParts[0];
    const double s = std::max(double(sheet.length) / f->diagramPage()->findChild<TPaintBox*>("Image5")->width(), double(sheet.width) / f->diagramPage()->findChild<TPaintBox*>("Image5")->height());
    QTest::mouseMove(f->diagramPage()->findChild<TPaintBox*>("Image5"), QPoint(int((p.x0 + p.x1) / 2 / s), int((p.y0 + p.y1) / 2 / s)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->diagramPage()->findChild<QLabel*>("Label44")->text().isEmpty(); }));
    f->Button4Click();
    EXPECT_EQ(f->diagramPage()->findChild<QLabel*>("Label44")->text(), "");
    QTest::mouseMove(f->diagramPage()->findChild<TPaintBox*>("Image5"), QPoint(int((p.x0 + p.x1) / 2 / s) + 1, int((p.y0 + p.y1) / 2 / s)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->diagramPage()->findChild<QLabel*>("Label44")->text().isEmpty(); }));
    f->HideResultPage();  // what every part edit does
    EXPECT_EQ(f->diagramPage()->findChild<QLabel*>("Label44")->text(), "");
}

TEST_F(InputPage, ColumnsShowTheirTitlesInBothLanguagesAtEverySize)
{
    enterJob("30");
    for (const char* language : {"English", "Srpski"}) {
        TestForms().settings->ComboBox1Change(language);
        for (QSize size : {QSize(795, 590), QSize(1600, 1000)}) {
            f->resize(size);
            for (bool banding : {false, true}) {
                SCOPED_TRACE(std::string(language) + " " + std::to_string(size.width()) + (banding ? " banding" : ""));
                f->document.job().settings.Kantiranje = banding;
                f->ApplyBandingEnabled();
                f->LayoutPartPanel();
                QCoreApplication::processEvents();
                for (TStringGrid* grid : {f->inputPage()->StringGrid1(), f->inputPage()->StringGrid2()})
                    for (int c = 1; c < grid->ColCount(); ++c) {
                        if (grid->isColumnHidden(c))
                            continue;
                        // The title fits whole, or word by word in a taller title row.
                        const QString title = QString::fromStdString(grid->Grid()->cell(c, 0));
                        const QFontMetrics titleFont = grid->horizontalHeader()->fontMetrics();
                        int word = 0;
                        for (const QString& w : title.split(' '))
                            word = std::max(word, titleFont.horizontalAdvance(w));
                        EXPECT_GE(grid->ColWidth(c), word) << title.toStdString();
                        const QRect wrapped = titleFont.boundingRect(QRect(0, 0, grid->ColWidth(c) - 10, 1000),
                                                                     Qt::TextWordWrap, title);
                        EXPECT_GE(grid->horizontalHeader()->height(), wrapped.height()) << title.toStdString();
                        EXPECT_GE(grid->ColWidth(c), grid->fontMetrics().horizontalAdvance("9999"));
                    }
                // Lengths of a large sheet fit their cells.
                for (int c : {1, 2})
                    EXPECT_GE(f->inputPage()->StringGrid1()->ColWidth(c),
                              f->inputPage()->StringGrid1()->fontMetrics().horizontalAdvance(
                                  QString::fromStdString(FormatLength(27999, f->document.job().settings.JedMere))));
            }
            if (size.width() == 1600) {
                EXPECT_GT(f->inputPage()->StringGrid1()->width(), 450);  // the sheet table takes its share
            }
        }
    }
}

// The grids' models go with their grids (the sanitizer build finds the leak
// otherwise), and a box left by the window's teardown is not checked.
TEST_F(InputPage, TeardownLeavesNothingBehind)
{
    for (TStringGrid* grid : {f->inputPage()->StringGrid1(), f->inputPage()->StringGrid2()})
        EXPECT_EQ(grid->model()->parent(), grid);
    activate();
    f->inputPage()->Edit6()->setFocus();
    f->inputPage()->Edit6()->setText("4x");
    QCoreApplication::processEvents();
    DestroyTestForms();
    QTest::qWait(10);
    EXPECT_TRUE(messages.empty()) << lastMessage();
}

// Tab follows the entry boxes as they stand on the page, passing over the
// band boxes while banding is off; Caps Lock in the description is a key for
// typing, so the description typed on the way is kept.
TEST_F(InputPage, TabAndCapsLockFollowTheBoxes)
{
    activate();
    auto chain = [this](QWidget* first, QWidget* last) {
        std::vector<std::string> names;
        first->setFocus();
        QCoreApplication::processEvents();
        for (int i = 0; i < 12; ++i) {
            QWidget* w = QApplication::focusWidget();
            if (!w)
                break;
            names.push_back(w->objectName().toStdString());
            if (w == last)
                break;
            QTest::keyClick(w, Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
        return names;
    };
    using Names = std::vector<std::string>;
    // From the sheet quantity on to the part row, not to the clear-table button.
    EXPECT_EQ(chain(f->inputPage()->Edit1(), f->inputPage()->Edit6()), Names({"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6"}));
    for (bool banding : {false, true}) {
        SCOPED_TRACE(banding);
        f->document.job().settings.Kantiranje = banding;
        f->ApplyBandingEnabled();
        f->LayoutPartPanel();
        const Names parts = banding ? Names({"Edit5", "Edit6", "Edit16", "Edit7", "Edit17", "Edit8"})
                                    : Names({"Edit5", "Edit6", "Edit7", "Edit8"});
        EXPECT_EQ(chain(f->inputPage()->Edit5(), f->inputPage()->Edit8()), parts);
    }

    f->inputPage()->Edit1()->setFocus();
    f->inputPage()->Edit1()->clear();
    QTest::keyClick(f->inputPage()->Edit1(), Qt::Key_CapsLock);
    QTest::keyClicks(f->inputPage()->Edit1(), "Oak");
    EXPECT_TRUE(f->inputPage()->Edit1()->hasFocus());
    QTest::keyClick(f->inputPage()->Edit1(), Qt::Key_Tab);
    type(f->inputPage()->Edit2(), "100", Qt::Key_Tab);
    type(f->inputPage()->Edit3(), "50", Qt::Key_Tab);
    type(f->inputPage()->Edit4(), "1");
    ASSERT_EQ(f->document.job().SheetRowCount, 1);
    EXPECT_EQ(f->document.job().SheetTable.cell(4, 1), "Oak");
}

// A refused entry row gives the focus back to the box at fault with its text
// selected: what is typed next replaces it, nothing typed is lost. Tab from
// the part quantity appends the row as Enter does.
TEST_F(InputPage, ARefusedEntryRowKeepsTheKeysTypedNext)
{
    activate();
    struct Case {
        const char* length;
        const char* width;
        const char* quantity;
        Qt::Key finish;
        const char* fault;  // the box that takes the focus
        int message;
    };
    const Case cases[] = {
        {"", "50", "1", Qt::Key_Return, "Edit6", 2},
        {"40", "", "1", Qt::Key_Tab, "Edit7", 2},
        {"40", "20", "0", Qt::Key_Return, "Edit8", 2},
        {"40", "20", "x", Qt::Key_Tab, "Edit8", 207},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.length) + " x " + c.width + " x " + c.quantity);
        messages.clear();
        f->inputPage()->Edit6()->setText(c.length);
        f->inputPage()->Edit7()->setText(c.width);
        f->inputPage()->Edit8()->setText(c.quantity);
        f->inputPage()->Edit8()->setFocus();
        QTest::keyClick(f->inputPage()->Edit8(), c.finish);
        QCoreApplication::processEvents();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(lastMessage(), text(c.message));
        EXPECT_EQ(f->document.job().PartRowCount, 0);
        QWidget* box = QApplication::focusWidget();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->objectName().toStdString(), c.fault);
        QTest::keyClicks(box, "3");
        EXPECT_EQ(qobject_cast<QLineEdit*>(box)->text(), "3");
    }
    // The same for the sheet row.
    messages.clear();
    f->inputPage()->Edit2()->setText("100");
    f->inputPage()->Edit3()->setText("50");
    f->inputPage()->Edit4()->setText("-1");
    f->inputPage()->Edit4()->setFocus();
    QTest::keyClick(f->inputPage()->Edit4(), Qt::Key_Return);
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_EQ(QApplication::focusWidget(), f->inputPage()->Edit4());
    QTest::keyClicks(f->inputPage()->Edit4(), "2");
    EXPECT_EQ(f->inputPage()->Edit4()->text(), "2");

    // A good part row goes in on Tab and the length box is next.
    type(f->inputPage()->Edit6(), "40", Qt::Key_Tab);
    type(f->inputPage()->Edit7(), "20", Qt::Key_Tab);
    type(f->inputPage()->Edit8(), "2", Qt::Key_Tab);
    EXPECT_EQ(f->document.job().PartRowCount, 1);
    EXPECT_EQ(QApplication::focusWidget(), f->inputPage()->Edit6());
}

// One double-click on a band cell, wherever the current cell was, opens the
// band list; a later click on another band cell shows its editor at once.
TEST_F(InputPage, OneDoubleClickOpensTheBandList)
{
    f->document.job().settings.Kantiranje = true;
    f->ApplyBandingEnabled();
    f->LayoutPartPanel();
    enterJob("30");
    activate();
    TStringGrid* grid = f->inputPage()->StringGrid2();
    QWindow* window = f->windowHandle();
    auto at = [&](int col, int row) { return grid->viewport()->mapTo(f, cellCentre(grid, col, row)); };
    for (auto [col, row] : {std::pair<int, int>{pcBandCode1, 1}, {pcBandCode1 + 2, 2}}) {
        SCOPED_TRACE(col);
        QTest::mouseClick(window, Qt::LeftButton, {}, at(1, 1));
        QCoreApplication::processEvents();
        ASSERT_FALSE(f->inputPage()->ComboBox1()->isVisible());
        ASSERT_EQ(grid->Col(), 1);
        QTest::mouseDClick(window, Qt::LeftButton, {}, at(col, row));
        const bool open = QTest::qWaitFor([&] { return f->inputPage()->ComboBox1()->view()->isVisible(); }, 1000);
        EXPECT_TRUE(open);
        EXPECT_TRUE(f->inputPage()->ComboBox1()->isVisible());
        EXPECT_EQ(grid->Col(), col);
        EXPECT_EQ(grid->Row(), row);
        EXPECT_FALSE(grid->EditorOpen());
        f->inputPage()->ComboBox1()->hidePopup();
        QCoreApplication::processEvents();
    }
    // Chosen from the list, the band goes into the cell.
    QTest::mouseDClick(window, Qt::LeftButton, {}, at(pcBandCode1, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->inputPage()->ComboBox1()->view()->isVisible(); }, 1000));
    const int pvc2 = f->inputPage()->ComboBox1()->findText(QString::fromStdString(f->document.job().BandTable[1].code));
    ASSERT_GE(pvc2, 0);
    f->inputPage()->ComboBox1()->view()->setCurrentIndex(f->inputPage()->ComboBox1()->model()->index(pvc2, 0));
    QTest::keyClick(f->inputPage()->ComboBox1()->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(f->document.job().PartTable.cell(pcBandCode1, 2), f->document.job().BandTable[1].code);
}

// A click below the used rows selects nothing and says nothing; the Delete
// key takes the selected row after the menu command's question.
TEST_F(InputPage, ClickOnAnEmptyRowAndTheDeleteKey)
{
    enterJob("30");
    for (TStringGrid* grid : {f->inputPage()->StringGrid1(), f->inputPage()->StringGrid2()}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        activate();
        grid->FocusCell(1, 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 1, 4));
        EXPECT_TRUE(messages.empty()) << lastMessage();
        EXPECT_EQ(grid->Row(), 1);
    }

    const int parts = f->document.job().PartRowCount;
    f->inputPage()->StringGrid2()->FocusCell(1, 1);
    answer = mrNo;
    QTest::keyClick(f->inputPage()->StringGrid2(), Qt::Key_Delete);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, text(14));
    EXPECT_EQ(f->document.job().PartRowCount, parts);
    answer = mrYes;
    QTest::keyClick(f->inputPage()->StringGrid2(), Qt::Key_Delete);
    EXPECT_EQ(f->document.job().PartRowCount, parts - 1);
    EXPECT_EQ(f->document.job().PartTable.cell(4, 1), "CD");

    f->inputPage()->StringGrid1()->FocusCell(1, 1);
    QTest::keyClick(f->inputPage()->StringGrid1(), Qt::Key_Delete);
    EXPECT_EQ(f->document.job().SheetRowCount, 0);
}

// A cell's editor takes no more than the column's entry limit, pasted or
// typed, and what it commits holds no control character.
TEST_F(InputPage, CellEditorsTakeTheEntryLimits)
{
    enterJob("30");
    struct Case {
        const char* name;
        TStringGrid* grid;
        int col;
        QString pasted;
        std::string stored;
    } const cases[] = {
        {"sheet description", f->inputPage()->StringGrid1(), scDescription, QString(300, 'D'), std::string(kMaxSheetDescriptionChars, 'D')},
        {"description with a tab", f->inputPage()->StringGrid1(), scDescription, "Oak\tbirch\x01", "Oakbirch"},
        // Initials longer than the entry box are kept, up to a limit no workshop meets.
        {"initials", f->inputPage()->StringGrid2(), pcInitials, "K-101-AB", "K-101-AB"},
        {"Serbian initials", f->inputPage()->StringGrid2(), pcInitials, QString::fromUtf8("čćđšžČĆ"), "čćđšžČĆ"},
        {"initials past their limit", f->inputPage()->StringGrid2(), pcInitials, QString(kMaxInitialsChars + 5, 'I'),
         std::string(kMaxInitialsChars, 'I')},
        // A number is never cut: a cut "000...0004" would read 0.
        {"quantity past the number limit", f->inputPage()->StringGrid2(), pcQuantity, QString(kMaxNumberChars, '0') + "4", "4"},
        {"length past the number limit", f->inputPage()->StringGrid1(), scLength, "1000." + QString(kMaxNumberChars, '0') + "1",
         "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.grid->FocusCell(c.col, 1);
        c.grid->OpenEditor();
        ASSERT_TRUE(c.grid->EditorOpen());
        QCoreApplication::processEvents();
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        editor->insert(c.pasted);  // as a paste puts it in
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(c.grid->Grid()->cell(c.col, 1), c.stored);
    }
}

// Enter in a cell's editor of the band dialog ends the edit, not the dialog.
TEST_F(InputPage, EnterInABandCellKeepsTheDialogOpen)
{
    TestForms().bands->show();
    TestForms().bands->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(TestForms().bands));
    TestForms().bands->StringGrid1->FocusCell(4, 2);
    TestForms().bands->StringGrid1->OpenEditor();
    ASSERT_TRUE(TestForms().bands->StringGrid1->EditorOpen());
    QCoreApplication::processEvents();
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->inherits("QLineEdit")) << editor->metaObject()->className();
    QTest::keyClicks(editor, "7");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(TestForms().bands->isVisible());
    EXPECT_FALSE(TestForms().bands->StringGrid1->EditorOpen());
    EXPECT_EQ(TestForms().bands->BandGrid.cell(4, 2), "7");
    TestForms().bands->reject();
}

// With banding on, the entry row's headings show whole and apart, in both
// languages, and the row stays within its panel.
TEST_F(InputPage, BandedEntryRowHeadingsShowWhole)
{
    f->document.job().settings.Kantiranje = true;
    for (const char* language : {"English", "Srpski"}) {
        SCOPED_TRACE(language);
        TestForms().settings->ComboBox1Change(language);
        f->ApplyBandingEnabled();
        f->LayoutPartPanel();
        QCoreApplication::processEvents();
        for (QLabel* label : {f->inputPage()->Label10(), f->inputPage()->Label11(), f->inputPage()->Label48(), f->inputPage()->Label52(), f->inputPage()->Label53(), f->inputPage()->Label12(), f->inputPage()->Label42()}) {
            SCOPED_TRACE(label->objectName().toStdString());
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
        }
        EXPECT_LE(f->inputPage()->ComboBox2()->x() + f->inputPage()->ComboBox2()->width(), f->inputPage()->ComboBox2()->parentWidget()->width());
    }
}
