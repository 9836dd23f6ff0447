#include "core/units.h"
LengthTenths ParseLength(int, std::string_view) { return -1; }
std::string FormatLength(int64_t, int, int) { return {}; }
