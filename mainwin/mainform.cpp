#include "mainwin/mainform.h"
#include "mainwin/printerchoice.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>

#include "core/diagram.h"
#include "core/filereader.h"
#include "core/report.h"
#include "core/tables.h"
#include "core/units.h"
#include "mainwin/archivepage.h"
#include "mainwin/diagrampage.h"
#include "mainwin/folders.h"
#include "mainwin/inputpage_widget.h"
#include "mainwin/loadlanguage.h"
#include "mainwin/manualpagewidget.h"
#include "mainwin/messages.h"
#include "mainwin/model/language.h"
#include "mainwin/model/projectdocument.h"
#include "mainwin/pagehooks.h"
#include "mainwin/projectdocumentsignals.h"
#include "mainwin/paintbox.h"
#include "mainwin/reportpage.h"
#include "mainwin/settings.h"
#include "mainwin/settings_store.h"


namespace {
constexpr int kMinWidth = 795;
constexpr int kMinHeight = 590;
constexpr int kMsgSettingsNotKept = 415;
constexpr int kMsgSettingsReset = 416;
constexpr int kMsgLanguageMissing = 417;
constexpr int kMsgLanguageDamaged = 490;
constexpr const char* kFallbackLanguage = "English";

// `value` moved into [lo, hi] (hi below lo gives lo), without overflow.
int Clamp(int64_t value, int64_t lo, int64_t hi)
{
    return int(std::max(lo, std::min(value, std::max(lo, hi))));
}
}  // namespace

