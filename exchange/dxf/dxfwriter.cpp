#include "exchange/dxf/dxfwriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "core/convert.h"
#include "core/filewriter.h"
#include "core/limits.h"
#include "core/stock.h"
#include "core/textcodec.h"
#include "core/units.h"

namespace {

// Which record forms a version name gets.
enum class Family { Unknown, Old, R10, R13, R14, R2000 };

Family FamilyOf(const std::string& v)
{
    if (v == "AutoCAD 2.5" || v == "AutoCAD 2.6" || v == "AutoCAD R9")
        return Family::Old;
    // R12 writes the same file format (AC1009) as R11.
    if (v == "AutoCAD R10" || v == "AutoCAD R11" || v == "AutoCAD R12")
        return Family::R10;
    if (v == "AutoCAD R13")
        return Family::R13;
    if (v == "AutoCAD R14")
        return Family::R14;
    if (v == "AutoCAD 2000" || v == "AutoCAD 2002" || v == "AutoCAD 2004")
        return Family::R2000;
    return Family::Unknown;
}

std::string Hex(int64_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    uint64_t v = uint64_t(value);
    do {
        s.insert(s.begin(), digits[v & 15]);
        v >>= 4;
    } while (v);
    if (s.size() < 4)
        s.insert(0, 4 - s.size(), '0');
    return s;
}

std::string NewHandle(int32_t& handle)
{
    ++handle;
    return Hex(handle);
}

void Add(DxfLines& lines, std::initializer_list<const char*> items)
{
    for (const char* s : items)
        lines.emplace_back(s);
}

// Text of an entity, written so that CAD readers show it as typed. Control
// characters become blanks (a line break would end the value and start a
// record of its own). A caret starts a control character ("^J" a line feed)
// unless a blank follows it. Two percent signs in a row start a symbol or a
// style ("%%c" a diameter sign, "%%u" underline): in TEXT the pair is kept
// apart by an overline switched on and off again ("%%o%%o"), which readers
// show as nothing; MTEXT, which has no such switches, puts the first sign in
// a group of its own whose colour is the layer's ("{\C256;%}"). MTEXT also
// escapes its format characters. "\U+" would be read as a character code:
// its "U" is written as one.
std::string EntityText(const std::string& text, bool mtext)
{
    const std::string plain = BlankControlCharacters(text);
    std::string s;
    s.reserve(plain.size() + 8);
    for (size_t i = 0; i < plain.size(); ++i) {
        const char c = plain[i];
        const bool pairs = i + 1 < plain.size() && plain[i + 1] == '%';
        if (c == '^') {
            s += "^ ";
            // A reader drops a caret at the very end of a TEXT.
            if (!mtext && i + 1 == plain.size())
                s += "%%o%%o";
        } else if (c == '%' && pairs) {
            s += mtext ? "{\\C256;%}" : "%%%o%%o";
        } else if (c == 'U' && i > 0 && plain[i - 1] == '\\' && i + 1 < plain.size() && plain[i + 1] == '+') {
            s += "\\U+0055";
        } else {
            if (mtext && (c == '\\' || c == '{' || c == '}'))
                s += '\\';
            s += c;
        }
    }
    return s;
}

const std::string& CellOrEmpty(const TextGrid& grid, int col, int row)
{
    static const std::string empty;
    if (row < 0 || row >= grid.RowCount() || col < 0 || col >= grid.ColCount())
        return empty;
    return grid.cell(col, row);
}

class DrawingBuilder {
public:
    DrawingBuilder(const Job& job, const std::vector<LayoutGroup>& layouts, const DxfChoices& choices)
        : job_(job), layouts_(layouts), ch_(choices), inches_(job.settings.JedMere >= luInch),
          unit_(inches_ ? luInch : luMillimetre), height_(inches_ ? 1 : 10)
    {
        for (int i = 0; i < kDxfLayers; ++i)
            itemLayerNames_[size_t(i)] = names_[size_t(i)] = BlankControlCharacters(ch_.layerNames[size_t(i)]);
        names_[0] = "0";
        if (itemLayerNames_[0].empty())
            itemLayerNames_[0] = "0";
        kerf_ = job.settings.Testera;
        hk_ = kerf_ / 2;
    }

