/*
 * Loads, edits and prints from the XML label file. LabelDocument parses the text into a tree,
 * GetLabelRoot checks the root, and the TXML classes are thin views through which the operations
 * below read and set attributes and child texts. Those views point into the document's tree, so a
 * LabelDocument must outlive the views taken from it. Errors travel as exceptions inside an
 * operation and stop at its edge: the loaders return what they had read so far, the savers return
 * false or -1 with a message. The last part turns the texts of a style into millimetres and checks
 * the result against the paper.
 */
#include "printing/model/labelfile.h"

#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>

#include "core/convert.h"
#include "core/filereader.h"
#include "core/filewriter.h"
#include "core/limits.h"
#include "core/textcodec.h"
#include "core/usertext.h"

// Indexed by LabelField and used as the element names under Item, so the order must match the enum
// and the spelling must match the file. A changed entry would make Get_Field look up, and create,
// a different element.
const char* const kLabelFieldNames[kLabelFieldCount] = {
    "Size", "Name", "Company", "Project", "Author", "Client", "Address", "Phone", "Note", "Date",
};

// Indexed by LabelStyleValue. The same position also selects the entry in LabelStyleTexts and
// LabelStyleRead::values, so a reordering here without the enum would store lengths under the
// wrong elements.
const char* const kLabelStyleValueNames[kLabelStyleValueCount] = {
    "SizeUnit",   "SizeWidth",        "SizeLength",     "MarginUnit",   "MarginLeft",
    "MarginRight", "MarginTop",       "MarginBottom",   "GutterUnit",   "GutterHorizontal",
    "GutterVertical", "LayoutRows",   "LayoutColumns",
};

