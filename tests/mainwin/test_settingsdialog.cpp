#include <QPlainTextEdit>
#include <functional>
#include <stdexcept>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextEdit>

#include "core/filewriter.h"
#include "core/tables.h"
#include "mainwin/dlgAbout.h"
#include "mainwin/dlgBands.h"
#include "mainwin/dlgSettings.h"
#include "mainwin/model/bandfile.h"
#include "mainwin/model/projectdocument.h"
#include "mainwin/projectdocumentsignals.h"
#include "mainwin/stringgrid.h"
#include "support/program_fixture.h"

namespace {

class SettingsDialog : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        d = TestForms().settings;
        ASSERT_NE(d, nullptr);
        d->FormActivate();
    }

    // A job in centimetres: one banded part (band 1 on a length edge).
    void enterJob()
    {
        ASSERT_EQ(f->document.job().settings.JedMere, luCentimetre);
        ASSERT_EQ(AppendSheetRow(f->document.job(), {"board", "275", "183", "1"}), 0);
        ASSERT_EQ(AppendPartRow(f->document.job(), {"AB", "60", "40", "2", "1", "0", 1}), 0);
        f->RefreshTables();
    }
    void chooseUnit(int unit) { d->RadioGroup2Buttons->button(unit)->click(); }
    std::string bandFile() const
    {
        QFile file(user.path() + "/Config/bands.bvh");
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    // Checks a length box as leaving it does.
    void enterLength(QLineEdit* box, const char* typed)
    {
        d->LengthBoxEnter(box);
        box->setText(typed);
        d->LengthBoxExit(box);
    }

    TFSettings* d = nullptr;
};

}  // namespace

TEST_F(SettingsDialog, UnitChangeRewritesTablesBoxesAndBandFile)
{
    enterJob();
    f->Button4Click();  // an automatic run: report and diagrams in centimetres
    ASSERT_TRUE(visible(f->pag3));
    messages.clear();
    const std::string thickness = f->document.job().PartTable.cell(10, 1);
    ASSERT_EQ(thickness, f->document.job().BandTable[1].thickness);

    chooseUnit(luMillimetre);
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_EQ(f->document.job().settings.JedMere, luMillimetre);
    EXPECT_EQ(store.values["JedMere"].toInt(), luMillimetre);  // written at once
    EXPECT_EQ(f->inputPage()->StringGrid1()->model()->index(0, 1).data().toString(), "2750");
    EXPECT_EQ(d->testera->text(), "0.4");
    EXPECT_EQ(d->defwidth->text(), "27");
    EXPECT_EQ(f->inputPage()->Edit2()->text(), "27");
    EXPECT_EQ(f->inputPage()->Edit3()->text(), "19");

    // Band types: the dialog's grid and the table read back from the file,
    // both in millimetres.
    const std::string mm = FormatLength(ParseLength(luCentimetre, thickness), luMillimetre, 2);
    EXPECT_EQ(f->document.job().BandTable[1].thickness, mm);
    EXPECT_EQ(TestForms().bands->BandGrid.cell(1, 2), mm);

    // The report is rebuilt in the new unit and the diagram page stays.
    EXPECT_NE(f->reportBox()->toPlainText().indexOf("2750"), -1);
    EXPECT_TRUE(visible(f->pag3));
}

TEST_F(SettingsDialog, UnitChangeWhoseBandFileCannotBeWrittenChangesNothing)
{
    enterJob();
    const Job before = f->document.job();
    SetFileWriteFaultHook([](std::string_view step) { return step != "rename"; });
    chooseUnit(luMillimetre);
    SetFileWriteFaultHook(nullptr);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().type, MsgType::Error);
    EXPECT_EQ(f->document.job().settings.JedMere, luCentimetre);
    EXPECT_EQ(store.values["JedMere"].toInt(), luCentimetre);
    EXPECT_EQ(f->inputPage()->StringGrid1()->model()->index(0, 1).data().toString(), "275");
    EXPECT_EQ(TestForms().bands->BandGrid.cell(1, 2), before.BandTable[1].thickness);
    EXPECT_TRUE(d->RadioGroup2Buttons->button(luCentimetre)->isChecked());
    EXPECT_EQ(d->testera->text(), "0.04");

    // The next try goes through.
    messages.clear();
    chooseUnit(luMillimetre);
    EXPECT_EQ(f->document.job().SheetTable.cell(1, 1), "2750");
}