TMainForm::TMainForm(ProjectDocument& shown, const ProjectDocumentSignals& changes,
                     const std::string& commandLineProject, QWidget* parent)
    : QMainWindow(parent), document(shown), job(shown.job())
{
    // Messages shown from here on, during construction too, read the texts
    // of this window's job.
    UseLanguageTable(&job.LanguageTable);

    // The window and its controls.
    setObjectName("MainForm");
    setWindowTitle("Brenvik");
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    BuildReportPage();
    BuildArchivePage();
    setCentralWidget(PageControl1);
    setMinimumSize(kMinWidth, kMinHeight);
    resize(kMinWidth, kMinHeight);
    BuildInputPages();   // input page, first of the tabs (inputpage.cpp, inputpage_widget.cpp)
    BuildManualPage();   // manual page, after the input page
    BuildDiagramPage();  // diagram page, after the manual page
    BuildMenus();        // main menu, tool bar, pop-up menus (menus.cpp)
    connect(PageControl1, &QTabWidget::currentChanged, this, &TMainForm::PageControl1Change);

    // The window shows what the document's commands change.
    connect(&changes, &ProjectDocumentSignals::jobReplaced, this, &TMainForm::ShowReplacedJob);
    connect(&changes, &ProjectDocumentSignals::fileStateChanged, this, &TMainForm::ShowDocumentTitle);
    connect(&changes, &ProjectDocumentSignals::reportChanged, this, &TMainForm::ShowDocumentReport);
    connect(&changes, &ProjectDocumentSignals::tablesChanged, this, &TMainForm::RefreshTables);
    connect(&changes, &ProjectDocumentSignals::unitChanged, this, &TMainForm::RefreshTables);
    connect(&changes, &ProjectDocumentSignals::bandsChanged, this, &TMainForm::ShowBandTypes);

    // Number text always uses "." (core/convert.h); nothing to switch.

    // The manual and diagram pages appear when a run gives them something to show.
    SetPageVisible(*this, pag2, false);
    SetPageVisible(*this, pag3, false);
    PageControl1->setCurrentWidget(pag1);

    // The settings, the language first: a bad language file ends the start here.
    SettingsStore& store = settingsStore();
    Settings stored = job.settings;
    std::string language = ReadLanguageHandOff(store, stored);
    // A language whose file is gone must not stop every start: the shipped
    // English file stands in (and is stored as the language at close).
    // A damaged one does the same, said once; a damaged English file ends
    // the start with one message.
    std::string missingLanguageFile;
    int languageMessage = kMsgLanguageMissing;
    if (language != kFallbackLanguage) {
        const LanguageFileState state = CheckLanguageFile(language);
        if (state != LanguageFileState::Sound) {
            try {
                missingLanguageFile = LanguageFilePath(language);
            } catch (const std::exception&) {
                missingLanguageFile = language;
            }
            if (state == LanguageFileState::Damaged)
                languageMessage = kMsgLanguageDamaged;
            language = kFallbackLanguage;
        }
    }
    if (language == kFallbackLanguage) {
        std::string why;
        if (CheckLanguageFile(kFallbackLanguage, &why) == LanguageFileState::Damaged)
            throw std::runtime_error(why);
    }
    document.settings().Replace(stored);
    document.StartInLanguage(language);
    ShowLanguageTexts(job.LanguageName);

    // Every other setting, then what the window shows of them.
    SettingsFolderDefaults folders;
    folders.soundPath = ShippedSoundFile();
    folders.projectPath = ProjectsFolder();
    folders.holzherPath = QDir::homePath().toStdString() + "/Holzher-BNVK/";
    stored = job.settings;
    ReadSettings(store, stored, folders, {});
    document.settings().Replace(stored);
    ApplyReportFontSize();
    ApplyBandingEnabled();
    ApplyWindowPlacement();
    // The hidden default folder of earlier versions was nobody's choice; it
    // stays only where projects were kept in it.
    if (job.settings.ProjectPath == FormerProjectsFolder() &&
        QDir(QString::fromStdString(FormerProjectsFolder())).isEmpty())
        document.settings().SetProjectPath(ProjectsFolder());
    if (!store.ResetBackup().empty())
        MessageDlg(job.Text(kMsgSettingsReset) + " " + store.ResetBackup(), MsgType::Warning, mbOK);
    if (!store.Writable())
        MessageDlg(job.Text(kMsgSettingsNotKept), MsgType::Warning, mbOK);
    if (!missingLanguageFile.empty())
        MessageDlg(job.Text(languageMessage) + " " + missingLanguageFile, MsgType::Warning, mbOK);

    // Empty tables and no result yet; the caption follows (the file commands
    // add the project file later). The manual page resets its own state and
    // reads its target fill when it is built.
    document.StartEmpty();

    // The stock buttons wait for an accepted complete result.
    ShowStockCommands();

    // A project named on the command line opens here, before the band table.
    // A relative name means the folder the program started in; kept as
    // given it would point elsewhere from the recent list next time.
    if (!commandLineProject.empty())
        OpenProject(false, 1,
                    QDir::cleanPath(QDir::current().absoluteFilePath(QString::fromStdString(commandLineProject)))
                        .toStdString());

    // The band table; an unreadable band file ends the start.
    LoadBands();

    // The default sheet size in the sheet entry boxes.
    ShowDefaultSheetSize();
    // The statistics captions show their units before the first result too.
    UpdateStatisticsCaptions();

    // The recent-file menu.
    UpdateRecentMenu();

    // Part entry panel and the archive grid; the archive lists the
    // project folder until the user picks another.
    LayoutPartPanel();
    archivePage_->SetFolder(ProjectsFolder(), false);
    archivePage_->LayoutGrid();

    // The printer queue chosen in an earlier run.
    RestoreStoredPrinter(settingsStore());
}

TMainForm::~TMainForm()
{
    // A focused entry box checks its text when it loses the focus: let that
    // happen while the box is whole, not from inside its destructor.
    if (QWidget* w = focusWidget())
        w->clearFocus();
    // The pages' widgets read the job while they are hidden and destroyed:
    // remove them before the job goes. Their tabs change as they go: the
    // archive page is not told.
    disconnect(PageControl1, &QTabWidget::currentChanged, this, &TMainForm::PageControl1Change);
    delete PageControl1;
    PageControl1 = nullptr;
    if (&CurrentLanguageTable() == &job.LanguageTable)
        UseLanguageTable(nullptr);
}

