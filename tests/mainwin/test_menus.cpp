/*
 * Checks the main window's menu commands: their shortcuts, captions and enabled state, and how
 * help and the home page are opened. The fixture sends file and https addresses to a catcher
 * object, so the tests can read what would have been opened. It also points PATH at an empty
 * temporary directory, so an opener is found by name only when a test writes one there. Handlers
 * and PATH belong to the whole process and outlive a test, so TearDown has to undo both.
 */
#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QToolButton>
#include <QUrl>

#include "support/program_fixture.h"

namespace {

// Catches what the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> opened;
public slots:
    // Qt finds this slot by the name given to setUrlHandler, so it must remain a slot called open
    // that takes one QUrl.
    void open(const QUrl& url) { opened.push_back(url); }
};

class Menus : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // The desktop's own opener only where a test puts one.
        oldPath = qgetenv("PATH");
        // The directory must exist before PATH is replaced by it; the replacement hides every
        // program of the system from a lookup by name.
        ASSERT_TRUE(tools.isValid());
        qputenv("PATH", tools.path().toLocal8Bit());
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        QDesktopServices::setUrlHandler("https", &catcher, "open");
    }
    void TearDown() override
    {
        // The handlers point at catcher, a member of this fixture, so they are removed while it is
        // still alive.
        QDesktopServices::unsetUrlHandler("file");
        QDesktopServices::unsetUrlHandler("https");
        qputenv("PATH", oldPath);
        ProgramFixture::TearDown();
    }
    // An opener that fails as xdg-open does without a browser.
    void putFailingOpener()
    {
        QFile script(tools.path() + "/xdg-open");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The shell is named by its full path, and echo and exit are built into it, so the script
        // runs although PATH holds nothing else.
        script.write("#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
        // Closing writes out the buffered text, and Linux refuses to run a file that is still open
        // for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QAction* action(const char* name) const { return f->findChild<QAction*>(name); }

    UrlCatcher catcher;
    QTemporaryDir tools;
    QByteArray oldPath;
};

}  // namespace

TEST_F(Menus, ItemsShortcutsAndCommandsNotBuiltYet)
{
    struct Item {
        const char* name;
        QKeySequence keys;
        bool enabled;
    };
    // An empty key sequence means that the command must have no shortcut. Print1 alone starts
    // disabled, as there is no result to print yet.
    const Item items[] = {
        {"Pocninovo1", QKeySequence(Qt::CTRL | Qt::Key_N), true},
        {"Ucitaj1", QKeySequence(Qt::CTRL | Qt::Key_O), true},
        {"Dodaj1", {}, true},
        {"Sacuvaj1", QKeySequence(Qt::CTRL | Qt::Key_S), true},
        {"SacuvajKao1", {}, true},
        {"toXML", {}, true},
        {"toDXF", {}, true},
        {"toHolzher", {}, true},
        {"fromExcel", {}, true},
        {"fromXML", {}, true},
        {"Detalji1", {}, true},
        {"Print1", QKeySequence(Qt::CTRL | Qt::Key_P), false},
        {"PrinterSetup1", {}, true},
        {"Printlabels1", {}, true},
        {"Exit1", {}, true},
        {"Settings1", {}, true},
        {"Kantiranje1", {}, true},
        {"Ref1", QKeySequence(Qt::Key_F1), true},
        {"Homepage1", {}, true},
        {"About1", {}, true},
    };
    for (const Item& it : items) {
        SCOPED_TRACE(it.name);
        QAction* a = action(it.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->shortcut(), it.keys);
        EXPECT_EQ(a->isEnabled(), it.enabled);
        EXPECT_FALSE(a->text().isEmpty());  // captions from the language file
    }
    EXPECT_EQ(action("toHolzher")->text(), "Holzher");
    EXPECT_FALSE(action("recent0")->isVisible());

    // The print tool button follows the command; the hint is its own.
    auto* button = f->findChild<QToolButton*>("ToolButton8");
    // The hint is compared before and after the command is enabled, because a button tied to an
    // action can take over the action's own tool tip when that action changes.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip().toStdString(), text(89));
    f->SetPrintEnabled(true);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(action("Print1")->isEnabled());
    EXPECT_EQ(button->toolTip().toStdString(), text(89));
}

TEST_F(Menus, HelpFileFollowsTheLanguage)
{
    struct Case {
        const char* language;
        const char* file;
    };
    // The bytes c3 b1 are the letter ñ in UTF-8. Srpski has no help file of its own here and gets
    // the English one.
    const Case cases[] = {{"English", "bnvk_help_eng.html"},
                          {"Espa\xc3\xb1ol", "bnvk_help_esp.html"},
                          {"Srpski", "bnvk_help_eng.html"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        catcher.opened.clear();
        f->document.job().LanguageName = c.language;
        // The language is changed in the job alone, so the command has to choose the file at each
        // call.
        f->Ref1Click();
        ASSERT_EQ(catcher.opened.size(), 1u);
        EXPECT_EQ(catcher.opened[0].toLocalFile(), data.path() + "/Help/" + c.file);
    }
    EXPECT_TRUE(messages.empty()) << lastMessage();

    // A missing help file: text 205, nothing opened.
    catcher.opened.clear();
    QFile::remove(data.path() + "/Help/bnvk_help_eng.html");
    f->document.job().LanguageName = "English";
    f->Ref1Click();
    // The catcher would accept an address whether or not the file exists, so an empty list shows
    // that the command looked for the file first.
    EXPECT_TRUE(catcher.opened.empty());
    EXPECT_EQ(lastMessage(), text(205));
}

// Without a browser the user learns it, with the file to open by hand.
TEST_F(Menus, HelpWithoutABrowserNamesTheFile)
{
    const std::string file = data.path().toStdString() + "/Help/bnvk_help_eng.html";
    f->document.job().LanguageName = "English";
    QDesktopServices::unsetUrlHandler("file");  // no desktop service opens it
    f->Ref1Click();
    // With neither a handler nor an opener the failure is known at once, and the message is there
    // when the call returns.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, text(452) + "\n" + file);

    // The desktop opener is there but fails later, in its own process.
    messages.clear();
    putFailingOpener();
    f->Ref1Click();
    // The script starts properly and only then exits with 3, so the failure arrives through the
    // event loop after Ref1Click has returned.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages.empty(); }, 5000));
    EXPECT_EQ(messages[0].text, text(452) + "\n" + file);
}

TEST_F(Menus, HomePageOpensInTheBrowser)
{
    f->Homepage1Click();
    ASSERT_EQ(catcher.opened.size(), 1u);
    // Only the scheme is compared, so the page's address can change without touching this test.
    EXPECT_EQ(catcher.opened[0].scheme(), "https");
    EXPECT_TRUE(messages.empty());
}

#include "test_menus.moc"
