/*
 * Drives the manual optimisation page of the main window as a user would and checks what the
 * window then shows. Button1Click checks and prepares the job's tables, then either opens pag2 or
 * refuses with a message. On that page BitBtn5 runs the search, BitBtn7 takes the candidate shown
 * and is enabled only once a search has run, and Prekini leaves without a result. The tests share
 * the fixture's window f, its document's job and the list of messages, so the steps of a test must
 * keep this order.
 */
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "core/diagram.h"
#include "mainwin/diagrampage.h"
#include "mainwin/manualpagewidget.h"
#include "mainwin/paintbox.h"
#include "mainwin/stringgrid.h"

#include "core/tables.h"
#include "support/program_fixture.h"

namespace {

class ManualPage : public ProgramFixture {
protected:
    // Two 100 x 50 cm sheets and four 40 x 20 cm parts: one sheet takes all.
    void enterJob(const char* sheets = "2")
    {
        // A failed ASSERT in a helper returns from the helper alone; the test body goes on. Both
        // append calls give 0 when the row was accepted.
        ASSERT_EQ(AppendSheetRow(f->document.job(), {"board", "100", "50", sheets}), 0);
        ASSERT_EQ(AppendPartRow(f->document.job(), {"AB", "40", "20", "4", "0", "0", 0}), 0);
        f->RefreshTables();
    }
    // A control of the manual page by its name.
    template <class T>
    T* manual(const char* name) const
    {
        // The lookup goes by object name and type and gives null when nothing matches. Callers use
        // the result at once, so the names must stay equal to those set on the page.
        return f->manualPage()->findChild<T*>(name);
    }
    void click(QPushButton* b)
    {
        // Qt drops mouse events sent to a disabled widget. Without this check the click would
        // silently do nothing and a later expectation would fail instead.
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST_F(ManualPage, FromStartToFinishEndsInTheReport)
{
    enterJob();
    f->Button1Click();
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_TRUE(visible(f->pag2));
    EXPECT_FALSE(visible(f->pag1));
    EXPECT_FALSE(visible(f->pag3));
    EXPECT_EQ(f->PageControl1->currentWidget(), f->pag2);
    EXPECT_EQ(manual<QLabel>("Label37")->text(), "1");
    EXPECT_EQ(manual<QLabel>("Label38")->text(), "100");
    EXPECT_EQ(manual<QLabel>("Label4")->text(), "50");
    // Before the first search there is no candidate to take and nothing to browse.
    EXPECT_FALSE(manual<QPushButton>("BitBtn7")->isEnabled());
    EXPECT_FALSE(manual<QScrollBar>("ScrollBar1")->isEnabled());

    click(manual<QPushButton>("BitBtn5"));
    EXPECT_TRUE(manual<QPushButton>("BitBtn5")->isEnabled());
    EXPECT_TRUE(manual<QPushButton>("BitBtn7")->isEnabled());
    EXPECT_TRUE(manual<QPushButton>("Prekini")->isEnabled());
    EXPECT_TRUE(manual<QScrollBar>("ScrollBar1")->isEnabled());
    EXPECT_TRUE(manual<QWidget>("Panel3")->isVisible());
    EXPECT_TRUE(manual<QTimer>("Timer1")->isActive());
    // The search runs inside the click, so its final status is there already: text(7) after a full
    // run, text(6) after a stopped one.
    EXPECT_EQ(manual<QLabel>("StatusPanel4")->text().toStdString(), text(7));
    EXPECT_EQ(manual<QLabel>("StatusPanel3")->text().left(2), "T(");
    // Unlike update(), repaint() paints at once, so the drawing of the candidate runs inside this
    // test.
    manual<QWidget>("Image3")->repaint();
    EXPECT_EQ(manual<QLineEdit>("Edit14")->text(), "0");
    // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
    // status starts with text(35).
    EXPECT_EQ(manual<QLabel>("StatusPanel1")->text().toStdString().rfind(text(35), 0), 0u);

    // Browsing hides the notice; the timer's second tick would too.
    if (manual<QScrollBar>("ScrollBar1")->maximum() > 0) {
        // A scroll bar clamps its value and signals only a change. With a maximum of 0 this call
        // would change nothing and the notice would stay, hence the condition.
        manual<QScrollBar>("ScrollBar1")->setValue(1);
        EXPECT_FALSE(manual<QWidget>("Panel3")->isVisible());
        manual<QScrollBar>("ScrollBar1")->setValue(0);
    }

    // The best candidate holds all four parts: no part remains, so the
    // manual optimisation finishes at once.
    click(manual<QPushButton>("BitBtn7"));
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_EQ(f->document.job().PlacedCount(), 4);
    EXPECT_FALSE(visible(f->pag2));
    EXPECT_TRUE(visible(f->pag1));
    EXPECT_TRUE(visible(f->pag3));
    EXPECT_EQ(f->PageControl1->currentWidget(), f->pag1);
    // An empty text document still has one block, so only a count above 1 shows that a report was
    // written.
    EXPECT_GT(f->reportBox()->document()->blockCount(), 1);
    EXPECT_EQ(f->diagramPage()->findChild<QLabel*>("Label39")->text(), "1");
}

TEST_F(ManualPage, LastSheetNoticeAndCancel)
{
    // The job is the same but with a single sheet. All four parts still fit (3200 of 5000 square
    // cm), so the notice comes from the stock running out, not from parts left over.
    enterJob("1");
    f->Button1Click();
    click(manual<QPushButton>("BitBtn5"));
    click(manual<QPushButton>("BitBtn7"));
    EXPECT_EQ(lastMessage(), text(10));
    EXPECT_FALSE(visible(f->pag2));

    // A second manual run abandoned: report and statistics emptied, printing off.
    ASSERT_EQ(f->findChild<QLabel*>("Label32")->text(), "1");  // sheets used
    // The label checked above was filled by the first run. That makes the empty labels below proof
    // of clearing, not of a window that never showed a result.
    messages.clear();
    f->Button1Click();
    ASSERT_TRUE(visible(f->pag2));
    click(manual<QPushButton>("Prekini"));
    for (const char* name : {"Label34", "Label33", "Label32", "Label31", "Label30", "Label29", "Label41", "Label55"})
        EXPECT_EQ(f->findChild<QLabel*>(name)->text(), "") << name;
    EXPECT_EQ(f->document.job().Statistics, StatTexts{});
    EXPECT_EQ(f->document.job().PlacedCount(), 0);
    EXPECT_TRUE(visible(f->pag1));
    EXPECT_FALSE(visible(f->pag2));
    EXPECT_FALSE(visible(f->pag3));
    EXPECT_EQ(f->reportBox()->toPlainText(), "");
    EXPECT_FALSE(f->Print1->isEnabled());
    EXPECT_FALSE(f->ToolButton8->isEnabled());
    EXPECT_EQ(manual<QLineEdit>("Edit12")->text(), "0.001");
}

TEST_F(ManualPage, ShortResultStillReachesTheDiagramView)
{
    ASSERT_EQ(AppendSheetRow(f->document.job(), {"board", "100", "50", "1"}), 0);
    // Nine parts need 9 x 800 = 7200 square cm and the only sheet has 5000, so some parts must
    // remain unplaced.
    ASSERT_EQ(AppendPartRow(f->document.job(), {"AB", "40", "20", "9", "0", "0", 0}), 0);
    f->RefreshTables();
    f->Button1Click();
    f->diagram.Join().selected = 0;  // a join half made on an earlier result
    click(manual<QPushButton>("BitBtn5"));
    click(manual<QPushButton>("BitBtn7"));
    // The size is unsigned, so with fewer than two messages the index below would wrap around.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2].text, text(10));
    EXPECT_EQ(lastMessage(), text(20));
    EXPECT_TRUE(visible(f->pag3));
    // The selection refers to offcuts of the earlier result, so showing a new one has to drop it.
    EXPECT_EQ(f->diagram.Join().selected, kNoOffcut);
    EXPECT_EQ(f->diagramPage()->findChild<QLabel*>("Label39")->text(), "1");
    EXPECT_FALSE(f->diagramPage()->findChild<QLabel*>("Label7")->text().isEmpty());
}

TEST_F(ManualPage, StopActsBetweenRoundsAndTheNoticeGoesOnTheSecondTick)
{
    enterJob();
    f->Button1Click();
    // A click that waits in the event queue reaches Stop after the first round.
    QTimer::singleShot(0, manual<QPushButton>("BitBtn6"), [this] { QTest::mouseClick(manual<QPushButton>("BitBtn6"), Qt::LeftButton); });
    click(manual<QPushButton>("BitBtn5"));
    // The status is read right after the click that ran the search. Had Stop been served only
    // after the last round, it would be text(7).
    EXPECT_EQ(manual<QLabel>("StatusPanel4")->text().toStdString(), text(6));
    // The request must be down again, or it would still stand when the next search starts.
    EXPECT_FALSE(f->manualPage()->State().StopRequested);

    ASSERT_TRUE(manual<QWidget>("Panel3")->isVisible());
    // The slot is called directly and no events are processed between the two calls, so the real
    // timer cannot add a tick of its own.
    f->manualPage()->Timer1Timer();
    EXPECT_TRUE(manual<QWidget>("Panel3")->isVisible());
    f->manualPage()->Timer1Timer();
    EXPECT_FALSE(manual<QWidget>("Panel3")->isVisible());
    EXPECT_FALSE(manual<QTimer>("Timer1")->isActive());

    // The next search runs to its end.
    click(manual<QPushButton>("BitBtn5"));
    EXPECT_EQ(manual<QLabel>("StatusPanel4")->text().toStdString(), text(7));
}

TEST_F(ManualPage, NoSheetTakesAnyPart)
{
    ASSERT_EQ(AppendSheetRow(f->document.job(), {"board", "100", "50", "1"}), 0);
    // Standing as typed, the part's 90 exceeds the sheet's 50. Turned it would fit, with 90 within
    // 100 and 40 within 50, so the refusal also shows that this part is not turned.
    ASSERT_EQ(AppendPartRow(f->document.job(), {"AB", "40", "90", "1", "0", "0", 0}), 0);
    f->Button1Click();
    EXPECT_EQ(lastMessage(), text(3));
    EXPECT_EQ(messages.back().type, MsgType::Information);
    EXPECT_FALSE(messages.back().positioned);
    EXPECT_FALSE(visible(f->pag2));
}

TEST_F(ManualPage, EmptyTablesAreRefusedAsForTheAutomaticRun)
{
    ASSERT_EQ(AppendSheetRow(f->document.job(), {"board", "100", "50", "1"}), 0);
    f->Button1Click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, text(19));
    EXPECT_EQ(messages[0].type, MsgType::Error);
    // The error box is placed from the window's centre, 200 to the left and 100 up: a centre of
    // (500, 400) gives (300, 300).
    const QPoint centre = f->geometry().center();
    EXPECT_TRUE(messages[0].positioned);
    EXPECT_EQ(messages[0].x, centre.x() - 200);
    EXPECT_EQ(messages[0].y, centre.y() - 100);
    EXPECT_FALSE(visible(f->pag2));
}

TEST_F(ManualPage, AlphaButtonsAndBadNumbers)
{
    enterJob();
    f->Button1Click();
    // BitBtn12 adds 0.001 and BitBtn14 adds 0.01, so the field goes from 0.001 to 0.002 and then
    // to 0.012.
    click(manual<QPushButton>("BitBtn12"));
    EXPECT_EQ(manual<QLineEdit>("Edit12")->text(), "0.002");
    click(manual<QPushButton>("BitBtn14"));
    EXPECT_EQ(manual<QLineEdit>("Edit12")->text(), "0.012");

    // Not a number at Start: the error box, and no search.
    manual<QLineEdit>("Edit15")->setText("ninety");
    click(manual<QPushButton>("BitBtn5"));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().type, MsgType::Error);
    // With no search run there is still no candidate to take, while Start and Prekini stay usable
    // so that the number can be corrected or the page left.
    EXPECT_FALSE(manual<QPushButton>("BitBtn7")->isEnabled());
    EXPECT_TRUE(manual<QPushButton>("BitBtn5")->isEnabled());
    EXPECT_TRUE(manual<QPushButton>("Prekini")->isEnabled());
}

TEST_F(ManualPage, SoundThatCannotBePlayedSwitchesSoundOff)
{
    f->document.job().settings.Zvuk = true;
    f->manualPage()->PlayManualSound(data.path().toStdString() + "/missing.wav");
    // For a missing file the message is there as soon as the call returns, so no wait is needed.
    EXPECT_EQ(lastMessage(), text(8));
    EXPECT_FALSE(f->document.job().settings.Zvuk);

    // A file that is no sound fails while loading, and again on every later try.
    const std::string notSound = data.path().toStdString() + "/Lang/English.bvl";
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        messages.clear();
        // The failure before switched the setting off. It is set again so that each round shows
        // its own switch to false.
        f->document.job().settings.Zvuk = true;
        f->manualPage()->PlayManualSound(notSound);
        // Loading reports its failure later through the event loop, so the test processes events
        // for up to 5 seconds until the message arrives.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !messages.empty(); }, 5000));
        EXPECT_EQ(lastMessage(), text(8));
        EXPECT_FALSE(f->document.job().settings.Zvuk);
    }
}

