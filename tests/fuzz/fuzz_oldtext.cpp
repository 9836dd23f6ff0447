// The old text project reader on arbitrary bytes: either the whole file is
// taken or the job stays as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/prepare.h"
#include "core/textcodec.h"
#include "projectfiles/oldformats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TextLines lines(DecodeLegacyText(bytes));
    for (int append = 0; append < 2; ++append) {
        Job job;
        job.settings.LoadSema = false;
        job.settings.LoadReport = false;
        job.SheetRowCount = 3;
        OldTextTexts texts;
        const int unit = ReadOldTextProject(job, texts, append != 0, lines);
        if (unit == -1) {
            if (job.SheetRowCount != 3 || job.PartRowCount != 0 || job.Statistics != StatTexts{})
                std::abort();
        } else if (unit < 0 || unit > 5 || job.SheetRowCount > kMaxTableDataRows ||
                   job.PartRowCount > kMaxTableDataRows || job.PlacedCount() > kMaxReadPieces) {
            std::abort();
        }
        try {
            (void)ReadOldTextSection(lines, "CENA1");
        } catch (const std::runtime_error&) {
            // A key on the last line has no value: the archive marks such a file.
        }
    }
    return 0;
}
