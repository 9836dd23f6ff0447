// The main menu, the tool bar and the commands that only show a dialog,
// print, set up the printer or open the help and the home page.
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "core/convert.h"
#include "mainwin/folders.h"
#include "mainwin/mainform.h"
#include "mainwin/messages.h"
#include "mainwin/model/projectdocument.h"
#include "mainwin/pagehooks.h"
#include "mainwin/printerchoice.h"
#include "mainwin/settings_store.h"
#include "printing/programprinter.h"

namespace {

// The maker's web page.
const char* const kHomePageAddress = "https://www.quendix.com/brenvik/";

// Text numbers for job.Text(), which supplies the wording shown to the user.
constexpr int kMsgCannotOpen = 205;
constexpr int kMsgNoBrowser = 452;
constexpr int kTextPrinterSetupTitle = 453;
constexpr int kTextUsePrinter = 454;

// The comparison is byte by byte, so both encodings are listed. A hex escape runs on through every
// hex digit that follows; here it ends at the "o", but a letter from a to f in that place would
// become part of it.
bool IsSpanish(const std::string& language)
{
    // The language file's name, in UTF-8 or as the single byte of Windows-1252.
    return language == "Espa\xc3\xb1ol" || language == "Espa\xf1ol";
}

}  // namespace

// Every language other than Spanish gets the English help. The path is only put together here;
// Ref1Click checks that the file exists.
std::string HelpFilePath(const std::string& languageName)
{
    return ProgramFolder() + (IsSpanish(languageName) ? "Help/bnvk_help_esp.html" : "Help/bnvk_help_eng.html");
}

