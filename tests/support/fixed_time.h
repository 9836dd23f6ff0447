// A moment fixed for the dates that files, prints and labels carry: the
// calendar's fields as written, every other field zero.
#pragma once

#include <ctime>

inline std::tm FixedTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}