// The user's band file could not be read at start, so the shipped table is
// in use: a unit change asks before it writes that table over the user's
// file, and No leaves the file, the unit and the tables as they were.
TEST_F(SettingsDialog, UnitChangeAsksBeforeReplacingAnUnreadBandFile)
{
    enterJob();
    QDir().mkpath(user.path() + "/Config");
    const std::string own = "A\r\n0.2\r\n";  // not five lines a band
    {
        QFile file(user.path() + "/Config/bands.bvh");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(own.data(), qint64(own.size()));
    }
    f->LoadBands();
    ASSERT_EQ(messages.size(), 1u);  // the shipped table is used instead
    messages.clear();

    answer = mrNo;
    chooseUnit(luMillimetre);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, MsgType::Confirmation);
    EXPECT_EQ(messages[0].buttons, mbYes | mbNo);
    EXPECT_NE(messages[0].text.find(text(570)), std::string::npos);
    EXPECT_NE(messages[0].text.find("bands.bvh"), std::string::npos);
    EXPECT_EQ(bandFile(), own);
    EXPECT_EQ(f->document.job().settings.JedMere, luCentimetre);
    EXPECT_EQ(f->document.job().SheetTable.cell(1, 1), "275");
    EXPECT_TRUE(d->RadioGroup2Buttons->button(luCentimetre)->isChecked());

    messages.clear();
    answer = mrYes;
    chooseUnit(luMillimetre);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].type, MsgType::Confirmation);
    EXPECT_EQ(f->document.job().settings.JedMere, luMillimetre);
    EXPECT_EQ(f->document.job().SheetTable.cell(1, 1), "2750");
    EXPECT_NE(bandFile(), own);
    EXPECT_NE(bandFile().find(f->document.job().BandTable[1].code + "\r\n"), std::string::npos) << bandFile();
}

// The main window reads the band file back after a unit change wrote it; a
// failure there ends the handler in the error box like any other.
TEST_F(SettingsDialog, ABandReloadThatFailsAfterAUnitChangeIsNotDropped)
{
    enterJob();
    d->SetBandReload([] { throw std::runtime_error("band file unreadable"); });
    try {
        // Called as the button's handler: an exception must not unwind through Qt's signal code.
        d->RadioGroup2Click(luMillimetre);
        ADD_FAILURE() << "the failure was dropped";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "band file unreadable");
    }
    // The change itself holds: the file and the band dialog have the new unit.
    EXPECT_EQ(f->document.job().settings.JedMere, luMillimetre);
    EXPECT_EQ(TestForms().bands->BandGrid.cell(1, 2), f->document.job().BandTable[1].thickness);
}

TEST_F(SettingsDialog, CellThatIsNoLengthKeepsItsTextWithAWarning)
{
    enterJob();
    f->document.job().SheetTable.cell(2, 1) = "abc";  // only a damaged file can leave this
    chooseUnit(luMillimetre);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, text(293));
    EXPECT_TRUE(messages[0].positioned);
    EXPECT_EQ(messages[0].x, TFSettings::kMessageX);
    EXPECT_EQ(messages[0].y, TFSettings::kMessageY);
}

TEST_F(SettingsDialog, LengthBoxesAreCheckedWhenLeft)
{
    struct Case {
        const char* typed;
        int message;           // 0: accepted
        const char* boxAfter;  // the box's text afterwards
        int kerfAfter;
    };
    const Case cases[] = {
        {"0.3", 0, "0.3", 30},
        {"0.125", 0, "0.13", 13},    // rounded to the unit's two decimals
        {"abc", 272, "0.13", 13},    // not a number: the text before comes back
        {"-1", 296, "0.13", 13},     // negative
        {"700", 296, "0.13", 13},    // 70000 tenths do not fit the kerf
        {"655.35", 0, "655.35", 65535},
        {"655.36", 296, "655.35", 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        enterLength(d->testera, c.typed);
        EXPECT_EQ(d->testera->text().toStdString(), c.boxAfter);
        EXPECT_EQ(f->document.job().settings.Testera, c.kerfAfter);
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, text(c.message));
            EXPECT_EQ(messages[0].x, TFSettings::kMessageX);
        } else {
            EXPECT_TRUE(messages.empty()) << lastMessage();
        }
    }
    enterLength(d->minviska2, "12.5");
    EXPECT_EQ(f->document.job().settings.Visak2, 1250);
}