    DxfLines Build(const DxfTemplates& t)
    {
        AppendTemplate(t.h1);
        for (int i = 0; i < kDxfLayers; ++i)
            WriteDxfLayer(ch_.version, names_[size_t(i)], lines_, std::clamp(ch_.layerColours[size_t(i)], 1, 7),
                          handle_);
        AppendTemplate(t.h2);
        BucketBySheet();
        size_t drawn = 0;
        for (const LayoutGroup& g : layouts_)
            if (g.firstSheet >= 1 && size_t(g.firstSheet) < partsOf_.size())
                drawn += partsOf_[size_t(g.firstSheet)].size() + offcutsOf_[size_t(g.firstSheet)].size();
        lines_.reserve(lines_.size() + 120 * drawn + 4096);
        for (const LayoutGroup& g : layouts_)
            DrawLayout(g);
        AppendTemplate(t.h3);
        PatchHeader();
        return std::move(lines_);
    }

private:
    // Template lines are remembered so the header patch never looks at the
    // generated records (a part named "$EXTMAX" stays a part name).
    void AppendTemplate(const std::string& text)
    {
        const size_t begin = lines_.size();
        for (std::string& line : SplitLines(text))
            lines_.push_back(std::move(line));
        templateRanges_.push_back({begin, lines_.size()});
    }

    // Lengths repeat from layout to layout: each is formatted and parsed once.
    float C(int64_t v)
    {
        const auto [it, added] = coordinates_.try_emplace(v, 0.0f);
        if (added)
            it->second = float(StrToFloat(FormatLength(v, unit_, 2)));
        return it->second;
    }

    const std::string& ItemLayer(DxfItem item) const
    {
        return itemLayerNames_[size_t(std::clamp(ch_.itemLayers[size_t(item)], 0, kDxfLayers - 1))];
    }
    bool Output(DxfItem item) const { return ch_.itemOutputs[size_t(item)]; }

    void BucketBySheet()
    {
        const size_t sheets = size_t(std::max(job_.SheetInstanceCount(), 0)) + 1;
        partsOf_.assign(sheets, {});
        offcutsOf_.assign(sheets, {});
        for (size_t i = 0; i < job_.PlacedParts.size(); ++i) {
            const int32_t s = job_.PlacedParts[i].sheet;
            if (s >= 1 && size_t(s) < sheets)
                partsOf_[size_t(s)].push_back(i);
        }
        for (size_t i = 0; i < job_.Offcuts.size(); ++i) {
            const int32_t s = job_.Offcuts[i].sheet;
            if (s >= 1 && size_t(s) < sheets)
                offcutsOf_[size_t(s)].push_back(i);
        }
    }

    struct Rect {
        float x1, x2, yTop, yBottom;
    };

    Rect Outline(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        Rect r{C(int64_t(x0) + 10 + hk_), C(int64_t(x1) + 10 - hk_), C(d_ - y0 - hk_), C(d_ - y1 + hk_)};
        if (r.x2 > maxX_)
            maxX_ = r.x2;
        return r;
    }

    void SizeTexts(DxfItem item, const Rect& r, const std::string& top, const std::string& side)
    {
        const std::string& layer = ItemLayer(item);
        WriteDxfText(ch_.version, layer, lines_, height_, std::trunc(double(r.yTop) - 1),
                     std::trunc(double(r.x1) + (double(r.x2) - double(r.x1)) * 0.5), handle_, top);
        WriteDxfText(ch_.version, layer, lines_, height_,
                     std::trunc(double(r.yTop) + (double(r.yBottom) - double(r.yTop)) * 0.5),
                     std::trunc(double(r.x1) + 1), handle_, side);
    }

