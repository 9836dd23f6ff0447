/*
 * Turns the parts, used sheets and offcuts of a job into labels with a page, a position and
 * finished text lines. ForEachLabel goes through the chosen kinds in that order, words the size of
 * each item, takes the next place from PositionWalk and hands the label to the callback;
 * BuildLabelSequence collects the same labels in a vector. The content and readable field counts
 * must be in the input before a run, as ReadRunContent puts them there, because a kind without
 * content ends the run at its first label. A run that stops early keeps the labels already drawn,
 * and the result holds the reason.
 */
#include "printing/model/labelsequence.h"

#include <cmath>
#include <cstdint>

#include "core/convert.h"
#include "core/stock.h"
#include "core/units.h"

namespace {

constexpr int kBandLinePoints = 9;
constexpr int kTextEdgeNames = 184;  // 184..187: the four band columns' headings

// Positions of one sheet of labels, row by row, in millimetres from the
// paper's corner. Each position is worked out from the margins and the
// pitch, not from the previous label, so no row or column drifts.
class PositionWalk {
public:
    explicit PositionWalk(const LabelSheetStyle& s) : s_(s) { StartPage(); }

    int page = 0, position = 0;
    double x = 0, y = 0;

    // Moves to the next place; the constructor already stands on the first one, so this is called
    // between labels. With 2 columns and 3 rows, position 5 is row 2, column 1: the next call
    // brings column_ back to 0 and row_ to 3, which opens page 1 at position 0.
    void Advance()
    {
        ++position;
        if (++column_ >= s_.columns) {
            column_ = 0;
            if (++row_ >= s_.rows) {
                ++page;
                StartPage();
                return;
            }
        }
        Place();
    }

private:
    void StartPage()
    {
        row_ = column_ = position = 0;
        Place();
    }
    void Place()
    {
        const LabelCorner c = LabelCornerMm(s_, row_, column_);
        x = c.x;
        y = c.y;
    }

    // Held by reference, so the style must outlive the walk.
    const LabelSheetStyle& s_;
    int row_ = 0, column_ = 0;
};

// The values of the lines that are the same on every label of the run.
struct CommonValues {
    std::string company, project, author, client, address[3], phone, note, date;
};

// The field's own text and the value are joined with nothing between them, so a blank after a
// heading has to be part of f.text.
void AddField(std::vector<LabelLine>& lines, const LabelFieldSetup& f, const std::string& value)
{
    lines.push_back({f.text + value, f.fontsize, f.bold});
}

// The lines of one label; fields from `readable` on could not be read, so the
// label ends before them.
std::vector<LabelLine> Lines(const LabelItemSection& content, const CommonValues& common, const std::string& size,
                             const std::string* name, const std::string* bandLine, int readable)
{
    std::vector<LabelLine> lines;
    // A copy, so that fields can be switched off below without changing the content shared by the
    // other labels of the kind.
    std::array<LabelFieldSetup, kLabelFieldCount> f = content.fields;
    // With no readable field the label stays blank. The band line has no output switch, so without
    // this return it would still be printed.
    if (readable < 1)
        return lines;
    // With readable = 3, fields 0 to 2 keep their own switch and all later ones are off.
    for (int i = readable; i < kLabelFieldCount; ++i)
        f[size_t(i)].output = false;
    if (f[lfSize].output)
        AddField(lines, f[lfSize], size);
    // The band line follows the size even when the size itself is switched off. Offcuts and used
    // sheets pass no band line, and a part without initials or bands passes an empty one; neither
    // takes up a line.
    if (bandLine && !bandLine->empty())
        lines.push_back({*bandLine, kBandLinePoints, false});
    if (f[lfName].output) {
        if (name)
            AddField(lines, f[lfName], *name);
        else
            lines.push_back({"", f[lfName].fontsize, f[lfName].bold});  // offcuts keep the line empty
    }
    if (f[lfCompany].output)
        AddField(lines, f[lfCompany], common.company);
    if (f[lfProject].output)
        AddField(lines, f[lfProject], common.project);
    if (f[lfAuthor].output)
        AddField(lines, f[lfAuthor], common.author);
    if (f[lfClient].output)
        AddField(lines, f[lfClient], common.client);
    // The address takes three lines whenever it is on, even if some are empty. The field's text
    // stands before the first line, and the other two share its font.
    if (f[lfAddress].output) {
        AddField(lines, f[lfAddress], common.address[0]);
        lines.push_back({common.address[1], f[lfAddress].fontsize, f[lfAddress].bold});
        lines.push_back({common.address[2], f[lfAddress].fontsize, f[lfAddress].bold});
    }
    if (f[lfPhone].output)
        AddField(lines, f[lfPhone], common.phone);
    if (f[lfNote].output)
        AddField(lines, f[lfNote], common.note);
    if (f[lfDate].output)
        AddField(lines, f[lfDate], common.date);
    return lines;
}

// Leaves the nested loops of ForEachLabel from any depth. It carries nothing, because the reason
// is written to the result before the throw.
struct StopRun {};

}  // namespace

