// How cell values become the texts the import reads: numbers in the general
// format with 15 significant digits and ".", booleans as TRUE and FALSE,
// dates as yyyy-mm-dd (with hh:nn:ss when they carry a time).
#pragma once

#include <string>
#include <string_view>

namespace workbook {

std::string NumberText(double value);
std::string BooleanText(bool value);
// A day number of the 1900 date system (or of 1904); values that are no
// date give their number text.
std::string SerialDateText(double serial, bool date1904);
// "2024-03-15T10:30:00" as "2024-03-15 10:30:00", midnight left out.
std::string IsoDateText(std::string_view iso);

}  // namespace workbook
