/*
 * Turns a job into the bytes of a project file and a project file back into a job. Saving checks
 * the quantities, fills the template's XML in memory, and only then replaces the file on disk.
 * Loading runs ReadInto on a copy of the job, and the copy takes the job's place only when nothing
 * threw. Both directions share the exact lengths kept beside the shown texts, and the expansion of
 * sheet rows into single sheets that the result's sheet numbers refer to. A limit or column order
 * changed on one side therefore has to be changed on the other.
 */
#include "projectfiles/projectfile.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <vector>

#include "core/convert.h"
#include "core/filereader.h"
#include "core/filewriter.h"
#include "core/limits.h"
#include "core/prepare.h"
#include "core/tables.h"
#include "core/units.h"
#include "core/usertext.h"
#include "projectfiles/bnvkbinding.h"

namespace {

constexpr const char* kFileType = "Brenvik cutting project";

// Throws and so never returns: the callers go straight on to use the value they have just checked,
// for instance to size a vector or run a loop.
void Refuse(const std::string& why)
{
    throw XmlBindingError(why);
}

// A result that names what the file does not hold: said to the user.
void RefuseResult()
{
    throw XmlBindingError(TextRef(kTextResultNamesMissing));
}

// A count attribute: a decimal integer from 0 up to the items present and the capacity.
int CheckedCount(const std::string& text, int present, int capacity, const char* what)
{
    // The items present may outnumber the count, but not the other way round. With 3 items a count
    // of "2" takes the first two, "5" is refused, and "3" is refused too when the capacity left is
    // 2.
    const int32_t n = StrToInt(text);
    if (n < 0 || n > present || n > capacity)
        Refuse(std::string("bad count of ") + what);
    return n;
}

// The three column numbers choose the edge: callers pass the first edge's columns plus 0 to 3.
// ReadBand must be called with the same numbers for the same element, or the bands change edges
// between a save and a load.
void WriteBand(TXMLband band, const TextGrid& parts, int row, int code, int thick, int mark)
{
    band.Set_val(parts.cell(code, row));
    band.Set_th(parts.cell(thick, row));
    band.Set_sg(Variant(parts.cell(mark, row)));
}

// Copies the texts as they stand. The thickness cell has to be filled here before ReadExact is
// called for it, because that compares the cell with the exact figure.
void ReadBand(const TXMLband& band, TextGrid& parts, int row, int code, int thick, int mark)
{
    parts.cell(code, row) = band.Get_val();
    parts.cell(thick, row) = band.Get_th();
    parts.cell(mark, row) = VariantToText(band.Get_sg());
}

// Exact lengths ride along as an attribute `exact` (tenths of a millimetre)
// of the length's element, or `<attr>_exact` beside a band attribute.
void WriteExact(pugi::xml_node node, const char* child, const char* attr, const TextGrid& grid, int col, int row)
{
    // A cell without an exact length gets no attribute, so the reader falls back on the text
    // alone.
    if (const auto exact = grid.Exact(col, row))
        XmlOptionalAttrs::Set(node, child, attr, IntToStr(*exact));
}

// Takes the exact length behind a cell only while the cell still shows it in
// the file's unit: a text edited elsewhere reads as it says.
void ReadExact(pugi::xml_node node, const char* child, const char* attr, TextGrid& grid, int col, int row,
               int unit)
{
    // Needs the cell's text to be in the grid already. For example, exact 12345 stands for 1234.5
    // mm: if the cell holds just what FormatLength gives for it, the figure is taken, and if the
    // length was edited to something else, the text stays and the figure is dropped. A missing or
    // unreadable attribute is no error.
    const auto text = XmlOptionalAttrs::Find(node, child, attr);
    int32_t exact = 0;
    if (text && TryStrToInt(*text, exact) && FormatLength(exact, unit, 2) == grid.cell(col, row))
        grid.SetExact(col, row, exact);
}

// The statistics whose figure rides along as an attribute `exact` of their
// element: tenths of a millimetre, or hundredths of a mm² for the area.
struct StatExactAttr {
    // Ties a statistic to its XML element. Writer and reader both walk the table below, so a new
    // entry there is saved and read without further code, but ReadStatExacts treats whatever is
    // not PartArea as a length.
    Stat stat;
    const char* element;
};
constexpr StatExactAttr kStatExactAttrs[] = {
    {Stat::PartArea, "part_area"}, {Stat::CutLength, "cut_length"}, {Stat::BandLength, "banding_length"}};

// A figure is taken only while its text still shows it, the lengths in the
// file's unit and the area in any area unit (the file does not name the one
// it was saved in): a text edited elsewhere reads as it says.
void ReadStatExacts(pugi::xml_node stats, Job& job, int unit)
{
    // Runs after the statistics' texts were filled in, since each figure is compared with its
    // text. A missing, unreadable or negative figure is skipped and leaves the text alone; it does
    // not fail the file.
    for (const StatExactAttr& a : kStatExactAttrs) {
        const auto text = XmlOptionalAttrs::Find(stats, a.element, "exact");
        int64_t exact = 0;
        if (!text || !TryStrToInt64(*text, exact) || exact < 0)
            continue;
        const std::string& shown = job.Statistic(a.stat);
        bool shows = false;
        if (a.stat == Stat::PartArea) {
            // Tries the area units one after the other until one gives the shown text, which
            // relies on their values being consecutive from auSquareMillimetre to auSquareYard.
            for (int u = auSquareMillimetre; u <= auSquareYard && !shows; ++u)
                shows = FormatArea(exact, u, false) == shown;
        } else {
            shows = FormatLength(exact, unit, 2) == shown;
        }
        if (shows)
            job.SetStatistic(a.stat, shown, exact);
    }
}

// The sheets of rows first..last as a run expands them, numbered on from
// `out`. False when they would be more than a reader takes.
bool ExpandSheetRows(const Job& job, int first, int last, int unitBefore, int unitFrom, int unit,
                     std::vector<SheetInstance>& out)
{
    // Rows with quantities 2, 0 and 3 give sheets 1 and 2 on row 1 and sheets 3 to 5 on row 3; the
    // row without sheets takes no number. When the result is false, `out` may already hold the
    // sheets of earlier rows, so the caller has to discard it.
    for (int r = first; r <= last; ++r) {
        const int32_t qty = StrToInt(job.SheetTable.cell(scQuantity, r));
        if (qty <= 0)
            continue;
        // Tested before a row is expanded, so that a huge quantity costs no memory, and added in
        // 64 bits because the sum could pass the 32-bit range.
        if (int64_t(out.size()) + qty > kMaxReadSheets)
            return false;
        // Lets one call cover rows typed in two units: those above `unitFrom` are parsed in
        // `unitBefore`, the others in `unit`.
        const int rowUnit = r < unitFrom ? unitBefore : unit;
        SheetInstance s;
        s.length = ParseLength(rowUnit, job.SheetTable.cell(scLength, r));
        s.width = ParseLength(rowUnit, job.SheetTable.cell(scWidth, r));
        s.rowQuantity = qty;
        s.gridRow = r;
        s.description = job.SheetTable.cell(scDescription, r);
        for (int k = 0; k < qty; ++k) {
            // The number is the position in `out` plus one. The checks on sheet numbers rely on
            // this when they compare them only with the size of the list.
            s.sheetNumber = int32_t(out.size()) + 1;
            out.push_back(s);
        }
    }
    return true;
}

// Leaves out sheetNumber, which differs from sheet to sheet and would make every run one sheet
// long. The grid row does count, so two rows of the same size and description stay separate runs.
bool SameSheet(const SheetInstance& a, const SheetInstance& b)
{
    return a.length == b.length && a.width == b.width && a.rowQuantity == b.rowQuantity &&
           a.gridRow == b.gridRow && a.description == b.description;
}

// Works through the file in a fixed order: unit, details, statistics, rows, then the result, whose
// checks need the row counts. A throw can come at any point and leaves `job` half filled, so it
// must be given a copy, as LoadFromBytesBNVK does. Returns the file's unit and does not itself
// store it in the settings.
int ReadInto(Job& job, bool append, std::string_view bytes, IncomingChanges& changes)
{
    XMLDocument doc;
    doc.LoadFromBytes(bytes);
    TXMLbnvk_root root = Getbnvk_root(doc);

    job.Details.author = VariantToText(root.Get_author());
    TXMLjob xjob = root.Get_job();
    // Checked this early because the exact figures and the sheet sizes below are all formatted or
    // parsed in this unit.
    const int32_t unit = StrToInt(xjob.Get_measure());
    if (unit < luMillimetre || unit > luFeetInchFraction)
        Refuse("not a length unit");

    job.Details.coverTitle = VariantToText(xjob.Get_cover_title());
    job.Details.clientName = VariantToText(xjob.Get_client_name());
    job.Details.clientSurname = VariantToText(xjob.Get_client_surname());
    {
        const std::string address = VariantToText(xjob.Get_client_address());
        std::string lines[3];
        size_t start = 0;
        // Splits at the first line breaks into at most three lines. "A\nB" gives A, B and an empty
        // third line; text after a third line break is dropped. Setting `start` one past the size
        // ends the loop after the last line, while a text ending in a line break still gives an
        // empty last line.
        for (int i = 0; i < 3 && start <= address.size(); ++i) {
            const size_t lf = address.find('\n', start);
            lines[i] = address.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
            start = lf == std::string::npos ? address.size() + 1 : lf + 1;
        }
        // Blanks at a line's end are the user's: kept as typed.
        job.Details.address1 = lines[0];
        job.Details.address2 = lines[1];
        job.Details.address3 = lines[2];
    }
    job.Details.phone = VariantToText(xjob.Get_client_phone());
    job.Details.clientNote = VariantToText(xjob.Get_client_note());

    TXMLdata data = xjob.Get_data();
    {
        TXMLstats s = data.Get_stats();
        // The position in this array decides the slot in job.Statistics, so the order must stay
        // that of the statistics there; two entries swapped would show one figure under the
        // other's name.
        const Variant values[kStatCount] = {s.Get_parts(), s.Get_used_parts(), s.Get_used_sheets(),
                                            s.Get_part_area(), s.Get_average_yield(), s.Get_last_sheet_yield(),
                                            s.Get_cut_length(), s.Get_banding_length()};
        job.ClearStatistics();
        for (int i = 0; i < kStatCount; ++i)
            job.Statistics[size_t(i)] = VariantToText(values[i]);
        ReadStatExacts(s.Node(), job, unit);
    }

    // Sheet rows.
    const int oldSheetRows = job.SheetRowCount;
    // The table row of the file's first sheet row: with 4 rows present, appending starts at 5, and
    // the file's row 2 becomes 2 + 5 - 1 = 6. The row capacity passed to CheckedCount shrinks by
    // the 4 rows already there.
    const int firstSheet = append ? oldSheetRows + 1 : 1;
    {
        TXMLtab_sheetsType tab = data.Get_tab_sheets();
        const int n = CheckedCount(tab.Get_count(), tab.ItemCount(), kMaxTableDataRows - (firstSheet - 1),
                                   "sheet rows");
        job.SheetRowCount = firstSheet - 1 + n;
        for (int r = firstSheet; r <= job.SheetRowCount; ++r) {
            TXMLsheetType item = tab.Get_sheet(r - firstSheet);
            job.SheetTable.cell(scLength, r) = item.Get_len();
            job.SheetTable.cell(scWidth, r) = item.Get_wid();
            job.SheetTable.cell(scQuantity, r) = item.Get_qty();
            job.SheetTable.cell(scDescription, r) = VariantToText(item.Get_descr());
            ReadExact(item.Node(), "len", "exact", job.SheetTable, scLength, r, unit);
            ReadExact(item.Node(), "wid", "exact", job.SheetTable, scWidth, r, unit);
        }
    }

    // Part rows.
    int fileParts = 0;
    {
        TXMLtab_partsType tab = data.Get_tab_parts();
        const int first = append ? job.PartRowCount + 1 : 1;
        const int n = CheckedCount(tab.Get_count(), tab.ItemCount(), kMaxTableDataRows - (first - 1),
                                   "part rows");
        // Kept apart from PartRowCount, which also counts earlier rows when appending: the part
        // rows named in the file's result are numbered within the file.
        fileParts = n;
        job.PartRowCount = first - 1 + n;
        job.OptimizerPartCount = job.PartRowCount;
        job.PartQtySum = 0;
        TextGrid& t = job.PartTable;
        for (int r = first; r <= job.PartRowCount; ++r) {
            TXMLpartType item = tab.Get_part(r - first);
            t.cell(pcLength, r) = item.Get_len();
            t.cell(pcWidth, r) = item.Get_wid();
            t.cell(pcQuantity, r) = item.Get_qty();
            t.cell(pcInitials, r) = VariantToText(item.Get_ini());
            t.cell(pcRotationLock, r) = item.Get_rot();
            job.PartQtySum += StrToInt(t.cell(pcQuantity, r));
            // The four edges take column offsets 0 to 3 in the order bl1, bl2, bw1, bw2. The
            // `bands` array below uses the same order, so index 2 pairs bw1 with pcBandThick1 + 2.
            ReadBand(item.Get_bl1(), t, r, pcBandCode1, pcBandThick1, pcBandMark1);
            ReadBand(item.Get_bl2(), t, r, pcBandCode1 + 1, pcBandThick1 + 1, pcBandMark1 + 1);
            ReadBand(item.Get_bw1(), t, r, pcBandCode1 + 2, pcBandThick1 + 2, pcBandMark1 + 2);
            ReadBand(item.Get_bw2(), t, r, pcBandCode1 + 3, pcBandThick1 + 3, pcBandMark1 + 3);
            ReadExact(item.Node(), "len", "exact", t, pcLength, r, unit);
            ReadExact(item.Node(), "wid", "exact", t, pcWidth, r, unit);
            const char* bands[4] = {"bl1", "bl2", "bw1", "bw2"};
            for (int e = 0; e < 4; ++e)
                ReadExact(item.Node(), bands[e], "th_exact", t, pcBandThick1 + e, r, unit);
        }
        // Numbers are never cut to a cell's limit, which could change them.
        CheckIncomingNumbers(job, unit, firstSheet, first, changes, true);
    }

    // The result of the file. It is checked even when appending, where the
    // current result stays: the file is taken whole or not at all.
    TXMLdiagrams diagrams = data.Get_diagrams();
    // Held outside the job until the sheets are known, because only then can the sheet numbers be
    // checked. When appending, these lists serve for the check alone and are then dropped.
    std::vector<PlacedPart> placed;
    {
        TXMLelementsType list = diagrams.Get_elements();
        const int n = CheckedCount(list.Get_count(), list.ItemCount(), kMaxReadPieces, "placed parts");
        // The count has been held against the items present and the ceiling by now, so it cannot
        // ask for more entries than the file really lists.
        placed.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            TXMLelemType e = list.Get_e(i);
            PlacedPart& p = placed[size_t(i)];
            p.sheet = StrToInt(e.Get_tnb());
            p.x0 = StrToInt(e.Get_x());
            p.y0 = StrToInt(e.Get_y());
            p.x1 = StrToInt(e.Get_x1());
            p.y1 = StrToInt(e.Get_y1());
            p.rotated = StrToInt(e.Get_rot());
            p.gridRow = StrToInt(e.Get_enb());
        }
    }
    std::vector<OffcutRect> offcuts;
    {
        TXMLoffcutsType list = diagrams.Get_offcuts();
        const int n = CheckedCount(list.Get_count(), list.ItemCount(), kMaxReadOffcuts, "offcuts");
        offcuts.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            TXMLoffcutType o = list.Get_o(i);
            OffcutRect& r = offcuts[size_t(i)];
            r.sheet = StrToInt(o.Get_tnb());
            r.x0 = StrToInt(o.Get_x());
            r.y0 = StrToInt(o.Get_y());
            r.x1 = StrToInt(o.Get_x1());
            r.y1 = StrToInt(o.Get_y1());
        }
    }

    // The sheets the file's result lies on: its own record when it has one
    // (the sheet table may have changed since the run), else the file's rows
    // expanded in table order, the numbering its sheet numbers refer to.
    std::vector<SheetInstance> fileSheets;
    // Only the file's own sheet rows, without the ones already in the table: the rows named by its
    // result sheets must lie within these.
    const int fileSheetRows = job.SheetRowCount - (firstSheet - 1);
    const bool hasResult = !placed.empty() || !offcuts.empty();
    if (diagrams.Has_sheets()) {
        TXMLresult_sheetsType list = diagrams.Get_sheets();
        const int n = CheckedCount(list.Get_count(), list.ItemCount(), kMaxResultSheetRuns, "result sheets");
        for (int i = 0; i < n; ++i) {
            TXMLsheetRunType run = list.Get_s(i);
            const int32_t count = StrToInt(run.Get_n());
            // Tested before the run is expanded, and against the total so far: many runs that are
            // each small enough may still not pass kMaxReadSheets together.
            if (count < 1 || int64_t(fileSheets.size()) + count > kMaxReadSheets)
                Refuse("bad number of result sheets");
            SheetInstance s;
            s.length = StrToInt(run.Get_len());
            s.width = StrToInt(run.Get_wid());
            s.rowQuantity = StrToInt(run.Get_qty());
            const int32_t row = StrToInt(run.Get_row());
            // Row 0 marks a sheet that belongs to no table row. It is accepted and stays 0, while
            // other rows are shifted to where the file's rows now stand.
            if (row < 0 || row > fileSheetRows)
                RefuseResult();
            s.gridRow = row == 0 ? 0 : row + firstSheet - 1;
            s.description = run.Get_descr();
            for (int k = 0; k < count; ++k) {
                s.sheetNumber = int32_t(fileSheets.size()) + 1;
                fileSheets.push_back(s);
            }
        }
    } else if (!ExpandSheetRows(job, firstSheet, job.SheetRowCount, unit, firstSheet, unit, fileSheets)) {
        // More sheets than any run takes: no result of the file can lie on them.
        if (hasResult)
            Refuse("too many sheets");
        // Without a result the file is still taken, only with no expanded sheets. The clearing
        // matters because ExpandSheetRows may have stopped halfway.
        fileSheets.clear();
    }

    // The file's sheet and part numbers must name its own sheets and rows.
    for (const PlacedPart& p : placed)
        if (p.sheet < 1 || p.sheet > int(fileSheets.size()) || p.gridRow < 1 || p.gridRow > fileParts)
            RefuseResult();
    for (const OffcutRect& o : offcuts)
        if (o.sheet < 1 || o.sheet > int(fileSheets.size()))
            RefuseResult();

    if (!append) {
        job.SheetInstances = std::move(fileSheets);
        job.PlacedParts = std::move(placed);
        job.Offcuts = std::move(offcuts);
        // hasResult was worked out before the two lists were moved from, so it still holds here. A
        // file without a result gets neither mark, whatever it says.
        job.OffcutsBooked = hasResult && diagrams.Get_offcuts_booked();
        job.SheetsBooked = hasResult && diagrams.Get_sheets_booked();
    } else {
        // The current result stays on its own sheets; the new rows' sheets
        // are numbered on after them.
        std::vector<SheetInstance> sheets = job.SheetInstances;
        // Sheets already present keep their numbers, and the placed parts that refer to them stay
        // right. Only when there are none are the old rows expanded first, in the job's unit. With
        // 3 sheets before and a new row of 2, the new ones become 4 and 5. Past the ceiling the
        // job keeps the list it had, and the rows are appended all the same.
        const bool built = (!sheets.empty() || ExpandSheetRows(job, 1, firstSheet - 1, job.settings.JedMere,
                                                               firstSheet, unit, sheets)) &&
                           ExpandSheetRows(job, firstSheet, job.SheetRowCount, job.settings.JedMere, firstSheet,
                                           unit, sheets);
        if (built)
            job.SheetInstances = std::move(sheets);
    }
    return unit;
}

} // namespace