    void DrawLayout(const LayoutGroup& g)
    {
        if (g.firstSheet < 1 || g.firstSheet > job_.SheetInstanceCount())
            return;
        const SheetInstance& sheet = job_.SheetInstances[size_t(g.firstSheet) - 1];
        d_ += int64_t(sheet.width) + 600;
        int64_t area = 0;
        const TextGrid& pt = job_.PartTable;
        const int jm = job_.settings.JedMere;

        for (size_t i : partsOf_[size_t(g.firstSheet)]) {
            const PlacedPart& p = job_.PlacedParts[i];
            area += int64_t(p.x1 - p.x0) * (p.y1 - p.y0);
            const Rect r = Outline(p.x0, p.y0, p.x1, p.y1);
            if (Output(diPartOutline))
                WriteDxfRectangle(ch_.version, ItemLayer(diPartOutline), lines_, r.yBottom, r.x2, r.yTop, r.x1,
                                  handle_);
            const int row = p.gridRow;
            if (Output(diPartDimension)) {
                auto len = [&](int col) { return int64_t(ParseLength(jm, CellOrEmpty(pt, col, row))); };
                const std::string lengthText =
                    FormatLength(len(pcLength) - len(pcBandThick1 + 2) - len(pcBandThick1 + 3), unit_, 2);
                const std::string widthText =
                    FormatLength(len(pcWidth) - len(pcBandThick1) - len(pcBandThick1 + 1), unit_, 2);
                auto mark = [&](int k) { return CellOrEmpty(pt, pcBandMark1 + k, row); };
                const std::string lengthMarked = lengthText + mark(0) + mark(1);
                const std::string widthMarked = widthText + mark(2) + mark(3);
                if (p.rotated)
                    SizeTexts(diPartDimension, r, widthMarked, lengthMarked);
                else
                    SizeTexts(diPartDimension, r, lengthMarked, widthMarked);
            }
            if (Output(diPartName))
                WriteDxfText(ch_.version, ItemLayer(diPartName), lines_, height_,
                             std::trunc(double(r.yBottom) + 2.0 * height_),
                             std::trunc(double(r.x2) - 2.0 * height_), handle_,
                             Trim(CellOrEmpty(pt, pcInitials, row)));
        }

        for (size_t i : offcutsOf_[size_t(g.firstSheet)]) {
            const OffcutRect& o = job_.Offcuts[i];
            // A strip no wider than the kerf has sizes of 0 or less; one at the
            // sheet's far edge narrower than the kerf has an outline inside out.
            if (!OffcutHasUsableSize(o, sheet, int(kerf_)) || int64_t(o.x1) - o.x0 <= 2 * hk_ ||
                int64_t(o.y1) - o.y0 <= 2 * hk_)
                continue;
            const Rect r = Outline(o.x0, o.y0, o.x1, o.y1);
            if (Output(diOffcutOutline))
                WriteDxfRectangle(ch_.version, ItemLayer(diOffcutOutline), lines_, r.yBottom, r.x2, r.yTop, r.x1,
                                  handle_);
            if (Output(diOffcutDimension)) {
                const int64_t ex = o.x1 == sheet.length ? kerf_ : 0;
                const int64_t ey = o.y1 == sheet.width ? kerf_ : 0;
                SizeTexts(diOffcutDimension, r, FormatLength(int64_t(o.x1) - o.x0 - kerf_ + ex, jm, 2),
                          FormatLength(int64_t(o.y1) - o.y0 - kerf_ + ey, jm, 2));
            }
        }

        if (Output(diLayoutHeader)) {
            const int64_t sheetArea = int64_t(sheet.length) * sheet.width;
            const int64_t divisor = sheetArea / 100;
            const double fill = divisor > 0 ? double(area) / double(divisor) : 0.0;
            const std::string text = SheetDescriptionOf(job_, sheet) + " " +
                                     FormatLength(sheet.length, jm, 2) + "x" + FormatLength(sheet.width, jm, 2) +
                                     "=" + FormatArea(sheetArea, job_.settings.AreaStyle, true) +
                                     " PI%=" + FloatToStrG(fill, 4) + " (x" + IntToStr(g.multiplicity) + ")";
            WriteDxfText(ch_.version, ItemLayer(diLayoutHeader), lines_, height_, std::trunc(C(d_ + 300)),
                         std::trunc(C(10)), handle_, text);
        }
    }

    // The first template line equal to `key` (letter case ignored), or npos.
    size_t Find(std::string_view key) const
    {
        for (const auto& [begin, end] : templateRanges_)
            for (size_t i = begin; i < end; ++i)
                if (SameTextIgnoringCase(lines_[i], key))
                    return i;
        return std::string::npos;
    }

    void SetAfter(std::string_view key, size_t offset, const std::string& value)
    {
        const size_t i = Find(key);
        if (i != std::string::npos && i + offset < lines_.size())
            lines_[i + offset] = value;
    }

