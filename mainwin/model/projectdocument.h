// The project being worked on: the job, the file it belongs to and the
// report and bill made from it. The file commands are transactions here;
// the window asks its questions through callbacks and shows the outcomes.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/diagram.h"
#include "core/job.h"
#include "core/manualpage.h"
#include "core/report.h"
#include "core/stock.h"
#include "core/tables.h"
#include "exchange/holzher.h"
#include "exchange/importexcel.h"
#include "mainwin/model/bandfile.h"
#include "mainwin/model/lengthunit.h"
#include "mainwin/model/projectcommands.h"
#include "mainwin/model/settingsmodel.h"

// What a command changed, for whoever shows the document.
enum class DocumentChange {
    JobReplaced,  // a new project, or rows read from a file
    FileState,    // the current file, its title or whether it is a project file
    Unit,         // the length unit and every length with it
    Report,       // the report or bill lines (see ReportVersion, BillVersion)
    Tables,       // rows of the sheet or part table, or a cell's text, changed by a command
    Details,      // the project's details (cover title, author, client)
    Result,       // the placed parts and offcuts, their layouts and statistics
    Language,     // the language texts and the language's name
    Bands,        // the band table, read again from its file
};

// A message a command leaves for the window: a language text with a detail
// line below it.
enum class NoticeKind { None, Information, Error };

struct NewProjectOutcome {
    bool cleared = true;
};

struct OpenOutcome {
    OpenProjectOutcome read;  // the file reader's outcome (refusals, notices, kind)
    bool opened = false;      // rows came into the job
    bool reportCleared = false;
    bool billCleared = false;
    // A whole project with a complete result opened, and the settings ask
    // for its diagrams: the window shows the result.
    bool showResult = false;
};

// The save dialog's part of a save: the suggestion and extension are the
// window's to show; an empty answer cancels.
struct SaveQuestions {
    std::function<std::string(const std::string& ext)> askName;
    // Whether an existing file may be written over.
    std::function<bool(const std::string& file)> confirmOverwrite;
};

struct SaveOutcome {
    bool saved = false;
    bool asked = false;  // the name came from the dialog (the window's caption follows)
    NoticeKind kind = NoticeKind::None;
    int message = 0;     // language text of the refusal or failure
    std::string detail;  // the file or folder refused, or why the write failed
};

// Language texts of the file commands.
constexpr int kMsgOverwrite = 27;
constexpr int kMsgCannotSave = 29;

class AutomaticRun;

// The report of the result in the job, and what building it came to.
struct ResultReport {
    ReportOutput out;
    int64_t placedTotal = 0;
    std::exception_ptr failure;  // the report stopped here; what it wrote stays
};

class ProjectDocument {
public:
    // `templateFile`: the project template every save starts from.
    explicit ProjectDocument(std::string templateFile = {});
    // The settings model edits this document's job in place.
    ProjectDocument(const ProjectDocument&) = delete;
    ProjectDocument& operator=(const ProjectDocument&) = delete;

    // The forms read the job; they change it only through the commands
    // below. The writable one is for the composition root's checks and for
    // tests that set a job up.
    Job& job() { return job_; }
    const Job& job() const { return job_; }

    // -- file state --
    const std::string& CurrentFile() const { return job_.CurrentProjectFile; }
    // Whether a project file was opened or saved in this run: until then a
    // plain save asks for the name (the current file only remembers where
    // the last run left off).
    bool IsProjectFile() const { return projectFile_; }
    // The project's name as the caption shows it: its file name without the
    // suffix; empty for a new project.
    const std::string& Title() const { return title_; }
    bool Changed() const { return job_.Changed(); }
    // A job without rows cannot be saved, and what it holds besides is kept.
    bool HasUnsavedWork() const;

    // The file name (with "." + ext) the save dialog offers in `folder`
    // (ending in a separator): the project's own file, else its cover title,
    // but not a title New left from the job before. A job that has no file
    // of its own in this run is never offered a file that is there already:
    // Enter would put it over another job. Empty: nothing to offer.
    std::string ProposedSaveName(const std::string& folder, const std::string& ext) const;