namespace {

bool IsUnitValue(LabelStyleValue v)
{
    return v == lsSizeUnit || v == lsMarginUnit || v == lsGutterUnit;
}

// Besides the integer check on reading, this decides the starting value in AddLabelStyle: counts
// begin at 1, everything else at 0.
bool IsCountValue(LabelStyleValue v)
{
    return v == lsLayoutRows || v == lsLayoutColumns;
}

// A style value as the designer takes it: units, rows and columns are
// integers (a unit outside 0..2 selects no unit), lengths are shown as text.
std::string CheckedStyleValue(LabelStyleValue v, const std::string& text)
{
    // The round trip through an integer is the check itself: a text that is not one raises an
    // exception here, which ends LoadLabelStyle at this value. A unit such as 7 passes, since only
    // the form is tested.
    if (IsUnitValue(v) || IsCountValue(v))
        return IntToStr(StrToInt(text));
    return text;
}

// One walk along the Label elements: looking each style up by its position
// would make a long list quadratic.
void ReadList(const TXMLLabels& labels, LabelStyleList& list)
{
    // Set before count is parsed, so a caller can tell a list that failed on its count from one
    // that was never started. The list is filled through the reference, and the names gathered so
    // far survive an exception.
    list.reached = true;
    list.names.clear();
    // The count attribute, not the number of elements, sets how far the walk goes. With count 5
    // and three Label elements, three names are kept and the fourth step throws; with count 2 and
    // three elements, two names are read and the list counts as complete.
    const int count = StrToInt(labels.Get_count());
    pugi::xml_node c = labels.Node().child("Label");
    for (int i = 0; i < count; ++i, c = c.next_sibling("Label")) {
        if (!c)
            throw LabelFileError("no label style " + IntToStr(i));
        // Reached only when a further element really exists. Stopping here is no error: the
        // function returns normally, with capped set and complete left false, and the calling
        // loader goes on.
        if (i == kMaxLabelStyles) {
            list.capped = true;
            return;
        }
        list.names.push_back(TXMLLabelType(c).Get_Name());
    }
    list.complete = true;
}

bool SaveDocument(const LabelDocument& doc, const std::string& path, std::string* error)
{
    return doc.Save(path, error);
}

// Lets callers pass null when they do not want the message.
void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Binding.

bool TXMLLabelNode::AttrBool(const char* name) const
{
    const char* v = Attribute(name).value();
    if (SameTextIgnoringCase(v, "true"))
        return true;
    if (SameTextIgnoringCase(v, "false"))
        return false;
    throw LabelFileError(std::string("not a boolean: ") + name);
}

void TXMLLabelNode::SetAttrBool(const char* name, bool value) const
{
    Attribute(name).set_value(value ? "true" : "false");
}

int TXMLLabelNode::AttrInt(const char* name) const
{
    return StrToInt(Attribute(name).value());
}

void TXMLField::Set_fontsize(int v) const
{
    SetAttrText("fontsize", IntToStr(v));
}

// Takes a plain int because callers pass a loop index plus one or a number from outside the enum;
// anything but 1, 2 or 3 ends in the exception.
TXMLKind TXMLContent::Get_Kind(int kind) const
{
    switch (kind) {
    case int(LabelKind::Part): return Get_Part();
    case int(LabelKind::UsedTable): return Get_UsedTable();
    case int(LabelKind::Offcut): return Get_Offcut();
    default: throw LabelFileError("no label kind " + IntToStr(kind));
    }
}

// Counts only Label elements, so whitespace and other nodes between them do not shift the index.
// Each call walks from the first one, at a cost that grows with the index.
TXMLLabelType TXMLLabels::Get_Label(int index) const
{
    if (index >= 0) {
        int i = 0;
        for (pugi::xml_node c = Node().child("Label"); c; c = c.next_sibling("Label"), ++i)
            if (i == index)
                return TXMLLabelType(c);
    }
    throw LabelFileError("no label style " + IntToStr(index));
}

// Appends an element without name or values and leaves count and active alone; AddLabelStyle
// brings those up to date.
TXMLLabelType TXMLLabels::Add() const
{
    return TXMLLabelType(Node().append_child("Label"));
}

TXMLLabelType TXMLLabels::Insert(int index) const
{
    int i = 0;
    for (pugi::xml_node c = Node().first_child(); c; c = c.next_sibling(), ++i)
        if (i == index)
            return TXMLLabelType(Node().insert_child_before("Label", c));
    if (i == index)
        return Add();
    throw LabelFileError("no position " + IntToStr(index));
}

// Get_Label throws for an index outside the list before anything is removed. The count and active
// attributes are not adjusted here, which is left to DeleteLabelStyle.
void TXMLLabels::Delete(int index) const
{
    Node().remove_child(Get_Label(index).Node());
}

int TXMLLabels::ElementCount() const
{
    int n = 0;
    for (pugi::xml_node c = Node().child("Label"); c; c = c.next_sibling("Label"))
        ++n;
    return n;
}

// ---------------------------------------------------------------------------
// Document.

void LabelDocument::Open(const std::string& path)
{
    std::string text;
    const FileReadFault fault = ReadFileLimited(path, kMaxLabelFileBytes, text);
    // errno is handed on straight after the read so that the message can give the system's reason.
    if (fault != FileReadFault::None)
        throw LabelFileError(FileReadFaultText(fault, errno, path));
    OpenText(text);
}


void LabelDocument::OpenText(const std::string& text)
{
    const XmlReadResult r = tree_.Parse(text);
    if (!r)
        throw LabelFileError(TextRef(kTextNotThisKindOfFile));
}

std::string LabelDocument::Text() const
{
    return tree_.Write();
}

bool LabelDocument::Save(const std::string& path, std::string* error) const
{
    // A file past the reader's ceiling would lose every style, the shipped
    // ones too: it is refused before the old file is touched.
    const std::string text = Text();
    if (text.size() > kMaxLabelFileBytes) {
        if (error)
            *error = FileSays(path, kTextFileTooLarge);
        return false;
    }
    return WriteFileReplacing(path, text, error);
}

// The element name is the test that a well-formed XML file is a label file at all. The returned
// view refers to the caller's document and is of no use once that is gone.
TXMLbnvk_label GetLabelRoot(LabelDocument& document)
{
    pugi::xml_node root = document.Document().document_element();
    if (!root || std::string(root.name()) != "bnvk_label")
        throw LabelFileError(TextRef(kTextNotThisKindOfFile));
    return TXMLbnvk_label(root);
}

// ---------------------------------------------------------------------------
// Units.

std::string ConvertLabelUnit(const std::string& text, int fromUnit, int toUnit)
{
    // Comes before the range check and before any parsing, so equal units return the text
    // untouched even if it is no number or the unit is unknown. Callers that need a number must
    // still convert the result.
    if (fromUnit == toUnit)
        return text;
    // Row is the source unit, column the target. "2" from inches (2) to millimetres (0) takes 25.4
    // and gives 50.8; "12.5" from millimetres to centimetres takes 0.1 and gives 1.25.
    static const double kFactor[3][3] = {
        {1, 0.1, 0.03937007933},
        {10, 1, 0.3937007933},
        {25.4, 2.54, 1},
    };
    // Guards the table lookup below against an index outside its three rows and columns.
    if (fromUnit < 0 || fromUnit > 2 || toUnit < 0 || toUnit > 2)
        return {};
    return FloatToStr(RoundHalfAway(StrToFloat(text) * kFactor[fromUnit][toUnit], 3));
}

double LabelStepUp(double value)
{
    const float sum = float(value + 0.1);
    return RoundHalfAway(sum, 3);
}

std::optional<double> LabelStepDown(double value)
{
    const float diff = float(value - 0.1);
    // Written as a negation so that a NaN is turned away too. From 0.1 the difference is 0 and
    // there is no step; from 0.3 the result is 0.2.
    if (!(diff > 0))
        return std::nullopt;
    return RoundHalfAway(diff, 3);
}

std::string LabelLengthText(double value)
{
    const double r = RoundHalfAway(value, 3);
    // A tiny negative such as -0.0001 rounds to negative zero; the comparison replaces it with
    // plain 0, so no minus sign can appear in the text.
    return FloatToStr(r == 0 ? 0.0 : r);
}

// ---------------------------------------------------------------------------
// Operations.

LabelStyleRead LoadLabelStyle(const std::string& readPath, int index)
{
    LabelStyleRead r;
    try {
        LabelDocument doc;
        doc.Open(readPath);
        const TXMLLabels labels = GetLabelRoot(doc).Get_Labels();
        const int at = index == -1 ? StrToInt(labels.Get_active()) : index;
        const TXMLLabelType style = labels.Get_Label(at);
        r.shownIndex = at;
        for (int v = 0; v < kLabelStyleValueCount; ++v) {
            const auto value = LabelStyleValue(v);
            r.values[size_t(v)] = CheckedStyleValue(value, style.Get_Value(value));
        }
        ReadList(labels, r.list);
        // A position in the file, not checked against the names just read: with a capped list or a
        // low count attribute it can lie past the last name.
        r.selected = at;
        r.ok = true;
    } catch (const std::exception&) {
    }
    return r;
}

// The whole tree is written to paths.write, so when paths.read is another file, the written copy
// receives all its other styles and the content setup as well. Values are stored as given, without
// conversion; a unit or count that is not an integer would later stop LoadLabelStyle at that
// value.
bool SaveLabelStyle(const LabelFilePaths& paths, int index, const LabelStyleTexts& values, std::string* error)
{
    try {
        LabelDocument doc;
        doc.Open(paths.read);
        const TXMLLabels labels = GetLabelRoot(doc).Get_Labels();
        const TXMLLabelType style = labels.Get_Label(index);
        labels.Set_active(IntToStr(index));
        for (int v = 0; v < kLabelStyleValueCount; ++v)
            style.Set_Value(LabelStyleValue(v), values[size_t(v)]);
        return SaveDocument(doc, paths.write, error);
    } catch (const std::exception& e) {
        SetError(error, e.what());
        return false;
    }
}

int AddLabelStyle(const LabelFilePaths& paths, const std::string& name, std::string* error)
{
    try {
        LabelDocument doc;
        doc.Open(paths.read);
        const TXMLLabels labels = GetLabelRoot(doc).Get_Labels();
        // The list offers no more: a style past them would be chosen unseen.
        if (labels.ElementCount() >= kMaxLabelStyles) {
            SetError(error, "The label file holds " + IntToStr(kMaxLabelStyles) +
                                " styles, as many as the list offers.");
            return -1;
        }
        const TXMLLabelType style = labels.Add();
        // Taken from the elements after the append, not from the old count attribute, so a wrong
        // count is put right on the way. With three styles present the new one gets index 3, count
        // becomes 4 and active 3.
        const int index = labels.ElementCount() - 1;
        labels.Set_count(IntToStr(index + 1));
        labels.Set_active(IntToStr(index));
        style.Set_Name(EntryText(name, kMaxLabelNameChars));
        // Unit 0 is millimetres. The zero sizes are only a start: LabelStyleFault rejects such a
        // style until width and length are filled in.
        for (int v = 0; v < kLabelStyleValueCount; ++v)
            style.Set_Value(LabelStyleValue(v), IsCountValue(LabelStyleValue(v)) ? "1" : "0");
        if (!SaveDocument(doc, paths.write, error))
            return -1;
        return index;
    } catch (const std::exception& e) {
        SetError(error, e.what());
        return -1;
    }
}

bool DeleteLabelStyle(const LabelFilePaths& paths, int index, std::string* error)
{
    try {
        LabelDocument doc;
        doc.Open(paths.read);
        const TXMLLabels labels = GetLabelRoot(doc).Get_Labels();
        labels.Delete(index);
        labels.Set_count(IntToStr(labels.ElementCount()));
        // Later styles move down by one position on removal, so the old active number could name a
        // different style or none; it is reset instead of being recalculated.
        labels.Set_active("0");
        return SaveDocument(doc, paths.write, error);
    } catch (const std::exception& e) {
        SetError(error, e.what());
        return false;
    }
}

LabelSettingsRead LoadLabelSettings(const std::string& readPath)
{
    LabelSettingsRead r;
    try {
        LabelDocument doc;
        doc.Open(readPath);
        const TXMLbnvk_label root = GetLabelRoot(doc);
        const TXMLContent content = root.Get_Content();
        // The array runs from 0 and the kinds from 1, so output[0] is Part, output[1] UsedTable
        // and output[2] Offcut. Entries after a failing one stay empty, and the list is then not
        // read either.
        for (int k = 0; k < 3; ++k)
            r.output[size_t(k)] = content.Get_Kind(k + 1).Get_output();
        const TXMLLabels labels = root.Get_Labels();
        ReadList(labels, r.list);
        r.active = StrToInt(labels.Get_active());
        r.ok = true;
    } catch (const std::exception&) {
    }
    return r;
}

bool SaveLabelSettings(const LabelFilePaths& paths, const std::array<bool, 3>& output, int active,
                       std::string* error)
{
    try {
        LabelDocument doc;
        doc.Open(paths.read);
        const TXMLbnvk_label root = GetLabelRoot(doc);
        const TXMLContent content = root.Get_Content();
        for (int k = 0; k < 3; ++k)
            content.Get_Kind(k + 1).Set_output(output[size_t(k)]);
        if (active >= 0)
            root.Get_Labels().Set_active(IntToStr(active));
        return SaveDocument(doc, paths.write, error);
    } catch (const std::exception& e) {
        SetError(error, e.what());
        return false;
    }
}

LabelItemSectionRead LoadItemSection(const std::string& readPath, int kind)
{
    LabelItemSectionRead r;
    try {
        LabelDocument doc;
        doc.Open(readPath);
        const TXMLKind k = GetLabelRoot(doc).Get_Content().Get_Kind(kind);
        r.values.border = k.Get_border();
        ++r.read;
        const TXMLItemType item = k.Get_Item();
        auto& f = r.values.fields;
        // The counter sits in the loop header, so it moves only after the assignment has
        // succeeded. If the bold value of the fourth field is bad, read ends at 14: the border,
        // ten outputs and three bolds. The four loops must keep this order, because a caller can
        // tell from the number alone which values are valid.
        for (int i = 0; i < kLabelFieldCount; ++i, ++r.read)
            f[size_t(i)].output = item.Get_Field(LabelField(i)).Get_output();
        for (int i = 0; i < kLabelFieldCount; ++i, ++r.read)
            f[size_t(i)].bold = item.Get_Field(LabelField(i)).Get_bold();
        for (int i = 0; i < kLabelFieldCount; ++i, ++r.read)
            f[size_t(i)].fontsize = item.Get_Field(LabelField(i)).Get_fontsize();
        for (int i = 0; i < kLabelFieldCount; ++i, ++r.read)
            f[size_t(i)].text = item.Get_Field(LabelField(i)).Get_text();
        r.ok = true;
    } catch (const std::exception&) {
    }
    return r;
}

// Sets the same values that LoadItemSection reads. Only the texts pass through EntryText with its
// length limit; font sizes are written without a range check.
bool SaveItemSection(const LabelFilePaths& paths, int kind, const LabelItemSection& values, std::string* error)
{
    try {
        LabelDocument doc;
        doc.Open(paths.read);
        const TXMLKind k = GetLabelRoot(doc).Get_Content().Get_Kind(kind);
        k.Set_border(values.border);
        const TXMLItemType item = k.Get_Item();
        const auto& f = values.fields;
        for (int i = 0; i < kLabelFieldCount; ++i)
            item.Get_Field(LabelField(i)).Set_output(f[size_t(i)].output);
        for (int i = 0; i < kLabelFieldCount; ++i)
            item.Get_Field(LabelField(i)).Set_bold(f[size_t(i)].bold);
        for (int i = 0; i < kLabelFieldCount; ++i)
            item.Get_Field(LabelField(i)).Set_fontsize(f[size_t(i)].fontsize);
        for (int i = 0; i < kLabelFieldCount; ++i)
            item.Get_Field(LabelField(i)).Set_text(EntryText(f[size_t(i)].text, kMaxLabelTextChars));
        return SaveDocument(doc, paths.write, error);
    } catch (const std::exception& e) {
        SetError(error, e.what());
        return false;
    }
}

// Copies the texts out first and leaves conversion to SheetStyleOf, so a style from the file and
// one held as texts are converted by the same rules. It does not test whether the style fits the
// paper; that is LabelStyleFault.
std::optional<LabelSheetStyle> ReadPrintStyle(const std::string& readPath, int index)
{
    try {
        LabelDocument doc;
        doc.Open(readPath);
        const TXMLLabelType s = GetLabelRoot(doc).Get_Labels().Get_Label(index);
        LabelStyleTexts texts;
        for (int v = 0; v < kLabelStyleValueCount; ++v)
            texts[size_t(v)] = s.Get_Value(LabelStyleValue(v));
        return SheetStyleOf(texts);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<LabelSheetStyle> SheetStyleOf(const LabelStyleTexts& s)
{
    try {
        return SheetStyleInMm(s);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The two modes differ in how far a bad text reaches: by default it ends the whole conversion,
// with zeroWhenNot it costs only the value itself. A bad unit, though, zeroes every length of its
// group.
LabelSheetStyle SheetStyleInMm(const LabelStyleTexts& s, bool zeroWhenNot)
{
    auto integer = [&](LabelStyleValue v) {
        if (!zeroWhenNot)
            return StrToInt(s[v]);
        int32_t i = 0;
        return TryStrToInt(s[v], i) ? i : 0;
    };
    // Width "2.5" with unit "1" becomes "25" and then 25 mm. Conversion rounds to thousandths of a
    // millimetre, so "1.23456" in centimetres gives 12.346, while a text already in millimetres
    // comes back unchanged and is not rounded.
    auto mm = [&](LabelStyleValue v, LabelStyleValue unit) {
        if (!zeroWhenNot)
            return float(StrToFloat(ConvertLabelUnit(s[v], StrToInt(s[unit]), 0)));
        int32_t from = 0;
        double value = 0;
        try {
            // An unknown unit converts to "", which is no number either.
            if (TryStrToInt(s[unit], from) && TryStrToFloat(ConvertLabelUnit(s[v], from, 0), value))
                return float(value);
        } catch (const ConversionError&) {
        }
        return 0.0f;
    };
    LabelSheetStyle st;
    st.rows = integer(lsLayoutRows);
    st.columns = integer(lsLayoutColumns);
    st.width = mm(lsSizeWidth, lsSizeUnit);
    st.length = mm(lsSizeLength, lsSizeUnit);
    st.marginLeft = mm(lsMarginLeft, lsMarginUnit);
    st.marginRight = mm(lsMarginRight, lsMarginUnit);
    st.marginTop = mm(lsMarginTop, lsMarginUnit);
    st.marginBottom = mm(lsMarginBottom, lsMarginUnit);
    st.gutterHorizontal = mm(lsGutterHorizontal, lsGutterUnit);
    st.gutterVertical = mm(lsGutterVertical, lsGutterUnit);
    return st;
}

// Rows advance by width and columns by length, as width is the vertical extent. A negative gutter
// is accepted as long as the pitch stays above 0. That condition also makes the last row and
// column the outermost, so testing the first label's corner and the last one's far edges covers
// all labels. The right and bottom margins take no part.
int LabelStyleFault(const LabelSheetStyle& s, double paperWidthMm, double paperHeightMm)
{
    auto positive = [](double v) { return std::isfinite(v) && v > 0; };
    if (!positive(s.width) || !positive(s.length) || !positive(double(s.length) + s.gutterHorizontal) ||
        !positive(double(s.width) + s.gutterVertical))
        return kTextLabelStyleSizes;
    if (s.rows < 1 || s.columns < 1)
        return kTextLabelStyleDoesNotFit;
    // Rounding of the margins and sizes to thousandths must not refuse a
    // sheet whose labels reach exactly to the paper's edge.
    constexpr double kSlack = 0.01;
    // Three columns of 70 mm with no margin or gutter reach 210, which fits A4. There is one
    // gutter fewer than there are columns; the count is at least 1 here, so that factor is never
    // negative.
    const double right = double(s.marginLeft) + s.columns * double(s.length) +
                         (s.columns - 1) * double(s.gutterHorizontal);
    const double bottom = double(s.marginTop) + s.rows * double(s.width) + (s.rows - 1) * double(s.gutterVertical);
    // Each comparison is negated so that a NaN in a margin or an edge counts as not fitting.
    if (!(s.marginLeft >= -kSlack) || !(s.marginTop >= -kSlack) || !(right <= paperWidthMm + kSlack) ||
        !(bottom <= paperHeightMm + kSlack))
        return kTextLabelStyleDoesNotFit;
    return 0;
}

std::optional<LabelPrintContent> ReadPrintContent(const std::string& readPath, LabelKind kind)
{
    LabelPrintContent c;
    TXMLItemType item{pugi::xml_node()};
    // Declared outside the try block because item keeps pointing into this tree while the fields
    // are read further down.
    LabelDocument doc;
    try {
        doc.Open(readPath);
        const TXMLKind k = GetLabelRoot(doc).Get_Content().Get_Kind(int(kind));
        c.values.border = k.Get_border();
        item = k.Get_Item();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // A field that is not printed is not looked at beyond its output.
    for (int i = 0; i < kLabelFieldCount; ++i) {
        try {
            const TXMLField f = item.Get_Field(LabelField(i));
            LabelFieldSetup& v = c.values.fields[size_t(i)];
            v.output = f.Get_output();
            // Leaves the defaults of LabelFieldSetup in place for a field that is off, so a bad
            // font size there does not shorten the label.
            if (v.output) {
                v.fontsize = f.Get_fontsize();
                v.bold = f.Get_bold();
                v.text = f.Get_text();
            }
        } catch (const std::exception&) {
            // Not a failure of the whole read: the content is still returned. If the field at
            // index 4 has a bad font size, readableFields is 4 and entries 0 to 3 are usable;
            // entry 4 may be half filled, with output already true, so callers must stop at this
            // number and not go by output.
            c.readableFields = i;
            break;
        }
    }
    return c;
}