// The gutter lies between labels, so row 0 and column 0 start right at the margins. With a left
// margin of 10, a length of 70 and a gutter of 3, column 2 starts at 10 + 2 * 73 = 156.
LabelCorner LabelCornerMm(const LabelSheetStyle& s, int row, int column)
{
    return {double(s.marginLeft) + column * (double(s.length) + double(s.gutterHorizontal)),
            double(s.marginTop) + row * (double(s.width) + double(s.gutterVertical))};
}

std::string LabelDateText(const std::string& dateFormat, const std::tm& when)
{
    return FormatDateTime(dateFormat + " ' - ' hh:mm ", when);
}

// With initials A1 and the codes "-", "2", "-", "-" the line is "ini-A1 ", then text 185, then "-2
// ". Just the code "-" marks an edge to leave out. The result is empty when there are no initials
// and all four codes are "-".
std::string BandLine(const Job& job, int row)
{
    const TextGrid& t = job.PartTable;
    std::string line;
    if (!t.cell(pcInitials, row).empty())
        line += "ini-" + t.cell(pcInitials, row) + " ";
    for (int i = 0; i < 4; ++i) {
        const std::string& code = t.cell(pcBandCode1 + i, row);
        if (code != "-")
            line += job.Text(kTextEdgeNames + i) + "-" + code + " ";
    }
    return line;
}

LabelRunResult ForEachLabel(const Job& job, const LabelRunInput& in,
                            const std::function<void(const PlacedLabel&)>& draw)
{
    LabelRunResult result;
    if (in.style.rows < 1 || in.style.columns < 1)
        return result;

    const Settings& set = job.settings;
    const JobDetails& d = job.Details;
    CommonValues common;
    common.company = set.CompanyName;
    common.project = d.coverTitle;
    common.author = d.author;
    common.client = d.clientName + " " + d.clientSurname;
    common.address[0] = d.address1;
    common.address[1] = d.address2;
    common.address[2] = d.address3;
    common.phone = d.phone;
    common.note = d.clientNote;
    common.date = in.dateText;

    PositionWalk walk(in.style);
    auto emit = [&](LabelKind kind, const std::string& size, const std::string* name, const std::string* band) {
        // The kinds count from 1 and the arrays from 0; ReadRunContent relies on the same shift.
        const auto& content = in.content[size_t(int(kind) - 1)];
        if (!content) {
            result.stoppedAtContent = true;
            throw StopRun{};
        }
        // The walk already stands on the first place, so the first label must not advance it. One
        // walk serves the whole run: used sheets go on in the place after the last part, not on a
        // new page.
        if (result.labels > 0)
            walk.Advance();
        PlacedLabel label;
        label.page = walk.page;
        label.position = walk.position;
        label.xMm = walk.x;
        label.yMm = walk.y;
        label.kind = kind;
        label.border = content->border;
        const int readable = in.readableFields[size_t(int(kind) - 1)];
        label.lines = Lines(*content, common, size, name, band, readable);
        ++result.labels;
        result.pages = walk.page + 1;
        draw(label);
        // Checked after drawing, so the shortened label is printed and included in the counts
        // before the run ends.
        if (readable < kLabelFieldCount) {
            result.stoppedAtContent = true;
            throw StopRun{};
        }
    };

    // Nothing but StopRun is caught here; an exception thrown by draw goes on to the caller.
    try {
        if (in.parts) {
            const TextGrid& t = job.PartTable;
            // Part rows start at 1, so the last usable row is RowCount() - 1, even if PartRowCount
            // is larger.
            const int rows = std::min(job.PartRowCount, t.RowCount() - 1);
            for (int r = 1; r <= rows; ++r) {
                int32_t quantity = 0;
                // A quantity that does not convert ends the whole run, with the labels of the
                // earlier rows already drawn. A quantity of zero or less just skips its row.
                if (!TryStrToInt(t.cell(pcQuantity, r), quantity)) {
                    result.badQuantityRow = r;
                    throw StopRun{};
                }
                if (quantity <= 0)
                    continue;
                const std::string size = t.cell(pcLength, r) + " x " + t.cell(pcWidth, r);
                const std::string band = BandLine(job, r);
                for (int32_t i = 0; i < quantity; ++i)
                    emit(LabelKind::Part, size, &t.cell(pcInitials, r), &band);
            }
        }
        if (in.usedSheets) {
            const TextGrid& t = job.SheetTable;
            for (const LayoutGroup& e : job.LayoutTable) {
                // firstSheet counts from 1; a group that points outside the sheet instances gives
                // no labels.
                if (e.firstSheet < 1 || e.firstSheet > job.SheetInstanceCount())
                    continue;
                const SheetInstance& sheet = job.SheetInstances[size_t(e.firstSheet - 1)];
                const int row = sheet.gridRow;
                // A sheet whose row the stock commands removed keeps its own size and description.
                const std::string size = HasSheetRow(job, sheet)
                                             ? t.cell(scLength, row) + " x " + t.cell(scWidth, row)
                                             : FormatLength(sheet.length, set.JedMere, 2) + " x " +
                                                   FormatLength(sheet.width, set.JedMere, 2);
                // One label for each repeat of the layout, all described by the group's first
                // sheet: firstSheet 3 with multiplicity 2 gives two equal texts from
                // SheetInstances[2].
                for (int32_t i = 0; i < e.multiplicity; ++i)
                    emit(LabelKind::UsedTable, size, &SheetDescriptionOf(job, sheet), nullptr);
            }
        }
        if (in.offcuts) {
            for (const auto& [length, width] : UsableOffcuts(job)) {
                if (length <= 0 || width <= 0)
                    continue;  // a strip thinner than the kerf
                const std::string size =
                    FormatLength(length, set.JedMere, 2) + " x " + FormatLength(width, set.JedMere, 2);
                emit(LabelKind::Offcut, size, nullptr, nullptr);
            }
        }
    } catch (const StopRun&) {
    }
    return result;
}