// Applies the limits that ReadInto sets on a result, so that whatever passes here is not refused
// for its counts, sheet numbers or row numbers on loading. A job with no result and no sheets
// passes. A limit tightened in the reader has to be tightened here as well.
bool ResultFitsJob(const Job& job)
{
    const int sheets = job.SheetInstanceCount();
    if (job.PlacedCount() > kMaxReadPieces || job.OffcutCount() > kMaxReadOffcuts || sheets > kMaxReadSheets)
        return false;
    // Counts runs just as the writer groups them: only neighbours are joined, so sheets of the
    // kinds A, A, B, A make 3 runs, not 2.
    int runs = 0;
    for (size_t i = 0; i < job.SheetInstances.size(); ++i)
        if (i == 0 || !SameSheet(job.SheetInstances[i - 1], job.SheetInstances[i]))
            ++runs;
    if (runs > kMaxResultSheetRuns)
        return false;
    for (const SheetInstance& s : job.SheetInstances)
        if (s.gridRow < 0 || s.gridRow > job.SheetRowCount)
            return false;
    for (const PlacedPart& p : job.PlacedParts)
        if (p.sheet < 1 || p.sheet > sheets || p.gridRow < 1 || p.gridRow > job.PartRowCount)
            return false;
    for (const OffcutRect& o : job.Offcuts)
        if (o.sheet < 1 || o.sheet > sheets)
            return false;
    return true;
}

