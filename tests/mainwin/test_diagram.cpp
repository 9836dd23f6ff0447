/*
 * Drives the diagram page of the running program with real mouse, scroll bar and focus events and
 * checks what it shows and what it changes in the job. The fixture puts a finished two-sheet
 * result on screen, so a test starts on sheet 1 with nothing selected. Hovering fills the readout,
 * a first click selects an offcut, and a second click on another offcut joins the two and has the
 * result accepted again. The selection lives in f->diagram and the offcuts in the job, so the
 * tests read both beside the labels.
 */
#include <QPlainTextEdit>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>

#include "core/convert.h"
#include "core/diagram.h"
#include "core/prepare.h"
#include "core/tables.h"
#include "mainwin/diagrampage.h"
#include "mainwin/dlgSettings.h"
#include "mainwin/paintbox.h"
#include "support/program_fixture.h"

namespace {

// Two 100 x 50 cm sheets: one 40 x 20 cm part on sheet 1 between two
// offcuts that can be joined, two parts on sheet 2.
class DiagramPage : public ProgramFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the steps after it use the window f.
        ProgramFixture::SetUp();
        showTwoSheetResult();
        // A fatal assertion inside a helper returns from that helper only, so it is asked for here
        // before the page is opened on a missing result.
        if (HasFatalFailure())
            return;
        f->PageControl1->setCurrentWidget(f->pag3);
        // The page has to be laid out before a test runs, since the pixel positions are worked out
        // from the paint box's size.
        QCoreApplication::processEvents();
    }

    // The pixel at the middle of a rectangle of sheet 1 (10000 x 5000 tenths).
    QPoint centre(int x0, int y0, int x1, int y1) const
    {
        // The scale is taken from the box's present size at each call. The part, 0 to 4004 by 0 to
        // 2004, has its middle at 2002, 1002 tenths before it is turned into pixels.
        const float s = DiagramScale(10000, 5000, f->diagramPage()->findChild<TPaintBox*>("Image5")->width(), f->diagramPage()->findChild<TPaintBox*>("Image5")->height());
        return {ToPixel((x0 + x1) / 2, s), ToPixel((y0 + y1) / 2, s)};
    }
    QPoint centre(const OffcutRect& o) const { return centre(o.x0, o.y0, o.x1, o.y1); }
    // A move to where the pointer already is sends nothing: come from the corner.
    void hover(const QPoint& p) const
    {
        QTest::mouseMove(f->diagramPage()->findChild<TPaintBox*>("Image5"), QPoint(f->diagramPage()->findChild<TPaintBox*>("Image5")->width() - 1, f->diagramPage()->findChild<TPaintBox*>("Image5")->height() - 1));
        QTest::mouseMove(f->diagramPage()->findChild<TPaintBox*>("Image5"), p);
    }
};

}  // namespace

TEST_F(DiagramPage, ShowsTheFirstLayoutAndPagesThroughTheOthers)
{
    EXPECT_TRUE(visible(f->pag3));
    // The bar counts layouts from 0 and Label39 from 1, so two layouts give a maximum of 1.
    EXPECT_EQ(f->diagramPage()->findChild<QScrollBar*>("ScrollBar2")->maximum(), 1);
    EXPECT_EQ(f->diagramPage()->findChild<QLabel*>("Label39")->text(), "1");
    // The area is 10000 x 5000 tenths of a millimetre, which is 50000000.
    EXPECT_EQ(f->diagramPage()->findChild<QLabel*>("Label7")->text().toStdString(),
              text(70) + " 100cm x 50cm " + text(38) + "=" + FormatArea(50000000, f->document.job().settings.AreaStyle, true) +
                  " (x1)");
    f->diagramPage()->findChild<QScrollBar*>("ScrollBar2")->setValue(1);
    EXPECT_EQ(f->diagramPage()->findChild<QLabel*>("Label39")->text(), "2");
    EXPECT_EQ(f->diagram.Scene(100, 100, {}).sheet, 2);
}