TEST_F(ManualPage, CancelLeavesTheTablesInTheirOrder)
{
    // Typed largest first: preparation sorts the sheets smallest first.
    ASSERT_EQ(AppendSheetRow(f->document.job(), {"big", "200", "100", "1"}), 0);
    ASSERT_EQ(AppendSheetRow(f->document.job(), {"small", "100", "50", "1"}), 0);
    ASSERT_EQ(AppendPartRow(f->document.job(), {"S", "10", "10", "1", "0", "0", 0}), 0);
    ASSERT_EQ(AppendPartRow(f->document.job(), {"L", "40", "20", "1", "0", "0", 0}), 0);
    f->RefreshTables();
    // Reads the tables afresh on each call: the two sheet descriptions, then the initials of the
    // two parts. Data rows count from 1.
    const auto order = [this] {
        return std::vector<std::string>{f->document.job().SheetTable.cell(scDescription, 1),
                                        f->document.job().SheetTable.cell(scDescription, 2), f->document.job().PartTable.cell(pcInitials, 1),
                                        f->document.job().PartTable.cell(pcInitials, 2)};
    };
    const std::vector<std::string> typed = {"big", "small", "S", "L"};
    ASSERT_EQ(order(), typed);
    f->Button1Click();
    // The page must really have opened, and the order must really have changed, or the comparison
    // after Prekini would pass with nothing restored.
    ASSERT_TRUE(visible(f->pag2));
    ASSERT_NE(order(), typed);  // preparation sorted both tables
    click(manual<QPushButton>("Prekini"));
    EXPECT_EQ(order(), typed);
    // The grid shows the order back.
    EXPECT_EQ(f->inputPage()->StringGrid1()->model()->index(0, scDescription).data().toString(), "big");
}