    void SetLine(std::string_view key, const std::string& value)
    {
        const size_t i = Find(key);
        if (i != std::string::npos)
            lines_[i] = value;
    }

    void PatchHeader()
    {
        const std::string maxX = DxfNumber(maxX_);
        const std::string height = FormatLength(d_, unit_, 2);
        for (const char* key : {"$EXTMIN", "$LIMMIN"}) {
            SetAfter(key, 2, "0.0");
            SetAfter(key, 4, "0.0");
        }
        for (const char* key : {"$EXTMAX", "$LIMMAX"}) {
            SetAfter(key, 2, maxX);
            SetAfter(key, 4, height);
        }
        SetLine("*viewheight", height);
        SetLine("*xview*", maxX);
        SetLine("*yview*", maxX);
        const std::string centre = DxfNumber(maxX_ * 0.5f);
        SetLine("*xcenterview*", centre);
        SetLine("*ycenterview*", centre);
        if (FamilyOf(ch_.version) == Family::R2000)
            SetAfter("$INSUNITS", 2, inches_ ? "1" : "4");
        // The code page the texts are written in; drawings that are UTF-8 by
        // their format keep the template's value.
        const int page = DxfCodePage(lines_, job_.LanguageName);
        if (page != 0)
            SetAfter("$DWGCODEPAGE", 2, page == kCodePage1250 ? "ANSI_1250" : "ANSI_1252");
        // A reader hands out new handles from the seed on: it must lie above
        // every handle written here, however large the drawing.
        if (handle_ > kDxfFirstHandleCounter) {
            const size_t i = Find("$HANDSEED");
            if (i != std::string::npos && i + 2 < lines_.size()) {
                int64_t seed = 0;
                const std::string old = Trim(lines_[i + 2]);
                if (old.empty() || !TryStrToInt64("$" + old, seed))
                    seed = 0;
                lines_[i + 2] = Hex(std::max<int64_t>(seed, int64_t(handle_) + 1));
            }
        }
    }

    const Job& job_;
    const std::vector<LayoutGroup>& layouts_;
    const DxfChoices& ch_;
    const bool inches_;
    const int unit_;
    const int height_;
    std::array<std::string, kDxfLayers> names_;           // of the layer records
    std::array<std::string, kDxfLayers> itemLayerNames_;  // written into the entities
    int64_t kerf_ = 0;
    int64_t hk_ = 0;
    int32_t handle_ = kDxfFirstHandleCounter;
    int64_t d_ = 0;
    float maxX_ = 0;
    DxfLines lines_;
    std::vector<std::pair<size_t, size_t>> templateRanges_;
    std::vector<std::vector<size_t>> partsOf_;
    std::vector<std::vector<size_t>> offcutsOf_;
    std::unordered_map<int64_t, float> coordinates_;
};

}  // namespace

namespace {

// Letters of both cases compare equal, those beyond ASCII of the code pages
// included (layer names are looked up without regard to case).
uint32_t FoldCase(uint32_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c & ~1u;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1u) ? c : c - 1;
    return c;
}

std::string FoldedName(const std::string& utf8)
{
    std::string s;
    uint32_t cp;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = Utf8Sequence(utf8, i, cp);
        if (n == 0) {
            s += utf8[i++];
            continue;
        }
        AppendUtf8(s, FoldCase(cp));
        i += n;
    }
    return s;
}

}  // namespace

int CheckDxfLayerName(const std::array<std::string, kDxfLayers>& names, int n, const std::string& version,
                      int codePage)
{
    if (n < 0 || n >= kDxfLayers)
        return 0;
    const std::string& name = names[size_t(n)];
    // Layer 0's entities carry "0" when its name is empty.
    if (!(n == 0 && name.empty()) && Trim(name).empty())
        return kTextDxfLayerNameBlank;
    const size_t characters = CharCount(name);
    if (characters > kDxfLayerNameMax)
        return kTextDxfLayerNameLong;
    const Family f = FamilyOf(version);
    if (f == Family::Old || f == Family::R10 || f == Family::R13 || f == Family::R14) {
        if (characters > kDxfLayerNameMaxBefore2000)
            return kTextDxfLayerNameOldVersion;
        for (const char c : name)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '$' ||
                  c == '-' || c == '_'))
                return kTextDxfLayerNameOldVersion;
    }
    // "?" also stands for every character the file's code page lacks.
    for (const char c : EncodeCodePage(name, codePage, [](std::string& out, uint32_t, int) { out += '?'; }))
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || std::strchr("<>/\\\":;?*|=`", c))
            return kTextDxfLayerNameCharacters;
    // Layer 0's record is always "0"; the others must differ from it and from each other.
    if (n == 0)
        return 0;
    const std::string key = FoldedName(name);
    if (key == "0")
        return kTextDxfLayerNameTaken;
    for (int i = 1; i < kDxfLayers; ++i)
        if (i != n && FoldedName(names[size_t(i)]) == key)
            return kTextDxfLayerNameTaken;
    return 0;
}

