/*
 * Moves settings between a key-value store and the members of Settings, driven by a table of name,
 * kind, member and range. ReadLanguageHandOff settles the two language entries; ReadSettings walks
 * the table, checks what the store gives and falls back to defaults. WriteSettings goes the other
 * way in an order of its own. Values pass through QVariant: toStored makes them and fromStored
 * checks them, so both must agree on the form of each kind.
 */
#include "mainwin/settings.h"

#include <QByteArray>
#include <QVariant>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "mainwin/settings_store.h"

namespace {

enum class Kind { Str, I32, U16, Bool, F32 };

// One row of the table. `kind` must match the real type of the member `ref` returns: toStored and
// fromStored cast the void pointer by it, and the compiler cannot notice a mismatch.
struct Field {
    const char* name;
    Kind kind;
    void* (*ref)(Settings&);
    // Both bounds are inclusive and count for the integer kinds only; a row without them takes the
    // whole 32-bit range.
    int64_t lo = std::numeric_limits<int32_t>::min();
    int64_t hi = std::numeric_limits<int32_t>::max();
};

#define REF(m) [](Settings& s) -> void* { return &s.m; }
constexpr int64_t kNoLo = std::numeric_limits<int32_t>::min();
constexpr int64_t kNoHi = std::numeric_limits<int32_t>::max();

// Rows 3 to 48 in their read order (iLang and Jezik are settled first).
const std::vector<Field>& readFields()
{
    static const std::vector<Field> fields = {
        {"JedMere", Kind::I32, REF(JedMere), 0, 5},
        {"AreaStyle", Kind::I32, REF(AreaStyle), 0, 5},
        {"Zvuk", Kind::Bool, REF(Zvuk)},
        {"SoundPath", Kind::Str, REF(SoundPath)},
        {"DefFont", Kind::Str, REF(DefFont)},
        {"StatFontSize", Kind::I32, REF(StatFontSize)},
        {"ProjectPath", Kind::Str, REF(ProjectPath)},
        {"PrintCover", Kind::Bool, REF(PrintCover)},
        {"PrintReport", Kind::Bool, REF(PrintReport)},
        {"PrintDuplicate", Kind::Bool, REF(PrintDuplicate)},
        {"ManualDuplicate", Kind::Bool, REF(ManualDuplicate)},
        {"Testera", Kind::U16, REF(Testera), 0, 65535},
        {"Kantiranje", Kind::Bool, REF(Kantiranje)},
        {"PrnCounter", Kind::I32, REF(PrnCounter)},
        {"Visak", Kind::I32, REF(Visak)},
        {"Visak2", Kind::I32, REF(Visak2)},
        {"NADMERA", Kind::I32, REF(NADMERA)},
        {"CENA1", Kind::F32, REF(CENA1)},
        {"CENA2", Kind::F32, REF(CENA2)},
        {"CENA3", Kind::F32, REF(CENA3)},
        {"CENA4", Kind::F32, REF(CENA4)},
        {"CompanyName", Kind::Str, REF(CompanyName)},
        {"CompanyDetails", Kind::Str, REF(CompanyDetails)},
        {"DateFormat", Kind::Str, REF(DateFormat)},
        {"LayoutSrafura", Kind::I32, REF(LayoutSrafura), 5, 50},
        {"LoadSema", Kind::Bool, REF(LoadSema)},
        {"LoadReport", Kind::Bool, REF(LoadReport)},
        {"DefSheetWidth", Kind::I32, REF(DefSheetWidth)},
        {"DefSheetHeight", Kind::I32, REF(DefSheetHeight)},
        {"rp1", Kind::Str, REF(rp[0])},
        {"rp2", Kind::Str, REF(rp[1])},
        {"rp3", Kind::Str, REF(rp[2])},
        {"rp4", Kind::Str, REF(rp[3])},
        {"rp5", Kind::Str, REF(rp[4])},
        {"XlConvComma", Kind::Bool, REF(XlConvComma)},
        {"XlAutoPref", Kind::I32, REF(XlAutoPref)},
        {"XlAppend", Kind::Bool, REF(XlAppend)},
        {"frmpos", Kind::Bool, REF(frmpos)},
        {"frmtop", Kind::I32, REF(frmtop)},
        {"frmleft", Kind::I32, REF(frmleft)},
        {"frmwidth", Kind::I32, REF(frmwidth)},
        {"frmheight", Kind::I32, REF(frmheight)},
        {"frmstate", Kind::I32, REF(frmstate), 0, 2},
        {"manparam", Kind::I32, REF(manparam), 0, 2},
        {"autoparam", Kind::I32, REF(autoparam), 0, 2},
        {"HolzherPath", Kind::Str, REF(HolzherPath)},
    };
    return fields;
}

// Finds the row of a setting by a linear search, with Jezik apart since readFields does not hold
// it. iLang is in neither, so asking for it throws.
const Field& field(const std::string& name)
{
    static const Field jezik{"Jezik", Kind::Str, REF(Jezik)};
    if (name == "Jezik")
        return jezik;
    for (const auto& f : readFields())
        if (name == f.name)
            return f;
    throw std::logic_error("unknown setting " + name);
}

// The close order: iLang is never written.
const std::vector<std::string>& writeOrder()
{
    // Each name must be known to field(): an unknown one throws, which ends WriteSettings there
    // and leaves the later names unwritten.
    static const std::vector<std::string> order = {
        "Jezik", "JedMere", "AreaStyle", "Testera", "CENA1", "CENA2", "CENA3", "CENA4",
        "Visak", "PrnCounter", "Visak2", "NADMERA", "Kantiranje", "Zvuk", "SoundPath",
        "ProjectPath", "CompanyName", "CompanyDetails", "DateFormat", "DefFont", "StatFontSize",
        "PrintDuplicate", "PrintCover", "PrintReport", "LayoutSrafura", "LoadSema", "LoadReport",
        "DefSheetWidth", "DefSheetHeight", "rp1", "rp2", "rp3", "rp4", "rp5", "XlConvComma",
        "XlAutoPref", "XlAppend", "frmpos", "frmtop", "frmleft", "frmwidth", "frmheight",
        "frmstate", "manparam", "ManualDuplicate", "autoparam", "HolzherPath"};
    return order;
}

SettingType typeOf(Kind k)
{
    switch (k) {
    case Kind::Str: return SettingType::String;
    case Kind::I32:
    case Kind::U16: return SettingType::Integer;
    case Kind::Bool: return SettingType::Boolean;
    case Kind::F32: return SettingType::Price;
    }
    return SettingType::String;
}

std::optional<std::string> asString(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString)
        return v.toString().toStdString();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray().toStdString();
    return std::nullopt;
}