    // -- report and bill --
    const std::vector<ReportLine>& Report() const { return report_; }
    const std::vector<ReportLine>& Bill() const { return bill_; }
    // Whether the report holds more than one line (a result was reported).
    bool HasReport() const { return report_.size() > 1; }
    // Grow with every change of the report (bill) lines: a view refills only
    // the box whose lines changed since it showed them.
    unsigned ReportVersion() const { return reportVersion_; }
    unsigned BillVersion() const { return billVersion_; }
    void SetReport(const ReportOutput& out);
    void ClearReport();
    void ClearBill();
    // The user edited the text shown: it is the report (bill) from now on.
    void EditReport(std::vector<ReportLine> lines);
    void EditBill(std::vector<ReportLine> lines);

    // -- stock commands --
    // Offered for a complete result when it is accepted, each until it is
    // booked; a new or opened project ends the offer. Showing the same
    // result again changes neither.
    void OfferStock(bool on) { stockOffered_ = on; }
    bool CanBookOffcuts() const { return stockOffered_ && !job_.OffcutsBooked; }
    bool CanSubtractSheets() const { return stockOffered_ && !job_.SheetsBooked; }

    // -- printing --
    // Whether the result may be printed, its labels too: while its diagrams
    // are shown. The print command mirrors it.
    void SetPrintable(bool on) { printable_ = on; }
    bool Printable() const { return printable_; }

    // -- the project's details, the diagram and the panel-saw export --
    // The details as the properties dialog leaves them.
    void SetDetails(const JobDetails& details);
    // A click on the diagram `view` of this job: a join re-divides the
    // result's offcuts (DiagramView::Click).
    JoinOutcome ClickDiagram(DiagramView& view);
    // Every statistic reads `text` until a result is reported.
    void ClearStatistics(const std::string& text);
    // The panel-saw export (ExportHolzherJob), which takes the next job number.
    HolzherResult ExportHolzher(const std::string& stagingFolder, const HolzherHooks& hooks);

    // -- commands --
    // Empties the tables, the result, its statistics and the report, and
    // forgets the file: a new, unnamed project with nothing to save.
    NewProjectOutcome New();
    // Reads a project file into the job, or adds its rows (OpenProjectFile).
    // A whole project opened becomes the project file, saved as it stands;
    // added rows join the project being worked on, which keeps its name.
    OpenOutcome Open(const std::string& path, bool append);
    // Save (saveAs false), Save as, or the XML export (asXml, a copy
    // elsewhere: the project's own file and state stay). The name is asked
    // for unless the project has a file of its own; the file written always
    // has the project extension, and an existing file is asked about before
    // it is written over. A protected target is refused before anything is
    // asked. The name is taken before writing, so a failed save leaves it
    // current.
    SaveOutcome Save(bool saveAs, bool asXml, const SaveQuestions& ask);
    // The length unit change as one transaction (ChangeLengthUnit): the band
    // editor's rows, when there is one, go into the band table with it, and
    // it shows what the band file then holds.
    LengthUnitOutcome ChangeUnit(int unit, const std::string& bandFile,
                                 const std::function<void(const UnitChangeResult&)>& beforeWrite = {},
                                 const ConfirmBandFileReplace& confirmReplace = {});
    // Rows of the spreadsheet import into a table, after row `start`
    // (ImportPreviewRows): 0, or the language text of the refusal.
    int ImportRows(ImportTarget target, const TextGrid& preview, int n, int start, int* shortened = nullptr,
                   IncomingChanges* changes = nullptr);
    // Stock booking of the result: its usable offcuts into the sheet table,
    // its used sheets out of it. Subtractions made before a failure stay,
    // and are told.
    StockResult AddOffcutsToStock();
    StockResult SubtractUsedSheets();
    // The band dialog whose rows a unit change takes; none: the job's bands.
    void SetBandEditor(BandEditor* editor) { bandEditor_ = editor; }

    // Told after each change; one listener (the window's signals).
    void SetListener(std::function<void(DocumentChange)> listener) { listener_ = std::move(listener); }

