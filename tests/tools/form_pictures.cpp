// Pictures of the forms for looking at by eye: every page of a finished job
// and every dialog in Srpski, and the DXF export and label dialogs in both
// languages. Not a test: scripts/screenshots runs it after the workshop day.
//   brenvik_form_pictures <output folder>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <iostream>
#include <string>
#include <utility>

#include "core/prepare.h"
#include "core/tables.h"
#include "mainwin/diagrampage.h"
#include "mainwin/messages.h"
#include "mainwin/settings_store.h"
#include "mainwin/widgets.h"
#include "support/program_forms.h"
#include "tools/scratch_program.h"

namespace {

QString out;

void Save(QWidget* w, const QString& name)
{
    QCoreApplication::processEvents();
    if (!w->grab().save(QString("%1/%2.png").arg(out, name)))
        std::cerr << "could not write " << name.toStdString() << ".png\n";
}

// The program started anew in English, its main window shown, for `pictures`;
// every message box is written out and answered OK.
void WithProgram(const std::function<void(TMainForm*)>& pictures)
{
    MemorySettingsStore store;
    store.values["iLang"] = "Finished";
    store.values["Jezik"] = "English";
    SetSettingsStore(&store);
    SetMessageHandler([](const MessageRequest& r) {
        std::cerr << "message: " << r.text << '\n';
        return int(mrOk);
    });
    CreateTestForms();
    TMainForm* f = TestForms().main;
    f->resize(900, 650);
    f->show();
    f->activateWindow();
    if (!QTest::qWaitForWindowActive(f))
        std::cerr << "the main window did not become active\n";
    pictures(f);
    DestroyTestForms();
    SetMessageHandler({});
    SetSettingsStore(nullptr);
}

// Two 100 x 50 cm sheets, one 40 x 20 cm part on the first and two on the
// second, shown as an accepted result.
void ShowTwoSheetResult(TMainForm* f)
{
    Job& job = f->document.job();
    AppendSheetRow(job, {"board", "100", "50", "2"});
    AppendPartRow(job, {"AB", "40", "20", "3", "0", "0", 0});
    f->RefreshTables();
    PrepareOptimizerInput(job);
    job.PlacedParts = {{1, 0, 0, 4004, 2004, 0, 1}, {2, 0, 0, 4004, 2004, 0, 1}, {2, 4004, 0, 8008, 2004, 0, 1}};
    job.Offcuts = {{1, 4004, 0, 10000, 2004}, {1, 0, 2004, 10000, 5000}, {2, 0, 2004, 10000, 5000}};
    f->diagramPage()->findChild<QScrollBar*>("ScrollBar2")->setValue(0);
    f->ShowOptimizationResult();
}

void SerbianForms(TMainForm* f)
{
    TestForms().settings->ComboBox1Change("Srpski");
    QCoreApplication::processEvents();
    ShowTwoSheetResult(f);
    f->resize(1366, 740);
    for (int i = 0; i < f->PageControl1->count(); ++i) {
        f->PageControl1->setCurrentIndex(i);
        Save(f, QString("main_%1").arg(i));
    }
    TestForms().settings->show();
    for (int i = 0; i < TestForms().settings->PageControl1->count(); ++i) {
        TestForms().settings->PageControl1->setCurrentIndex(i);
        Save(TestForms().settings, QString("settings_%1").arg(i));
    }
    TestForms().settings->hide();
    TestForms().exportDxf->show();
    TestForms().exportDxf->spdCustomize->click();
    Save(TestForms().exportDxf, "exportdxf");
    TestForms().exportDxf->hide();
    const std::pair<QWidget*, const char*> forms[] = {
        {TestForms().about, "about"},    {TestForms().bands, "bands"},  {TestForms().importExcel, "import"},
        {TestForms().properties, "properties"}, {TestForms().printOptions, "printpanel"}, {TestForms().labelStyle, "labelstyle"},
        {TestForms().labelNew, "labelnew"}, {TestForms().labelPrint, "labelprint"}, {TestForms().labelItemSetup, "labelcontent"},
    };
    for (const auto& [w, name] : forms) {
        w->show();
        Save(w, name);
        w->hide();
    }
}

void ExportDxfInBothLanguages(TMainForm*)
{
    TExportDXF* d = TestForms().exportDxf;
    for (const char* language : {"English", "Srpski"}) {
        LoadFormLanguage(language, d);
        d->show();
        QCoreApplication::processEvents();
        d->spdCustomize->click();
        Save(d, QString("exportdxf_%1").arg(language));
        d->reject();
    }
}

void LabelsInBothLanguages(TMainForm* f)
{
    // A printer of 600 dpi whose printable area starts 100 px (4.233 mm) in.
    TestForms().labelStyle->DefaultPrinter = [] { return PrinterGeometry{600, 600, 100, 100}; };
    for (const char* language : {"English", "Srpski"}) {
        f->document.job().LanguageName = language;
        for (int form : {10, 11, 12, 13})
            LoadFormLanguage(language, form);
        TestForms().labelPrint->show();
        TestForms().labelPrint->FormActivate();
        Save(TestForms().labelPrint, QString("labelprint_%1").arg(language));
        TestForms().labelPrint->SetupKind = 1;
        TestForms().labelItemSetup->setWindowTitle(Q(f->document.job().Text(385)));
        TestForms().labelItemSetup->show();
        Save(TestForms().labelItemSetup, QString("labelsetup_%1").arg(language));
        TestForms().labelItemSetup->hide();
        TestForms().labelStyle->show();
        TestForms().labelStyle->cmbMarginUnit->setCurrentIndex(0);
        Save(TestForms().labelStyle, QString("designer_%1").arg(language));
        TestForms().labelStyle->hide();
        TestForms().labelNew->show();
        Save(TestForms().labelNew, QString("labelnew_%1").arg(language));
        TestForms().labelNew->hide();
        TestForms().labelPrint->hide();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("forms");
    QDir().mkpath(out);
    QTemporaryDir scratch;
    UseScratchProgram(scratch.path());
    int appArgc = 1;  // the folder named is no project to open at the start
    TApplication app(appArgc, argv);
    for (const auto& pictures : {SerbianForms, ExportDxfInBothLanguages, LabelsInBothLanguages})
        WithProgram(pictures);
    return 0;
}
