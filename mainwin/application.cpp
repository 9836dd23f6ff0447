#include "mainwin/application.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <exception>
#include <memory>
#include <optional>

#include "mainwin/Progress.h"
#include "mainwin/inputpage_widget.h"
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
#include "mainwin/model/projectdocument.h"
#include "mainwin/folders.h"
#include "mainwin/messages.h"
#include "mainwin/projectdocumentsignals.h"
#include "mainwin/pagehooks.h"
#include "mainwin/stringgrid.h"

namespace {
std::string& commandLineProject()
{
    static std::string path;
    return path;
}

// The settings dialog tells the main window what to show anew.
void ConnectSettings(TFSettings& d, TMainForm& main)
{
    QObject::connect(&d, &TFSettings::DefaultSheetSizeChanged, &main, &TMainForm::ShowDefaultSheetSize);
    d.SetBandReload([&main] { main.LoadBands(); });
    QObject::connect(&d, &TFSettings::TablesChanged, &main, [&main] {
        for (TStringGrid* g : {main.inputPage()->StringGrid1(), main.inputPage()->StringGrid2()})
            if (g)
                g->Refresh();
    });
    QObject::connect(&d, &TFSettings::LengthUnitChanged, &main, &TMainForm::ShowLengthUnit);
    QObject::connect(&d, &TFSettings::AreaUnitChanged, &main, &TMainForm::ShowResultInUnits);
    QObject::connect(&d, &TFSettings::FontChanged, &main, &TMainForm::ShowViewFont);
    d.SetLanguageShown([&main](const std::string& languageName) { main.ShowLanguage(languageName); });
    QObject::connect(&d, &TFSettings::ReportLanguageChanged, &main, [&main] {
        if (ReportHasResult(main))
            main.ShowResultAgain(true);
    });
    QObject::connect(&d, &TFSettings::BandingChanged, &main, [&main] {
        main.ApplyBandingEnabled();
        main.LayoutPartPanel();
    });
}

// A language chosen in the settings reaches every other dialog, in the
// order they were made.
void ConnectLanguage(const ProgramForms& f)
{
    TFSettings* s = f.settings;
    QObject::connect(s, &TFSettings::LanguageTextsChanged, f.about, &TAboutBox::Retranslate);
    QObject::connect(s, &TFSettings::LanguageTextsChanged, f.importExcel, &TImportExcel::Retranslate);
    QObject::connect(s, &TFSettings::LanguageTextsChanged, f.properties, &TPrProp::Retranslate);
    QObject::connect(s, &TFSettings::LanguageTextsChanged, f.exportDxf, &TExportDXF::Retranslate);
    QObject::connect(s, &TFSettings::LanguageTextsChanged, f.printOptions, &TPrnEx::Retranslate);
    QObject::connect(s, &TFSettings::LanguageTextsChanged, f.bands, &TBands::Retranslate);
    QObject::connect(s, &TFSettings::LanguageTextsChanged, f.labelStyle, &TcstLabel::Retranslate);
    QObject::connect(s, &TFSettings::LanguageTextsChanged, f.labelItemSetup, &TfrmLabelItemSetup::Retranslate);
    QObject::connect(s, &TFSettings::LanguageTextsChanged, f.labelPrint, &TfrmLabelPrint::Retranslate);
    QObject::connect(s, &TFSettings::LanguageTextsChanged, f.labelNew, &TLabelNew::Retranslate);
}

// The main window's menu opens the dialogs; what it uses of them it is handed.
void ConnectMainWindow(const ProgramForms& f)
{
    TMainForm& main = *f.main;
    main.SetProgressWindow(f.progress);
    main.SetPrintOptions(f.printOptions);
    main.SetBandTable(&f.bands->BandGrid, f.bands->StringGrid1);
    QObject::connect(&main, &TMainForm::SettingsAsked, f.settings, &QDialog::exec);
    QObject::connect(&main, &TMainForm::AboutAsked, f.about, &QDialog::exec);
    QObject::connect(&main, &TMainForm::ImportAsked, f.importExcel, &QDialog::exec);
    QObject::connect(&main, &TMainForm::PropertiesAsked, f.properties, &QDialog::exec);
    QObject::connect(&main, &TMainForm::BandDialogAsked, f.bands, &QDialog::exec);
    QObject::connect(&main, &TMainForm::LabelPrintAsked, f.labelPrint, &QDialog::exec);
    TExportDXF* dxf = f.exportDxf;
    main.SetDxfExport([dxf] { return dxf->exec() == QDialog::Accepted; });
    QObject::connect(&main, &TMainForm::FileDialogsForgotten, dxf, &TExportDXF::ForgetSaveDialog);
    f.bands->SetBandReload([&main] { main.LoadBands(); });
}

void ConnectImport(TImportExcel& d, TMainForm& main)
{
    d.SetTableClearer([&main](ImportTarget table) {
        return table == ImportTarget::Parts ? main.BitBtn4Click() : main.BitBtn3Click();
    });
    // The tables no longer match the result shown.
    QObject::connect(&d, &TImportExcel::TablesImported, &main, &TMainForm::HideResultPage);
}

// The label dialogs reach one another through the program.
void ConnectLabels(const ProgramForms& f, TMainForm& main)
{
    TfrmLabelPrint* print = f.labelPrint;
    print->SetLabelDialogs(f.labelStyle, f.labelItemSetup);
    print->SetPrintAllowed([&main] { return main.document.Printable(); });
    f.labelStyle->SetChosenStyle(
        [print] { return print->cmbLabelStyle ? print->cmbLabelStyle->currentIndex() : -1; });
    TLabelNew* named = f.labelNew;
    f.labelStyle->SetStyleNameAsker([named](const QPoint& at) -> std::optional<std::string> {
        named->move(at);
        if (named->exec() != QDialog::Accepted)
            return std::nullopt;
        return named->txtNewLabelName->text().toStdString();
    });
    f.labelItemSetup->SetSetupKind([print] { return print->SetupKind; });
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
        ShowErrorBox(LanguageText(t, kTextPrintFailed) + " " + LanguageText(t, e.text) +
                     PrinterNowLine(e.printerNow, [&t](int i) { return LanguageText(t, i); }));
    } catch (const std::exception& e) {
        ShowErrorBox(e.what());
    } catch (...) {
        ShowErrorBox("Unknown error.");
    }
    return false;
}