TEST_F(SettingsDialog, KeyboardPathThroughALengthBox)
{
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    d->PageControl1->setCurrentWidget(d->TabSheet4);
    d->minviska->setFocus();
    QCoreApplication::processEvents();
    d->minviska->selectAll();
    QTest::keyClicks(d->minviska, "8.25");
    QTest::keyClick(d->minviska, Qt::Key_Return);
    EXPECT_EQ(f->document.job().settings.Visak, 825);
    EXPECT_TRUE(d->isVisible());  // Enter does not close the dialog
    d->hide();
}

TEST_F(SettingsDialog, PricesSoundHatchAndChecks)
{
    d->cena1->setText("12.5");
    EXPECT_FLOAT_EQ(f->document.job().settings.CENA1, 12.5f);
    d->cena1->setText("");
    EXPECT_EQ(lastMessage(), text(296));
    EXPECT_EQ(d->cena1->text(), "12.5");
    EXPECT_FLOAT_EQ(f->document.job().settings.CENA1, 12.5f);

    // A sound path is kept only when it names a file.
    const QString shipped = data.path() + "/Config/sound.wav";
    const QString ownFile = data.path() + "/Lang/English.bvl";
    const std::pair<QString, QString> sounds[] = {
        {"/no/such/sound.wav", shipped}, {data.path(), shipped}, {ownFile, ownFile}};
    for (const auto& [typed, kept] : sounds) {
        SCOPED_TRACE(typed.toStdString());
        messages.clear();
        d->SoundPath->setText(typed);
        d->SoundPathExit();
        EXPECT_EQ(lastMessage(), typed == kept ? "" : text(243));
        EXPECT_EQ(d->SoundPath->text(), kept);
        EXPECT_EQ(f->document.job().settings.SoundPath, kept.toStdString());
    }

    d->ScrollBar1->setValue(12);
    EXPECT_EQ(f->document.job().settings.LayoutSrafura, 12);
    EXPECT_EQ(d->Label9->text(), "12");

    d->kantiranje->setChecked(true);
    EXPECT_TRUE(f->document.job().settings.Kantiranje);
    EXPECT_TRUE(f->inputPage()->Edit16()->isEnabled());
    d->kantiranje->setChecked(false);
    EXPECT_FALSE(f->inputPage()->Edit16()->isEnabled());

    d->TrackBar2->setValue(0);
    EXPECT_EQ(f->document.job().settings.autoparam, 0);
    d->RadioGroup1Buttons->button(2)->click();
    EXPECT_EQ(f->document.job().settings.XlAutoPref, 2);
}

