// Text of 8-bit files written by older versions of the program.
#pragma once

#include <string>
#include <string_view>

// Kept as it is when it is valid UTF-8 (a leading byte-order mark removed),
// else decoded from Windows-1252.
std::string DecodeLegacyText(std::string_view bytes);