    // -- start-up, the runs and their result --
    // The language the run starts in, which is also the language setting.
    void StartInLanguage(const std::string& name);
    // The job at start-up: no rows and no result, nothing offered for
    // booking, and the save dialog starts in the projects folder of the
    // settings. Nothing shows rows or a result yet: only the file state is
    // told.
    void StartEmpty();
    // Checks and sorts the tables for a run (PrepareOptimizerInput), which
    // empties the result: 0, or the language text of the refusal, which
    // leaves the job as it was.
    int PrepareRun();
    // An automatic run's result into the job, with what its report made on
    // the run's thread in `built` (a copy of the job that took the same
    // result): the layouts, the rows they were grouped from, the statistics
    // with the exact figures behind them.
    void AcceptRunResult(const AutomaticRun& run, Job&& built);
    // Builds the report of the result in the job again, which groups its
    // layouts and writes its statistics anew.
    ResultReport BuildResultReport();
    // The manual optimisation's steps (core/manualpage.h) on the job; the
    // page keeps `page`, the state of its controls and of its search.
    ManualOutcome StartManualOptimisation(ManualPageState& page);
    ManualOutcome AcceptCandidate(ManualPageState& page);
    ManualOutcome CancelManualOptimisation(ManualPageState& page);
    // The end-of-search sound could not play: the sound setting goes off.
    // Returns the language text that tells so.
    int SoundFailed();

    // -- settings, language and band table --
    // The one editor of the settings: the settings dialog changes them here,
    // one setter per setting.
    SettingsModel& settings() { return settings_; }
    const SettingsModel& settings() const { return settings_; }
    // The language chosen: its texts as the window read them from its file
    // (the reader shows the file's own messages), and its name. The language
    // is no part of the project file: the job's changed state stays.
    void ChangeLanguage(const std::string& name, const LanguageTexts& texts);
    // The band table read anew after the band file was written: the
    // per-user file when it can be read, else the shipped one (ReadBandFiles).
    // The file keeps texts only: the exact lengths behind them are kept from
    // the job's bands, and from the band dialog's rows `shown` where those
    // hold one. When no file can be read the job keeps its bands.
    BandReloadOutcome ReloadBands(const std::string& userFile, const std::string& shippedFile,
                                  const std::vector<BandType>& shown = {});

    // -- the sheet and part tables --
    // The cells the table grids edit in place; what follows an edit (the
    // check, the totals, the band cells beside a code) goes through the
    // commands below.
    TextGrid& SheetCells() { return job_.SheetTable; }
    TextGrid& PartCells() { return job_.PartTable; }
    // A row from the entry boxes: 0, or the language text of the refusal,
    // which changes nothing.
    int AppendSheetRow(const SheetEntry& entry);
    int AppendPartRow(const PartEntry& entry);
    // The check of a cell whose editing ended; `textBefore` is its text when
    // the editing began, which a refusal puts back. Told when the row is
    // not as it was before the editing.
    bool ValidateSheetCell(const std::string& textBefore, int col, int row, int* message = nullptr);
    bool ValidatePartCell(const std::string& textBefore, int col, int row, int* message = nullptr);
    // A move onto a cell, with the cell being edited (`editorOpen`, at
    // `curCol`, `curRow`) checked first; on a part's rotation cell the move
    // flips its lock instead. `textBefore` as the core's selection keeps it.
    CellSelection SelectSheetCell(std::string& textBefore, int col, int row, bool editorOpen, int curCol,
                                  int curRow);
    CellSelection SelectPartCell(std::string& textBefore, int col, int row, bool editorOpen, int curCol, int curRow);
    // Band type `band`, shown as `code`, into a part's band code cell at
    // `col` (one of the four code columns), with its thickness and mark.
    // False, changing nothing, for any other cell.
    bool ChoosePartBand(int col, int row, int band, const std::string& code);
    // Every part's rotation locked (state 1) or freed (0), by turns; returns
    // the image the grain button shows next.
    int ToggleAllGrain(int& state);
    // False when `row` is no used row: nothing changes.
    bool DeleteSheetRow(int row);
    bool DeletePartRow(int row);
    // Every row of the table gone; the result's rows name none of them.
    void ClearSheets();
    void ClearParts();
    // The first cell the run could not read, sheets first.
    std::optional<CellAddress> FirstUnreadableLength() const;

private:
    void Notify(DocumentChange change) const
    {
        if (listener_)
            listener_(change);
    }
    void AppendReportLine(std::vector<ReportLine>& lines, const std::string& line);

    Job job_;
    std::string templateFile_;
    bool projectFile_ = false;
    std::string title_;
    // The cover title of the job before, which New keeps with the details.
    std::optional<std::string> coverTitleBeforeNew_;
    std::vector<ReportLine> report_;
    std::vector<ReportLine> bill_;
    unsigned reportVersion_ = 0;
    unsigned billVersion_ = 0;
    std::function<void(DocumentChange)> listener_;
    BandEditor* bandEditor_ = nullptr;
    bool stockOffered_ = false;
    bool printable_ = false;
    SettingsModel settings_{job_};
};
