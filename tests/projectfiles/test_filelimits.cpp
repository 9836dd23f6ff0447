// Size ceilings of the project-file readers: the largest file the program
// writes reads back, a larger one is refused before it is read.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/limits.h"
#include "core/prepare.h"
#include "core/units.h"
#include "projectfiles/oldformats.h"
#include "projectfiles/projectfile.h"
#include "projectfiles/xmldocument.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string kTemplate = std::string(BRENVIK_SOURCE_DIR) + "/Config/template.bvr";

// Every table row and result record the readers take, each text at its
// entry limit and made of the character that costs the most bytes where it
// is written: a quote in an attribute ("&quot;"), an ampersand in element
// text ("&amp;"); every number at its widest.
Job LargestJob()
{
    Job job;
    job.settings.JedMere = luMillimetre;
    job.settings.CompanyName = std::string(kMaxCompanyChars, '&');
    auto element = [](int chars) { return std::string(size_t(chars), '&'); };
    auto attribute = [](int chars) { return std::string(size_t(chars), '"'); };
    const int32_t widest = INT32_MIN;
    job.Details = {element(kMaxCoverTitleChars),     element(kMaxCoverTitleChars), element(kMaxClientNameChars),
                   element(kMaxClientSurnameChars), element(kMaxNoteChars),       element(kMaxAddressLineChars),
                   element(kMaxAddressLineChars),   element(kMaxAddressLineChars), element(kMaxPhoneChars)};
    for (std::string& s : job.Statistics)
        s = element(kMaxStatisticChars);
    // Quantities are integers (a cell takes no other text); sheet rows of
    // none give no sheets, so the result's own are written.
    const std::string noQuantity(size_t(kMaxNumberChars), '0');
    const std::string oneQuantity = noQuantity.substr(1) + "1";
    for (int r = 1; r <= kMaxTableDataRows; ++r) {
        TextGrid& s = job.SheetTable;
        s.cell(scLength, r) = element(kMaxNumberChars);
        s.cell(scWidth, r) = element(kMaxNumberChars);
        s.cell(scQuantity, r) = noQuantity;
        s.cell(scDescription, r) = element(kMaxSheetDescriptionChars);
        s.SetExact(scLength, r, widest);
        s.SetExact(scWidth, r, widest);
        TextGrid& p = job.PartTable;
        p.cell(pcLength, r) = element(kMaxNumberChars);
        p.cell(pcWidth, r) = element(kMaxNumberChars);
        p.cell(pcQuantity, r) = oneQuantity;
        p.cell(pcInitials, r) = element(kMaxInitialsChars);
        p.cell(pcRotationLock, r) = element(kMaxRotationLockChars);
        p.SetExact(pcLength, r, widest);
        p.SetExact(pcWidth, r, widest);
        for (int e = 0; e < 4; ++e) {
            p.cell(pcBandCode1 + e, r) = attribute(kMaxBandCodeChars);
            p.cell(pcBandThick1 + e, r) = attribute(kMaxNumberChars);
            p.cell(pcBandMark1 + e, r) = attribute(kMaxBandMarkChars);
            p.SetExact(pcBandThick1 + e, r, widest);
        }
    }
    job.SheetRowCount = kMaxTableDataRows;
    job.PartRowCount = kMaxTableDataRows;
    // As many sheets and runs of sheets as the readers take, each run with
    // a description at its limit.
    for (int32_t n = 1; n <= kMaxReadSheets; ++n) {
        const int32_t run = int32_t(int64_t(n - 1) * kMaxResultSheetRuns / kMaxReadSheets);
        job.SheetInstances.push_back(
            {widest + run, widest, widest, n, 1 + run % kMaxTableDataRows, attribute(kMaxSheetDescriptionChars)});
    }
    for (int32_t i = 0; i < kMaxReadPieces; ++i)
        job.PlacedParts.push_back({1 + i, widest, widest, widest, widest, widest, 1 + i % kMaxTableDataRows});
    for (int32_t i = 0; i < kMaxReadOffcuts; ++i)
        job.Offcuts.push_back({1 + i % kMaxReadSheets, widest, widest, widest, widest});
    job.OffcutsBooked = job.SheetsBooked = true;
    return job;
}

long PeakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct ProjectFileLimits : ::testing::Test {
    TempFolder dir{"bnvk_limits_"};
};

TEST_F(ProjectFileLimits, TheLargestFileTheProgramWritesIsReadBack)
{
    const Job big = LargestJob();
    std::tm now{};
    const std::string file = (dir.path() / "largest.bvr").string();
    SaveToFileBNVK(big, kTemplate, file, now);
    const auto size = fs::file_size(file);
    RecordProperty("bytes", std::to_string(size));
    std::cout << "largest project file: " << size << " bytes\n";
    std::cout << "ceiling derived from the entry limits: " << kMaxProjectFileBytes << " bytes\n";
    // The ceiling follows the limits closely: it is no guess far above them.
    EXPECT_LE(size, kMaxProjectFileBytes);
    EXPECT_GT(size, kMaxProjectFileBytes / 4 * 3);
    Job job;
    EXPECT_EQ(LoadFromFileBNVK(job, false, file), luMillimetre);
    EXPECT_EQ(job.PlacedCount(), kMaxReadPieces);
    EXPECT_EQ(job.OffcutCount(), kMaxReadOffcuts);
    EXPECT_EQ(job.SheetInstanceCount(), kMaxReadSheets);
    EXPECT_EQ(job.Details.address2, big.Details.address2);
    EXPECT_EQ(job.SheetInstances.back().description, big.SheetInstances.back().description);
}

// A document past the ceiling (texts put in past every entry) is refused
// before the file is touched, with a message naming the file.
TEST_F(ProjectFileLimits, TheWriterRefusesADocumentItsReaderWouldRefuse)
{
    const std::string file = (dir.path() / "kept.bvr").string();
    Job small;
    small.settings.JedMere = luMillimetre;
    small.Details.author = "Ana";
    std::tm now{};
    SaveToFileBNVK(small, kTemplate, file, now);
    const std::string before = ReadAll(file);

    Job huge = small;
    huge.Details.address1.assign(size_t(kMaxProjectFileBytes), 'x');
    try {
        SaveToFileBNVK(huge, kTemplate, file, now);
        ADD_FAILURE() << "saved past the ceiling";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}
// Files that are not projects of a readable size: each reader refuses them
// without reading them, so memory stays where it was.
TEST_F(ProjectFileLimits, ReadersRefuseHugeFilesAndNonFiles)
{
    struct Case {
        const char* name;
        const char* firstBytes;
    };
    const Case cases[] = {
        {"huge.bvr", "<?xml version=\"1.0\"?><bnvk_root>"},
        {"huge-old.bvr", "BRENVIK 1.6\r\n"},
        {"huge.tlv", "TOLVANE\r\n"},
    };
    const long before = PeakKiB();
    for (const Case& c : cases) {
        const fs::path p = dir.path() / c.name;
        {
            std::ofstream(p, std::ios::binary) << c.firstBytes;
        }
        fs::resize_file(p, 200u << 20);  // sparse: costs no disk
        const std::string file = p.string();
        Job job;
        OldTextTexts texts;
        EXPECT_EQ(LoadFromFileBNVK(job, false, file), -1) << c.name;
        EXPECT_EQ(ReadOldTextProject(job, texts, false, file), -1) << c.name;
        EXPECT_EQ(ReadTolvaneProject(job, file), -1) << c.name;
    }
    const fs::path fifo = dir.path() / "pipe.bvr";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path zero = dir.path() / "zero.bvr";
    fs::create_symlink("/dev/zero", zero);
    for (const fs::path& p : {fifo, zero, dir.path()}) {
        Job job;
        OldTextTexts texts;
        EXPECT_EQ(LoadFromFileBNVK(job, false, p.string()), -1) << p;
        EXPECT_EQ(ReadOldTextProject(job, texts, false, p.string()), -1) << p;
        EXPECT_EQ(ReadTolvaneProject(job, p.string()), -1) << p;
    }
    EXPECT_LT(PeakKiB() - before, 20 * 1024);
}

}  // namespace
