/*
 * Checks what is typed for a setting, writes it to the job's settings and answers with the text
 * its box should show. The length setters share SetLength and differ in field and upper bound; the
 * price setters share SetPrice. A refused length or price leaves its setting alone, while a sound
 * path that names no file is replaced by the fallback.
 */
#include "mainwin/model/settingsmodel.h"

#include <filesystem>
#include <limits>
#include <system_error>

#include "core/convert.h"
#include "core/unitchange.h"
#include "core/units.h"
#include "mainwin/model/projectcommands.h"

namespace {

constexpr int64_t kMaxKerf = 65535;

}  // namespace

template <class T>
SettingOutcome SettingsModel::SetLength(T& setting, int64_t largest, const std::string& text)
{
    SettingOutcome out;
    const int unit = job_.settings.JedMere;
    // A box still showing its setting stands for the exact setting: read
    // back from the rounded text it would drift (27000 shown in inches as
    // 106 5/16" reads back as 27003).
    if (text == FormatLength(setting, unit, 2)) {
        // Accepted, yet `changed` stays false since nothing was written.
        out.shown = text;
        return out;
    }
    std::string canonical;
    if (const int err = NormalizeLengthText(text, canonical, unit); err != 0) {
        // `shown` stays empty on this way out: the text has no canonical form.
        out.notice = SettingNotice::Error;
        out.message = err;
        return out;
    }
    const LengthTenths v = ParseLength(unit, canonical);
    // A negative length, or a kerf past its 16 bits, is refused like a non-number.
    if (v < 0 || v > largest) {
        out.notice = SettingNotice::Warning;
        out.message = kMsgNotValidSetting;
        out.shown = canonical;
        return out;
    }
    // The cast narrows to the setting's own type, so the range check has to come first: in 16 bits
    // a kerf of 65536 would wrap to 0.
    setting = T(v);
    out.changed = true;
    out.shown = canonical;
    return out;
}

SettingOutcome SettingsModel::SetKerf(const std::string& text)
{
    return SetLength(job_.settings.Testera, kMaxKerf, text);
}

SettingOutcome SettingsModel::SetOffcutMinimum(const std::string& text)
{
    return SetLength(job_.settings.Visak, std::numeric_limits<int32_t>::max(), text);
}

SettingOutcome SettingsModel::SetSecondOffcutMinimum(const std::string& text)
{
    return SetLength(job_.settings.Visak2, std::numeric_limits<int32_t>::max(), text);
}

SettingOutcome SettingsModel::SetDefaultSheetWidth(const std::string& text)
{
    return SetLength(job_.settings.DefSheetWidth, std::numeric_limits<int32_t>::max(), text);
}

SettingOutcome SettingsModel::SetDefaultSheetHeight(const std::string& text)
{
    return SetLength(job_.settings.DefSheetHeight, std::numeric_limits<int32_t>::max(), text);
}

SettingOutcome SettingsModel::SetPrice(float& price, const std::string& text)
{
    SettingOutcome out;
    double v = 0;
    if (TryStrToFloat(text, v)) {
        price = float(v);
        out.changed = true;
        out.shown = text;
        return out;
    }
    out.notice = SettingNotice::Warning;
    out.message = kMsgNotValidSetting;
    // Shows the price still in force, not the text that was refused.
    out.shown = FloatToStrG(price, 6);
    return out;
}

SettingOutcome SettingsModel::SetPrice1(const std::string& text)
{
    return SetPrice(job_.settings.CENA1, text);
}

SettingOutcome SettingsModel::SetPrice2(const std::string& text)
{
    return SetPrice(job_.settings.CENA2, text);
}

SettingOutcome SettingsModel::CheckSoundFile(const std::string& fallback)
{
    SettingOutcome out;
    std::error_code ec;
    out.shown = job_.settings.SoundPath;
    // With an error_code the test returns false instead of throwing, so a path that cannot be
    // examined ends in the fallback too.
    if (std::filesystem::is_regular_file(job_.settings.SoundPath, ec))
        return out;
    job_.settings.SoundPath = fallback;
    out.notice = SettingNotice::Warning;
    out.message = kMsgNoSoundFile;
    // Both a warning and a change: accepted() is false here although the setting has a new value.
    out.changed = true;
    out.shown = fallback;
    return out;
}

bool SettingsModel::SetAreaUnit(int unit)
{
    // Relies on the area units being numbered without gaps between these two.
    if (unit < auSquareMillimetre || unit > auSquareYard)
        return false;
    Settings& s = job_.settings;
    // The part area a project brought along follows the unit as well; a
    // shown result writes it anew.
    ConvertStatistics(job_, s.JedMere, s.JedMere, s.AreaStyle, unit);
    // Set only after the conversion, which needs the old unit to convert from. The length unit
    // goes in twice there because it stays the same.
    s.AreaStyle = unit;
    return true;
}

void SettingsModel::SetFont(const std::string& family, int pointSize)
{
    job_.settings.DefFont = family;
    // A QFont sized in pixels reports a point size of -1; the size before is then kept, while the
    // family is taken regardless.
    if (pointSize > 0)
        job_.settings.StatFontSize = pointSize;
}

void SettingsModel::SetCompanyDetails(const std::string& typed)
{
    job_.settings.CompanyDetails = StoredCompanyDetails(job_, typed);
}

bool SettingsModel::AddRecentProject(const std::string& name) { return AddRecent(job_.settings.rp, name); }
