// A project in the old text format with its result: one sheet of 100 x 50 cm
// with one part of 40 x 20 cm placed on it, the result in whole millimetres.
#pragma once

#include <string>

inline const std::string kOldTextProjectWithResult =
    "BRENVIK 1.6\r\nJEDMERE\r\n1\r\nTABLA1\r\n1\r\nTABLA2\r\n1\r\n[author]\r\nAna\r\n"
    "STAT1\r\n99\r\nDUZ_ELEM\r\n1\r\nDUZ_VISKOVI\r\n0\r\nDUZ_TABLE\r\n1\r\n"
    "tab_1\r\n\r\n100\r\n50\r\n1\r\nOak\r\n\r\n"
    "tab_2a\r\n\r\n40\r\n20\r\n1\r\nAB\r\n0\r\n-\r\n-\r\n-\r\n-\r\n0\r\n0\r\n0\r\n0\r\n\r\n\r\n\r\n\r\n"
    "elem\r\n1\r\n0\r\n0\r\n400\r\n200\r\n0\r\n1\r\n0\r\n0\r\n"
    "table\r\n1000\r\n500\r\n1\r\n1\r\n1\r\n";
