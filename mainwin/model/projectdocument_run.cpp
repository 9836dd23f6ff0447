// The document's commands for the start of a run of the program, the
// automatic and manual optimisations and the result they leave.
#include <utility>

#include "core/autorun.h"
#include "core/prepare.h"
#include "mainwin/model/projectdocument.h"

void ProjectDocument::StartInLanguage(const std::string& name)
{
    job_.LanguageName = name;
    job_.settings.Jezik = name;
}

void ProjectDocument::StartEmpty()
{
    job_.SheetRowCount = 0;
    job_.PartRowCount = 0;
    job_.PartQtyTotal = 0;
    job_.SheetQtyTotal = 0;
    job_.PlacedParts.clear();
    job_.Offcuts.clear();
    job_.SheetInstances.clear();
    stockOffered_ = false;
    job_.CurrentProjectFile = job_.settings.ProjectPath;
    Notify(DocumentChange::FileState);
}

int ProjectDocument::PrepareRun()
{
    if (const int refused = PrepareOptimizerInput(job_))
        return refused;
    Notify(DocumentChange::Tables);
    Notify(DocumentChange::Result);
    return 0;
}

void ProjectDocument::AcceptRunResult(const AutomaticRun& run, Job&& built)
{
    run.ApplyTo(job_);
    // What building the report changed in its job: the layouts come with
    // what they were grouped from, so no view need group them again.
    job_.LayoutTable = std::move(built.LayoutTable);
    job_.SheetRowUsage = std::move(built.SheetRowUsage);
    job_.LayoutsMadeFrom = std::move(built.LayoutsMadeFrom);
    job_.Statistics = std::move(built.Statistics);
    // The exact figures behind the rounded texts, or a change of unit would
    // convert the texts and lose what the rounding dropped.
    job_.StatisticExacts = std::move(built.StatisticExacts);
    Notify(DocumentChange::Result);
}

ResultReport ProjectDocument::BuildResultReport()
{
    ResultReport r;
    report::stat builder(job_, r.out);
    builder.InitReport();
    try {
        builder.BuildReport();
        r.placedTotal = builder.PlacedTotal();
    } catch (...) {
        r.failure = std::current_exception();
    }
    Notify(DocumentChange::Result);
    return r;
}

ManualOutcome ProjectDocument::StartManualOptimisation(ManualPageState& page)
{
    const ManualOutcome out = ::StartManualOptimisation(job_, page);
    // Past the preparation the tables are sorted and the result emptied,
    // also when no sheet takes a part.
    if (out.message == 0 || out.message == kMsgNoSheetForParts) {
        Notify(DocumentChange::Tables);
        Notify(DocumentChange::Result);
    }
    return out;
}

ManualOutcome ProjectDocument::AcceptCandidate(ManualPageState& page)
{
    const size_t placedBefore = job_.PlacedParts.size();
    const size_t offcutsBefore = job_.Offcuts.size();
    const ManualOutcome out = ::AcceptCandidate(job_, page);
    if (job_.PlacedParts.size() != placedBefore || job_.Offcuts.size() != offcutsBefore)
        Notify(DocumentChange::Result);
    return out;
}

ManualOutcome ProjectDocument::CancelManualOptimisation(ManualPageState& page)
{
    const ManualOutcome out = ::CancelManualOptimisation(job_, page);
    // The tables are back in the order they had.
    Notify(DocumentChange::Tables);
    Notify(DocumentChange::Result);
    return out;
}

int ProjectDocument::SoundFailed()
{
    return ::SoundFailed(job_);
}