// Returns the finished XML and touches no file. Throws std::runtime_error for a bad quantity
// before the template is parsed, so that the message is about the user's row.
std::string BuildProjectFileBNVK(const Job& job, std::string_view templateBytes, const std::tm& now)
{
    // The reader takes only whole-number quantities: a file it would refuse
    // is not written.
    // Told with the table's title, the row and the quantity as typed.
    auto checkQuantities = [](const TextGrid& grid, int rows, int tableTitle) {
        int32_t q = 0;
        for (int r = 1; r <= rows && r < grid.RowCount(); ++r)
            if (!ReadQuantity(grid.cell(scQuantity, r), q))
                throw std::runtime_error(TextRef(kTextQuantityNotWholeNumber) + "\n" + TextRef(tableTitle) + ", " +
                                         TextRef(kTextRow) + " " + IntToStr(r) + ": \"" +
                                         EntryText(grid.cell(scQuantity, r), kMaxNumberChars) + "\"");
    };
    checkQuantities(job.SheetTable, job.SheetRowCount, kTextSheetTableTitle);
    checkQuantities(job.PartTable, job.PartRowCount, kTextPartTableTitle);

    XMLDocument doc;
    doc.LoadFromBytes(templateBytes);
    TXMLbnvk_root root = Getbnvk_root(doc);

    root.Set_version("1.3");
    root.Set_type(kFileType);
    root.Set_author(Variant(job.Details.author));
    root.Set_company(Variant(EntryText(job.settings.CompanyName, kMaxCompanyChars)));
    root.Set_date_time(DateTimeToStr(now));

    TXMLjob xjob = root.Get_job();
    // The cells go out as shown, without conversion, so the file's unit has to be the one they
    // were typed in; the reader also uses it to match the exact lengths.
    xjob.Set_measure(IntToStr(job.settings.JedMere));
    xjob.Set_cover_title(Variant(job.Details.coverTitle));
    xjob.Set_client_name(Variant(job.Details.clientName));
    xjob.Set_client_surname(Variant(job.Details.clientSurname));
    // Both line breaks are written even around empty lines, which keeps each line in its place:
    // with only the second line filled as X, the text is "\nX\n" and reads back as empty, X,
    // empty.
    xjob.Set_client_address(Variant(job.Details.address1 + "\n" + job.Details.address2 + "\n" + job.Details.address3));
    xjob.Set_client_phone(Variant(job.Details.phone));
    xjob.Set_client_note(Variant(job.Details.clientNote));
    xjob.Set_price1(FloatToStrG(double(job.settings.CENA1), 8, 2));
    xjob.Set_price2(FloatToStrG(double(job.settings.CENA2), 8, 2));
    xjob.Set_price3(FloatToStrG(double(job.settings.CENA3), 8, 2));

    TXMLdata data = xjob.Get_data();
    {
        TXMLstats s = data.Get_stats();
        s.Set_parts(Variant(job.Statistic(Stat::PartsEntered)));
        s.Set_used_parts(Variant(job.Statistic(Stat::PartsPlaced)));
        s.Set_used_sheets(Variant(job.Statistic(Stat::SheetsUsed)));
        s.Set_part_area(Variant(job.Statistic(Stat::PartArea)));
        s.Set_average_yield(Variant(job.Statistic(Stat::AverageYield)));
        s.Set_last_sheet_yield(Variant(job.Statistic(Stat::LastSheetYield)));
        s.Set_cut_length(Variant(job.Statistic(Stat::CutLength)));
        s.Set_banding_length(Variant(job.Statistic(Stat::BandLength)));
        for (const StatExactAttr& a : kStatExactAttrs)
            if (const auto exact = job.StatisticExact(a.stat))
                XmlOptionalAttrs::Set(s.Node(), a.element, "exact", IntToStr(*exact));
    }
    {
        TXMLtab_sheetsType tab = data.Get_tab_sheets();
        // Must equal the number of items added below: the reader refuses a count above the items
        // present and ignores items past the count.
        tab.Set_count(IntToStr(job.SheetRowCount));
        for (int r = 1; r <= job.SheetRowCount; ++r) {
            TXMLsheetType item = tab.Add();
            item.Set_len(job.SheetTable.cell(scLength, r));
            item.Set_wid(job.SheetTable.cell(scWidth, r));
            item.Set_qty(job.SheetTable.cell(scQuantity, r));
            item.Set_descr(Variant(job.SheetTable.cell(scDescription, r)));
            WriteExact(item.Node(), "len", "exact", job.SheetTable, scLength, r);
            WriteExact(item.Node(), "wid", "exact", job.SheetTable, scWidth, r);
        }
    }
    {
        TXMLtab_partsType tab = data.Get_tab_parts();
        tab.Set_count(IntToStr(job.PartRowCount));
        const TextGrid& t = job.PartTable;
        for (int r = 1; r <= job.PartRowCount; ++r) {
            TXMLpartType item = tab.Add();
            item.Set_len(t.cell(pcLength, r));
            item.Set_wid(t.cell(pcWidth, r));
            item.Set_qty(t.cell(pcQuantity, r));
            item.Set_ini(Variant(t.cell(pcInitials, r)));
            item.Set_rot(t.cell(pcRotationLock, r));
            WriteBand(item.Get_bl1(), t, r, pcBandCode1, pcBandThick1, pcBandMark1);
            WriteBand(item.Get_bl2(), t, r, pcBandCode1 + 1, pcBandThick1 + 1, pcBandMark1 + 1);
            WriteBand(item.Get_bw1(), t, r, pcBandCode1 + 2, pcBandThick1 + 2, pcBandMark1 + 2);
            WriteBand(item.Get_bw2(), t, r, pcBandCode1 + 3, pcBandThick1 + 3, pcBandMark1 + 3);
            WriteExact(item.Node(), "len", "exact", t, pcLength, r);
            WriteExact(item.Node(), "wid", "exact", t, pcWidth, r);
            const char* bands[4] = {"bl1", "bl2", "bw1", "bw2"};
            for (int e = 0; e < 4; ++e)
                WriteExact(item.Node(), bands[e], "th_exact", t, pcBandThick1 + e, r);
        }
    }
    // A result that no longer fits the tables would make the file unreadable:
    // it is left out.
    const bool result = ResultFitsJob(job);
    TXMLdiagrams diagrams = data.Get_diagrams();
    {
        TXMLelementsType list = diagrams.Get_elements();
        // The count is written as 0 when the result is left out, so the reader finds an empty
        // list.
        list.Set_count(IntToStr(result ? job.PlacedCount() : 0));
        for (size_t i = 0; result && i < job.PlacedParts.size(); ++i) {
            const PlacedPart& p = job.PlacedParts[i];
            TXMLelemType e = list.Add();
            e.Set_tnb(IntToStr(p.sheet));
            e.Set_x(IntToStr(p.x0));
            e.Set_y(IntToStr(p.y0));
            e.Set_x1(IntToStr(p.x1));
            e.Set_y1(IntToStr(p.y1));
            e.Set_rot(IntToStr(p.rotated));
            e.Set_enb(IntToStr(p.gridRow));
        }
    }
    {
        TXMLoffcutsType list = diagrams.Get_offcuts();
        list.Set_count(IntToStr(result ? job.OffcutCount() : 0));
        for (size_t i = 0; result && i < job.Offcuts.size(); ++i) {
            const OffcutRect& o = job.Offcuts[i];
            TXMLoffcutType x = list.Add();
            x.Set_tnb(IntToStr(o.sheet));
            x.Set_x(IntToStr(o.x0));
            x.Set_y(IntToStr(o.y0));
            x.Set_x1(IntToStr(o.x1));
            x.Set_y1(IntToStr(o.y1));
        }
    }
    if (result && (job.PlacedCount() > 0 || job.OffcutCount() > 0)) {
        // The result's own sheets go into the file when the table no longer
        // gives them (a stock command, a later edit), as runs of like sheets.
        std::vector<SheetInstance> fromRows;
        const int unit = job.settings.JedMere;
        // Repeats the expansion a reader would do from the saved rows. Comparing the sizes first
        // keeps the loop below within both lists. If a row's quantity went from 3 to 2 after the
        // run, the sizes differ and the sheets are recorded.
        bool same = ExpandSheetRows(job, 1, job.SheetRowCount, unit, 1, unit, fromRows) &&
                    fromRows.size() == job.SheetInstances.size();
        for (size_t i = 0; same && i < fromRows.size(); ++i)
            same = SameSheet(fromRows[i], job.SheetInstances[i]);
        if (!same) {
            TXMLresult_sheetsType list = diagrams.Get_sheets();
            int runs = 0;
            for (size_t i = 0; i < job.SheetInstances.size();) {
                const SheetInstance& s = job.SheetInstances[i];
                size_t n = 1;
                // Extends the run while the next sheet is like its first. Two sheets of row 1
                // followed by three of row 3 are written as runs of 2 and 3, and the reader
                // numbers them 1 to 5 again, so the order of the runs must be kept.
                while (i + n < job.SheetInstances.size() && SameSheet(job.SheetInstances[i + n], s))
                    ++n;
                TXMLsheetRunType run = list.Add();
                run.Set_n(IntToStr(int32_t(n)));
                run.Set_len(IntToStr(s.length));
                run.Set_wid(IntToStr(s.width));
                run.Set_qty(IntToStr(s.rowQuantity));
                run.Set_row(IntToStr(s.gridRow));
                run.Set_descr(s.description);
                ++runs;
                i += n;
            }
            list.Set_count(IntToStr(runs));
        }
        if (job.OffcutsBooked)
            diagrams.Set_offcuts_booked();
        if (job.SheetsBooked)
            diagrams.Set_sheets_booked();
    }
    return doc.SaveToString();
}