// Builds the actions first, then their connections, then the tool bar, whose buttons copy icons
// and enabled states from the finished actions.
void TMainForm::BuildMenus()
{
    QStyle* st = style();
    // Takes the desktop theme's icon when it has one of that name, otherwise the style's standard
    // picture.
    auto icon = [st](const char* theme, QStyle::StandardPixmap fallback) {
        return QIcon::fromTheme(theme, st->standardIcon(fallback));
    };
    // The object name identifies the action in code, apart from the text the user sees. The menu
    // owns the action, so most are kept only in local variables.
    auto add = [this](QMenu* menu, const char* name, const char* text, const QKeySequence& keys = {}) {
        QAction* a = menu->addAction(QString::fromUtf8(text));
        a->setObjectName(name);
        if (!keys.isEmpty())
            a->setShortcut(keys);
        return a;
    };
    auto submenu = [](QMenu* menu, const char* name, const char* text) {
        QMenu* m = menu->addMenu(QString::fromUtf8(text));
        m->setObjectName(name);
        return m;
    };

    QMenu* File1 = menuBar()->addMenu("File");
    File1->setObjectName("File1");
    QAction* Pocninovo1 = add(File1, "Pocninovo1", "New", QKeySequence(Qt::CTRL | Qt::Key_N));
    Pocninovo1->setIcon(icon("document-new", QStyle::SP_FileIcon));
    File1->addSeparator();
    QAction* Ucitaj1 = add(File1, "Ucitaj1", "Open", QKeySequence(Qt::CTRL | Qt::Key_O));
    Ucitaj1->setIcon(icon("document-open", QStyle::SP_DialogOpenButton));
    QAction* Dodaj1 = add(File1, "Dodaj1", "Add");
    Dodaj1->setIcon(icon("list-add", QStyle::SP_FileDialogNewFolder));
    QAction* Sacuvaj1 = add(File1, "Sacuvaj1", "Save", QKeySequence(Qt::CTRL | Qt::Key_S));
    Sacuvaj1->setIcon(icon("document-save", QStyle::SP_DialogSaveButton));
    QAction* SacuvajKao1 = add(File1, "SacuvajKao1", "Save as");
    SacuvajKao1->setIcon(icon("document-save-as", QStyle::SP_DriveFDIcon));
    QMenu* Export1 = submenu(File1, "Export1", "Export");
    QAction* toXML = add(Export1, "toXML", "XML");
    QAction* toDXF = add(Export1, "toDXF", "DXF");
    QAction* toHolzher = add(Export1, "toHolzher", "Holzher");
    QMenu* Import1 = submenu(File1, "Import1", "Import");
    QAction* fromExcel = add(Import1, "fromExcel", "Excel");
    fromExcel->setIcon(icon("x-office-spreadsheet", QStyle::SP_FileDialogContentsView));
    QAction* fromXML = add(Import1, "fromXML", "XML");
    File1->addSeparator();
    QAction* Detalji1 = add(File1, "Detalji1", "Details");
    Detalji1->setIcon(icon("document-properties", QStyle::SP_FileDialogInfoView));
    File1->addSeparator();
    // Kept in a member, unlike its neighbours, because SetPrintEnabled switches it after the menu
    // is built.
    Print1 = add(File1, "Print1", "Print", QKeySequence(Qt::CTRL | Qt::Key_P));
    Print1->setIcon(icon("document-print", QStyle::SP_ComputerIcon));
    QAction* PrinterSetup1 = add(File1, "PrinterSetup1", "Printer setup");
    QAction* Printlabels1 = add(File1, "Printlabels1", "Print labels");
    QAction* recentSeparator = File1->addSeparator();
    recentSeparator->setObjectName("N6");
    // The separator and the five recent entries start hidden, so that an empty list leaves neither
    // blank items nor a doubled line in the menu.
    recentSeparator->setVisible(false);
    for (int i = 0; i < 5; ++i) {
        const std::string name = "recent" + IntToStr(i);
        QAction* r = add(File1, name.c_str(), "");
        r->setVisible(false);
        // The index is captured by value, so each entry passes its own number, 0 to 4, to
        // RecentClick after the loop has ended.
        connect(r, &QAction::triggered, this, [this, i] { RecentClick(i); });
    }
    File1->addSeparator();
    QAction* Exit1 = add(File1, "Exit1", "Exit");

    QMenu* Options1 = menuBar()->addMenu("Options");
    Options1->setObjectName("Options1");
    QAction* Settings1 = add(Options1, "Settings1", "Settings");
    Settings1->setIcon(icon("preferences-system", QStyle::SP_FileDialogDetailedView));
    QAction* Kantiranje1 = add(Options1, "Kantiranje1", "Edge bands");

    QMenu* Help1 = menuBar()->addMenu("Help");
    Help1->setObjectName("Help1");
    QAction* Ref1 = add(Help1, "Ref1", "Help", QKeySequence(Qt::Key_F1));
    Help1->addSeparator();
    QAction* Homepage1 = add(Help1, "Homepage1", "Home page");
    Help1->addSeparator();
    QAction* About1 = add(Help1, "About1", "About");


    // The lambdas drop the "checked" flag that triggered carries. With the window as context, a
    // connection ends when the window is destroyed.
    connect(Pocninovo1, &QAction::triggered, this, [this] { Pocninovo1Click(); });
    connect(Ucitaj1, &QAction::triggered, this, [this] { Ucitaj1Click(); });
    connect(Dodaj1, &QAction::triggered, this, [this] { Dodaj1Click(); });
    connect(Sacuvaj1, &QAction::triggered, this, [this] { Sacuvaj1Click(); });
    connect(SacuvajKao1, &QAction::triggered, this, [this] { SacuvajKao1Click(); });
    connect(toXML, &QAction::triggered, this, [this] { toXMLClick(); });
    connect(fromXML, &QAction::triggered, this, [this] { fromXMLClick(); });

    connect(toHolzher, &QAction::triggered, this, [this] { toHolzherClick(); });
    connect(fromExcel, &QAction::triggered, this, [this] { fromExcelClick(); });
    connect(Detalji1, &QAction::triggered, this, [this] { Detalji1Click(); });
    connect(toDXF, &QAction::triggered, this, [this] { toDXFClick(); });
    connect(Print1, &QAction::triggered, this, [this] { Print1Click(); });
    connect(PrinterSetup1, &QAction::triggered, this, [this] { PrinterSetup1Click(); });
    connect(Printlabels1, &QAction::triggered, this, [this] { Printlabels1Click(); });
    connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
    connect(Settings1, &QAction::triggered, this, [this] { Settings1Click(); });
    connect(Kantiranje1, &QAction::triggered, this, [this] { Kantiranje1Click(); });
    connect(Ref1, &QAction::triggered, this, [this] { Ref1Click(); });
    connect(Homepage1, &QAction::triggered, this, [this] { Homepage1Click(); });
    connect(About1, &QAction::triggered, this, [this] { About1Click(); });

    // The tool bar: buttons that run the menu's actions. The buttons keep
    // hints of their own, so they do not take the actions' texts.
    ToolBar1 = addToolBar("ToolBar1");
    // QMainWindow's saveState and restoreState recognise a tool bar by its object name.
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(24, 24));
    auto button = [this](const char* name, QAction* action) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(name);
        // Copied once: an icon given to the action after this would not reach the button, so the
        // setIcon calls above must come first.
        b->setIcon(action->icon());
        b->setAutoRaise(true);
        b->setEnabled(action->isEnabled());
        // The click goes through the action, so menu and button share one handler. The next
        // connection keeps the enabled state in step, which Qt would do by itself only for a
        // button's default action.
        connect(b, &QToolButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
        ToolBar1->addWidget(b);
        return b;
    };
    button("ToolButton1", Pocninovo1);
    ToolBar1->addSeparator();
    button("ToolButton2", Ucitaj1);
    button("ToolButton7", Dodaj1);
    ToolBar1->addSeparator();
    button("ToolButton4", Sacuvaj1);
    button("ToolButton5", SacuvajKao1);
    ToolBar1->addSeparator();
    ToolButton8 = button("ToolButton8", Print1);
    button("ToolButton13", Detalji1);
    ToolBar1->addSeparator();
    button("SpeedButton1", fromExcel);
    ToolBar1->addSeparator();
    button("ToolButton10", Settings1);

    // Must stay after the tool bar is built: it uses both Print1 and ToolButton8. Printing starts
    // switched off.
    SetPrintEnabled(false);
}