void TMainForm::FormCreate()
{
    // Tool tips (hints) are on in Qt already.
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (!ConfirmUnsavedWork()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TMainForm::FormClose()
{
    Settings s = job.settings;
    s.Jezik = job.LanguageName;
    s.ProjectPath = job.CurrentProjectFile;
    StoreWindowPlacement(s);
    document.settings().Replace(s);
    // The window closes all the same; the user must at least learn that the
    // settings of this run are lost (unless told so at start already).
    std::string error;
    if (!WriteSettings(settingsStore(), s, &error) && settingsStore().Writable())
        ShowErrorBox(error);
}

void TMainForm::Exit1Click()
{
    // Ends the run the way closing the window does: unsaved work is asked
    // about and the settings are written.
    if (close())
        QCoreApplication::exit(0);
}

void TMainForm::ApplyWindowPlacement()
{
    const Settings& s = job.settings;
    if (!s.frmpos)
        return;
    if (s.frmstate != 2) {
        // Stored values may come from another screen or a hand-edited file:
        // the window stays within the screen it opens on.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, kMinWidth, kMinHeight);
        const int width = Clamp(s.frmwidth, kMinWidth, area.width());
        const int height = Clamp(s.frmheight, kMinHeight, area.height());
        const int left = Clamp(s.frmleft, area.left(), int64_t(area.left()) + area.width() - width);
        const int top = Clamp(s.frmtop, area.top(), int64_t(area.top()) + area.height() - height);
        setGeometry(left, top, width, height);
    }
    switch (s.frmstate) {
    case 1: setWindowState(Qt::WindowMinimized); break;
    case 2: setWindowState(Qt::WindowMaximized); break;
    default: setWindowState(Qt::WindowNoState); break;
    }
}

void TMainForm::StoreWindowPlacement(Settings& s) const
{
    const QRect g = geometry();
    s.frmtop = g.top();
    s.frmleft = g.left();
    s.frmwidth = g.width();
    s.frmheight = g.height();
    s.frmstate = isMinimized() ? 1 : isMaximized() ? 2 : 0;
}

void TMainForm::ApplyReportFontSize()
{
    if (job.settings.StatFontSize <= 0)
        return;
    for (QPlainTextEdit* box : {reportBox(), billBox()}) {
        QFont f = box->font();
        f.setPointSize(job.settings.StatFontSize);
        box->setFont(f);
    }
}

void TMainForm::ShowResultAgain(bool keepDiagramPage)
{
    const bool diagramShown = PageVisible(*this, pag3);
    ShowOptimizationResult(ResultShow::Again);
    if (keepDiagramPage)
        SetPageVisible(*this, pag3, diagramShown);
}

void TMainForm::ShowResultInUnits()
{
    if (ReportHasResult(*this)) {
        ShowResultAgain(true);
    } else {
        UpdateStatisticsCaptions();
        ShowStatistics();
    }
}

void TMainForm::ShowLengthUnit(int oldUnit, int newUnit)
{
    // The sheet boxes take the default size, the part boxes are converted.
    ShowDefaultSheetSize();
    inputPage()->ConvertPartEntryBoxes(oldUnit, newUnit);
    FitTableColumns();  // the lengths take another width
    StoreUnitNow();
    ShowResultInUnits();
}

void TMainForm::ShowViewFont(const QFont& font)
{
    if (diagramPage_)
        diagramPage_->SetFontFamily(font);
    ApplyReportFontSize();
    if (ReportHasResult(*this))
        ShowResultAgain(false);
}

void TMainForm::Retranslate(const LanguageTexts& texts)
{
    const MainCaptionTargets targets{&PrintFontName, &ViewFontName, &document.SheetCells(), &document.PartCells()};
    ApplyCaptions(texts, kCaptionsMain, this, &targets);
}

void TMainForm::BuildReportPage()
{
    reportPage_ = new ReportPage(PageControl1);
    reportPage_->setObjectName("pag4");
    PageControl1->addTab(reportPage_, "pag4");
    connect(reportPage_, &ReportPage::ClearReportClicked, this, &TMainForm::BitBtn9Click);
    connect(reportPage_, &ReportPage::ClearBillClicked, this, &TMainForm::BitBtn19Click);
    connect(reportPage_, &ReportPage::PrintReportClicked, this, &TMainForm::StampajClick);
    connect(reportPage_, &ReportPage::PrintBillClicked, this, &TMainForm::StampajCeneClick);
    connect(reportPage_, &ReportPage::Edited, this, &TMainForm::TakeReportEdit);
}

QPlainTextEdit* TMainForm::reportBox() const { return reportPage_->ReportBox(); }

QPlainTextEdit* TMainForm::billBox() const { return reportPage_->BillBox(); }

void TMainForm::BuildArchivePage()
{
    archivePage_ = new ArchivePage(
        {.text = [this](int index) { return job.Text(index); },
         .areaStyle = [this] { return job.settings.AreaStyle; },
         .printLines = [this](const std::vector<std::string>& lines, const QFont& font,
                              const std::string& title) { PrintMemoLines(lines, font, title); }},
        PageControl1);
    archivePage_->setObjectName("Arhiva");
    PageControl1->addTab(archivePage_, "Arhiva");
}

void TMainForm::BuildManualPage()
{
    manualPage_ = new ManualPageWidget(document, PageControl1);
    manualPage_->setObjectName("pag2");
    pag2 = manualPage_;
    PageControl1->insertTab(PageControl1->indexOf(pag1) + 1, manualPage_, "pag2");
    connect(manualPage_, &ManualPageWidget::Outcome, this, &TMainForm::ShowManualOutcome);
}

void TMainForm::Button1Click()
{
    if (!CommitCellEdits())
        return;
    const ManualOutcome out = manualPage_->Start();
    if (out.message == kMsgNoSheetForParts) {
        MessageDlg(job.Text(out.message), MsgType::Information, mbOK);
    } else if (out.message) {
        ShowPreparationRefusal(out.message);
    }
    manualPage_->ShowState();
    ShowManualOutcome(out);
}

void TMainForm::ShowManualOutcome(const ManualOutcome& out)
{
    switch (out.pages) {
    case ManualPages::Unchanged:
        break;
    case ManualPages::OpenManual:
        SetPageVisible(*this, pag2, true);
        SetPageVisible(*this, pag1, false);
        SetPageVisible(*this, pag3, false);
        PageControl1->setCurrentWidget(pag2);
        break;
    case ManualPages::Finished:
        manualPage_->RepaintPreview();
        SetPageVisible(*this, pag1, true);
        SetPageVisible(*this, pag3, true);
        SetPageVisible(*this, pag2, false);
        // The view takes up the new result even when it falls short (the
        // acceptance then leaves the view alone).
        ShowFirstLayout();
        ShowOptimizationResult();
        PageControl1->setCurrentWidget(pag1);
        break;
    case ManualPages::Cancelled:
        manualPage_->RepaintPreview();
        SetPrintEnabled(false);
        // The result the stock commands would book is gone: preparation
        // emptied it and the abandoned sheets must not leave the stock.
        document.OfferStock(false);
        ShowStockCommands();
        document.ClearReport();
        document.ClearBill();
        ShowStatistics();
        SetPageVisible(*this, pag1, true);
        SetPageVisible(*this, pag2, false);
        SetPageVisible(*this, pag3, false);
        PageControl1->setCurrentWidget(pag1);
        break;
    }
}

void TMainForm::BuildDiagramPage()
{
    diagramPage_ = new DiagramPageWidget(document, diagram, PageControl1);
    diagramPage_->setObjectName("pag3");
    pag3 = diagramPage_;
    PageControl1->insertTab(PageControl1->indexOf(pag2) + 1, diagramPage_, "pag3");
    connect(diagramPage_, &DiagramPageWidget::PrintClicked, this, &TMainForm::BitBtn8Click);
    connect(diagramPage_, &DiagramPageWidget::Joined, this, &TMainForm::ShowJoinedResult);
    PrintDiagrams = [this] { RunPrintDiagrams(); };

    // The page control taking the focus drops a half-made join; a click on a
    // tab gives it the focus.
    PageControl1->tabBar()->setFocusPolicy(Qt::StrongFocus);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && (now == PageControl1 || now == PageControl1->tabBar()))
            PageControl1Enter();
    });
}

