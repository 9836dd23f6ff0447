/*
 * Checks the archive view: listing a folder's project files, reading one file into a row of texts,
 * adding up totals and laying out the printed lines. Each test starts with an empty folder, writes
 * small files into it, calls the listing or the scan with the folder and a bare file name, and
 * compares the texts that come back. The project texts hold the same 3 m² in different layouts, so
 * one expected area serves them all. A file that can't be read still gives a row, marked
 * unreadable, and the project loader runs beside the scan to hold both to the same refusals.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/convert.h"
#include "core/units.h"
#include "projectfiles/archive.h"
#include "projectfiles/projectfile.h"
#include "projectfiles/xmldocument.h"

namespace {

namespace fs = std::filesystem;

// Three sheet rows of 1000 x 500 mm, quantities 1, 2 and 3: 3 m².
const char* const kXmlProject =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><bnvk_root><job><measure>0</measure><price1>2</price1>"
    "<data><tab_sheets count=\"3\">"
    "<sheet><len>1000</len><wid>500</wid><qty>1</qty><descr/></sheet>"
    "<sheet><len>1000</len><wid>500</wid><qty>2</qty><descr/></sheet>"
    "<sheet><len>1000</len><wid>500</wid><qty>3</qty><descr/></sheet>"
    "</tab_sheets></data></job></bnvk_root>";

// The same sheets in centimetres, in the older formats.
const char* const kOldText =
    "BRENVIK 1.6\r\nJEDMERE\r\n1\r\nCENA1\r\n2\r\nTABLA1\r\n3\r\ntab_1\r\n"
    "\r\n100\r\n50\r\n1\r\n\r\n\r\n"
    "\r\n100\r\n50\r\n2\r\n\r\n\r\n"
    "\r\n100\r\n50\r\n3\r\n\r\n\r\n";
// The price is on the second line, then come two more header lines; each record has its own
// "tab_1" and fills seven lines. 100 x 50 cm is 5000 cm², and quantities 1 + 2 + 3 make 30000 cm².
const char* const kTolvane =
    "TOLVANE\r\n2\r\nh\r\nh\r\n"
    "tab_1\r\n\r\n100\r\n50\r\n1\r\n\r\n\r\n"
    "tab_1\r\n\r\n100\r\n50\r\n2\r\n\r\n\r\n"
    "tab_1\r\n\r\n100\r\n50\r\n3\r\n\r\n\r\n";

// The process id in the folder name keeps test processes that run at the same time out of each
// other's files.
class Archive : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("archive_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        folder = dir.string() + "/";
    }
    void TearDown() override { fs::remove_all(dir); }
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the next call reads it.
    void write(const std::string& name, const std::string& bytes) { std::ofstream(dir / name, std::ios::binary) << bytes; }

    fs::path dir;
    std::string folder;
};

TEST_F(Archive, EachFormatGivesAreaPriceAndTotal)
{
    struct Case {
        const char* name;
        const char* bytes;
        // The text the row shows, not the amount: a .bvr price comes back with two decimals, a
        // .tlv price as the file has it.
        const char* price;
    };
    const Case cases[] = {
        {"xml.bvr", kXmlProject, "2.00"},
        {"old.bvr", kOldText, "2.00"},
        {"tolvane.tlv", kTolvane, "2"},
        {"mixed.Bvr", kXmlProject, "2.00"},  // the extension in any case
        {"MIXED2.TLV", kTolvane, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.name, c.bytes);
        const ArchiveRow row = ScanArchiveFile(folder, c.name, auSquareCentimetre);
        EXPECT_FALSE(row.unreadable);
        EXPECT_EQ(row.name, c.name);
        EXPECT_EQ(row.area, "30000 cm\xc2\xb2");
        EXPECT_EQ(row.price, c.price);
        EXPECT_EQ(row.total, "60000.00");
    }
    // An old text project's sheet records count once for every "tab_1" line
    // they follow within the record count: 1 + 2 for the first, 2 + 3 for
    // the second, 8 x 5000 cm².
    write("overlap.bvr", "BRENVIK 1.6\r\nJEDMERE\r\n1\r\nTABLA1\r\n2\r\ntab_1\r\n"
                         "\r\n100\r\n50\r\n1\r\n\r\ntab_1\r\n"
                         "\r\n100\r\n50\r\n2\r\n\r\n\r\n"
                         "\r\n100\r\n50\r\n3\r\n\r\n\r\n");
    EXPECT_EQ(ScanArchiveFile(folder, "overlap.bvr", auSquareCentimetre).area, "40000 cm\xc2\xb2");
    // Another area style: the .bvr total follows it, the .tlv total stays in cm².
    EXPECT_EQ(ScanArchiveFile(folder, "xml.bvr", auSquareMetre).total, "6.00");
    // 30000 cm² x 2 gives 60000.00 whichever style is asked for, where the .bvr above gives 3 m² x
    // 2 = 6.00.
    EXPECT_EQ(ScanArchiveFile(folder, "tolvane.tlv", auSquareMetre).total, "60000.00");
}

TEST_F(Archive, BadFilesAreMarkedAndNothingIsWritten)
{
    std::string cutShort = kXmlProject;
    // The list now promises four sheets and holds three; the scan must take that for a cut file,
    // not for a shorter list.
    cutShort.replace(cutShort.find("count=\"3\""), 9, "count=\"4\"");
    std::string badLength = kXmlProject;
    badLength.replace(badLength.find("<len>1000"), 9, "<len>abc");
    const std::pair<const char*, std::string> cases[] = {
        {"cut.bvr", cutShort},
        {"len.bvr", badLength},
        {"broken.bvr", "<bnvk_root><job>"},
        {"other.bvr", "<other/>"},
        {"old.bvr", "BRENVIK 1.6\nTABLA1\n3\ntab_1\n\n100\n"},
        {"price.tlv", "T\nabc\n"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        write(name, bytes);
        const auto before = fs::last_write_time(dir / name);
        const ArchiveRow row = ScanArchiveFile(folder, name, 1);
        EXPECT_TRUE(row.unreadable);
        EXPECT_EQ(row.total, "");
        EXPECT_EQ(fs::last_write_time(dir / name), before);
    }
    fs::create_directory(dir / "x.bvr");
    EXPECT_TRUE(ScanArchiveFile(folder, "x.bvr", 1).unreadable);
    EXPECT_TRUE(ScanArchiveFile(folder, "gone.bvr", 1).unreadable);
}

TEST_F(Archive, ListingAndFilter)
{
    for (const char* name : {"x.bvr", "abc1.tlv", "ABC2.BVR", "abc.txt", "abc.bvr.bak", "b;*.exe"})
        write(name, "");
    struct Case {
        const char* filter;
        std::vector<std::string> names;
    };
    // Letter case counts neither in the filter nor in the order: "abc" finds ABC2.BVR, and
    // abc1.tlv stands before it, where a byte order would put the capitals first. A question mark
    // stands for one character.
    const Case cases[] = {
        {"", {"abc1.tlv", "ABC2.BVR", "x.bvr"}},
        {"abc", {"abc1.tlv", "ABC2.BVR"}},
        {"a?c2", {"ABC2.BVR"}},
        {";*.exe", {}},   // a name pattern only: no second mask
        {"../", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(ListArchiveFiles(folder, c.filter), c.names);
    }
}

// A FIFO would hold the scan for good, a device or a huge file would eat the
// memory: only regular files of a project's size are listed.
TEST_F(Archive, ListsOnlyRegularFilesOfAProjectsSize)
{
    write("ok.bvr", kXmlProject);
    // A link is judged by what it points to: this one is listed, the dangling one and the one to a
    // device are not.
    fs::create_symlink(dir / "ok.bvr", dir / "link.bvr");
    fs::create_symlink(dir / "gone", dir / "dangling.bvr");
    fs::create_symlink("/dev/zero", dir / "zero.bvr");
    ASSERT_EQ(::mkfifo((dir / "pipe.bvr").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.bvr");
    write("huge.bvr", kXmlProject);
    fs::resize_file(dir / "huge.bvr", kMaxProjectFileBytes + 1);  // sparse
    write("limit.tlv", kTolvane);
    // A file exactly at the ceiling is still listed; the one extra byte of huge.bvr is what drops
    // it.
    fs::resize_file(dir / "limit.tlv", kMaxProjectFileBytes);
    EXPECT_EQ(ListArchiveFiles(folder, ""), (std::vector<std::string>{"limit.tlv", "link.bvr", "ok.bvr"}));
    // Asked for one all the same, the scan marks it without waiting or reading.
    for (const char* name : {"pipe.bvr", "zero.bvr", "huge.bvr"})
        EXPECT_TRUE(ScanArchiveFile(folder, name, 1).unreadable) << name;
}

// The archive lists only what File > Open would read.
TEST_F(Archive, RefusesWhatOpenRefuses)
{
    // The project without its XML declaration, so that each case can put its own prolog in front
    // of a readable body.
    const std::string body = std::string(kXmlProject).substr(std::string(kXmlProject).find("<bnvk_root>"));
    // The entities are declared but never used in the body, so the declaration alone must be
    // enough to refuse. The body is plain ASCII, so Shift_JIS is refused by its name; the lone
    // byte E9 is not valid UTF-8, which is what XML without a declared encoding has to be.
    const std::pair<const char*, std::string> cases[] = {
        {"bomb.bvr", "<?xml version=\"1.0\"?><!DOCTYPE bnvk_root [<!ENTITY a \"aaaaaaaaaa\">"
                     "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>" + body},
        {"external.bvr", "<?xml version=\"1.0\"?><!DOCTYPE bnvk_root [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
                         body},
        {"sjis.bvr", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + body},
        {"latin.bvr", "<?xml version=\"1.0\"?><!-- \xE9 -->" + body},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        write(name, bytes);
        Job job;
        // The loader answers -1 and the scan marks the row for the same bytes; a change to one
        // reader that forgets the other fails here.
        EXPECT_EQ(LoadFromFileBNVK(job, false, (dir / name).string()), -1);
        EXPECT_TRUE(ScanArchiveFile(folder, name, 1).unreadable);
    }
}

// The saved result after the sheet list does not change the row; a file with
// its elements in another order is read whole.
TEST_F(Archive, ReadsTheSheetListWhateverFollows)
{
    std::string withResult = kXmlProject;
    withResult.insert(withResult.find("</data>"),
                      "<tab_parts count=\"0\"/><diagrams><elements count=\"1\"><elem><tnb>1</tnb></elem>"
                      "</elements></diagrams>");
    std::string priceLast = kXmlProject;
    // The price element is 18 characters long. Moved behind the sheets, it is out of reach of a
    // scan that stops where the sheet list ends.
    priceLast.erase(priceLast.find("<price1>2</price1>"), 18);
    priceLast.insert(priceLast.find("</job>"), "<price1>2</price1>");
    for (const auto& [name, bytes] : {std::pair<const char*, std::string>{"result.bvr", withResult}, {"last.bvr", priceLast}}) {
        SCOPED_TRACE(name);
        write(name, bytes);
        const ArchiveRow row = ScanArchiveFile(folder, name, auSquareCentimetre);
        EXPECT_FALSE(row.unreadable);
        EXPECT_EQ(row.area, "30000 cm\xc2\xb2");
        EXPECT_EQ(row.total, "60000.00");
    }
}

TEST_F(Archive, TotalsAndPriceEdits)
{
    EXPECT_EQ(ArchiveGrandTotal({"10.50", "20.70"}), "31.20");
    // An empty total counts as nothing, and thousands are grouped.
    EXPECT_EQ(ArchiveGrandTotal({"1000000.00", "", "234.5"}), "1,000,234.50");
    EXPECT_EQ(ArchivePriceTotal("12.5 m\xc2\xb2", "3"), "37.50");
    // Amounts below ten get a leading zero here, 2 x 0.5 = 01.00, unlike the 6.00 a scan gives. An
    // empty price counts as zero, but an empty area or a price that is no number throws.
    EXPECT_EQ(ArchivePriceTotal("2 m\xc2\xb2", "0.5"), "01.00");
    EXPECT_EQ(ArchivePriceTotal("2 m\xc2\xb2", ""), "00.00");
    EXPECT_THROW(ArchivePriceTotal("", "3"), ConversionError);
    EXPECT_THROW(ArchivePriceTotal("2 m\xc2\xb2", "x"), ConversionError);
}

TEST_F(Archive, PrintLines)
{
    const std::string longName(50, 'n');
    const std::vector<ArchiveRow> rows = {{"a.bvr", "3 m\xc2\xb2", "2.00", "6.00"}, {longName + ".bvr", "1", "2", "3"}};
    const std::vector<std::string> lines = ArchivePrintLines("Archive of /p   Date: 17/12/2026", "heads", rows);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], " ");
    EXPECT_EQ(lines[3], std::string(83, '-') + " ");
    // The name is filled with dashes to 50 columns, 5 + 45, and the values take the other 33,
    // which makes the 83 of the ruler. "3 m²" is five bytes but four characters and takes 11
    // columns like "2.00", so the padding counts characters.
    EXPECT_EQ(lines[4], "a.bvr" + std::string(45, '-') + " 3 m\xc2\xb2       2.00       6.00      ");
    EXPECT_EQ(lines[5].substr(0, 55), longName + ".bvr ");  // 50 or longer: no dashes
}

}  // namespace
