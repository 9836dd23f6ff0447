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
#include "mainwin/application.h"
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
#include "mainwin/widgets.h"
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
    CreateForms();
    TMainForm* f = MainForm;
    f->resize(900, 650);
    f->show();
    f->activateWindow();
    if (!QTest::qWaitForWindowActive(f))
        std::cerr << "the main window did not become active\n";
    pictures(f);
    DestroyForms();
    SetMessageHandler({});
    SetSettingsStore(nullptr);
}

// Two 100 x 50 cm sheets, one 40 x 20 cm part on the first and two on the
// second, shown as an accepted result.
void ShowTwoSheetResult(TMainForm* f)
{
    Job& job = f->job;
    AppendSheetRow(job, {"board", "100", "50", "2"});
    AppendPartRow(job, {"AB", "40", "20", "3", "0", "0", 0});
    f->RefreshTables();
    PrepareOptimizerInput(job);
    job.PlacedParts = {{1, 0, 0, 4004, 2004, 0, 1}, {2, 0, 0, 4004, 2004, 0, 1}, {2, 4004, 0, 8008, 2004, 0, 1}};
    job.Offcuts = {{1, 4004, 0, 10000, 2004}, {1, 0, 2004, 10000, 5000}, {2, 0, 2004, 10000, 5000}};
    f->ScrollBar2->setValue(0);
    f->ShowOptimizationResult();
}

void SerbianForms(TMainForm* f)
{
    FSettings->ComboBox1Change("Srpski");
    QCoreApplication::processEvents();
    ShowTwoSheetResult(f);
    f->resize(1366, 740);
    for (int i = 0; i < f->PageControl1->count(); ++i) {
        f->PageControl1->setCurrentIndex(i);
        Save(f, QString("main_%1").arg(i));
    }
    FSettings->show();
    for (int i = 0; i < FSettings->PageControl1->count(); ++i) {
        FSettings->PageControl1->setCurrentIndex(i);
        Save(FSettings, QString("settings_%1").arg(i));
    }
    FSettings->hide();
    ExportDXF->show();
    ExportDXF->spdCustomize->click();
    Save(ExportDXF, "exportdxf");
    ExportDXF->hide();
    const std::pair<QWidget*, const char*> forms[] = {
        {AboutBox, "about"},    {Bands, "bands"},  {ImportExcel, "import"},
        {PrProp, "properties"}, {PrnEx, "printpanel"}, {cstLabel, "labelstyle"},
        {LabelNew, "labelnew"}, {frmLabelPrint, "labelprint"}, {frmLabelItemSetup, "labelcontent"},
    };
    for (const auto& [w, name] : forms) {
        w->show();
        Save(w, name);
        w->hide();
    }
}

void ExportDxfInBothLanguages(TMainForm*)
{
    TExportDXF* d = ExportDXF;
    for (const char* language : {"English", "Srpski"}) {
        LoadLanguage(language, 7, d);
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
    cstLabel->DefaultPrinter = [] { return PrinterGeometry{600, 600, 100, 100}; };
    for (const char* language : {"English", "Srpski"}) {
        f->job.LanguageName = language;
        for (int form : {10, 11, 12, 13})
            LoadLanguage(language, form);
        frmLabelPrint->show();
        frmLabelPrint->FormActivate();
        Save(frmLabelPrint, QString("labelprint_%1").arg(language));
        frmLabelPrint->SetupKind = 1;
        frmLabelItemSetup->setWindowTitle(Q(f->job.Text(385)));
        frmLabelItemSetup->show();
        Save(frmLabelItemSetup, QString("labelsetup_%1").arg(language));
        frmLabelItemSetup->hide();
        cstLabel->show();
        cstLabel->cmbMarginUnit->setCurrentIndex(0);
        Save(cstLabel, QString("designer_%1").arg(language));
        cstLabel->hide();
        LabelNew->show();
        Save(LabelNew, QString("labelnew_%1").arg(language));
        LabelNew->hide();
        frmLabelPrint->hide();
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
