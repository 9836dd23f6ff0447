// The band file reader on any bytes: the first byte picks the length unit.
// A text it accepts holds one to fifty bands whose lengths parse, and what
// the writer makes of them reads back as the same number of bands.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "mainwin/model/bandfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int unit = data[0] % 6;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<BandType> bands;
    std::string error;
    if (!ParseBandText(text, unit, bands, error))
        return 0;
    if (bands.empty() || bands.size() > size_t(kBandTypes))
        std::abort();
    for (const BandType& b : bands)
        if (ParseLength(unit, b.thickness) == -1 || ParseLength(unit, b.extraLength) == -1)
            std::abort();
    std::vector<BandType> again;
    if (!ParseBandText(BandFileText(bands), unit, again, error) || again.size() != bands.size())
        std::abort();
    return 0;
}
