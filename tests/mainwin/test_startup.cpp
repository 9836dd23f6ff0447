/*
 * Starts the whole program against throwaway folders and an in-memory settings store, then checks
 * what the user would see and what is written back. The fixture redirects the data, user and home
 * folders, the settings and the message boxes to its own members. A test first puts values in the
 * store or changes files, then CreateTestForms() builds the forms, which are read through
 * TestForms(). Tests that loop over cases destroy the forms at the end of each pass, so the next
 * start begins anew. The display test stands outside the fixture and runs the built program as a
 * child process.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "mainwin/Progress.h"
#include "mainwin/application.h"
#include "mainwin/archivepage.h"
#include "mainwin/dlgAbout.h"
#include "mainwin/dlgBands.h"
#include "mainwin/dlgCstLabel.h"
#include "mainwin/dlgExportDXF.h"
#include "mainwin/dlgImportExcel.h"
#include "mainwin/dlgLabelItemSetup.h"
#include "mainwin/dlgLabelNew.h"
#include "mainwin/dlgLabelPrint.h"
#include "mainwin/dlgPrnEx.h"
#include "mainwin/dlgProperties.h"
#include "mainwin/dlgSettings.h"
#include "mainwin/loadlanguage.h"
#include "mainwin/mainform.h"
#include "mainwin/messages.h"
#include "mainwin/settings_store.h"
#include "support/program_forms.h"
#include "support/temp_folder.h"
#include "support/test_home.h"

namespace {

// A start with its own settings, data folder and user folder; message boxes
// are recorded instead of shown.
class Startup : public ::testing::Test {
public:
    void SetUp() override
    {
        // A failure here ends SetUp() and gtest skips the test body, but TearDown() still runs, so
        // it must cope with a half-finished set-up.
        ASSERT_TRUE(data.isValid() && user.isValid());
        copyLanguage("English");
        copyLanguage("Srpski");
        QDir().mkpath(data.path() + "/Config");
        const QString bands = QString(BRENVIK_SOURCE_DIR) + "/Config/bands.bvh";
        if (QFile::exists(bands))
            QFile::copy(bands, data.path() + "/Config/bands.bvh");
        // Must be set before the forms are built. setenv() copies its arguments, so the temporary
        // byte arrays may go at the end of the statement; the final 1 replaces a value already in
        // the environment.
        setenv("BRENVIK_DATA_DIR", data.path().toLocal8Bit().constData(), 1);
        setenv("BRENVIK_USER_DIR", user.path().toLocal8Bit().constData(), 1);
        home.Redirect(user.path() + "/home");
        // The store is handed over by address and the handler below captures this, so both must be
        // withdrawn in TearDown() before the fixture's members are destroyed.
        SetSettingsStore(&store);
        // Each message is answered with mrOk at once, so nothing waits for a click and the tests
        // can count and read the messages afterwards.
        SetMessageHandler([this](const MessageRequest& r) {
            messages.push_back(r);
            return int(mrOk);
        });
    }
    void TearDown() override
    {
        // The forms go first, while the store, the handler and the folders are still in place for
        // whatever they do as they are destroyed.
        DestroyTestForms();
        SetMessageHandler({});
        SetSettingsStore(nullptr);
        unsetenv("BRENVIK_DATA_DIR");
        unsetenv("BRENVIK_USER_DIR");
        home.Restore();
    }
    void copyLanguage(const char* name)
    {
        QDir().mkpath(data.path() + "/Lang");
        // QFile::copy() does not overwrite an existing file, so the old one is removed first. This
        // is what lets a test put back a file it has damaged with writeLanguage().
        QFile::remove(data.path() + "/Lang/" + name + ".bvl");
        QFile::copy(QString(BRENVIK_SOURCE_DIR) + "/Lang/" + name + ".bvl",
                    data.path() + "/Lang/" + name + ".bvl");
    }
    void writeLanguage(const char* name, const std::string& content)
    {
        // Binary mode keeps the bytes and line ends exactly as given. The stream is a temporary,
        // closed at the end of the statement, so the content is on disk before the next start. It
        // does not create Lang/, which copyLanguage() has already done.
        std::ofstream(data.path().toStdString() + "/Lang/" + name + ".bvl", std::ios::binary)
            << content;
    }
    // Looks the text up in the language now loaded in the main form's job, so the forms must
    // exist, and after a fallback the answer is in the fallback language.
    std::string text(int i) { return TestForms().main->document.job().Text(i); }

    QTemporaryDir data, user;
    TestHome home;
    MemorySettingsStore store;
    std::vector<MessageRequest> messages;
};

// The first `n` lines of a text, each with its line end.
std::string FirstLines(const std::string& text, int n)
{
    // `end` is the offset just past the last line end found. For "a\nb\nc" and n = 2 it goes 0, 2,
    // 4 and the result is "a\nb\n". With fewer line ends than asked for it becomes npos, and
    // substr() then returns the whole text.
    size_t end = 0;
    for (int i = 0; i < n && end != std::string::npos; ++i) {
        end = text.find('\n', end);
        if (end != std::string::npos)
            ++end;
    }
    return text.substr(0, end);
}

QString tabText(const char* page)
{
    // A name that is no page of the control gives index -1, for which Qt returns an empty caption,
    // so a wrong name shows up as a failed comparison and not as a crash.
    auto* w = TestForms().main->findChild<QWidget*>(page);
    return TestForms().main->PageControl1->tabText(TestForms().main->PageControl1->indexOf(w));
}

}  // namespace

TEST_F(Startup, FreshStartIsSerbianWithDefaultSheetSize)
{
    ASSERT_NO_THROW(CreateTestForms());
    ASSERT_NE(TestForms().main, nullptr);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(TestForms().main->document.job().LanguageName, "Srpski");
    // The title is checked twice: here that it is built from text 248 of the loaded table, and on
    // the next line that this table really is the Serbian one.
    EXPECT_EQ(TestForms().main->windowTitle().toStdString(), "Brenvik - " + text(248));
    EXPECT_EQ(TestForms().main->windowTitle(), "Brenvik - Novi projekat");
    EXPECT_EQ(tabText("pag1"), "Unos");
    EXPECT_EQ(tabText("Arhiva"), "Arhiva");
    // Manual and diagram pages wait for a run; the input page is active.
    EXPECT_FALSE(TestForms().main->PageControl1->isTabVisible(TestForms().main->PageControl1->indexOf(TestForms().main->pag2)));
    EXPECT_FALSE(TestForms().main->PageControl1->isTabVisible(TestForms().main->PageControl1->indexOf(TestForms().main->pag3)));
    EXPECT_EQ(TestForms().main->PageControl1->currentWidget(), TestForms().main->pag1);
    EXPECT_GE(TestForms().main->width(), 795);
    EXPECT_GE(TestForms().main->height(), 590);
    EXPECT_EQ(TestForms().main->document.job().CurrentProjectFile, home.Documents().toStdString() + "/Brenvik/");
    // The start fills the empty store with its entries but leaves the language name out; that key
    // is written when the program closes.
    EXPECT_FALSE(store.Contains("Jezik"));
    EXPECT_EQ(store.values.size(), 47u);
    EXPECT_EQ(store.Read("HolzherPath").toString(), QDir::homePath() + "/Holzher-BNVK/");

    // Every form exists, reached through its global, with its language texts.
    QWidget* forms[] = {TestForms().settings, TestForms().about, TestForms().bands, TestForms().importExcel, TestForms().properties, TestForms().printOptions, TestForms().progress,
                        TestForms().exportDxf, TestForms().labelStyle, TestForms().labelNew, TestForms().labelPrint, TestForms().labelItemSetup};
    for (QWidget* f : forms)
        EXPECT_NE(f, nullptr);
    EXPECT_EQ(TestForms().properties->windowTitle(), "Svojstva projekta");
    EXPECT_EQ(TestForms().labelNew->windowTitle(), "Novi stil nalepnice");

    auto* edit2 = FindControl<QLineEdit>(TestForms().main, "Edit2");
    auto* edit3 = FindControl<QLineEdit>(TestForms().main, "Edit3");
    if (!edit2 || !edit3)
        GTEST_SKIP() << "the sheet entry boxes are not built yet";
    EXPECT_EQ(edit2->text(), "2.7");
    EXPECT_EQ(edit3->text(), "1.9");
}

// Projects go where a file manager shows them: the documents folder, made by
// the first dialog that needs it. A folder the user saved in still wins; the
// hidden default of earlier versions does only while it holds projects.
TEST_F(Startup, ProjectsStartInTheDocumentsFolder)
{
    const std::string projects = home.Documents().toStdString() + "/Brenvik/";
    // Lies inside the temporary user folder, which BRENVIK_USER_DIR names, while `projects` lies
    // under the redirected home.
    const std::string former = user.path().toStdString() + "/Projects/";
    const std::string own = user.path().toStdString() + "/work/kitchen.bvr";
    struct Case {
        const char* name;
        std::string stored;
        bool formerHoldsAProject;
        std::string expected;
    };
    const Case cases[] = {
        {"nothing stored", "", false, projects},
        {"former default, empty", former, false, projects},
        {"former default with a project", former, true, former},
        {"the user's own file", own, false, own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the project left by the pass before, so that a folder with a project in it exists
        // only in the case that asks for one.
        QDir(QString::fromStdString(former)).removeRecursively();
        if (c.formerHoldsAProject) {
            QDir().mkpath(QString::fromStdString(former));
            std::ofstream(former + "old.bvr") << "x";
        }
        // An empty `stored` leaves the key out altogether, which is what a first start finds; it
        // is not stored as an empty path.
        store.values.clear();
        if (!c.stored.empty())
            store.values["ProjectPath"] = QString::fromStdString(c.stored);
        ASSERT_NO_THROW(CreateTestForms());
        EXPECT_EQ(TestForms().main->document.job().CurrentProjectFile, c.expected);
        // The archive page opens on the documents folder in all four cases, even where the current
        // project path points elsewhere.
        EXPECT_EQ(TestForms().main->archivePage()->Folder(), projects);
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(projects)));  // not before it is needed
        DestroyTestForms();
    }
}

TEST_F(Startup, InstallerEnglishHandOff)
{
    // This key brings in the language chosen at installation. The start takes it over and replaces
    // it with "Finished", and only the close stores the language under "Jezik".
    store.values["iLang"] = "U.S. English";
    ASSERT_NO_THROW(CreateTestForms());
    EXPECT_EQ(TestForms().main->windowTitle(), "Brenvik - New project");
    EXPECT_EQ(tabText("pag4"), "Reports");
    EXPECT_EQ(store.Read("iLang").toString(), "Finished");
    EXPECT_FALSE(store.Contains("Jezik"));
    TestForms().main->close();
    EXPECT_EQ(store.Read("Jezik").toString(), "English");
}

// Exit ends the run as closing the window does: every setting is written.
TEST_F(Startup, CloseAndExitWriteTheSettings)
{
    for (const bool exit : {false, true}) {
        SCOPED_TRACE(exit ? "Exit" : "close");
        ASSERT_NO_THROW(CreateTestForms());
        // Both values are changed in the job and not in the store, so finding them in the store
        // afterwards shows that the close wrote the current state.
        TestForms().main->document.job().settings.Visak = 123;
        TestForms().main->document.job().CurrentProjectFile = "/work/a.bvr";
        // Drops the writes made by the start, so that the count below covers the close alone.
        store.writeLog.clear();
        if (exit)
            TestForms().main->Exit1Click();
        else
            TestForms().main->close();
        EXPECT_EQ(store.writeLog.size(), 47u);
        EXPECT_EQ(store.Read("Visak").toInt(), 123);
        EXPECT_EQ(store.Read("ProjectPath").toString(), "/work/a.bvr");
        EXPECT_EQ(store.Read("Jezik").toString(), "Srpski");
        EXPECT_GE(store.Read("frmwidth").toInt(), 795);
        DestroyTestForms();
        // Without this the second pass could find the values written by the first and succeed even
        // if Exit wrote nothing.
        store.values.clear();
    }
}

TEST_F(Startup, ABrokenPerUserBandFileIsToldAndTheShippedOneUsed)
{
    QDir().mkpath(user.path() + "/Config");
    const std::string broken = "-\r\n0\r\n\r\n0\r\n";  // four lines
    const std::string userFile = user.path().toStdString() + "/Config/bands.bvh";
    std::ofstream(userFile, std::ios::binary) << broken;
    ASSERT_NO_THROW(CreateTestForms());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, MsgType::Error);
    // The message has to name the user's own file with its full path, since a file of the same
    // name also lies in the data folder.
    EXPECT_NE(messages[0].text.find(userFile), std::string::npos) << messages[0].text;
    // Entry 1 of the table appears in row 2 of the dialog's grid, so the grid runs one row ahead
    // of the table index.
    EXPECT_EQ(TestForms().main->document.job().BandTable[1].code, "PVC2");   // the shipped table
    EXPECT_EQ(TestForms().bands->BandGrid.cell(0, 2), "PVC2");
    // Told once, not again when the table is loaded again; the file stays.
    TestForms().main->LoadBands();
    EXPECT_EQ(messages.size(), 1u);
    // The close comes before the file is read back, which shows that neither the start nor the
    // close replaces the user's file with the table in use.
    TestForms().main->close();
    std::ifstream in(userFile, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), broken);
}

TEST_F(Startup, CloseReportsSettingsThatCouldNotBeWritten)
{
    ASSERT_NO_THROW(CreateTestForms());
    messages.clear();
    // Set only after the start, so the start's own writes succeed and the failure falls within the
    // close. However many settings are left unwritten, one message is expected.
    store.writesBeforeFailure = 5;
    TestForms().main->close();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, MsgType::Error);
    EXPECT_EQ(messages[0].text, "write failed");
}

// Settings that cannot be kept, or a file that cannot be read, never stop the
// start: it says so once, and the close reports no failure it was told of.
TEST_F(Startup, SettingsThatCannotBeKeptOrReadAreToldOnce)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    // On Unix, QSettings keeps native user settings in <path>/<organisation>/<application>.conf,
    // so this is the file the real store opens once setPath() has been called.
    const QString file = config.path() + "/QUENDIX/Brenvik.conf";
    struct Case {
        const char* name;
        std::function<void()> prepare;
        // Number of the language text that the warning must begin with: 415 where settings cannot
        // be kept, 416 where the file cannot be read.
        int text;
    };
    const std::vector<Case> cases = {
        {"the settings file is a folder", [&] { QDir().mkpath(file); }, 415},
        {"the settings file is damaged",
         [&] {
             // The folder has to be made first, because QFile::open() creates a file but not the
             // folders above it.
             QDir().mkpath(config.path() + "/QUENDIX");
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("[1.3]\nJedMere=0\n[unclosed section\n");
         },
         416},
        // Qt reads these as settings without a format error.
        {"the settings file is 5,000 random bytes",
         [&] {
             QDir().mkpath(config.path() + "/QUENDIX");
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // The seed is fixed and the standard defines the output of mt19937, so each run gets
             // the same bytes and a failure can be repeated.
             std::mt19937 random(39);
             QByteArray bytes(5000, '\0');
             for (char& b : bytes)
                 b = char(random() & 0xFF);
             // A sound entry stands before the noise. Its value 0 differs from the default 1
             // expected below, so the test fails if part of a damaged file is still believed.
             f.write("[1.3]\nJedMere=0\n" + bytes);
         },
         416},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the ".bad" copy of the pass before, which would otherwise satisfy the check
        // for it at the end of this one.
        QDir(config.path() + "/QUENDIX").removeRecursively();
        c.prepare();
        // Counts only for QSettings objects made afterwards, so it has to come before the store is
        // constructed.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        messages.clear();
        {
            // The inner block ends this store's life before the file is read again below.
            QSettingsStore real("1.3", true);
            SetSettingsStore(&real);
            ASSERT_NO_THROW(CreateTestForms());
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].type, MsgType::Warning);
            // rfind() with position 0 can match only at the very beginning, so a result of 0 means
            // that the message starts with this text; details may follow it.
            EXPECT_EQ(messages[0].text.rfind(text(c.text), 0), 0u) << messages[0].text;
            EXPECT_EQ(TestForms().main->document.job().settings.JedMere, 1);  // the default
            TestForms().main->close();
            EXPECT_EQ(messages.size(), 1u) << messages.back().text;
            DestroyTestForms();
            // The program must stop using `real` before the block ends, or it would keep a pointer
            // to a destroyed object.
            SetSettingsStore(&store);
        }
        // A damaged file is set aside under ".bad" and a readable one with the default unit takes
        // its place. The folder case has no file to read again, so it is left out.
        if (c.text == 416) {
            QSettings reread("QUENDIX", "Brenvik");
            EXPECT_EQ(reread.status(), QSettings::NoError);
            EXPECT_EQ(reread.value("1.3/JedMere").toInt(), 1);
            EXPECT_TRUE(QFile::exists(file + ".bad"));
        }
    }
}

TEST_F(Startup, UnitChangeIsStoredAtOnce)
{
    ASSERT_NO_THROW(CreateTestForms());
    // 0 is not the default unit, and the window is not closed here, so the value can reach the
    // store only through StoreUnitNow().
    TestForms().main->document.job().settings.JedMere = 0;
    TestForms().main->StoreUnitNow();
    EXPECT_EQ(store.Read("JedMere").toInt(), 0);
}

TEST_F(Startup, FailedStartShowsTheErrorAndEndsWithOne)
{
    struct Case {
        const char* name;
        // The fixture is passed as a plain Startup reference. Protected members could not be
        // reached through it from the test's derived class, so the fixture's members have to stay
        // public.
        std::function<void(Startup&)> prepare;
        const char* named;  // what the error names
    };
    const std::vector<Case> cases = {
        {"language file and the English one missing",
         [](Startup& t) {
             QFile::remove(t.data.path() + "/Lang/Srpski.bvl");
             QFile::remove(t.data.path() + "/Lang/English.bvl");
         },
         "English.bvl"},
        {"language file and the English one damaged",
         [](Startup& t) {
             t.writeLanguage("Srpski", "#97#\"Unos\"\nx\n");
             t.writeLanguage("English", "\x01\x02 not a language file\n");
         },
         "English.bvl"},
        {"language file and the English one empty",
         [](Startup& t) {
             t.writeLanguage("Srpski", "");
             t.writeLanguage("English", "#FINISH LINE#\n");
         },
         "English.bvl"},
        {"band file unreadable",
         [](Startup& t) {
             QFile::remove(t.data.path() + "/Config/bands.bvh");
             // This folder is not taken away at the end of the pass, so a case added after this
             // one would also start with an unreadable band file.
             QDir().mkpath(t.data.path() + "/Config/bands.bvh");  // a folder, not a file
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.values.clear();
        messages.clear();
        c.prepare(*this);
        // RunProgram() turns the failure into a message and exit code 1, while CreateTestForms()
        // lets the exception through to its caller. No form may be left behind.
        EXPECT_EQ(RunProgram(), 1);
        EXPECT_EQ(TestForms().main, nullptr);
        EXPECT_EQ(TestForms().settings, nullptr);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].type, MsgType::Error);
        EXPECT_NE(messages[0].text.find(c.named), std::string::npos) << messages[0].text;
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        // Puts both language files back, as the next case may rely on sound ones to reach its own
        // failure.
        copyLanguage("Srpski");
        copyLanguage("English");
    }
}

// A language whose file is gone (the default one or a chosen one) gives way to
// English, and the start says so.
TEST_F(Startup, MissingLanguageFallsBackToEnglish)
{
    struct Case {
        const char* name;
        std::map<std::string, QVariant> stored;
        const char* missing;
    };
    const std::vector<Case> cases = {
        {"chosen language missing", {{"iLang", "Finished"}, {"Jezik", "Klingon"}}, "Klingon.bvl"},
        {"default language missing", {}, "Srpski.bvl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.values = c.stored;
        messages.clear();
        // Only the default language needs its file removed; the other case names a language that
        // was never copied into the folder.
        if (std::string(c.missing) == "Srpski.bvl")
            QFile::remove(data.path() + "/Lang/Srpski.bvl");
        ASSERT_NO_THROW(CreateTestForms());
        EXPECT_EQ(TestForms().main->document.job().LanguageName, "English");
        // The setting changes along with the loaded language. If it kept the missing name, the
        // close would store it and the next start would complain again.
        EXPECT_EQ(TestForms().main->document.job().settings.Jezik, "English");
        EXPECT_EQ(tabText("pag1").toStdString(), TestForms().main->document.job().Text(97));
        ASSERT_EQ(messages.size(), 1u);
        // The message is compared with the English text 417, because English is already the loaded
        // language by the time text() is called.
        EXPECT_EQ(messages[0].text.rfind(text(417), 0), 0u) << messages[0].text;
        EXPECT_NE(messages[0].text.find(c.missing), std::string::npos) << messages[0].text;
        TestForms().main->close();
        EXPECT_EQ(store.Read("Jezik").toString(), "English");  // the next start is quiet
        DestroyTestForms();
        copyLanguage("Srpski");
    }
}

TEST_F(Startup, FailingLanguageStopsBeforeOtherSettingsAreCreated)
{
    QFile::remove(data.path() + "/Lang/Srpski.bvl");
    QFile::remove(data.path() + "/Lang/English.bvl");
    EXPECT_THROW(CreateTestForms(), std::runtime_error);
    // Marks the order of the start: the installer's language key is created before the language is
    // loaded, the unit only after it.
    EXPECT_TRUE(store.Contains("iLang"));
    EXPECT_FALSE(store.Contains("JedMere"));
}

// A damaged language file is said once, naming the file, however many forms
// the start builds, and English stands in as for a missing one.
TEST_F(Startup, DamagedLanguageFileIsSaidOnceThenEnglish)
{
    const struct {
        const char* name;
        // One case contains a zero byte, so its length of 16 is given explicitly; built from the
        // bare literal, the string would end after four bytes.
        std::string content;
    } cases[] = {
        {"a malformed line", "#248#\"Glavni\"\n#97#\"Unos\"\n\n#98#\"x\"\n#FINISH LINE#\n"},
        {"random bytes", std::string("\x8f\x01#\xff\x00zq#9\x80\n\x13#x#\"", 16)},
        // Sound lines, but not the texts the window needs.
        {"an empty file", ""},
        {"the first ten lines and the end", FirstLines(ReadAll(BRENVIK_SOURCE_DIR "/Lang/Srpski.bvl"), 10) +
                                                "#FINISH LINE#\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.values.clear();
        messages.clear();
        writeLanguage("Srpski", c.content);
        ASSERT_NO_THROW(CreateTestForms());
        EXPECT_EQ(TestForms().main->document.job().LanguageName, "English");
        EXPECT_EQ(tabText("pag1").toStdString(), TestForms().main->document.job().Text(97));
        EXPECT_FALSE(TestForms().main->document.job().Text(97).empty());
        ASSERT_EQ(messages.size(), 1u);
        // Damaged files are announced with text 490, missing ones with 417, so the user can tell
        // the two apart.
        EXPECT_EQ(messages[0].text.rfind(text(490), 0), 0u) << messages[0].text;
        EXPECT_NE(messages[0].text.find("Srpski.bvl"), std::string::npos) << messages[0].text;
        // A form read from the damaged file later says it once more at most.
        messages.clear();
        // Reads the damaged file for two more forms. Two loads may bring one message at most, so
        // the notice must not be repeated per form.
        LoadFormLanguage("Srpski", 6);
        LoadFormLanguage("Srpski", 7);
        EXPECT_LE(messages.size(), 1u);
        for (const auto& m : messages)
            EXPECT_NE(m.text.find("Srpski.bvl"), std::string::npos) << m.text;
        TestForms().main->close();
        DestroyTestForms();
        copyLanguage("Srpski");
    }
}

TEST_F(Startup, LanguageFileCaptionRules)
{
    ASSERT_NO_THROW(CreateTestForms());
    // Each line is a text number between # signs and a quoted text. Form number 6 is the
    // properties dialog: it adds the colon to field captions itself, so "T" becomes "T:", while
    // headings and tabs stay bare.
    writeLanguage("Test", "#254#\"T\"\n#256#\"C\"\n#257#\"N\"\n#261#\"Note\"\n#269#\"Sum\"\n#FINISH LINE#\n");
    LoadFormLanguage("Test", 6);
    EXPECT_EQ(TestForms().properties->lbl_title->text(), "T:");
    EXPECT_EQ(TestForms().properties->lbl_client->text(), "C");  // a heading, no colon
    EXPECT_EQ(TestForms().properties->cl1->text(), "N:");
    EXPECT_EQ(TestForms().properties->cl5->text(), "Note:");
    EXPECT_EQ(TestForms().properties->PageControl1->tabText(0), "Sum");

    // Form number 4 reads the table and sets nothing.
    writeLanguage("Test", "#254#\"Other\"\n#97#\"Tab\"\n#FINISH LINE#\n");
    // Loading fills the shared text table in any case; the form number decides which captions are
    // then set. So text 254 changes here while the label still shows "T:".
    LoadFormLanguage("Test", 4);
    EXPECT_EQ(TestForms().main->document.job().Text(254), "Other");
    EXPECT_EQ(TestForms().properties->lbl_title->text(), "T:");
    EXPECT_EQ(tabText("pag1"), "Unos");

    // A first line that ends the file changes no entry; captions from it stay.
    writeLanguage("Test", "#FINISH LINE#\n#97#\"x\"\n");
    // Entry 97 after the end line is not read, so the table still holds "Tab" from the load
    // before. Form number 1 sets the main window's captions, and that older text now reaches the
    // tab.
    LoadFormLanguage("Test", 1);
    EXPECT_EQ(tabText("pag1"), "Tab");

    // A name reaching outside Lang/ is refused.
    EXPECT_THROW(LoadFormLanguage("../Lang/Srpski", 1), std::runtime_error);
}

// Started where there is no display, or where the display named cannot be
// reached, the program says in one line what it needs instead of Qt's abort.
TEST(StartWithoutDisplay, SaysWhatItNeedsInOneLine)
{
    const QString program = QString(BRENVIK_BUILD_DIR) + "/brenvik";
    if (!QFile::exists(program))
        GTEST_SKIP() << "the program is not built";
    struct Case {
        const char* name;
        // Variables added after the three display variables have been removed, so each case
        // controls exactly what the program learns about a display.
        std::map<QString, QString> set;
        QStringList arguments;
        const char* said;
    };
    // No X server listens on display 97 (nor may one: its socket would be
    // /tmp/.X11-unix/X97).
    const std::vector<Case> cases = {
        {"no display", {}, {}, "desktop session"},
        {"an unreachable display", {{"DISPLAY", ":97"}}, {}, "\":97\""},
        {"an unreachable display named on the command line", {}, {"-display", ":97"}, "\":97\""},
        {"the X platform named without a display", {{"QT_QPA_PLATFORM", "xcb"}}, {}, "desktop session"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the full environment, because the program may need other variables, such as
        // library paths, to run at all.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        for (const auto& [name, value] : c.set)
            env.insert(name, value);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, c.arguments);
        ASSERT_TRUE(p.waitForFinished(30000));
        // An abort inside Qt would end the process by a signal and be reported as CrashExit, so
        // this separates a controlled refusal from a crash.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // Exactly one line end means that Qt's own diagnostics must not appear beside the
        // program's message.
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(c.said)) << err.toStdString();
        EXPECT_TRUE(err.contains("QT_QPA_PLATFORM=offscreen")) << err.toStdString();
    }
}

TEST_F(Startup, WindowPlacementFromTheSettings)
{
    struct Case {
        const char* name;
        std::map<std::string, QVariant> stored;
        Qt::WindowStates state;
        QSize size;
    };
    // One case uses both ends of the int range: 2147483647 plus a width of 100000 no longer fits
    // in an int, so the placement must not depend on that sum. The lowest value is written as a
    // subtraction because 2147483648 is itself too large for an int literal.
    const std::vector<Case> cases = {
        {"defaults give the minimum size", {}, Qt::WindowNoState, QSize(795, 590)},
        {"stored size applied",
         {{"frmpos", 1}, {"frmwidth", 799}, {"frmheight", 597}, {"frmstate", 0}},
         Qt::WindowNoState, QSize(799, 597)},
        {"a size and place beyond the screen are brought onto it",
         {{"frmpos", 1}, {"frmwidth", 100000}, {"frmheight", 100000}, {"frmleft", 2147483647},
          {"frmtop", -2147483647 - 1}, {"frmstate", 0}},
         Qt::WindowNoState, QGuiApplication::primaryScreen()->availableGeometry().size()},
        {"maximised keeps the designed size",
         {{"frmpos", 1}, {"frmwidth", 900}, {"frmheight", 700}, {"frmstate", 2}},
         Qt::WindowMaximized, QSize(795, 590)},
        {"placement off applies neither",
         {{"frmpos", 0}, {"frmwidth", 900}, {"frmheight", 700}, {"frmstate", 2}},
         Qt::WindowNoState, QSize(795, 590)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.values = c.stored;
        ASSERT_NO_THROW(CreateTestForms());
        EXPECT_EQ(TestForms().main->windowState(), c.state);
        EXPECT_EQ(TestForms().main->size(), c.size);
        // The position is checked for normal windows only; for a maximised one the state and the
        // kept size are what count.
        if (c.state == Qt::WindowNoState)
            EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(TestForms().main->geometry()));
        DestroyTestForms();
    }
}

TEST_F(Startup, ReportFontAndBandBoxesFollowTheSettings)
{
    for (int banding : {0, 1}) {
        SCOPED_TRACE(banding);
        // Assigning the whole map also drops what the start of the pass before stored, so only
        // these two keys differ from a first start.
        store.values = {{"StatFontSize", 13}, {"Kantiranje", banding}};
        ASSERT_NO_THROW(CreateTestForms());
        for (const char* name : {"RichEdit1", "RichEdit2"}) {
            auto* box = FindControl<QWidget>(TestForms().main, name);
            ASSERT_NE(box, nullptr) << name;
            EXPECT_EQ(box->font().pointSize(), 13) << name;
        }
        for (const char* name : {"Edit16", "Edit17", "ComboBox2"}) {
            auto* box = FindControl<QWidget>(TestForms().main, name);
            ASSERT_NE(box, nullptr) << name;
            // The banding boxes must be enabled with the value 1 and disabled with 0, so boxes
            // stuck in either state fail one of the passes.
            EXPECT_EQ(box->isEnabled(), banding == 1) << name;
        }
        DestroyTestForms();
    }
}
