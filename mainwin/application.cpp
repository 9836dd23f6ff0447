#include "mainwin/application.h"

#include <QAction>
#include <QScreen>
#include <exception>

#include "mainwin/Progress.h"
#include "mainwin/loadlanguage.h"
#include "printing/surface.h"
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
#include "mainwin/keeponscreen.h"
#include "mainwin/mainform.h"
#include "mainwin/messages.h"
#include "mainwin/pagehooks.h"
#include "mainwin/stringgrid.h"

namespace {
std::string& commandLineProject()
{
    static std::string path;
    return path;
}

// The dialogs reach the main window only through these hooks.
void ConnectSettings(TFSettings& d, TMainForm& main)
{
    TFSettings::WindowHooks& w = d.Window;
    w.DefaultSheetSizeChanged = [&main] { main.ShowDefaultSheetSize(); };
    w.BandsChanged = [&main] { main.LoadBands(); };
    w.TablesChanged = [&main] {
        for (TStringGrid* g : {main.StringGrid1, main.StringGrid2})
            if (g)
                g->Refresh();
    };
    w.LengthUnitChanged = [&main](int oldUnit, int newUnit) { main.ShowLengthUnit(oldUnit, newUnit); };
    w.AreaUnitChanged = [&main] { main.ShowResultInUnits(); };
    w.FontChanged = [&main](const QFont& font) { main.ShowViewFont(font); };
    w.LanguageChanged = [&main](const std::string& languageName) { main.ShowLanguage(languageName); };
    w.ReportLanguageChanged = [&main] {
        if (ReportHasResult(main))
            main.ShowResultAgain(true);
    };
    w.BandingChanged = [&main] {
        main.ApplyBandingEnabled();
        main.LayoutPartPanel();
    };
}

void ConnectImport(TImportExcel& d, TMainForm& main)
{
    d.ClearTable = [&main](ImportTarget table) {
        return table == ImportTarget::Parts ? main.BitBtn4Click() : main.BitBtn3Click();
    };
    d.TablesImported = [&main] {
        main.RefreshTables();
        // The tables no longer match the result shown.
        main.HideResultPage();
    };
}

void ConnectLabelPrint(TfrmLabelPrint& d, TMainForm& main)
{
    d.PrintAllowed = [&main] { return main.Print1 && main.Print1->isEnabled(); };
}

}  // namespace

void SetCommandLineProject(const std::string& path) { commandLineProject() = path; }
const std::string& CommandLineProject() { return commandLineProject(); }

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName("Brenvik");
    // Qt has taken its own options out of the arguments by now.
    const QStringList args = arguments();
    SetCommandLineProject(args.size() > 1 ? args[1].toStdString() : std::string());
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const PrintFailure& e) {
        // Said in the user's language, with the reason the print system gave.
        const LanguageTexts& t = CurrentLanguageTable();
        ShowErrorBox(t[size_t(kTextPrintFailed)] + " " + t[size_t(e.text)]);
    } catch (const std::exception& e) {
        ShowErrorBox(e.what());
    } catch (...) {
        ShowErrorBox("Unknown error.");
    }
    return false;
}

void CreateForms()
{
    KeepDialogsOnScreen();
    try {
        // The main window sets MainForm itself while it is built; a window
        // whose construction failed is gone already.
        try {
            new TMainForm;
        } catch (...) {
            MainForm = nullptr;
            throw;
        }
        TMainForm& main = *MainForm;
        // Messages read the job's texts from here on.
        UseLanguageTable(&main.job.LanguageTable);
        main.FormCreate();
        Job& job = main.job;
        const LanguageTexts& texts = job.LanguageTable;
        FSettings = new TFSettings(job, &main);
        FSettings->Retranslate(texts);
        ConnectSettings(*FSettings, main);
        AboutBox = new TAboutBox(&main);
        Bands = new TBands(job, &main);
        Bands->Retranslate(texts);
        Bands->BandsSaved = [&main] { main.LoadBands(); };
        ImportExcel = new TImportExcel(job, &main);
        ImportExcel->Retranslate(texts);
        ConnectImport(*ImportExcel, main);
        PrProp = new TPrProp(job.Details, &main);
        PrProp->Retranslate(texts);
        PrnEx = new TPrnEx(job.settings, &main);
        PrnEx->Retranslate(texts);
        wndProgress = new TwndProgress(&main);
        ExportDXF = new TExportDXF(job, &main);
        ExportDXF->Retranslate(texts);
        cstLabel = new TcstLabel(&main);
        cstLabel->Retranslate(texts);
        LabelNew = new TLabelNew(&main);
        LabelNew->Retranslate(texts);
        frmLabelPrint = new TfrmLabelPrint(job, &main);
        frmLabelPrint->Retranslate(texts);
        ConnectLabelPrint(*frmLabelPrint, main);
        frmLabelItemSetup = new TfrmLabelItemSetup(&main);
        frmLabelItemSetup->Retranslate(texts);

        // A language chosen in the settings reaches every other dialog.
        TFSettings* settings = FSettings;
        QObject::connect(settings, &TFSettings::LanguageTextsChanged, AboutBox, &TAboutBox::Retranslate);
        QObject::connect(settings, &TFSettings::LanguageTextsChanged, ImportExcel, &TImportExcel::Retranslate);
        QObject::connect(settings, &TFSettings::LanguageTextsChanged, PrProp, &TPrProp::Retranslate);
        QObject::connect(settings, &TFSettings::LanguageTextsChanged, ExportDXF, &TExportDXF::Retranslate);
        QObject::connect(settings, &TFSettings::LanguageTextsChanged, PrnEx, &TPrnEx::Retranslate);
        QObject::connect(settings, &TFSettings::LanguageTextsChanged, Bands, &TBands::Retranslate);
        QObject::connect(settings, &TFSettings::LanguageTextsChanged, cstLabel, &TcstLabel::Retranslate);
        QObject::connect(settings, &TFSettings::LanguageTextsChanged, frmLabelItemSetup, &TfrmLabelItemSetup::Retranslate);
        QObject::connect(settings, &TFSettings::LanguageTextsChanged, frmLabelPrint, &TfrmLabelPrint::Retranslate);
        QObject::connect(settings, &TFSettings::LanguageTextsChanged, LabelNew, &TLabelNew::Retranslate);
    } catch (...) {
        DestroyForms();
        throw;
    }
}

void DestroyForms()
{
    // The dialogs belong to the main window; each clears its global when it goes.
    UseLanguageTable(nullptr);
    delete MainForm;
    MainForm = nullptr;
}

int RunProgram()
{
    try {
        CreateForms();
    } catch (const std::exception& e) {
        ShowErrorBox(e.what());
        return 1;
    } catch (...) {
        ShowErrorBox("Unknown error.");
        return 1;
    }
    // Centred on the screen when first shown, after the stored placement.
    if (!MainForm->isMaximized()) {
        if (QScreen* screen = MainForm->screen()) {
            QRect frame = MainForm->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            MainForm->move(frame.topLeft());
        }
    }
    MainForm->show();
    const int rc = QApplication::exec();
    DestroyForms();
    return rc;
}
