// The label file reader on any bytes: every operation that reads the file,
// then a store into a scratch copy.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "printing/model/labelfile.h"

namespace {

// A folder of this process, removed when it ends.
struct Scratch {
    std::filesystem::path dir;
    Scratch()
    {
        // Memory-backed when there is such a folder: every store syncs its file.
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        dir = base / ("fuzz_labelfile_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    ~Scratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

std::string ScratchPath(const char* name)
{
    static const Scratch scratch;
    return (scratch.dir / name).string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string in = ScratchPath("in.xml");
    const std::string out = ScratchPath("out.xml");
    {
        std::ofstream f(in, std::ios::binary | std::ios::trunc);
        f << text;
    }
    for (int i = -1; i < 3; ++i) {
        LoadLabelStyle(in, i);
        ReadPrintStyle(in, i < 0 ? 0 : i);
    }
    const LabelSettingsRead s = LoadLabelSettings(in);
    for (int k = 0; k <= 4; ++k)
        LoadItemSection(in, k);
    if (s.ok) {
        const LabelFilePaths paths{in, out};
        SaveLabelSettings(paths, {true, false, true}, 0);
        const int added = AddLabelStyle(paths, "fuzz");
        if (added >= 0) {
            const LabelFilePaths again{out, out};
            LoadLabelStyle(out, added);
            DeleteLabelStyle(again, added);
        }
    }
    return 0;
}
