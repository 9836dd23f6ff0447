#include "exchange/workbook/celltext.h"

#include <cmath>
#include <cstdint>

#include "core/convert.h"

namespace workbook {

namespace {

std::string Two(int64_t v)
{
    return (v < 10 ? "0" : "") + IntToStr(v);
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(int64_t z, int64_t& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    if (m <= 2)
        ++y;
}

std::string DateText(int64_t y, int m, int d)
{
    std::string year = IntToStr(y);
    while (year.size() < 4)
        year.insert(year.begin(), '0');
    return year + "-" + Two(m) + "-" + Two(d);
}

}  // namespace

std::string NumberText(double value)
{
    return FloatToStr(value);
}

std::string BooleanText(bool value)
{
    return value ? "TRUE" : "FALSE";
}

std::string SerialDateText(double serial, bool date1904)
{
    // Beyond 9999-12-31 or before the epoch, the value is shown as a number.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return NumberText(serial);
    int64_t days = int64_t(std::floor(serial));
    int64_t seconds = int64_t(std::llround((serial - double(days)) * 86400.0));
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    std::string date;
    if (date1904) {
        int64_t y;
        int m, d;
        CivilFromDays(days - 24107, y, m, d);  // 1904-01-01 is day 0
        date = DateText(y, m, d);
    } else if (days == 0) {
        date.clear();  // a time of day only
    } else if (days == 60) {
        date = "1900-02-29";  // the day the 1900 system counts though it never was
    } else {
        int64_t y;
        int m, d;
        CivilFromDays(days - (days < 60 ? 25568 : 25569), y, m, d);
        date = DateText(y, m, d);
    }
    if (seconds == 0 && !date.empty())
        return date;
    const std::string time = Two(seconds / 3600) + ":" + Two(seconds / 60 % 60) + ":" + Two(seconds % 60);
    return date.empty() ? time : date + " " + time;
}

std::string IsoDateText(std::string_view iso)
{
    std::string text(iso);
    const size_t t = text.find('T');
    if (t == std::string::npos)
        return text;
    std::string time = text.substr(t + 1);
    text.resize(t);
    if (time == "00:00:00" || time.empty())
        return text;
    return text + " " + time;
}

}  // namespace workbook
