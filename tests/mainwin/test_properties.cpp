#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "core/limits.h"
#include "mainwin/Progress.h"
#include "mainwin/dlgAbout.h"
#include "mainwin/dlgProperties.h"
#include "mainwin/loadlanguage.h"
#include "mainwin/messages.h"

namespace {

class Properties : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("BRENVIK_DATA_DIR", BRENVIK_SOURCE_DIR, 1);
        details.coverTitle = "Kitchen";
        details.author = "Ana";
        details.address1 = "";
        details.address2 = "Main street 1";
        details.address3 = "Novi Sad";
        details.phone = "021 123";
        dlg = std::make_unique<TPrProp>(details, [this](const JobDetails& d) { details = d; });
    }
    void TearDown() override { unsetenv("BRENVIK_DATA_DIR"); }

    QStringList addressLines() const
    {
        QStringList lines;
        for (auto b = dlg->cl_address->document()->begin(); b.isValid(); b = b.next())
            lines << b.text();
        return lines;
    }

    JobDetails details;
    std::unique_ptr<TPrProp> dlg;
};

}  // namespace

TEST_F(Properties, AddressSkipsEmptyLinesAndOkStoresThemInOrder)
{
    dlg->FormActivate();
    EXPECT_EQ(dlg->cover_title->text(), "Kitchen");
    EXPECT_EQ(addressLines(), (QStringList{"Main street 1", "Novi Sad"}));
    dlg->Button1Click();
    EXPECT_EQ(details.address1, "Main street 1");
    EXPECT_EQ(details.address2, "Novi Sad");
    EXPECT_EQ(details.address3, "");
    EXPECT_EQ(details.phone, "021 123");
}

TEST_F(Properties, ClosingWithoutOkStoresNothing)
{
    dlg->show();
    dlg->author->setText("Somebody else");
    dlg->close();
    EXPECT_EQ(details.author, "Ana");
    // Shown again: the stored details, not the edits.
    dlg->show();
    EXPECT_EQ(dlg->author->text(), "Ana");
    dlg->close();
}

TEST_F(Properties, EnterOnTheThirdAddressLineMovesToThePhone)
{
    dlg->show();
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    dlg->cl_address->setFocus();
    dlg->cl_address->setPlainText("");
    QTest::keyClicks(dlg->cl_address, "a");
    QTest::keyClick(dlg->cl_address, Qt::Key_Return);
    QTest::keyClicks(dlg->cl_address, "b");
    QTest::keyClick(dlg->cl_address, Qt::Key_Return);
    QTest::keyClicks(dlg->cl_address, "c");
    EXPECT_TRUE(dlg->cl_address->hasFocus());
    QTest::keyClick(dlg->cl_address, Qt::Key_Return);
    EXPECT_EQ(addressLines(), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(dlg->cl_phone->hasFocus());
}

// Tab walks the form's boxes: what is typed after it goes into the next box,
// never into the address as a tab character.
TEST_F(Properties, TabGoesFromBoxToBoxThroughTheAddress)
{
    dlg->show();
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    dlg->FormActivate();
    dlg->cl_surname->setFocus();
    dlg->cl_surname->clear();
    QTest::keyClicks(dlg->cl_surname, "Jovic");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(dlg->cl_address->hasFocus());
    dlg->cl_address->selectAll();
    QTest::keyClicks(dlg->cl_address, "Main street 1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(dlg->cl_phone->hasFocus());
    dlg->cl_phone->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "021 555");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(dlg->cl_note->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "glass doors");
    // Back again with Shift+Tab.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(dlg->cl_address->hasFocus());
    EXPECT_EQ(addressLines(), QStringList{"Main street 1"});
    dlg->Button1Click();
    EXPECT_EQ(details.clientSurname, "Jovic");
    EXPECT_EQ(details.address1, "Main street 1");
    EXPECT_EQ(details.phone, "021 555");
    EXPECT_EQ(details.clientNote, "glass doors");
}

TEST_F(Properties, EveryBoxTakesItsEntryLimit)
{
    struct Limit {
        QLineEdit* box;
        int max;
    };
    dlg->show();
    for (auto [box, max] : {Limit{dlg->cover_title, 60}, Limit{dlg->author, 60},
                            Limit{dlg->cl_name, 25}, Limit{dlg->cl_surname, 35},
                            Limit{dlg->cl_phone, 30}, Limit{dlg->cl_note, 100}}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->clear();
        QTest::keyClicks(box, QString(max + 5, 'k'));
        EXPECT_EQ(box->text().size(), max);
    }
    dlg->close();

    // A longer text already there can still be shortened by hand.
    details.clientNote = std::string(kMaxNoteChars + 1, 'x');
    dlg->FormActivate();
    dlg->cl_note->setFocus();
    dlg->cl_note->end(false);
    QTest::keyClick(dlg->cl_note, Qt::Key_Backspace);
    EXPECT_EQ(dlg->cl_note->text().size(), kMaxNoteChars);

    // A pasted address of any length: O.K. keeps what a line takes and says
    // it cut the rest; blanks at a line's end stay.
    std::vector<std::string> shown;
    const MessageHandler before = SetMessageHandler([&](const MessageRequest& r) {
        shown.push_back(r.text);
        return int(mrOk);
    });
    dlg->cl_address->setPlainText(QString(1 << 20, 'a') + "\nLine 2  \n\tLine 3");
    dlg->Button1Click();
    SetMessageHandler(before);
    EXPECT_EQ(details.address1, std::string(kMaxAddressLineChars, 'a'));
    EXPECT_EQ(details.address2, "Line 2  ");
    EXPECT_EQ(details.address3, "Line 3");
    EXPECT_EQ(details.clientNote, std::string(kMaxNoteChars, 'x'));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], CurrentLanguageTable()[size_t(kTextTextsShortened)]);
}