std::string DxfNumber(float value)
{
    // Whole numbers are written without a decimal point.
    if (value != 0 && value == std::trunc(value) && std::fabs(value) < 1e9f)
        return IntToStr(int64_t(value));
    // Other coordinates repeat: the text of each value is made once per thread.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    thread_local std::unordered_map<uint32_t, std::string> texts;
    const auto found = texts.find(bits);
    if (found != texts.end())
        return found->second;
    if (texts.size() > 65536)
        texts.clear();
    return texts.emplace(bits, FloatToStr(double(value))).first->second;
}

void WriteDxfLayer(const std::string& version, const std::string& layer, DxfLines& lines, int colour,
                   int32_t& handle)
{
    const Family f = FamilyOf(version);
    const bool modern = f == Family::R13 || f == Family::R14 || f == Family::R2000;
    Add(lines, {"0", "LAYER"});
    if (modern) {
        lines.emplace_back("5");
        lines.push_back(NewHandle(handle));
        Add(lines, {"100", "AcDbSymbolTableRecord", "100", "AcDbLayerTableRecord"});
    }
    lines.emplace_back("2");
    lines.push_back(BlankControlCharacters(layer));
    Add(lines, {"70", "0", "62"});
    lines.push_back(IntToStr(colour));
    Add(lines, {"6", "CONTINUOUS"});
    if (f == Family::R2000) {
        Add(lines, {"290", "1", "370", "-3", "390"});
        lines.push_back(NewHandle(handle));
    }
}

void WriteDxfRectangle(const std::string& version, const std::string& layerName, DxfLines& lines, float yBottom,
                       float x2, float yTop, float x1, int32_t& handle)
{
    const Family f = FamilyOf(version);
    if (f == Family::Unknown)
        return;
    const std::string layer = BlankControlCharacters(layerName);
    const float xs[4] = {x1, x2, x2, x1};
    const float ys[4] = {yTop, yTop, yBottom, yBottom};
    if (f == Family::R14 || f == Family::R2000) {
        Add(lines, {"0", "LWPOLYLINE", "5"});
        lines.push_back(NewHandle(handle));
        Add(lines, {"100", "AcDbEntity", "8"});
        lines.push_back(layer);
        Add(lines, {"100", "AcDbPolyline", "90", "4", "70", "1", "43", "0.0"});
        for (int i = 0; i < 4; ++i) {
            lines.emplace_back("10");
            lines.push_back(DxfNumber(xs[i]));
            lines.emplace_back("20");
            lines.push_back(DxfNumber(ys[i]));
        }
        return;
    }
    const bool r13 = f == Family::R13;
    const bool r10 = f == Family::R10;
    auto head = [&](const char* kind) {
        lines.emplace_back("0");
        lines.emplace_back(kind);
        if (r13) {
            lines.emplace_back("5");
            lines.push_back(NewHandle(handle));
            Add(lines, {"100", "AcDbEntity"});
        }
        lines.emplace_back("8");
        lines.push_back(layer);
    };
    auto r10Handle = [&] {
        if (r10) {
            lines.emplace_back("5");
            lines.push_back(NewHandle(handle));
        }
    };
    head("POLYLINE");
    if (r13)
        Add(lines, {"100", "AcDb2dPolyline"});
    r10Handle();
    Add(lines, {"66", "1"});
    if (r10 || r13)
        Add(lines, {"10", "0.0", "20", "0.0", "30", "0.0", "70", "1"});
    for (int k = 0; k < 5; ++k) {
        const int i = k % 4;
        head("VERTEX");
        r10Handle();
        if (r13)
            Add(lines, {"100", "AcDbVertex", "100", "AcDb2dVertex"});
        lines.emplace_back("10");
        lines.push_back(DxfNumber(xs[i]));
        lines.emplace_back("20");
        lines.push_back(DxfNumber(ys[i]));
        if (r10 || r13)
            Add(lines, {"30", "0"});
    }
    head("SEQEND");
    r10Handle();
}

