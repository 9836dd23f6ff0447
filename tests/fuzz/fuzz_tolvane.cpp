// The Tolvane reader on arbitrary bytes: the tables never grow past their
// rows, and a refused file leaves the job as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "projectfiles/oldformats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (SplitTolvaneEntries(bytes).size() > size_t(kMaxTolvaneEntries))
        std::abort();
    Job job;
    job.PartRowCount = 490;
    const int unit = ReadTolvaneProjectBytes(job, bytes);
    if (unit == -1 ? (job.PartRowCount != 490 || job.SheetRowCount != 0)
                   : (unit != 1 || job.SheetRowCount > kMaxTableDataRows || job.PartRowCount > kMaxTableDataRows))
        std::abort();
    return 0;
}