void TMainForm::ShowJoinedResult()
{
    // Stock already booked from this result is not booked again.
    ShowOptimizationResult(ResultShow::Again);
}

void TMainForm::ScrollBar2Change()
{
    diagramPage_->ScrollBar2Change();
}

void TMainForm::ShowFirstLayout()
{
    diagramPage_->ShowFirstLayout();
}

void TMainForm::PageControl1Enter()
{
    diagram.FocusEntered();
}

void TMainForm::PageControl1Change()
{
    if (PageControl1->currentWidget() == archivePage_)
        archivePage_->Entered();
    else
        archivePage_->Left();
}

void TMainForm::ShowLanguageTexts(const std::string& languageName)
{
    // A damaged file gives what it has above the bad line, and its message.
    LanguageTexts texts = job.LanguageTable;
    const bool sound = ReadLanguage(languageName, texts);
    document.ChangeLanguage(languageName, texts);
    if (!sound)
        return;
    Retranslate(job.LanguageTable);
    UseQtTranslation(languageName);
}

void TMainForm::ShowLanguage(const std::string& languageName)
{
    // A language shown already is not read again.
    if (languageName != job.LanguageName) {
        ShowLanguageTexts(languageName);
    } else {
        Retranslate(job.LanguageTable);
        UseQtTranslation(languageName);
    }
    // Qt's file dialogs keep texts of the language they were built in (their
    // side panel's places, their titles): they are built again when next used.
    ForgetFileDialogs();
    // The caption of a new project names it in the language shown.
    ShowDocumentTitle();
    UpdateStatisticsCaptions();
    SetCaption(this, "Label15", SheetTableCaption(job));
    SetCaption(this, "Label21", PartTableCaption(job));
    FitTableColumns();  // the titles take another width
}