// Builds the whole file in memory first, so a bad template, a refused quantity or a file too large
// is reported while the old file is still whole. Each of these failures reaches the caller as a
// std::runtime_error.
void SaveToFileBNVK(const Job& job, const std::string& templatePath, const std::string& file, const std::tm& now)
{
    std::string bytes;
    try {
        std::string templ;
        if (const FileReadFault fault = ReadFileLimited(templatePath, kMaxProjectFileBytes, templ);
            fault != FileReadFault::None)
            throw std::runtime_error(FileReadFaultText(fault, errno, templatePath));
        try {
            // A quantity error is not an XmlBindingError: it passes the inner handler and keeps
            // its own text, while an XML error is reported against the template's path.
            bytes = BuildProjectFileBNVK(job, templ, now);
        } catch (const XmlBindingError&) {
            // Only the template's XML is read here.
            throw std::runtime_error(FileSays(templatePath, kTextNotThisKindOfFile));
        }
    } catch (const std::exception& e) {
        // Puts the name of the project being saved above the reason, since the reason may name
        // only the template or a table row.
        throw std::runtime_error("\"" + file + "\":\n" + e.what());
    }
    // Checked before the old file is touched: a file past the readers'
    // ceiling would be written and then refused.
    if (bytes.size() > kMaxProjectFileBytes)
        throw std::runtime_error(FileSays(file, kTextProjectTooLarge));
    std::string error;
    if (!WriteFileReplacing(file, bytes, &error))
        throw std::runtime_error(error);
}

int LoadFromBytesBNVK(Job& job, bool append, std::string_view bytes, IncomingChanges* changes)
{
    try {
        // The copy makes loading all or nothing: ReadInto may throw after it has changed rows and
        // details, and then only `staged` is lost. The notes are gathered in `read` for the same
        // reason and join the caller's list, after what it already holds, only on success.
        Job staged = job;
        IncomingChanges read;
        const int unit = ReadInto(staged, append, bytes, read);
        job = std::move(staged);
        if (changes)
            changes->insert(changes->end(), read.begin(), read.end());
        return unit;
    } catch (const std::exception&) {
        return -1;
    }
}

// A file that cannot be read and one whose content is refused both give -1, with the job
// unchanged, so the return value does not tell them apart.
int LoadFromFileBNVK(Job& job, bool append, const std::string& file, IncomingChanges* changes)
{
    std::string bytes;
    if (!ReadFileBytes(file, bytes))
        return -1;
    return LoadFromBytesBNVK(job, append, bytes, changes);
}