void WriteDxfText(const std::string& version, const std::string& layerName, DxfLines& lines, int height, float y,
                  float x, int32_t& handle, const std::string& text)
{
    const Family f = FamilyOf(version);
    if (f == Family::Unknown)
        return;
    const std::string layer = BlankControlCharacters(layerName);
    if (f == Family::Old || f == Family::R10) {
        Add(lines, {"0", "TEXT", "8"});
        lines.push_back(layer);
        if (f == Family::R10) {
            lines.emplace_back("5");
            lines.push_back(NewHandle(handle));
        }
        lines.emplace_back("10");
        lines.push_back(DxfNumber(x));
        lines.emplace_back("20");
        lines.push_back(DxfNumber(y));
        lines.emplace_back("40");
        lines.push_back(IntToStr(height));
        lines.emplace_back("1");
        lines.push_back(EntityText(text, false));
        return;
    }
    Add(lines, {"0", "MTEXT", "5"});
    lines.push_back(NewHandle(handle));
    Add(lines, {"100", "AcDbEntity", "8"});
    lines.push_back(layer);
    Add(lines, {"100", "AcDbMText", "10"});
    lines.push_back(DxfNumber(x));
    lines.emplace_back("20");
    lines.push_back(DxfNumber(y));
    Add(lines, {"30", "0", "40"});
    lines.push_back(IntToStr(height));
    Add(lines, {"41", "500", "71", "1", "72", "5", "1"});
    lines.push_back(EntityText(text, true));
}

DxfLines BuildDxfDrawing(const Job& job, const DxfChoices& choices, const DxfTemplates& templates)
{
    return BuildDxfDrawing(job, job.LayoutTable, choices, templates);
}

DxfLines BuildDxfDrawing(const Job& job, const std::vector<LayoutGroup>& layouts, const DxfChoices& choices,
                         const DxfTemplates& templates)
{
    return DrawingBuilder(job, layouts, choices).Build(templates);
}

int DxfCodePage(const DxfLines& lines, const std::string& languageName)
{
    // The header comes first: the first "$ACADVER" is the template's.
    for (size_t i = 0; i + 2 < lines.size(); ++i)
        if (SameTextIgnoringCase(Trim(lines[i]), "$ACADVER")) {
            const std::string v = AsciiLower(Trim(lines[i + 2]));
            if (v.size() == 6 && v.compare(0, 2, "ac") == 0 && v >= "ac1021")
                return 0;
            break;
        }
    return CodePageOfLanguage(languageName);
}

void AppendDxfUnicode(std::string& out, uint32_t cp, int)
{
    // Four hex digits are all the notation has room for.
    static const char digits[] = "0123456789ABCDEF";
    if (cp > 0xFFFF)
        cp = 0xFFFD;
    out += "\\U+";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += digits[(cp >> shift) & 15];
}

std::string DxfFileBytes(const DxfLines& lines, int codePage)
{
    size_t size = 0;
    for (const std::string& l : lines)
        size += l.size() + 2;
    std::string out;
    out.reserve(size);
    for (const std::string& l : lines) {
        bool ascii = true;
        for (char c : l)
            if (static_cast<unsigned char>(c) >= 0x80) {
                ascii = false;
                break;
            }
        out += ascii || codePage == 0 ? l : EncodeCodePage(l, codePage, AppendDxfUnicode);
        out += "\r\n";
    }
    return out;
}

bool WriteDxfFile(const std::string& path, const Job& job, const std::vector<LayoutGroup>& layouts,
                  const DxfChoices& choices, const DxfTemplates& templates, std::string* error)
{
    const DxfLines lines = BuildDxfDrawing(job, layouts, choices, templates);
    return WriteFileReplacing(path, DxfFileBytes(lines, DxfCodePage(lines, job.LanguageName)), error);
}
