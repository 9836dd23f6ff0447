#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <ctime>
#include <string>
#include <vector>

#include "core/diagram.h"
#include "core/job.h"
#include "core/manualpage.h"
#include "core/report.h"

class QTabWidget;
class QWidget;
class QLineEdit;
class QComboBox;
class QPlainTextEdit;
class QTextEdit;
class QTextDocument;
class QPushButton;
class SettingsStore;
class TPaintBox;
class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QToolBar;
class QToolButton;
class QFont;
class QPrinter;
class TStringGrid;
class TwndProgress;
class TPrnEx;
class TPrintDialogEx;
class QPrintDialog;
struct SurfaceFont;
class QFileDialog;
class ArchivePage;
class ManualPageWidget;
class DiagramPageWidget;
class InputPageWidget;
class ReportPage;
class ProjectDocument;
class ProjectDocumentSignals;
struct ReportLine;

// The main window: the user's workspace and the owner of the job.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Shows `document`, which outlives the window. Reads the settings from
    // the application's store (settingsStore()). Throws when the start fails.
    // `commandLineProject`: a project to open at the start (empty: none).
    // `changes` tells the window what the document's commands changed.
    TMainForm(ProjectDocument& document, const ProjectDocumentSignals& changes,
              const std::string& commandLineProject = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    // -- the document shown --
    ProjectDocument& document;
    const Job& job;  // the document's
    // The report boxes show the document's lines; what the user types there
    // goes back into it (TakeReportEdit), what the window fills in does not.
    void ShowReportLines(QPlainTextEdit* box, const std::vector<ReportLine>& lines);
    // The boxes whose lines changed in the document since they showed them.
    void ShowDocumentReport();
    // "Brenvik - " and the project's title, or the new project's caption.
    void ShowDocumentTitle();
    // The tables and statistics of a job the document replaced or filled.
    void ShowReplacedJob();
    // The window after the document became a new project.
    void ShowNewProject();

    QTabWidget* PageControl1 = nullptr;
    QWidget* pag1 = nullptr;    // input
    QWidget* pag2 = nullptr;    // manual optimisation
    QWidget* pag3 = nullptr;    // cutting diagrams

    // What the window uses of the dialogs the program made for it: the
    // progress window of a run, the print dialog's panel, the band dialog's
    // table (its exact lengths outlast a reload of the band file), and the
    // DXF export, which answers true when the export was made.
    void SetProgressWindow(TwndProgress* window);
    void SetPrintOptions(TPrnEx* panel);
    void SetBandTable(const TextGrid* grid, const TStringGrid* view);
    void SetDxfExport(std::function<bool()> exportDxf);

    // Start-up and shutdown.
    void FormCreate();
    // Closes the window (see closeEvent), then ends the run.
    void Exit1Click();
    // Writes every setting back to the store (also used by the close event).
    void FormClose();
    // Applies the six window-placement values of the settings.
    void ApplyWindowPlacement();
    // Stores the current window placement into the settings.
    void StoreWindowPlacement(Settings& s) const;
    // Puts the default sheet size into the sheet entry boxes.
    void ShowDefaultSheetSize();
    // Enables the band entry boxes exactly when edge banding is on.
    void ApplyBandingEnabled();
    // Writes JedMere at once, so the stored unit always matches the band file.
    void StoreUnitNow();
    // The report and bill boxes take the StatFontSize point size.
    void ApplyReportFontSize();

    // -- what the settings dialog changes here (its signals, connected by the program) --
    // The same result shown anew (another unit, font, area unit or language)
    // is no new result: a stock button already used stays off, so nothing is
    // booked twice. keepDiagramPage leaves the diagram page shown or hidden.
    void ShowResultAgain(bool keepDiagramPage);
    // The result in the current units, or without one the statistics
    // captions, which still name the units.
    void ShowResultInUnits();
    // The entry boxes, column widths and the stored unit after a change of
    // the length unit from oldUnit, then the result.
    void ShowLengthUnit(int oldUnit, int newUnit);
    // The diagram takes the font's family, the report boxes its size.
    void ShowViewFont(const QFont& font);
    // The window's own texts in a language just chosen; throws when its
    // file cannot be read.
    void ShowLanguage(const std::string& languageName);
    // Sets the window's captions, font names and table headings from the
    // texts of the language shown.
    void Retranslate(const LanguageTexts& texts);

    // Builders and start-up steps called from the constructor; each lives in
    // the file of its page.
    void BuildInputPages();
    void BuildMenus();
    void LoadBands();
    void LayoutPartPanel();
    // The sheet table's columns share its width, none narrower than its
    // title or usual text; FitTableColumns does both tables.
    void FitSheetColumns();
    void FitTableColumns();

    // Font names set by the language file: printed output (113), diagram view (114).
    std::string PrintFontName;
    std::string ViewFontName;

    // -- input page, tables and report page --
    // The input page: the tables, entry boxes, statistics and buttons.
    InputPageWidget* inputPage() const { return input_; }
    QMenu* PopupMenu1 = nullptr;          // part table
    QMenu* PopupMenu2 = nullptr;          // sheet table
    QAction* Deleterow1 = nullptr;
    QAction* Deleterow2 = nullptr;
    // Report page: the report and the price bill.
    ReportPage* reportPage() const { return reportPage_; }
    QPlainTextEdit* reportBox() const;
    QPlainTextEdit* billBox() const;
    // Replaces the print dialog (tests): returns true to print on `printer`.
    std::function<bool(QPrinter& printer)> ExecPrintDialog;
    // Sheet and part lists.
    QTextEdit* ArhMemo = nullptr;         // never shown: the text of the lists and the archive list
    void BitBtn1Click();
    void BitBtn2Click();
    void AddArhMemoLine(const std::string& text);
    // Plain-text printing on the program's printer (report, bill, lists,
    // archive list): the print dialog, then the text of a box in its font.
    bool ShowTextPrintDialog();
    void PrintTextBox(QTextEdit* box, const std::string& title);
    void PrintTextBox(QPlainTextEdit* box, const std::string& title);
    // A list in columns (title, rule, rows), in a size at which its rule fits the page.
    void PrintTextLinesNow(const std::vector<std::string>& lines, const SurfaceFont& font,
                           const std::string& title);

    void Button4Click();
    // Report, bill and statistics from the result; pages and commands when
    // complete. A result shown again (in other units, after a join) offers
    // no stock command anew.
    enum class ResultShow { Accepted, Again };
    void ShowOptimizationResult(ResultShow how = ResultShow::Accepted);
    // The same with the report, bill, statistics and grouping already made
    // and taken into the job (AcceptRunResult), so that the window only
    // shows them; `failure` is what the building threw.
    // The report and bill boxes' documents, when made beforehand.
    struct ReportDocuments {
        std::unique_ptr<QTextDocument> report, bill;
    };
    void ShowOptimizationResult(const ReportOutput& out, ReportDocuments documents, int64_t placedTotal,
                                std::exception_ptr failure);
    // The shared end of both: shows the report and bill, then rethrows
    // `failure` or goes on to the statistics, pages and commands.
    void ShowBuiltResult(const ReportOutput& out, ReportDocuments documents, int64_t placedTotal,
                         std::exception_ptr failure, ResultShow how = ResultShow::Accepted);
    // The stock buttons as the document offers them.
    void ShowStockCommands();
    // Preparation's refusal: an error box 200 px left of and 100 px above the window centre.
    void ShowPreparationRefusal(int textIndex);
    // Ask before clearing the sheet or part table; true when it was cleared.
    bool BitBtn3Click();
    bool BitBtn4Click();
    void BitBtn15Click();
    void TableMinusClick();
    void BitBtn9Click();
    void BitBtn19Click();
    void StampajClick();
    void StampajCeneClick();
    void Deleterow1Click();
    void Deleterow2Click();
    // Redraws both tables and their captions after their text was changed
    // directly (project readers, imports, unit changes).
    void RefreshTables();
    // The band boxes list the band table read again.
    void ShowBandTypes();
    void UpdateTableCaptions();
    // The statistics captions with the current length and area units.
    void UpdateStatisticsCaptions();
    // The value labels show the job's statistics texts; called wherever
    // those change.
    void ShowStatistics();
    // Hides the diagram page: the result no longer matches the tables.
    void HideResultPage();
    // Empties the diagram's hover readout (Label44) and its highlights.
    void ClearHoverReadout();

    // -- manual page --
    ManualPageWidget* manualPage() const { return manualPage_; }  // its objectName is "pag2"
    void Button1Click();                  // the input page's manual button

    // -- diagram page --
    DiagramView diagram{job};
    DiagramPageWidget* diagramPage() const { return diagramPage_; }  // its objectName is "pag3"
    // A new layout or a new result: groups the layouts, sets the selector's
    // range, clears the join selection and repaints. The acceptance step calls it.
    void ScrollBar2Change();
    // The selector back to the first layout, then ScrollBar2Change.
    void ShowFirstLayout();
    void PageControl1Enter();
    void BitBtn8Click();

    // -- menus and tool bar --
    QAction* Print1 = nullptr;
    QToolButton* ToolButton8 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    // Enables or disables the print command and its tool button together.
    void SetPrintEnabled(bool on);
    void Settings1Click();
    void About1Click();
    void Detalji1Click();
    void toDXFClick();
    // The spreadsheet import (menu item and tool button SpeedButton1).
    void fromExcelClick();
    void Kantiranje1Click();
    void Print1Click();
    void PrinterSetup1Click();
    // Replaces showing the printer setup dialog (tests): true when confirmed.
    std::function<bool(QPrintDialog& dialog)> ExecPrinterSetupDialog;
    void Printlabels1Click();
    void Ref1Click();
    void Homepage1Click();
    // The panel-saw job export: the next job number, the job folder and its files.
    void toHolzherClick();
    void ExportHolzherJob();
    // Prints the cutting diagrams (RunPrintDiagrams unless a test replaces it).
    std::function<void()> PrintDiagrams;
    void RunPrintDiagrams();
    // Replaces showing the diagram print dialog (tests): true to print.
    std::function<bool(TPrintDialogEx& dialog)> ExecDiagramPrintDialog;

    // -- file commands --
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;
    struct FileDialogRequest {
        bool save = false;
        std::string title;
        std::string folder;
        std::string name;         // suggested file name, empty for none
        QStringList filters;
        std::string defaultSuffix;
    };
    // Replaces the file dialogs (tests): returns the chosen path, empty when cancelled.
    std::function<std::string(const FileDialogRequest&)> ExecFileDialog;
    // Builds the open and save dialogs the first time one is needed.
    void BuildFileDialogs();
    // Drops the file dialogs built so far (the export's too): built again in
    // the language then shown.
    void ForgetFileDialogs();
    void Pocninovo1Click();
    void Ucitaj1Click();
    void Dodaj1Click();
    void Sacuvaj1Click();
    void SacuvajKao1Click();
    void toXMLClick();
    void fromXMLClick();
    void RecentClick(int k);
    // source 0 the open dialog, 1 the command line, 2 a recent file (both
    // given as `path`), 3 the XML dialog. Returns true when a file was read.
    bool OpenProject(bool append, int source, const std::string& path = {});
    // Returns true when the file was written.
    bool SaveProject(bool saveAs, bool asXml);
    void AddRecentProject(const std::string& name);
    // Unsaved work is asked about (Save / Don't save / Cancel) before it
    // would be lost; true when the command may go on: nothing to lose, saved,
    // or let go on purpose.
    bool ConfirmUnsavedWork();
    // A value still in a table cell's editor goes into the job before a
    // command reads it, checked as leaving the cell checks it. False when
    // the check refused it (the cell has its old text back, the box said why).
    bool CommitCellEdits();
    void UpdateRecentMenu();
    QString RecentCaption(const std::string& name) const;

    // -- archive page --
    ArchivePage* archivePage() const { return archivePage_; }

protected:
    void closeEvent(QCloseEvent* event) override;

signals:
    // The menu commands that open a dialog of the program's.
    void SettingsAsked();
    void AboutAsked();
    void ImportAsked();
    void PropertiesAsked();
    void BandDialogAsked();
    void LabelPrintAsked();
    // The file dialogs are built again in the language now shown: so are
    // the dialogs' own.
    void FileDialogsForgotten();

private:
    InputPageWidget* input_ = nullptr;    // its objectName is "pag1"
    ReportPage* reportPage_ = nullptr;    // its objectName is "pag4"
    ArchivePage* archivePage_ = nullptr;  // its objectName is "Arhiva"
    ManualPageWidget* manualPage_ = nullptr;
    DiagramPageWidget* diagramPage_ = nullptr;
    QPointer<TwndProgress> progress_;
    QPointer<TPrnEx> printOptions_;
    const TextGrid* bandGrid_ = nullptr;
    QPointer<const TStringGrid> bandView_;
    std::function<bool()> exportDxf_;
    // The document's report and bill versions the boxes show.
    unsigned reportShown_ = 0;
    unsigned billShown_ = 0;

    // Reads the language's file into the job's texts and, when sound, sets
    // the window's captions and Qt's own texts from them.
    void ShowLanguageTexts(const std::string& languageName);
    void BuildReportPage();
    // What the user typed into a report box goes into the document.
    void TakeReportEdit(QPlainTextEdit* box);
    // The archive page, with what it takes from the window.
    void BuildArchivePage();
    // The manual page, in the tab after the input page.
    void BuildManualPage();
    // The pages and the result after a step of the manual page.
    void ShowManualOutcome(const ManualOutcome& out);
    // The diagram page, in the tab after the manual page.
    void BuildDiagramPage();
    // Two offcuts joined on the diagram: the same result shown again.
    void ShowJoinedResult();
    // Entering the archive page lists its folder; leaving it stops the scan.
    void PageControl1Change();
    // The input page's buttons and what its tables ask of the window.
    void ConnectInputPage();
    void DeleteTableRow(bool parts);
    void ShowRowMenu(bool parts, const QPoint& at);
    // A list printed from the hidden text box in `font`.
    void PrintMemoLines(const std::vector<std::string>& lines, const QFont& font, const std::string& title);
};