void TMainForm::ShowDefaultSheetSize()
{
    const Settings& s = job.settings;
    if (auto* e = FindControl<QLineEdit>(this, "Edit2"))
        input_->ShowEntryLength(e, s.DefSheetWidth);
    if (auto* e = FindControl<QLineEdit>(this, "Edit3"))
        input_->ShowEntryLength(e, s.DefSheetHeight);
}

void TMainForm::ApplyBandingEnabled()
{
    for (const char* box : {"Edit16", "Edit17", "ComboBox2"})
        if (auto* w = FindControl<QWidget>(this, box))
            w->setEnabled(job.settings.Kantiranje);
}

void TMainForm::StoreUnitNow()
{
    WriteSetting(settingsStore(), job.settings, "JedMere");
}

// --- helpers shared with the other pages and the settings dialog ----------

bool ReportHasResult(TMainForm& form)
{
    return form.document.HasReport();
}

void SetPageVisible(TMainForm& form, QWidget* page, bool visible)
{
    const int i = form.PageControl1->indexOf(page);
    if (i >= 0)
        form.PageControl1->setTabVisible(i, visible);
}

bool PageVisible(TMainForm& form, QWidget* page)
{
    const int i = form.PageControl1->indexOf(page);
    return i >= 0 && form.PageControl1->isTabVisible(i);
}
