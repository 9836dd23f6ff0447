// Old text projects at the size ceiling, built to cost the most per byte: a
// file of line breaks and a file of "tab_1" lines. Each is opened and scanned
// for the archive in a child process whose address space is bounded, so a
// reader that keeps an object per line fails the test instead of the machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>

#include "core/units.h"
#include "projectfiles/archive.h"
#include "projectfiles/oldformats.h"
#include "projectfiles/xmldocument.h"
#include "support/memory_child.h"
#include "support/temp_folder.h"


namespace {

// What reading one file may add to the address space and to the resident
// memory: a few times the file.
constexpr long kCeilingBytes = 4 * long(kMaxProjectFileBytes);

ChildRun InChild(const std::function<int()>& reading)
{
    return RunInBoundedChild(kCeilingBytes, reading);
}

// `head`, then `fill` repeated up to the size ceiling, then `tail`.
std::string UpToCeiling(const std::string& head, const std::string& fill, const std::string& tail = {})
{
    std::string out = head;
    out.reserve(kMaxProjectFileBytes);
    while (out.size() + fill.size() + tail.size() <= kMaxProjectFileBytes)
        out += fill;
    return out + tail;
}

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

}  // namespace

TEST(OldFormatsMemory, FilesAtTheCeilingReadInBoundedMemory)
{
    TempFolder dir("brenvik_oldmemory_");
    const std::string noArea = FormatArea(0, auSquareMetre, true);
    const std::string head = "BRENVIK 1.6\r\nJEDMERE\r\n1\r\nCENA1\r\n2\r\n";
    // A sheet record of six lines after each "tab_1" line: whichever of the
    // lines before it the archive counts from, the record is the same.
    const std::string sheet = "tab_1\r\nx\r\n100\r\n50\r\n1\r\nd\r\n";
    const std::string noSheet = "-\r\nx\r\n100\r\n50\r\n1\r\nd\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        int opensAs;        // the unit, or -1 when refused
        const char* area;   // what the archive lists, "" for any area
    } const cases[] = {
        // 16 million empty lines: a valid project without rows.
        {"breaks.bvr", UpToCeiling(head, "\n"), luCentimetre, noArea.c_str()},
        {"crlf.bvr", UpToCeiling(head, "\r\n"), luCentimetre, noArea.c_str()},
        // 2.3 million "tab_1" lines: 499 rows of "tab_1" cells, no area.
        {"tab1.bvr", UpToCeiling(head + "TABLA1\r\n499\r\n", "tab_1\r\n"), luCentimetre, "unreadable"},
        // 700,000 "tab_1" lines, each followed by 499 records.
        {"tab1records.bvr", UpToCeiling(head + "TABLA1\r\n499\r\n", sheet, Repeat(noSheet, 499)), luCentimetre,
         ""},
        // A report of as many lines as the reader takes, padded with breaks.
        {"report.bvr",
         UpToCeiling(head + "xxStat1\r\n" + std::to_string(kMaxOldTextSectionLines) + "\r\n", "\n"), luCentimetre,
         noArea.c_str()},
        {"longreport.bvr",
         UpToCeiling(head + "xxStat1\r\n" + std::to_string(kMaxOldTextSectionLines + 1) + "\r\n", "\n"), -1,
         noArea.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.bytes.size(), kMaxProjectFileBytes);
        ASSERT_GT(c.bytes.size(), kMaxProjectFileBytes - 64);
        const std::string path = (dir.path() / c.name).string();
        std::ofstream(path, std::ios::binary) << c.bytes;

        const ChildRun open = InChild([&] {
            Job job;
            job.settings.LoadReport = false;
            OldTextTexts texts;
            return ReadOldTextProject(job, texts, false, path) == c.opensAs ? 0 : 1;
        });
        EXPECT_EQ(open.exitCode, 0) << "open";
        if (kChildMemoryIsTheReaders) {
            EXPECT_LT(open.peakGrowthKib * 1024, kCeilingBytes) << "open";
        }
        RecordProperty(std::string(c.name) + " open", std::to_string(open.peakGrowthKib) + " KiB");

        const ChildRun scan = InChild([&] {
            const ArchiveRow row = ScanArchiveFile(dir.path().string() + "/", c.name, auSquareMetre);
            const std::string area = row.unreadable ? "unreadable" : row.area;
            return (*c.area == 0 && !row.unreadable) || area == c.area ? 0 : 1;
        });
        EXPECT_EQ(scan.exitCode, 0) << "scan";
        if (kChildMemoryIsTheReaders) {
            EXPECT_LT(scan.peakGrowthKib * 1024, kCeilingBytes) << "scan";
        }
        RecordProperty(std::string(c.name) + " scan", std::to_string(scan.peakGrowthKib) + " KiB");
    }
}
