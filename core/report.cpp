#include "core/report.h"

#include <algorithm>
#include <utility>

#include "core/convert.h"
#include "core/units.h"

namespace {

const char* const kDashes16 = "----------------";
const char* const kDashes19 = "-------------------";
const char* const kDashes51 = "---------------------------------------------------";

// Characters, not bytes: initials and descriptions may hold letters such as
// "Š" that take two bytes in UTF-8 but one column in the fixed-pitch editor.
size_t CharCount(const std::string& text)
{
    size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

size_t DecimalsOf(const std::string& text)
{
    const size_t dot = text.find('.');
    return dot == std::string::npos ? 0 : text.size() - dot - 1;
}

// Pads every text's decimals to the most any of them has; returns the length
// of the longest text before and after padding and the number of decimals.
void PadDecimals(std::vector<std::string>& texts, size_t& longest, size_t& longestPadded,
                 size_t& decimals)
{
    longest = 0;
    longestPadded = 0;
    decimals = 0;
    for (const auto& t : texts) {
        longest = std::max(longest, CharCount(t));
        decimals = std::max(decimals, DecimalsOf(t));
    }
    for (auto& t : texts) {
        if (decimals > 0) {
            if (t.find('.') == std::string::npos)
                t += '.';
            t.append(decimals - DecimalsOf(t), '0');
        }
        longestPadded = std::max(longestPadded, CharCount(t));
    }
}

// A field right-aligned in `width` characters that keeps a blank before it
// even when its text fills the field ("mm(x12)" otherwise).
std::string FieldText(const std::string& text, size_t width)
{
    return CharCount(text) >= width ? " " + text : RightAlignText(text, width);
}

std::string RunningNumber(int n)
{
    return RightAlignText(IntToStr(n), 3) + ".";
}

// " 'description'", or nothing for an empty description.
std::string Quoted(const std::string& d)
{
    return d.empty() ? std::string() : " '" + d + "'";
}

// The description of a sheet row, and of a result's sheet.
std::string SheetDescription(const Job& job, int gridRow)
{
    if (gridRow < 1 || gridRow > kMaxTableDataRows)
        return {};
    return Quoted(job.SheetTable.cell(scDescription, gridRow));
}

std::string SheetDescription(const Job& job, const SheetInstance& sheet)
{
    return Quoted(SheetDescriptionOf(job, sheet));
}

std::string FloatG4(float value)
{
    return FloatToStrG(double(value), 4);
}

} // namespace

std::vector<StatCaption> StatisticsCaptions(const Job& job)
{
    const std::string areaSuffix = AreaUnitSuffix(job.settings.AreaStyle);
    const std::string lengthSuffix = LengthUnitSuffix(job.settings.JedMere, false);
    return {
        {Stat::PartArea, job.Text(53) + " (" + areaSuffix + ")"},
        {Stat::AverageYield, job.Text(54) + " (%)"},
        {Stat::LastSheetYield, job.Text(55) + " (%)"},
        {Stat::CutLength, job.Text(56) + " (" + lengthSuffix + ")"},
        {Stat::BandLength, job.Text(57) + " (" + lengthSuffix + ")"},
    };
}

// A whole number that is the longest text grows by its padding: the field
// must still leave a blank before it, or the column runs into the text on
// its left ("2.2405.0 x").
void AlignNumberColumn(std::vector<std::string>& texts)
{
    size_t longest = 0, longestPadded = 0, decimals = 0;
    PadDecimals(texts, longest, longestPadded, decimals);
    const size_t width = std::max(longest + decimals + 1, longestPadded + 1);
    for (auto& t : texts)
        t = RightAlignText(t, width);
}

void AlignAreaColumn(std::vector<std::string>& texts)
{
    size_t longest = 0, longestPadded = 0, decimals = 0;
    PadDecimals(texts, longest, longestPadded, decimals);
    const size_t width = std::max(longest + 1, longestPadded + 1);
    for (auto& t : texts)
        t = RightAlignText(t, width);
}

std::string RightAlignText(const std::string& text, size_t width)
{
    const size_t length = CharCount(text);
    if (length >= width)
        return text;
    return std::string(width - length, ' ') + text;
}

namespace report {

stat::stat(Job& job, ReportOutput& out) : job_(job), out_(out) {}

void stat::InitReport()
{
    placedTotal_ = 0;
    firstSheet_ = 0;
    multiplicity_ = 0;
    partAreaTotal_ = 0;
    cutLengthTotal_ = 0;
    sheetsUsed_ = 0;
    usefulOffcutArea_ = 0;
    fillSum_ = 0;
    partLines_.clear();
    offcutLines_.clear();
    indent_ = "  ";
}

void stat::AddReportLine(const std::string& text, bool bold, int heightDelta)
{
    out_.report.push_back({text, bold, heightDelta});
}

void stat::AddBillLine(const std::string& text, bool bold, int heightDelta)
{
    out_.bill.push_back({text, bold, heightDelta});
}

void stat::BuildReport()
{
    sheetArea_ = 0;
    job_.Layouts();
    WriteReportHeader();
    for (layoutIndex_ = 0; layoutIndex_ < job_.LayoutCount(); ++layoutIndex_) {
        const LayoutGroup& g = job_.LayoutTable[size_t(layoutIndex_)];
        layoutPlaced_ = 0;
        layoutPartArea_ = 0;
        perimeterSum_ = 0;
        layoutOffcutCount_ = 0;
        firstSheet_ = g.firstSheet;
        multiplicity_ = g.multiplicity;
        sheetLength_ = 0;
        sheetWidth_ = 0;
        if (firstSheet_ >= 1 && firstSheet_ <= job_.SheetInstanceCount()) {
            const SheetInstance& s = job_.SheetInstances[size_t(firstSheet_ - 1)];
            sheetLength_ = s.length;
            sheetWidth_ = s.width;
        }
        CollectLayoutParts();
        CollectLayoutOffcuts();
        WriteLayoutSection();
    }
    WriteSummaryAndBill();
}

void stat::WriteReportHeader()
{
    const Settings& set = job_.settings;
    const std::string unit = LengthUnitSuffix(set.JedMere, true);
    out_.report.clear();
    AddReportLine(indent_ + job_.Text(39), true, 3);
    AddReportLine(" ");
    AddReportLine(indent_ + job_.Text(52), true, 2);
    AddReportLine(indent_ + kDashes16);

    std::vector<int> rows;
    const int rowCount = std::min(job_.SheetRowCount, kMaxTableDataRows);
    for (int r = 1; r <= rowCount; ++r)
        if (size_t(r) < job_.SheetRowUsage.size() && job_.SheetRowUsage[size_t(r)] > 0)
            rows.push_back(r);
    std::vector<std::string> lengths, widths, descriptions;
    std::vector<int32_t> uses;
    for (int r : rows) {
        lengths.push_back(job_.SheetTable.cell(scLength, r));
        widths.push_back(job_.SheetTable.cell(scWidth, r));
        uses.push_back(job_.SheetRowUsage[size_t(r)]);
        descriptions.push_back(SheetDescription(job_, r));
    }
    // Used sheets whose row the stock commands removed still name their size.
    std::vector<bool> used(size_t(job_.SheetInstanceCount()) + 1, false);
    for (const PlacedPart& p : job_.PlacedParts)
        if (p.sheet >= 1 && p.sheet <= job_.SheetInstanceCount())
            used[size_t(p.sheet)] = true;
    std::vector<const SheetInstance*> gone;
    for (int n = 1; n <= job_.SheetInstanceCount(); ++n) {
        const SheetInstance& s = job_.SheetInstances[size_t(n - 1)];
        if (!used[size_t(n)] || (s.gridRow >= 1 && s.gridRow <= rowCount))
            continue;
        size_t k = 0;
        while (k < gone.size() && !(gone[k]->length == s.length && gone[k]->width == s.width &&
                                    gone[k]->description == s.description))
            ++k;
        if (k == gone.size()) {
            gone.push_back(&s);
            lengths.push_back(FormatLength(s.length, set.JedMere, 2));
            widths.push_back(FormatLength(s.width, set.JedMere, 2));
            uses.push_back(0);
            descriptions.push_back(SheetDescription(job_, s));
        }
        ++uses[rows.size() + k];
    }
    AlignNumberColumn(lengths);
    AlignNumberColumn(widths);
    for (size_t i = 0; i < lengths.size(); ++i)
        AddReportLine(indent_ + RunningNumber(int(i) + 1) + lengths[i] + " x " + widths[i] + " " + unit + " (x" +
                      IntToStr(uses[i]) + ") " + descriptions[i]);
    AddReportLine(" ");
}

void stat::CollectLayoutParts()
{
    const int unit = job_.settings.JedMere;
    const int rowCount = std::min(job_.PartRowCount, kMaxTableDataRows);
    std::vector<int> counts(size_t(std::max(rowCount, 0)) + 1, 0);
    for (const PlacedPart& p : job_.PlacedParts)
        if (p.sheet == firstSheet_ && p.gridRow >= 1 && p.gridRow <= rowCount)
            ++counts[size_t(p.gridRow)];

    std::vector<int> rows;
    std::vector<std::string> lengths, widths;
    for (int r = 1; r <= rowCount; ++r) {
        if (counts[size_t(r)] <= 0)
            continue;
        rows.push_back(r);
        lengths.push_back(job_.PartTable.cell(pcLength, r));
        widths.push_back(job_.PartTable.cell(pcWidth, r));
    }
    AlignNumberColumn(lengths);
    AlignNumberColumn(widths);

    const TextGrid& t = job_.PartTable;
    const std::string suffix = LengthUnitSuffix(unit, true);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = rows[i];
        const WideSum c = counts[size_t(r)];
        const int64_t netLength = int64_t(ParseLength(unit, t.cell(pcLength, r))) -
                                  ParseLength(unit, t.cell(pcBandThick1 + 2, r)) -
                                  ParseLength(unit, t.cell(pcBandThick1 + 3, r));
        const int64_t netWidth = int64_t(ParseLength(unit, t.cell(pcWidth, r))) -
                                 ParseLength(unit, t.cell(pcBandThick1, r)) -
                                 ParseLength(unit, t.cell(pcBandThick1 + 1, r));
        layoutPlaced_ += int(c * multiplicity_);
        layoutPartArea_ += WideSum(netLength) * netWidth * c * multiplicity_;
        perimeterSum_ += 2 * WideSum(netLength + netWidth) * c * multiplicity_;

        const std::string& initials = t.cell(pcInitials, r);
        const std::string initialsText = initials.empty() ? std::string() : "'" + initials + "'";
        partLines_.push_back(indent_ + RunningNumber(int(i) + 1) + lengths[i] + " x" + widths[i] + " " +
                             suffix + FieldText("(x" + IntToStr(counts[size_t(r)]) + ")", 5) +
                             FieldText(initialsText, 9));
    }
}

void stat::CollectLayoutOffcuts()
{
    const Settings& set = job_.settings;
    std::vector<const OffcutRect*> offcuts;
    for (const OffcutRect& o : job_.Offcuts)
        if (o.sheet == firstSheet_)
            offcuts.push_back(&o);

    std::vector<std::string> lengths, widths, areas;
    for (const OffcutRect* o : offcuts) {
        const int64_t l = int64_t(o->x1) - o->x0;
        const int64_t w = int64_t(o->y1) - o->y0;
        lengths.push_back(FormatLength(l, set.JedMere, 2));
        widths.push_back(FormatLength(w, set.JedMere, 2));
        areas.push_back(FormatArea(l * w, set.AreaStyle, false));
    }
    AlignNumberColumn(lengths);
    AlignNumberColumn(widths);
    AlignAreaColumn(areas);

    const std::string suffix = LengthUnitSuffix(set.JedMere, true);
    const std::string areaSuffix = AreaUnitSuffix(set.AreaStyle);
    for (size_t i = 0; i < offcuts.size(); ++i) {
        const OffcutRect& o = *offcuts[i];
        const int64_t l = int64_t(o.x1) - o.x0;
        const int64_t w = int64_t(o.y1) - o.y0;
        ++layoutOffcutCount_;
        perimeterSum_ += 2 * WideSum(l + w) * multiplicity_;
        std::string mark;
        if (l >= set.Visak && w >= set.Visak2) {
            usefulOffcutArea_ += WideSum(l) * w * multiplicity_;
            mark = job_.Text(44);
        }
        offcutLines_.push_back(indent_ + RunningNumber(int(i) + 1) + lengths[i] + " x" + widths[i] +
                               " " + suffix + " =" + areas[i] + " " + areaSuffix + mark);
    }
}

void stat::WriteLayoutSection()
{
    const Settings& set = job_.settings;
    const int64_t sheetSize = int64_t(sheetLength_) * sheetWidth_;
    placedTotal_ += layoutPlaced_;
    partAreaTotal_ += layoutPartArea_;
    // Half the perimeters less the sheet's edges counts every cut once. The
    // part sizes are net of the kerf, so a sheet cut with no or few cuts
    // (an exact fit) comes out a little below zero: it has no cut length.
    const WideSum layoutCut = perimeterSum_ / 2 - WideSum(int64_t(sheetLength_) + sheetWidth_) * multiplicity_;
    if (layoutCut > 0)
        cutLengthTotal_ += layoutCut;
    sheetsUsed_ += multiplicity_;
    const WideSum usedArea = WideSum(sheetSize) * multiplicity_;
    // A sheet without area cannot be used; keep the fill finite all the same.
    lastFill_ = usedArea != 0 ? float(double(layoutPartArea_) * 100.0 / double(usedArea)) : 0.0f;
    fillSum_ += lastFill_;
    sheetArea_ += usedArea;

    const std::string unit = LengthUnitSuffix(set.JedMere, true);
    std::string description;
    if (firstSheet_ >= 1 && firstSheet_ <= job_.SheetInstanceCount())
        description = SheetDescription(job_, job_.SheetInstances[size_t(firstSheet_ - 1)]);

    AddReportLine(" ");
    AddReportLine(indent_ + job_.Text(314) + " " + IntToStr(layoutIndex_ + 1) + " (x" +
                      IntToStr(multiplicity_) + ") ",
                  true, 2);
    AddReportLine(indent_ + kDashes16);
    AddReportLine(indent_ + FormatLength(sheetLength_, set.JedMere, 2) + " " + unit + " x " +
                  FormatLength(sheetWidth_, set.JedMere, 2) + " " + unit + " = " +
                  FormatArea(sheetSize, set.AreaStyle, true) + ", " + job_.Text(34) + "= " +
                  FloatG4(lastFill_) + "%" + description);
    AddReportLine(" ");
    AddReportLine(indent_ + job_.Text(41), true);
    for (const auto& line : partLines_)
        AddReportLine(indent_ + line);
    AddReportLine(" ");
    AddReportLine(indent_ + job_.Text(45), true);
    for (const auto& line : offcutLines_)
        AddReportLine(indent_ + line);
    partLines_.clear();
    offcutLines_.clear();
}

void stat::WriteSummaryAndBill()
{
    const Settings& set = job_.settings;
    bandLengthTotal_ = 0;

    // Price bill.
    out_.bill.clear();
    AddBillLine(indent_ + job_.Text(48));
    AddBillLine(indent_ + kDashes19);
    // The price applies to the area as it is displayed, rounded to its decimals.
    const double netArea = StrToFloat(FormatAreaSum(sheetArea_ - usefulOffcutArea_, set.AreaStyle, false));
    const double sheetCost = double(set.CENA1) * netArea;
    AddBillLine(indent_ + "(" + FormatAreaSum(sheetArea_, set.AreaStyle, true) + " - " +
                FormatAreaSum(usefulOffcutArea_, set.AreaStyle, true) + ") * " +
                FloatToStrG(double(set.CENA1), 8) + " = " + FloatToStrG(sheetCost, 8));
    AddBillLine(" ");

    const TextGrid& t = job_.PartTable;
    const int unit = set.JedMere;
    const int rowCount = std::min(job_.PartRowCount, kMaxTableDataRows);
    bool bandHeading = false;
    // Band 0 stands for an edge without band and is not billed.
    for (int k = 1; k < kBandTypes; ++k) {
        const BandType& band = job_.BandTable[size_t(k)];
        if (job_.BandTable[size_t(k - 1)].code.empty() || band.code.empty())
            break;
        const int64_t extra = ParseLength(unit, band.extraLength);
        WideSum length = 0;
        for (int r = 1; r <= rowCount; ++r) {
            for (int c = pcBandCode1; c < pcBandCode1 + 4; ++c) {
                if (t.cell(c, r) != band.code)
                    continue;
                // Length edges (the first two codes) run along the part's length.
                const int sizeCol = c < pcBandCode1 + 2 ? pcLength : pcWidth;
                length += WideSum(int64_t(ParseLength(unit, t.cell(sizeCol, r))) + extra) *
                          StrToInt(t.cell(pcQuantity, r));
            }
        }
        if (length < 1)
            continue;
        bandLengthTotal_ += length;
        if (!bandHeading) {
            AddBillLine(indent_ + job_.Text(57));
            AddBillLine(indent_ + kDashes19);
            bandHeading = true;
        }
        const double cost = StrToFloat(band.price) * ToDisplayUnitsSum(length, unit);
        const double rounded = RoundHalfAway(cost / 100.0, 0) * 100.0;
        AddBillLine(indent_ + job_.Text(190) + ": " + band.code + " " + FormatLengthSum(length, unit, 2) +
                    " * " + band.price + " = " + FloatToStr(rounded));
    }

    // Statistics.
    const std::string areaSuffix = AreaUnitSuffix(set.AreaStyle);
    const std::string lengthSuffix = LengthUnitSuffix(unit, false);
    const int layouts = job_.LayoutCount();
    // With no placed part there is no layout and no yield to average.
    const std::string average = layouts > 0 ? FloatToStrG(double(fillSum_) / layouts, 4) : "0";
    const std::string last = layouts > 0 ? FloatG4(lastFill_) : "0";
    const std::string partArea = FormatAreaSum(partAreaTotal_, set.AreaStyle, false);
    const std::string cutLength = FormatLengthSum(cutLengthTotal_, unit, 2);
    const std::string bandLength = FormatLengthSum(bandLengthTotal_, unit, 2);

    AddReportLine(" ");
    AddReportLine(indent_ + job_.Text(46) + ":", true);
    AddReportLine(indent_ + kDashes51);
    AddReportLine(indent_ + job_.Text(50) + " " + IntToStr(job_.PartQtySum));
    AddReportLine(indent_ + job_.Text(51) + " " + IntToStr(placedTotal_));
    AddReportLine(indent_ + job_.Text(52) + " " + IntToStr(sheetsUsed_));
    AddReportLine(indent_ + job_.Text(53) + " " + partArea + " " + areaSuffix);
    AddReportLine(indent_ + job_.Text(54) + " " + average + " %");
    AddReportLine(indent_ + job_.Text(55) + " " + last + " %");
    AddReportLine(indent_ + job_.Text(56) + " " + cutLength + " " + lengthSuffix);
    AddReportLine(indent_ + job_.Text(57) + " " + bandLength + " " + lengthSuffix);

    job_.ClearStatistics();
    job_.Statistics = {IntToStr(job_.PartQtySum), IntToStr(placedTotal_), IntToStr(sheetsUsed_), partArea,
                       average, last, cutLength, bandLength};
    // The figures themselves are kept beside their texts; one too large for
    // 64 bits is far past any real job and stays a text.
    const std::pair<Stat, WideSum> figures[] = {
        {Stat::PartArea, partAreaTotal_}, {Stat::CutLength, cutLengthTotal_}, {Stat::BandLength, bandLengthTotal_}};
    for (const auto& [stat, value] : figures)
        if (FitsInt64(value))
            job_.SetStatistic(stat, job_.Statistic(stat), int64_t(value));
}

} // namespace report