TEST_F(SettingsDialog, LanguageChangeReloadsEveryForm)
{
    ASSERT_EQ(f->document.job().LanguageName, "English");
    ASSERT_GE(d->ComboBox1->findText("Srpski"), 0);
    const std::string englishAbout = text(94);
    d->ComboBox1Change("Srpski");
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_EQ(f->document.job().LanguageName, "Srpski");
    EXPECT_NE(text(94), englishAbout);
    TestForms().about->show();
    EXPECT_EQ(TestForms().about->windowTitle().toStdString(), text(94));
    TestForms().about->hide();
    EXPECT_EQ(f->PageControl1->tabText(0).toStdString(), text(97));
    EXPECT_EQ(d->TabSheet1->parentWidget() ? d->PageControl1->tabText(0).toStdString() : "", text(249));
    EXPECT_EQ(f->findChild<QLabel*>("Label15")->text().toStdString(), text(130) + " (0)");

    // A language whose file is gone: the error box, the name stays.
    d->ComboBox1Change("Klingon");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().type, MsgType::Error);
    EXPECT_EQ(f->document.job().LanguageName, "Srpski");

    // One that lacks the texts the forms need is refused the same way, named.
    {
        QFile file(data.path() + "/Lang/Kratki.bvl");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#97#\"Unos\"\r\n#FINISH LINE#\r\n");
    }
    auto menuTitle = [this] { return f->findChild<QMenu*>("File1")->title().toStdString(); };
    const std::string srpskiMenu = menuTitle();
    messages.clear();
    d->ComboBox1Change("Kratki");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, MsgType::Error);
    EXPECT_NE(messages[0].text.find("Kratki.bvl"), std::string::npos) << messages[0].text;
    EXPECT_EQ(f->document.job().LanguageName, "Srpski");
    EXPECT_EQ(menuTitle(), srpskiMenu);
    EXPECT_FALSE(srpskiMenu.empty());
}