// The one place here that switches printing, so that the document's flag, the menu entry and the
// tool button agree.
void TMainForm::SetPrintEnabled(bool on)
{
    document.SetPrintable(on);
    Print1->setEnabled(on);
    ToolButton8->setEnabled(on);
}

void TMainForm::Settings1Click()
{
    // A unit change rewrites the cells: a value left in an editor would come
    // back in the old unit.
    if (!CommitCellEdits())
        return;
    emit SettingsAsked();
}

void TMainForm::About1Click()
{
    emit AboutAsked();
}

void TMainForm::fromExcelClick()
{
    emit ImportAsked();
}

void TMainForm::Detalji1Click()
{
    emit PropertiesAsked();
}

void TMainForm::toDXFClick()
{
    // An open cell editor may hold a value that is not yet in the job. If it cannot be committed,
    // the export is not started.
    if (!CommitCellEdits())
        return;
    // The export groups the layouts again: the diagram view follows the new table.
    if (exportDxf_ && exportDxf_())
        ScrollBar2Change();
}

// A directly connected receiver finishes before emit returns, so LoadBands reads the bands after
// it has run. Errors are caught here because an exception must not travel through Qt's event
// handling.
void TMainForm::Kantiranje1Click()
{
    emit BandDialogAsked();
    try {
        LoadBands();
    } catch (const std::exception& e) {
        ShowErrorBox(e.what());
    }
}