// A paste that passes a box's limit is cut to it as it comes in, with a
// word; one within the limit goes in whole and quietly.
TEST_F(Properties, PastesAreCutAtTheLimitWithANotice)
{
    std::vector<std::string> shown;
    const MessageHandler before = SetMessageHandler([&](const MessageRequest& r) {
        shown.push_back(r.text);
        return int(mrOk);
    });
    dlg->show();
    struct Case {
        QLineEdit* box;
        QString there;
        QString pasted;
        QString expected;
        bool notice;
    };
    const QString name37 = "Aleksandra-Konstantina Petrovic Njego";
    const std::vector<Case> cases = {
        {dlg->cl_name, "", name37, name37.left(25), true},
        {dlg->cl_name, "Jo", name37, "Jo" + name37.left(23), true},
        {dlg->cl_note, "", QString(150, 'n'), QString(100, 'n'), true},
        {dlg->cl_note, "", QString(20 << 20, 'n'), QString(100, 'n'), true},
        {dlg->cl_phone, "021", " 555 123", "021 555 123", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString() + " + " + std::to_string(c.pasted.size()));
        shown.clear();
        c.box->setText(c.there);
        c.box->end(false);
        QApplication::clipboard()->setText(c.pasted);
        c.box->paste();
        QCoreApplication::processEvents();
        EXPECT_EQ(c.box->text(), c.expected);
        EXPECT_EQ(shown.size(), c.notice ? 1u : 0u);
    }

    // The address takes three lines, each as long as a line may be.
    shown.clear();
    dlg->cl_address->clear();
    QApplication::clipboard()->setText(QString(20 << 20, 'a') + "\nLine 2\nLine 3\nLine 4");
    dlg->cl_address->paste();
    QCoreApplication::processEvents();
    EXPECT_EQ(addressLines(), (QStringList{QString(kMaxAddressLineChars, 'a'), "Line 2", "Line 3"}));
    EXPECT_EQ(shown.size(), 1u);
    dlg->close();
    SetMessageHandler(before);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], CurrentLanguageTable()[size_t(kTextTextsShortened)]);
}

// The note box takes 100 characters typed; a longer note from a file stays
// whole through the dialog, up to what a file may hold.
TEST_F(Properties, ANoteFromAFileStaysWhole)
{
    for (const int length : {101, 150, kMaxNoteChars}) {
        details.clientNote = std::string(size_t(length), 'x');
        dlg->FormActivate();
        EXPECT_EQ(dlg->cl_note->text().size(), length);
        dlg->Button1Click();
        EXPECT_EQ(details.clientNote.size(), size_t(length));
    }
}

TEST(SmallForms, ProgressWindowAndAboutBox)
{
    TwndProgress progress;
    EXPECT_EQ(progress.Bar1->minimum(), 0);
    EXPECT_EQ(progress.Bar1->maximum(), 100);
    EXPECT_EQ(progress.Bar1->geometry(), QRect(14, 16, 209, 17));
    EXPECT_EQ(progress.size(), QSize(235, 46));

    // The about box's caption follows the table each time it is shown.
    LanguageTexts table = CurrentLanguageTable();
    UseLanguageTable(&table);
    table[94] = "About";
    TAboutBox about;
    about.show();
    EXPECT_EQ(about.windowTitle(), "About");
    about.hide();
    table[94] = "O programu";
    about.show();
    EXPECT_EQ(about.windowTitle(), "O programu");
    about.hide();
    UseLanguageTable(nullptr);
}
