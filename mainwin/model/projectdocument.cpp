#include "mainwin/model/projectdocument.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "core/clock.h"
#include "core/filewriter.h"
#include "core/tables.h"
#include "projectfiles/projectfile.h"

namespace {

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

}  // namespace

ProjectDocument::ProjectDocument(std::string templateFile) : templateFile_(std::move(templateFile)) {}

bool ProjectDocument::HasUnsavedWork() const
{
    return job_.Changed() && (job_.SheetRowCount > 0 || job_.PartRowCount > 0);
}

void ProjectDocument::SetReport(const ReportOutput& out)
{
    report_ = out.report;
    bill_ = out.bill;
    ++reportVersion_;
    ++billVersion_;
    Notify(DocumentChange::Report);
}

void ProjectDocument::ClearReport()
{
    report_.clear();
    ++reportVersion_;
    Notify(DocumentChange::Report);
}

void ProjectDocument::ClearBill()
{
    bill_.clear();
    ++billVersion_;
    Notify(DocumentChange::Report);
}

void ProjectDocument::EditReport(std::vector<ReportLine> lines)
{
    report_ = std::move(lines);
    ++reportVersion_;
    Notify(DocumentChange::Report);
}

void ProjectDocument::EditBill(std::vector<ReportLine> lines)
{
    bill_ = std::move(lines);
    ++billVersion_;
    Notify(DocumentChange::Report);
}

void ProjectDocument::AppendReportLine(std::vector<ReportLine>& lines, const std::string& line)
{
    // As a text box appends: a box that shows nothing takes the line in place
    // of its one empty line.
    if (lines.empty() || (lines.size() == 1 && lines[0].text.empty() && !lines[0].bold))
        lines.assign(1, ReportLine{line});
    else
        lines.push_back(ReportLine{line});
}

NewProjectOutcome ProjectDocument::New()
{
    ClearSheetTable(job_);
    ClearPartTable(job_);
    report_.clear();
    bill_.clear();
    ++reportVersion_;
    ++billVersion_;
    job_.PlacedParts.clear();
    job_.Offcuts.clear();
    job_.OffcutsBooked = false;
    job_.SheetsBooked = false;
    stockOffered_ = false;
    job_.ClearStatistics();
    job_.CurrentProjectFile.clear();
    projectFile_ = false;
    title_.clear();
    coverTitleBeforeNew_ = job_.Details.coverTitle;
    job_.MarkSaved();
    Notify(DocumentChange::JobReplaced);
    Notify(DocumentChange::FileState);
    Notify(DocumentChange::Report);
    return {};
}

OpenOutcome ProjectDocument::Open(const std::string& path, bool append)
{
    OpenOutcome out;
    out.read = OpenProjectFile(job_, path, append);
    if (out.read.message || !out.read.opened)
        return out;
    out.opened = true;
    // Added rows join the project being worked on: its name stays, so the
    // next save cannot write over the file they came from.
    if (!append) {
        projectFile_ = true;
        title_ = WithoutLastFour(FileNameOf(path));
        coverTitleBeforeNew_.reset();
        // The stock commands belonged to the result that was there; an
        // opened one offers them again only when it is shown.
        stockOffered_ = false;
    }
    // The XML reader clears the report also when adding.
    out.reportCleared = !append || out.read.xmlRead;
    out.billCleared = !append;
    const OldTextTexts& oldTexts = out.read.oldTexts;
    const bool reportChanged = out.reportCleared || oldTexts.reportRead;
    const bool billChanged = out.billCleared || oldTexts.reportRead;
    if (out.reportCleared)
        report_.clear();
    if (out.billCleared)
        bill_.clear();
    if (oldTexts.reportRead) {
        for (const std::string& line : oldTexts.report)
            AppendReportLine(report_, line);
        for (const std::string& line : oldTexts.bill)
            AppendReportLine(bill_, line);
    }
    reportVersion_ += reportChanged;
    billVersion_ += billChanged;
    out.showResult = !append && out.read.kind == ProjectKind::Bvr && job_.SheetRowCount > 0 &&
                     job_.PartRowCount > 0 && job_.PlacedCount() > 0 && !job_.settings.LoadSema;
    // Rows added to the job are work still to save; a project opened is
    // saved as it now stands.
    if (!append)
        job_.MarkSaved();
    Notify(DocumentChange::JobReplaced);
    if (!append)
        Notify(DocumentChange::FileState);
    if (reportChanged || billChanged)
        Notify(DocumentChange::Report);
    return out;
}

std::string ProjectDocument::ProposedSaveName(const std::string& folder, const std::string& ext) const
{
    std::string name;
    if (HasFilePart(job_.CurrentProjectFile))
        name = FileStemOf(job_.CurrentProjectFile);
    else if (job_.Details.coverTitle != coverTitleBeforeNew_)
        name = job_.Details.coverTitle;
    name = FileNameFromTitle(name);
    if (name.empty())
        return {};
    name += "." + ext;
    if (!projectFile_ && FileExists(folder + name))
        return {};
    return name;
}

