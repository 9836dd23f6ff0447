// Small workbooks that unfold into gigabytes: each is refused (or read) in
// a child process whose address space is bounded, so a reader that copies
// what it unfolds fails the test instead of the machine. The same files are
// the seeds of the readers' fuzz targets: with BRENVIK_WRITE_SEEDS set to
// the corpus folder the test writes them there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>

#include "exchange/workbook/workbook.h"
#include "support/memory_child.h"
#include "support/zipmaker.h"


using namespace workbook;

namespace {

// What a reading may add to the process's address space.
constexpr long kCeilingBytes = 128L << 20;

enum Outcome { kRead = 0, kRefused = 1, kOutOfMemory = 2, kOtherError = 3 };

struct Reading {
    int outcome = -1;
    long peakGrowthKib = 0;
};

// Runs `reading` in a child process under the ceiling; the child reports how
// far its resident memory grew.
Reading InChild(const std::function<void()>& reading)
{
    const ChildRun run = RunInBoundedChild(kCeilingBytes, [&] {
        try {
            reading();
            return int(kRead);
        } catch (const Error& e) {
            return int(e.kind() == ErrorKind::TooLarge ? kRefused : kOtherError);
        } catch (const std::bad_alloc&) {
            return int(kOutOfMemory);
        } catch (...) {
            return int(kOtherError);
        }
    });
    return {run.exitCode, run.peakGrowthKib};
}

std::string Repeat(const std::string& s, size_t n)
{
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

const std::string kOdsString = "office:value-type=\"string\"";

struct Hostile {
    const char* name;  // the seed's file name
    bool ods;
    std::function<std::string()> build;
    Outcome expected;
};

// The hostile files, each a few kilobytes packed.
std::vector<Hostile> HostileFiles()
{
    return {
        // One 100 KB shared string shown by 20,000 cells.
        {"shared_string_fanout.xlsx", false,
         [] {
             const std::string row = "<row>" + Repeat("<c t=\"s\"><v>0</v></c>", 100) + "</row>";
             return MakeZip(XlsxParts(Repeat(row, 200), "<si><t>" + std::string(100000, 'x') + "</t></si>"));
         },
         kRefused},
        // One 100 KB text over 16,384 repeated columns.
        {"repeated_columns.ods", true,
         [] {
             return MakeZip(OdsParts("<table:table-row><table:table-cell table:number-columns-repeated=\"16384\" " +
                                     kOdsString + "><text:p>" + std::string(100000, 'x') +
                                     "</text:p></table:table-cell></table:table-row>"));
         },
         kRefused},
        // 2.7 million runs of 1,024 spaces in one cell.
        {"spaces_in_one_cell.ods", true,
         [] {
             return MakeZip(OdsParts("<table:table-row><table:table-cell " + kOdsString + "><text:p>" +
                                     Repeat("<text:s text:c=\"1024\"/>", 2700000) +
                                     "</text:p></table:table-cell></table:table-row>"));
         },
         kRefused},
        // 2,000 repeated rows of 1,000 repeated cells of a 2 KB text: within
        // the cell count, 4 GB of text.
        {"repeated_rows_of_text.ods", true,
         [] {
             return MakeZip(OdsParts("<table:table-row table:number-rows-repeated=\"2000\"><table:table-cell "
                                     "table:number-columns-repeated=\"1000\" " +
                                     kOdsString + "><text:p>" + std::string(2000, 'y') +
                                     "</text:p></table:table-cell></table:table-row>"));
         },
         kRefused},
        // 12 million empty shared strings.
        {"empty_shared_strings.xlsx", false,
         [] {
             return MakeZip(XlsxParts("<row><c t=\"s\"><v>0</v></c></row>", Repeat("<si/>", 12000000)));
         },
         kRefused},
        // 15 million empty cells: nothing to keep, so the sheet is read.
        {"empty_cells.xlsx", false,
         [] { return MakeZip(XlsxParts(Repeat("<row>" + Repeat("<c/>", 15000) + "</row>", 1000))); }, kRead},
    };
}

}  // namespace

TEST(WorkbookMemory, HostileFilesAreRefusedInBoundedMemory)
{
    const char* seeds = std::getenv("BRENVIK_WRITE_SEEDS");
    for (const Hostile& h : HostileFiles()) {
        SCOPED_TRACE(h.name);
        const std::string bytes = h.build();
        EXPECT_LT(bytes.size(), 200u * 1024) << "no longer a small file";
        if (seeds) {
            const std::filesystem::path dir = std::filesystem::path(seeds) / (h.ods ? "ods" : "xlsx");
            std::filesystem::create_directories(dir);
            std::ofstream(dir / h.name, std::ios::binary) << bytes;
        }
        const Reading run = InChild([&] {
            auto book = h.ods ? Workbook::FromOds(bytes) : Workbook::FromXlsx(bytes);
            if (book->SheetCount() != 1 || book->SheetAt(0).CellCount() != 0)
                throw std::logic_error("cells where none are");
        });
        EXPECT_EQ(run.outcome, h.expected);
        RecordProperty(h.name, std::to_string(run.peakGrowthKib) + " KiB");
    }
}

TEST(WorkbookMemory, ATextSharedByManyCellsIsKeptOnce)
{
    // 2,000 cells show one 10 KB text: 20 MB unfolded, within the limits,
    // kept once.
    const std::string text(10000, 'z');
    const std::string row = "<row>" + Repeat("<c t=\"s\"><v>0</v></c>", 20) + "</row>";
    const std::string bytes = MakeZip(XlsxParts(Repeat(row, 100), "<si><t>" + text + "</t></si>"));
    const Reading run = InChild([&] {
        auto book = Workbook::FromXlsx(bytes);
        const Worksheet& s = book->SheetAt(0);
        if (s.CellCount() != 2000 || s.CellText(100, 20) != text)
            throw std::logic_error("wrong cells");
    });
    EXPECT_EQ(run.outcome, kRead);

    // Over the limit of the text the cells unfold to, the workbook is refused.
    Limits small;
    small.maxTextBytes = 19000000;
    try {
        Workbook::FromXlsx(bytes, small);
        FAIL() << "read past the text limit";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::TooLarge);
    }
}