// Every kind is reset first, so nothing from an earlier read stays in `in`. A chosen kind that
// cannot be read keeps empty content with the full field count, and ForEachLabel stops on the
// missing content.
void ReadRunContent(const std::string& readPath, LabelRunInput& in)
{
    const bool chosen[] = {in.parts, in.usedSheets, in.offcuts};
    for (int k = 0; k < 3; ++k) {
        in.content[size_t(k)].reset();
        in.readableFields[size_t(k)] = kLabelFieldCount;
        if (!chosen[k])
            continue;
        if (const auto c = ReadPrintContent(readPath, LabelKind(k + 1))) {
            in.content[size_t(k)] = c->values;
            in.readableFields[size_t(k)] = c->readableFields;
        }
    }
}

Job LabelSampleJob(const Job& job)
{
    Job sample;
    sample.LanguageTable = job.LanguageTable;
    sample.LanguageName = job.LanguageName;
    sample.settings = job.settings;
    sample.Details = job.Details;
    TextGrid& t = sample.PartTable;
    t.cell(pcLength, 1) = "720";
    t.cell(pcWidth, 1) = "397";
    t.cell(pcQuantity, 1) = "1";
    t.cell(pcInitials, 1) = "A1";
    // BandLine leaves out an edge for "-" but not for an empty cell, so the codes have to be set
    // for the sample to show no bands.
    for (int i = 0; i < 4; ++i)
        t.cell(pcBandCode1 + i, 1) = "-";
    // ForEachLabel reads no further than PartRowCount; with the quantity of 1 this gives a single
    // part label.
    sample.PartRowCount = 1;
    return sample;
}

// The vector holds the labels placed before an early stop too, so a caller that must know whether
// the run was complete has to pass `result`.
std::vector<PlacedLabel> BuildLabelSequence(const Job& job, const LabelRunInput& in, LabelRunResult* result)
{
    std::vector<PlacedLabel> labels;
    const LabelRunResult r = ForEachLabel(job, in, [&](const PlacedLabel& l) { labels.push_back(l); });
    if (result)
        *result = r;
    return labels;
}