// `allowWords` lets the exact words true and false stand for 1 and 0; fromStored asks for it only
// for the Bool kind. The range is left to the caller.
std::optional<int64_t> asInteger(const QVariant& v, bool allowWords)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toLongLong();
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QString: {
        const QString s = v.toString();
        if (allowWords && s == "true")
            return 1;
        if (allowWords && s == "false")
            return 0;
        bool ok = false;
        const qlonglong n = s.toLongLong(&ok);
        // toLongLong skips blanks around the number; comparing with the trimmed text refuses " 12"
        // all the same.
        if (!ok || s != s.trimmed())
            return std::nullopt;
        return n;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> asPrice(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return d;
    }
    case QMetaType::QByteArray: {
        // The binary form: the eight bytes of an IEEE double.
        const QByteArray b = v.toByteArray();
        if (b.size() != sizeof(double))
            return std::nullopt;
        double d;
        std::memcpy(&d, b.constData(), sizeof d);
        return d;
    }
    default:
        return std::nullopt;
    }
}

// Only reads through the pointer, though `ref` needs a Settings it could change. Bool is stored as
// 1 or 0 and a float is widened to double, which keeps its value exactly.
QVariant toStored(const Field& f, Settings& s)
{
    void* p = f.ref(s);
    switch (f.kind) {
    case Kind::Str: return QString::fromStdString(*static_cast<std::string*>(p));
    case Kind::I32: return int(*static_cast<int32_t*>(p));
    case Kind::U16: return int(*static_cast<uint16_t*>(p));
    case Kind::Bool: return *static_cast<bool*>(p) ? 1 : 0;
    case Kind::F32: return double(*static_cast<float*>(p));
    }
    return {};
}

// Stores a read value into the member; false when its type or range is wrong.
bool fromStored(const Field& f, const QVariant& v, Settings& s)
{
    void* p = f.ref(s);
    switch (f.kind) {
    case Kind::Str: {
        auto t = asString(v);
        if (!t)
            return false;
        *static_cast<std::string*>(p) = *t;
        return true;
    }
    case Kind::I32:
    case Kind::U16: {
        auto n = asInteger(v, false);
        // The clamp to 32 bits keeps the casts below from cutting a value off. Testera ends at
        // 65535, so 70000 is refused where a cast to uint16_t would give 4464.
        const int64_t lo = std::max(f.lo, kNoLo), hi = std::min(f.hi, kNoHi);
        if (!n || *n < lo || *n > hi)
            return false;
        if (f.kind == Kind::I32)
            *static_cast<int32_t*>(p) = int32_t(*n);
        else
            *static_cast<uint16_t*>(p) = uint16_t(*n);
        return true;
    }
    case Kind::Bool: {
        auto n = asInteger(v, true);
        if (!n)
            return false;
        *static_cast<bool*>(p) = *n != 0;
        return true;
    }
    case Kind::F32: {
        auto d = asPrice(v);
        // The limit is checked as a double: 1e39 is finite there but too large for a float.
        if (!d || !std::isfinite(*d) || std::fabs(*d) > std::numeric_limits<float>::max())
            return false;
        *static_cast<float*>(p) = float(*d);
        return true;
    }
    }
    return false;
}

