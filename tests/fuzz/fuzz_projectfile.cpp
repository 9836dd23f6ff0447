// The project-file reader on arbitrary bytes, replacing and appending; a file
// that is read must also save again as well-formed XML that reads back.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string_view>

#include "projectfiles/projectfile.h"
#include "projectfiles/xmldocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (bool append : {false, true}) {
        Job job;
        job.settings.JedMere = 0;
        job.SheetTable.cell(scLength, 1) = "1000";
        job.SheetTable.cell(scWidth, 1) = "500";
        job.SheetTable.cell(scQuantity, 1) = "2";
        job.SheetRowCount = 1;
        StatTexts stats;
        if (LoadFromBytesBNVK(job, stats, append, bytes) < 0 || append)
            continue;
        const std::tm now{};
        const std::string again = BuildProjectFileBNVK(job, stats, "<bnvk_root/>", now);
        Job back;
        StatTexts backStats;
        if (LoadFromBytesBNVK(back, backStats, false, again) < 0)
            __builtin_trap();
    }
    return 0;
}
