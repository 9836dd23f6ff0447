/*
 * Writes the tables, details and result of a job into one string and compares two such strings to
 * find unsaved work. MarkSaved keeps the string in SavedContent, and Changed builds a new one to
 * compare with it, so a field that JobContent leaves out can change without counting. The last two
 * functions turn the default company details into the current language and back.
 */
#include "core/job.h"

namespace {

void Put(std::string& out, std::string_view text)
{
    // Length-prefixed, so no text can pass for two.
    out += std::to_string(text.size());
    out += ':';
    out += text;
}

void Put(std::string& out, int64_t value)
{
    out += std::to_string(value);
    out += ',';
}

// Starts at row 1 and column 1, so the headers and the marker column don't count as content. The
// count goes first to keep neighbouring tables apart.
void PutRows(std::string& out, const TextGrid& grid, int count)
{
    Put(out, count);
    for (int r = 1; r <= count && r < grid.RowCount(); ++r)
        for (int c = 1; c < grid.ColCount(); ++c)
            Put(out, grid.cell(c, r));
}

}  // namespace

std::string JobContent(const Job& job)
{
    std::string out = "job;";
    PutRows(out, job.SheetTable, job.SheetRowCount);
    PutRows(out, job.PartTable, job.PartRowCount);
    const JobDetails& d = job.Details;
    for (const std::string* text : {&d.coverTitle, &d.author, &d.clientName, &d.clientSurname, &d.clientNote,
                                    &d.address1, &d.address2, &d.address3, &d.phone})
        Put(out, *text);
    Put(out, int64_t(job.SheetInstances.size()));
    for (const SheetInstance& s : job.SheetInstances)
    {
        for (int32_t v : {s.length, s.width, s.rowQuantity, s.sheetNumber, s.gridRow})
            Put(out, v);
        Put(out, s.description);
    }
    Put(out, int64_t(job.PlacedParts.size()));
    for (const PlacedPart& p : job.PlacedParts)
        for (int32_t v : {p.sheet, p.x0, p.y0, p.x1, p.y1, p.rotated, p.gridRow})
            Put(out, v);
    // The two flags share one number from 0 to 3: offcuts booked without sheets gives 2, both give
    // 3.
    Put(out, int64_t(job.OffcutsBooked) * 2 + int64_t(job.SheetsBooked));
    Put(out, int64_t(job.Offcuts.size()));
    for (const OffcutRect& o : job.Offcuts)
        for (int32_t v : {o.sheet, o.x0, o.y0, o.x1, o.y1})
            Put(out, v);
    return out;
}

bool Job::Changed() const
{
    // Before the first open or save, the job is measured against an empty one.
    static const std::string empty = JobContent(Job());
    // JobContent starts with "job;" and is never empty, so an empty SavedContent can stand for
    // "never saved".
    return JobContent(*this) != (SavedContent.empty() ? empty : SavedContent);
}

void Job::MarkSaved() { SavedContent = JobContent(*this); }

std::string ShownCompanyDetails(const Job& job)
{
    const std::string& details = job.settings.CompanyDetails;
    if (details != kDefaultCompanyDetails || job.Text(kTextCreatorOfProgram).empty())
        return details;
    return " - " + job.Text(kTextCreatorOfProgram);
}

// Reverses ShownCompanyDetails: with "Autor" as the language text, a typed " - Autor" is stored as
// the default.
std::string StoredCompanyDetails(const Job& job, const std::string& typed)
{
    const std::string& creator = job.Text(kTextCreatorOfProgram);
    return !creator.empty() && typed == " - " + creator ? std::string(kDefaultCompanyDetails) : typed;
}