TEST_F(DiagramPage, SheetLabelFollowsALanguageChangeOnTheNextPaint)
{
    // Kept as a copy, because text(70) gives another string once the language changes.
    const std::string english = text(70);
    TestForms().settings->ComboBox1Change("Srpski");
    // If both languages had the same word, the label check below would prove nothing.
    ASSERT_NE(text(70), english);
    f->diagramPage()->findChild<TPaintBox*>("Image5")->repaint();
    // rfind from position 0 finds a match only at the start, so this tests the label's beginning.
    EXPECT_EQ(f->diagramPage()->findChild<QLabel*>("Label7")->text().toStdString().rfind(text(70) + " 100", 0), 0u);
    EXPECT_EQ(f->diagramPage()->findChild<QLabel*>("Label39")->text(), "1");
}

TEST_F(DiagramPage, HoverReadoutAndTwoClickJoin)
{
    Job& job = f->document.job();
    const std::string reportBefore = f->reportBox()->toPlainText().toStdString();
    // Copies, not references: the join rewrites these entries, and the second click still needs
    // the old place of b.
    const OffcutRect a = job.Offcuts[0], b = job.Offcuts[1];

    hover(centre(a));
    // 5996 wide (it reaches the sheet's far edge), 2000 high (the kerf comes off).
    EXPECT_EQ(f->diagramPage()->findChild<QLabel*>("Label44")->text().toStdString(),
              text(36) + "59.96cm " + text(37) + "20cm " + text(38) + "=" +
                  FormatArea(AreaHundredths(5996) * 2000, job.settings.AreaStyle, true));
    QTest::mouseClick(f->diagramPage()->findChild<TPaintBox*>("Image5"), Qt::LeftButton, {}, centre(a));
    EXPECT_EQ(f->diagram.Join().selected, 0);

    // Moving over the part and on to the second offcut keeps the selection.
    hover(centre(0, 0, 4004, 2004));
    // The part takes 4004 tenths with its kerf and reads 40cm without it.
    EXPECT_EQ(f->diagramPage()->findChild<QLabel*>("Label44")->text().toStdString().rfind(text(36) + "40cm", 0), 0u);
    hover(centre(b));
    EXPECT_EQ(f->diagram.Join().selected, 0);
    QTest::mouseClick(f->diagramPage()->findChild<TPaintBox*>("Image5"), Qt::LeftButton, {}, centre(b));

    ASSERT_EQ(job.OffcutCount(), 3);
    const OffcutRect& na = job.Offcuts[0];
    const OffcutRect& nb = job.Offcuts[1];
    // The offcut right of the part now runs the sheet's full height of 5000, and the one below
    // shrinks to the part's width of 4004.
    EXPECT_EQ((std::vector<int>{na.x0, na.y0, na.x1, na.y1}), (std::vector<int>{4004, 0, 10000, 5000}));
    EXPECT_EQ((std::vector<int>{nb.x0, nb.y0, nb.x1, nb.y1}), (std::vector<int>{0, 2004, 4004, 5000}));
    EXPECT_EQ(f->diagram.Join().selected, kNoOffcut);
    // Accepted again: the report lists the new offcuts, the page stays.
    EXPECT_NE(f->reportBox()->toPlainText().toStdString(), reportBefore);
    EXPECT_TRUE(visible(f->pag3));
    EXPECT_TRUE(messages.empty()) << lastMessage();
}

TEST_F(DiagramPage, ChangingTheLayoutDropsAHalfMadeJoin)
{
    hover(centre(f->document.job().Offcuts[0]));
    QTest::mouseClick(f->diagramPage()->findChild<TPaintBox*>("Image5"), Qt::LeftButton, {}, centre(f->document.job().Offcuts[0]));
    ASSERT_EQ(f->diagram.Join().selected, 0);
    f->diagramPage()->findChild<TPaintBox*>("Image5")->repaint();
    EXPECT_EQ(f->diagram.Join().selected, 0);  // a repaint is no layout change
    f->diagramPage()->findChild<QScrollBar*>("ScrollBar2")->setValue(1);
    EXPECT_EQ(f->diagram.Join().selected, kNoOffcut);
    // Image5Click takes no position and depends on an earlier hover, so what was hovered must be
    // forgotten along with the selection.
    f->diagramPage()->findChild<QScrollBar*>("ScrollBar2")->setValue(0);
    // The next click, before any hover on this layout, selects nothing.
    f->diagramPage()->Image5Click();
    EXPECT_EQ(f->diagram.Join().selected, kNoOffcut);
}