// Printing passes three tests in turn: the cell edits are committed, there is a layout, and the
// PrintDiagrams hook is set. If the hook is empty, the view still moves to the first layout.
void TMainForm::Print1Click()
{
    if (!CommitCellEdits())
        return;
    // Nothing to print without a layout (a project opened without a result).
    if (job.Layouts().empty())
        return;
    ShowFirstLayout();
    if (PrintDiagrams)
        PrintDiagrams();
}

// Unlike Print1Click, this does not ask for a layout; once the edits are committed, the receiver
// of the signal decides.
void TMainForm::Printlabels1Click()
{
    if (!CommitCellEdits())
        return;
    emit LabelPrintAsked();
}

void TMainForm::PrinterSetup1Click()
{
    // Qt's print dialog, as a choice of printer: its own title and button.
    QPrinter& printer = ProgramPrinter();
    // Read before the dialog is constructed on the same printer, so that ShowPrinterChoice can put
    // the current choice into its controls.
    const PrinterChoice choice = CurrentPrinterChoice(printer);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName("PrinterSetupDialog");
    // setOptions replaces the whole set, so choices such as page range and collating are switched
    // off and only printing to a file remains.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    dialog.setWindowTitle(QString::fromStdString(job.Text(kTextPrinterSetupTitle)));
    ShowPrinterChoice(dialog, printer, choice);
    // The dialog's inner widgets belong to Qt, so the button is looked up by its role. A box
    // without an OK button returns null and is skipped.
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QString::fromStdString(job.Text(kTextUsePrinter)));
    // When the ExecPrinterSetupDialog hook is set, it runs in place of exec() and its result
    // counts as the user's answer. Only an accepted choice is stored in the settings.
    const bool chosen = ExecPrinterSetupDialog ? ExecPrinterSetupDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (chosen)
        RememberPrinterChoice(printer, settingsStore());
}

// Failures are told in two ways: a missing help file at once, a browser that does not open only
// when the opener process has ended, which is after this method has returned.
void TMainForm::Ref1Click()
{
    const std::string path = HelpFilePath(job.LanguageName);
    if (!QFileInfo::exists(QString::fromStdString(path))) {
        MessageDlg(job.Text(kMsgCannotOpen), MsgType::Information, mbOK);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    // Put together now and copied into the lambda below, because the process reports after the
    // local variables are gone.
    const std::string noBrowser = job.Text(kMsgNoBrowser) + "\n" + path;
    // The desktop opener fails on its own when it finds no browser, and only
    // tells stderr: it is run here so that its exit code reaches the user.
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    // Where xdg-open is not installed, the path is empty and QDesktopServices at the end takes
    // over.
    if (!opener.isEmpty()) {
        auto* process = new QProcess(qApp);  // outlives the window; a browser it starts lives on
        auto fail = [this, noBrowser] { MessageDlg(noBrowser, MsgType::Information, mbOK); };
        // Connected before start(), so that an early failure is not missed. A crash counts as a
        // failure as well as an exit code other than 0.
        connect(process, &QProcess::finished, this, [process, fail](int code, QProcess::ExitStatus status) {
            process->deleteLater();
            if (status != QProcess::NormalExit || code != 0)
                fail();
        });
        connect(process, &QProcess::errorOccurred, this, [process, fail](QProcess::ProcessError error) {
            // A process that failed to start never emits finished, so it is reported and deleted
            // here. A crash emits finished as well; handling it here too would show the message
            // twice.
            if (error == QProcess::FailedToStart) {
                process->deleteLater();
                fail();
            }
        });
        // The address goes as one argument without a shell, so spaces in the path need no quoting.
        process->start(opener, {url.toString()});
        return;
    }
    if (!QDesktopServices::openUrl(url))
        MessageDlg(noBrowser, MsgType::Information, mbOK);
}

void TMainForm::Homepage1Click()
{
    // The return value only tells whether the request could be handed to the desktop, not whether
    // the page loaded.
    if (!QDesktopServices::openUrl(QUrl(QString::fromLatin1(kHomePageAddress))))
        MessageDlg(job.Text(kMsgCannotOpen), MsgType::Information, mbOK);
}