// Nothing comes back when the entry is missing, is not text or could name a path; the caller
// treats the three alike and writes its own value over it.
std::optional<std::string> readName(SettingsStore& store, const char* name)
{
    if (!store.Contains(name))
        return std::nullopt;
    auto t = asString(store.Read(name));
    if (!t || !IsPlainLanguageName(*t))
        return std::nullopt;
    return t;
}

}  // namespace

const std::vector<SettingInfo>& SettingsTable()
{
    static const std::vector<SettingInfo> table = [] {
        std::vector<SettingInfo> t = {{"iLang", SettingType::String}, {"Jezik", SettingType::String}};
        for (const auto& f : readFields())
            t.push_back({f.name, typeOf(f.kind)});
        return t;
    }();
    return table;
}

bool IsPlainLanguageName(const std::string& name)
{
    // A pair of dots is refused even inside a name such as "a..b"; an empty name passes.
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

std::string ReadLanguageHandOff(SettingsStore& store, Settings& settings)
{
    auto iLang = readName(store, "iLang");
    if (!iLang) {
        store.Write("iLang", QString());
        iLang = std::string();
    }
    std::string language;
    // Anything but Finished is a language handed over for this start: "U.S. English" becomes
    // English, other names stay as they are. Finished is then stored, so the next start takes
    // Jezik. The language itself goes only into settings.Jezik here.
    if (*iLang != "Finished") {
        language = *iLang == "U.S. English" ? std::string("English") : *iLang;
        store.Write("iLang", QString("Finished"));
        settings.iLang = "Finished";
    } else {
        settings.iLang = *iLang;
        auto jezik = readName(store, "Jezik");
        if (!jezik) {
            store.Write("Jezik", QString("Srpski"));
            jezik = std::string("Srpski");
        }
        language = *jezik;
    }
    // An empty entry passes readName, so both branches can arrive here without a language.
    if (language.empty())
        language = "Srpski";
    settings.Jezik = language;
    return language;
}

void ReadSettings(SettingsStore& store, Settings& settings, const SettingsFolderDefaults& folders,
                  const std::function<void(const std::string&)>& afterRead)
{
    Settings defaults;
    defaults.SoundPath = folders.soundPath;
    defaults.ProjectPath = folders.projectPath;
    defaults.HolzherPath = folders.holzherPath;
    for (const auto& f : readFields()) {
        // The default goes into the store first, so the read below finds it and takes the same
        // path as a value stored earlier.
        if (!store.Contains(f.name))
            store.Write(f.name, toStored(f, defaults));
        // A refused value leaves the member alone, so the default is put in explicitly; the store
        // keeps the refused value until the setting is next written.
        if (!fromStored(f, store.Read(f.name), settings))
            fromStored(f, toStored(f, defaults), settings);
        // Empty text is a valid string for fromStored, so the two folders need a check of their
        // own.
        if (f.kind == Kind::Str && std::string(f.name) == "ProjectPath" && settings.ProjectPath.empty())
            settings.ProjectPath = folders.projectPath;
        if (f.kind == Kind::Str && std::string(f.name) == "HolzherPath" && settings.HolzherPath.empty())
            settings.HolzherPath = folders.holzherPath;
        if (afterRead)
            afterRead(f.name);
    }
}

bool WriteSettings(SettingsStore& store, const Settings& settings)
{
    try {
        for (const auto& name : writeOrder())
            WriteSetting(store, settings, name);
        // Inside the try as well: a store that holds its writes back may only fail here.
        store.Flush();
        return true;
    } catch (...) {
        return false;
    }
}

// Does not call Flush and lets exceptions through, those of the store as well as field()'s for an
// unknown name.
void WriteSetting(SettingsStore& store, const Settings& settings, const std::string& name)
{
    const Field& f = field(name);
    store.Write(name, toStored(f, const_cast<Settings&>(settings)));
}