TEST_F(DiagramPage, PrintGoesToTheFirstLayoutAndNeedsOne)
{
    int printed = 0;
    // Replaces the printing with a counter, so no printer is needed.
    f->PrintDiagrams = [&] { ++printed; };
    f->diagramPage()->findChild<QScrollBar*>("ScrollBar2")->setValue(1);
    f->Print1Click();
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(f->diagramPage()->findChild<QScrollBar*>("ScrollBar2")->value(), 0);
    EXPECT_EQ(f->diagramPage()->findChild<QLabel*>("Label39")->text(), "1");

    f->diagramPage()->findChild<QScrollBar*>("ScrollBar2")->setValue(1);
    f->document.job().PlacedParts.clear();  // a project opened without a result
    f->Print1Click();
    EXPECT_EQ(printed, 1);
    // The refused print leaves the second layout showing, so the check for a result comes before
    // the jump to the first.
    EXPECT_EQ(f->diagramPage()->findChild<QScrollBar*>("ScrollBar2")->value(), 1);
}

TEST_F(DiagramPage, PageControlTakingTheFocusDropsTheSelection)
{
    hover(centre(f->document.job().Offcuts[0]));
    QTest::mouseClick(f->diagramPage()->findChild<TPaintBox*>("Image5"), Qt::LeftButton, {}, centre(f->document.job().Offcuts[0]));
    ASSERT_EQ(f->diagram.Join().selected, 0);
    // A widget that already has the focus gets no focus event from setFocus, so the focus is taken
    // away first.
    if (QWidget* w = QApplication::focusWidget())
        w->clearFocus();
    f->PageControl1->tabBar()->setFocus();
    QCoreApplication::processEvents();
    // Losing the selection to the focus leaves a different marker from the kNoOffcut of a layout
    // change.
    EXPECT_EQ(f->diagram.Join().selected, kNoOffcutFocus);
    // The next click starts a new selection.
    QTest::mouseClick(f->diagramPage()->findChild<TPaintBox*>("Image5"), Qt::LeftButton, {}, centre(f->document.job().Offcuts[0]));
    EXPECT_EQ(f->diagram.Join().selected, 0);
}

// A long part name is cut at its part's outline: outside the part the
// picture is the same as without a name.
TEST_F(DiagramPage, PartNamesStayInsideTheirOutline)
{
    auto picture = [this](const std::string& name) {
        // Column 4 of row 1 holds the name of the part on sheet 1.
        f->document.job().PartTable.cell(4, 1) = name;
        f->diagramPage()->findChild<TPaintBox*>("Image5")->update();
        return f->diagramPage()->findChild<TPaintBox*>("Image5")->grab().toImage();
    };
    const QImage plain = picture("");
    const QImage named = picture(std::string(60, 'W'));
    const float s = DiagramScale(10000, 5000, f->diagramPage()->findChild<TPaintBox*>("Image5")->width(), f->diagramPage()->findChild<TPaintBox*>("Image5")->height());
    // A QRect made from two points includes both corners, so pixels on the outline itself count as
    // inside.
    const QRect part(QPoint(ToPixel(0, s), ToPixel(0, s)), QPoint(ToPixel(4004, s), ToPixel(2004, s)));
    // The loop reads both pictures by the size of the first.
    ASSERT_EQ(plain.size(), named.size());
    int outside = 0, inside = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != named.pixel(x, y))
                ++(part.contains(QPoint(x, y)) ? inside : outside);
    // Without this, a name that was never drawn would pass the check for the outside.
    EXPECT_GT(inside, 0);  // the name is drawn
    EXPECT_EQ(outside, 0);
}