ProgramForms CreateForms()
{
    KeepDialogsOnScreen();
    ProgramForms f;
    try {
        // The project document outlives the window that shows it.
        f.document = std::make_unique<ProjectDocument>(ProgramFolder() + "Config/template.bvr");
        f.documentSignals = std::make_unique<ProjectDocumentSignals>(*f.document);
        f.main = new TMainForm(*f.document, *f.documentSignals, CommandLineProject());
        TMainForm& main = *f.main;
        main.FormCreate();
        const Job& job = main.job;
        const LanguageTexts& texts = job.LanguageTable;
        // Each dialog takes the captions of the language shown as it is made
        // (the about box keeps its own until the language changes).
        auto captioned = [&texts](auto* form) {
            form->Retranslate(texts);
            return form;
        };
        f.settings = captioned(new TFSettings(*f.document, &main));
        f.about = new TAboutBox(&main);
        f.bands = captioned(new TBands(job, &main));
        f.importExcel = captioned(new TImportExcel(*f.document, &main));
        f.properties = captioned(new TPrProp(
            job.Details, [doc = f.document.get()](const JobDetails& d) { doc->SetDetails(d); }, &main));
        f.printOptions = captioned(new TPrnEx(f.document->settings(), &main));
        f.progress = new TwndProgress(&main);
        f.exportDxf = captioned(new TExportDXF(job, &main));
        f.labelStyle = captioned(new TcstLabel(&main));
        f.labelNew = captioned(new TLabelNew(&main));
        f.labelPrint = captioned(new TfrmLabelPrint(job, &main));
        f.labelItemSetup = captioned(new TfrmLabelItemSetup(&main));

        ConnectSettings(*f.settings, main);
        // A change of unit takes the band dialog's rows and shows it the file written.
        f.document->SetBandEditor(f.bands);
        // The designer previews the labels of the job printed.
        f.labelStyle->SetPreviewJob(&job);
        ConnectLanguage(f);
        ConnectMainWindow(f);
        ConnectImport(*f.importExcel, main);
        ConnectLabels(f, main);
    } catch (...) {
        DestroyForms(f);
        throw;
    }
    return f;
}

void DestroyForms(ProgramForms& forms)
{
    // The dialogs belong to the main window and go with it; the document
    // goes after the window that shows it.
    if (forms.document)
        forms.document->SetBandEditor(nullptr);
    delete forms.main;
    forms.main = nullptr;
    // A window that failed in its constructor never let go of the job's
    // language table: messages after this one must not read it.
    if (forms.document && &CurrentLanguageTable() == &forms.document->job().LanguageTable)
        UseLanguageTable(nullptr);
    forms.documentSignals.reset();
    forms.document.reset();
    forms = ProgramForms{};
}

int RunProgram()
{
    ProgramForms forms;
    try {
        forms = CreateForms();
    } catch (const std::exception& e) {
        ShowErrorBox(e.what());
        return 1;
    } catch (...) {
        ShowErrorBox("Unknown error.");
        return 1;
    }
    // Centred on the screen when first shown, after the stored placement.
    TMainForm& main = *forms.main;
    if (!main.isMaximized()) {
        if (QScreen* screen = main.screen()) {
            QRect frame = main.frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            main.move(frame.topLeft());
        }
    }
    main.show();
    const int rc = QApplication::exec();
    DestroyForms(forms);
    return rc;
}