SaveOutcome ProjectDocument::Save(bool saveAs, bool asXml, const SaveQuestions& ask)
{
    SaveOutcome out;
    if (job_.SheetRowCount == 0 && job_.PartRowCount == 0) {
        out.kind = NoticeKind::Information;
        out.message = kMsgCannotSave;
        return out;
    }
    const std::string ext = asXml ? "xml" : "bvr";
    std::string confirmed = job_.CurrentProjectFile;
    out.asked = saveAs || !projectFile_ || !HasFilePart(job_.CurrentProjectFile);
    if (out.asked) {
        confirmed = ask.askName ? ask.askName(ext) : std::string();
        if (confirmed.empty())
            return out;
    }
    // The file written always has the project extension; when that is not
    // the name the user confirmed, an existing file of that name is asked for.
    const std::string target = ForceExtension(confirmed, ext);
    // A protected file or folder is told before anything is asked about it.
    if (const WriteRefusal refusal = CheckWriteTarget(target); refusal.what != WriteProtection::None) {
        out.kind = NoticeKind::Error;
        out.message = RefusalText(refusal);
        out.detail = refusal.name;
        return out;
    }
    auto mayWrite = [&ask](const std::string& file) { return ask.confirmOverwrite && ask.confirmOverwrite(file); };
    if (out.asked && FileExists(confirmed) && !mayWrite(confirmed))
        return out;
    if (target != confirmed && FileExists(target) && !mayWrite(target))
        return out;
    // The name is taken before writing, so a failed save leaves it current
    // (and in the recent list); the title changes only with the dialog.
    if (!asXml) {
        job_.CurrentProjectFile = target;
        projectFile_ = true;
        if (out.asked)
            title_ = WithoutLastFour(FileNameOf(target));
        Notify(DocumentChange::FileState);
    }
    try {
        SaveToFileBNVK(job_, templateFile_, target, LocalNow());
    } catch (const std::exception& e) {
        out.kind = NoticeKind::Information;
        out.message = kMsgCannotSave;
        out.detail = e.what();
        return out;
    }
    // The export is a copy elsewhere: the project itself is still unsaved.
    if (!asXml) {
        job_.MarkSaved();
        Notify(DocumentChange::FileState);
    }
    out.saved = true;
    return out;
}

LengthUnitOutcome ProjectDocument::ChangeUnit(int unit, const std::string& bandFile,
                                              const std::function<void(const UnitChangeResult&)>& beforeWrite,
                                              const ConfirmBandFileReplace& confirmReplace)
{
    std::optional<std::vector<BandType>> edits;
    if (bandEditor_ && unit != job_.settings.JedMere)
        edits = bandEditor_->EditedBands();
    LengthUnitOutcome out =
        ChangeLengthUnit(job_, unit, bandFile, edits ? &*edits : nullptr, beforeWrite, confirmReplace);
    if (!out.saved)
        return out;
    if (bandEditor_)
        bandEditor_->ShowWrittenBands(out.written);
    Notify(DocumentChange::Unit);
    return out;
}

int ProjectDocument::ImportRows(ImportTarget target, const TextGrid& preview, int n, int start, int* shortened,
                                IncomingChanges* changes)
{
    const int refused = ImportPreviewRows(job_, target, preview, n, start, shortened, changes);
    if (!refused)
        Notify(DocumentChange::Tables);
    return refused;
}

StockResult ProjectDocument::AddOffcutsToStock()
{
    StockResult r = AddUsableOffcutsToStock(job_);
    Notify(DocumentChange::Tables);
    return r;
}

StockResult ProjectDocument::SubtractUsedSheets()
{
    StockResult r;
    try {
        r = ::SubtractUsedSheets(job_);
    } catch (...) {
        Notify(DocumentChange::Tables);
        throw;
    }
    Notify(DocumentChange::Tables);
    return r;
}

void ProjectDocument::SetDetails(const JobDetails& details)
{
    job_.Details = details;
    Notify(DocumentChange::Details);
}

JoinOutcome ProjectDocument::ClickDiagram(DiagramView& view)
{
    const JoinOutcome outcome = view.Click(job_);
    if (outcome == JoinOutcome::Joined)
        Notify(DocumentChange::Result);
    return outcome;
}

HolzherResult ProjectDocument::ExportHolzher(const std::string& stagingFolder, const HolzherHooks& hooks)
{
    return ExportHolzherJob(job_, stagingFolder, hooks);
}

void ProjectDocument::ClearStatistics(const std::string& text)
{
    job_.ClearStatistics(text);
    Notify(DocumentChange::Result);
}