// The language chosen reaches the job through the document, which tells
// it once; a language refused is not told.
TEST_F(SettingsDialog, ALanguageChangeIsAnnouncedByTheDocument)
{
    ProjectDocumentSignals* changes = TestForms().documentSignals.get();
    ASSERT_NE(changes, nullptr);
    QSignalSpy announced(changes, &ProjectDocumentSignals::languageChanged);
    struct Case {
        const char* language;
        int announced;
        const char* nameAfter;
    };
    const Case cases[] = {{"Srpski", 1, "Srpski"}, {"Klingon", 0, "Srpski"}, {"English", 1, "English"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        announced.clear();
        d->ComboBox1Change(c.language);
        EXPECT_EQ(announced.count(), c.announced);
        EXPECT_EQ(f->document.job().LanguageName, c.nameAfter);
    }
}

// When the main window cannot follow a change (its band table or its texts
// cannot be read back), the failure reaches the dialog that made the change
// and ends it in the error box, instead of being dropped on the way.
TEST_F(SettingsDialog, MainWindowFailureAfterAChangeIsNotDropped)
{
    const auto fail = [] { throw std::runtime_error("cannot be read back"); };
    // As the application ends a handler that fails.
    const auto handled = [](const std::function<void()>& handler) {
        try {
            handler();
        } catch (const std::exception& e) {
            ShowErrorBox(e.what());
        }
    };
    TBands* bands = TestForms().bands;
    const QString inputTab = f->PageControl1->tabText(0);
    bool bandsSaved = false;
    struct Case { const char* name; std::function<void()> change; };
    const Case cases[] = {
        {"length unit changed", [&] {
             d->SetBandReload(fail);
             d->RadioGroup2Click(luMillimetre);
         }},
        {"band table saved", [&] {
             bands->SetBandReload(fail);
             bandsSaved = bands->btnBandSaveClick();
         }},
        {"language chosen", [&] {
             d->SetLanguageShown([&](const std::string&) { fail(); });
             d->ComboBox1Change("Srpski");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        handled(c.change);
        EXPECT_EQ(messages.size(), 1u);
        if (messages.empty())
            continue;
        EXPECT_EQ(messages[0].type, MsgType::Error);
        EXPECT_EQ(messages[0].text, "cannot be read back");
    }
    // The band dialog stays open; the language stays as it was.
    EXPECT_FALSE(bandsSaved);
    EXPECT_EQ(f->document.job().LanguageName, "English");
    EXPECT_EQ(f->PageControl1->tabText(0), inputTab);
}

// Qt's own texts (box buttons, file and print dialogs) and the report and
// bill follow the language chosen.
TEST_F(SettingsDialog, LanguageChangeReachesQtTextsAndTheReport)
{
    showTwoSheetResult();
    const QString report = f->reportBox()->toPlainText(), bill = f->billBox()->toPlainText();
    ASSERT_FALSE(report.isEmpty());
    auto buttonTexts = [] {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        QStringList texts;
        for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel})
            texts << box.button(b)->text();
        return texts;
    };
    auto fileDialogLabel = [this] {
        f->BuildFileDialogs();
        auto* label = f->OpenDialog1->findChild<QLabel*>("lookInLabel");
        return label ? label->text() : QString();
    };
    EXPECT_EQ(buttonTexts(), QStringList({"&Yes", "&No", "OK", "Cancel"}));
    EXPECT_EQ(fileDialogLabel(), "Look in:");

    d->ComboBox1Change("Srpski");
    ASSERT_TRUE(messages.empty()) << lastMessage();
    QCoreApplication::processEvents();  // dialogs built already take the change as an event
    EXPECT_EQ(buttonTexts(), QStringList({"&Da", "&Ne", "U redu", "Otkaži"}));
    EXPECT_EQ(fileDialogLabel(), "Traži u:");
    {
        QPrinter printer;
        QPrintDialog dialog(&printer);
        EXPECT_EQ(dialog.windowTitle(), "Štampa");
    }
    EXPECT_NE(f->reportBox()->toPlainText(), report);
    EXPECT_NE(f->billBox()->toPlainText(), bill);
    EXPECT_TRUE(visible(f->pag3));

    d->ComboBox1Change("English");
    QCoreApplication::processEvents();
    EXPECT_EQ(buttonTexts(), QStringList({"&Yes", "&No", "OK", "Cancel"}));
    EXPECT_EQ(fileDialogLabel(), "Look in:");
    EXPECT_EQ(f->reportBox()->toPlainText(), report);
    EXPECT_EQ(f->billBox()->toPlainText(), bill);
}

// A new default sheet size reaches the sheet entry boxes at once.
TEST_F(SettingsDialog, DefaultSheetSizeReachesTheEntryBoxes)
{
    ASSERT_EQ(f->document.job().settings.JedMere, luCentimetre);
    enterLength(d->defwidth, "244");
    enterLength(d->defheight, "122");
    EXPECT_EQ(f->document.job().settings.DefSheetWidth, 24400);
    EXPECT_EQ(f->inputPage()->Edit2()->text(), "244");
    EXPECT_EQ(f->inputPage()->Edit3()->text(), "122");
}

TEST_F(SettingsDialog, RoundTripThroughFractionInchesGivesBackWhatWasTyped)
{
    chooseUnit(luMillimetre);
    ASSERT_EQ(AppendSheetRow(f->document.job(), {"board", "796", "720", "1"}), 0);
    ASSERT_EQ(AppendPartRow(f->document.job(), {"AB", "333.3", "111.1", "2", "1", "0", 1}), 0);
    TestForms().bands->BandGrid.cell(3, 2) = "20";  // a band's extra length
    ASSERT_TRUE(TestForms().bands->btnBandSaveClick());
    f->RefreshTables();
    f->document.job().settings.DefSheetWidth = 27000;
    f->inputPage()->Edit6()->setText("1600");
    f->inputPage()->Edit7()->setText("");
    messages.clear();

    chooseUnit(luInchFraction);
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_EQ(f->document.job().SheetTable.cell(1, 1), "31 11/32\"");
    // The part boxes follow the unit like the sheet boxes: Enter does not add
    // a part 1600 inches long.
    EXPECT_EQ(f->inputPage()->Edit6()->text().toStdString(), FormatLength(16000, luInchFraction));
    EXPECT_EQ(f->inputPage()->Edit7()->text(), "");
    EXPECT_EQ(f->inputPage()->Edit2()->text().toStdString(), FormatLength(27000, luInchFraction));
    // Leaving boxes that still show their values changes nothing.
    enterLength(d->defwidth, d->defwidth->text().toStdString().c_str());
    EXPECT_EQ(f->document.job().settings.DefSheetWidth, 27000);
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(f->inputPage()->Edit6(), &leave);
    QTest::qWait(10);
    EXPECT_TRUE(messages.empty()) << lastMessage();

    chooseUnit(luMillimetre);
    EXPECT_TRUE(messages.empty()) << lastMessage();
    EXPECT_EQ(f->document.job().SheetTable.cell(1, 1), "796");
    EXPECT_EQ(f->document.job().SheetTable.cell(2, 1), "720");
    EXPECT_EQ(f->document.job().PartTable.cell(1, 1), "333.3");
    EXPECT_EQ(f->document.job().PartTable.cell(2, 1), "111.1");
    EXPECT_EQ(f->document.job().PartTable.cell(10, 1), "2");
    EXPECT_EQ(f->document.job().BandTable[1].extraLength, "20");
    EXPECT_EQ(TestForms().bands->BandGrid.cell(3, 2), "20");
    EXPECT_NE(bandFile().find("\r\n20\r\n"), std::string::npos) << bandFile();
    EXPECT_EQ(f->inputPage()->Edit6()->text(), "1600");
    EXPECT_EQ(f->inputPage()->Edit2()->text(), "2700");
    EXPECT_EQ(f->document.job().settings.DefSheetWidth, 27000);

    // A part added from the converted boxes keeps the exact size too.
    chooseUnit(luFeetInchFraction);
    type(f->inputPage()->Edit7(), "10");  // typed in feet and inches: 10 inches
    type(f->inputPage()->Edit8(), "1");
    ASSERT_EQ(f->document.job().PartRowCount, 2);
    chooseUnit(luMillimetre);
    EXPECT_EQ(f->document.job().PartTable.cell(1, 2), "1600");
    EXPECT_EQ(f->document.job().PartTable.cell(2, 2), "254");
}

TEST_F(SettingsDialog, CaptionsFollowUnitAndLanguageWithoutAResult)
{
    auto label = [&](const char* name) { return f->findChild<QLabel*>(name)->text().toStdString(); };
    // At start already, with the units of the settings.
    EXPECT_EQ(label("Label26"), text(53) + " (cm\u00b2)");
    EXPECT_EQ(label("Label40"), text(56) + " (cm)");
    d->areastyle_combo->setCurrentIndex(auSquareMetre);
    emit d->areastyle_combo->activated(auSquareMetre);
    EXPECT_EQ(label("Label26"), text(53) + " (m\u00b2)");
    chooseUnit(luInchFraction);
    EXPECT_EQ(label("Label54"), text(57) + " (in)");

    const std::string englishTitle = f->windowTitle().toStdString();
    ASSERT_EQ(englishTitle, "Brenvik - " + text(248));
    d->ComboBox1Change("Srpski");
    EXPECT_EQ(f->windowTitle().toStdString(), "Brenvik - " + text(248));
    EXPECT_NE(f->windowTitle().toStdString(), englishTitle);
    EXPECT_EQ(label("Label26"), text(53) + " (m\u00b2)");
}

// The part area is a figure: an area unit change shows it anew, also when a
// project brought it along as text only, and a road through every area
// unit comes back to the text it started from.
TEST(SettingsDialogAlone, AnAreaUnitChangeConvertsThePartArea)
{
    setenv("BRENVIK_DATA_DIR", BRENVIK_SOURCE_DIR, 1);
    struct Case {
        const char* what;
        bool exact;
        std::vector<std::string> shown;  // in mm², cm², m², in², ft², yd², then m² again
    };
    const Case cases[] = {
        {"a figure from a result", true,
         {"1612345.63", "16123.46", "1.612", "2499.14", "17.36", "1.93", "1.612"}},
        {"a text from an older file", false, {"1613000", "16130", "1.613", "2500.16", "17.36", "1.93", "1.613"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectDocument doc;
        Job& job = doc.job();
        job.settings.AreaStyle = auSquareMetre;
        if (c.exact)
            job.SetStatistic(Stat::PartArea, FormatArea(161234567, auSquareMetre, false), 161234567);
        else
            job.Statistic(Stat::PartArea) = "1.613";
        job.Statistic(Stat::AverageYield) = "27.8";
        TFSettings d(doc);
        const int road[] = {auSquareMillimetre, auSquareCentimetre, auSquareMetre, auSquareInch,
                            auSquareFoot,       auSquareYard,       auSquareMetre};
        for (size_t i = 0; i < std::size(road); ++i) {
            d.areastyle_comboChange(road[i]);
            EXPECT_EQ(job.settings.AreaStyle, road[i]);
            EXPECT_EQ(job.Statistic(Stat::PartArea), c.shown[i]) << road[i];
        }
        EXPECT_EQ(job.Statistic(Stat::AverageYield), "27.8");
    }
    unsetenv("BRENVIK_DATA_DIR");
}

// Without a main window the dialog edits the job it was given and tells the
// window only through its signals.
TEST(SettingsDialogAlone, EditsItsJobAndTellsTheWindow)
{
    setenv("BRENVIK_DATA_DIR", BRENVIK_SOURCE_DIR, 1);
    ProjectDocument doc;
    Job& job = doc.job();
    job.settings.JedMere = luCentimetre;
    {
        TFSettings d(doc);
        std::vector<std::string> told;
        QObject::connect(&d, &TFSettings::BandingChanged, [&] { told.push_back("banding"); });
        QObject::connect(&d, &TFSettings::AreaUnitChanged, [&] { told.push_back("area"); });
        QObject::connect(&d, &TFSettings::DefaultSheetSizeChanged, [&] { told.push_back("sheet size"); });

        d.kantiranje->setChecked(true);
        d.areastyle_comboChange(auSquareMetre);
        d.LengthBoxEnter(d.defwidth);
        d.defwidth->setText("123");
        d.LengthBoxExit(d.defwidth);

        EXPECT_TRUE(job.settings.Kantiranje);
        EXPECT_EQ(job.settings.AreaStyle, auSquareMetre);
        EXPECT_EQ(job.settings.DefSheetWidth, 12300);
        EXPECT_EQ(told, (std::vector<std::string>{"banding", "area", "sheet size"}));
    }
    unsetenv("BRENVIK_DATA_DIR");
}

// The band chosen in the entry row for the next part stays chosen through
// every change of the settings, so the part typed next still gets it.
TEST_F(SettingsDialog, SettingsChangesKeepTheEntryRowsBand)
{
    d->kantiranje->setChecked(true);
    ASSERT_TRUE(f->document.job().settings.Kantiranje);
    ASSERT_GE(f->inputPage()->ComboBox2()->count(), 2);
    f->inputPage()->ComboBox2()->setCurrentIndex(1);
    const QString band = f->inputPage()->ComboBox2()->currentText();
    struct Case { const char* name; std::function<void()> change; };
    const Case cases[] = {
        {"to millimetres", [this] { chooseUnit(luMillimetre); }},
        {"to inches with a fraction", [this] { chooseUnit(luInchFraction); }},
        {"back to centimetres", [this] { chooseUnit(luCentimetre); }},
        {"language", [this] { d->ComboBox1Change("Srpski"); }},
        {"banding off and on", [this] {
             d->kantiranje->setChecked(false);
             d->kantiranje->setChecked(true);
         }},
        {"band table saved", [] { TestForms().bands->btnBandSaveClick(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        c.change();
        EXPECT_TRUE(messages.empty()) << lastMessage();
        EXPECT_EQ(f->inputPage()->ComboBox2()->currentIndex(), 1);
        EXPECT_EQ(f->inputPage()->ComboBox2()->currentText().toStdString(), band.toStdString());
    }
    // The part typed next gets the band on the edge asked for.
    type(f->inputPage()->Edit16(), "1");
    typeSheet("275", "183", "1");
    typePart("AB", "60", "40", "2");
    ASSERT_EQ(f->document.job().PartRowCount, 1) << lastMessage();
    EXPECT_EQ(f->document.job().PartTable.cell(pcBandCode1, 1), band.toStdString());

    // A band type that is gone leaves the entry row without a band.
    TBands* bands = TestForms().bands;
    ASSERT_EQ(bands->BandGrid.cell(0, 2), band.toStdString());  // row 1 holds band 0
    bands->StringGrid1->FocusCell(1, 2);
    answer = mrYes;
    bands->Deleterow1Click();
    ASSERT_NE(bands->BandGrid.cell(0, 2), band.toStdString());
    ASSERT_TRUE(bands->btnBandSaveClick());
    EXPECT_EQ(f->inputPage()->ComboBox2()->currentIndex(), 0);
}
