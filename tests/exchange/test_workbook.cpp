#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <filesystem>
#include <fstream>

#include "core/filereader.h"
#include "exchange/workbook/celltext.h"
#include "exchange/workbook/workbook.h"
#include "support/fifo_swap.h"
#include "support/zipmaker.h"

using namespace workbook;

namespace {

std::string Fixture(const std::string& name)
{
    return std::string(BRENVIK_FIXTURES) + "/workbook/" + name;
}

struct RangeCase {
    const char* text;
    bool ok;
    int firstRow, firstCol, lastRow, lastCol;
    const char* address;
};

}  // namespace

TEST(WorkbookRange, A1TextIsParsedStrictly)
{
    const RangeCase cases[] = {
        {"A2:A40", true, 2, 1, 40, 1, "A2:A40"},
        {"$B$3", true, 3, 2, 3, 2, "B3"},
        {"B$3:$C4", true, 3, 2, 4, 3, "B3:C4"},
        {"AA10", true, 10, 27, 10, 27, "AA10"},
        {"b9:a2", true, 2, 1, 9, 2, "A2:B9"},
        {"XFD1048576", true, 1048576, 16384, 1048576, 16384, "XFD1048576"},
        {"A1:XFD1048576", true, 1, 1, 1048576, 16384, "A1:XFD1048576"},
        {"A0", false},
        {"A:A", false},
        {"1:1", false},
        {"XFE1", false},
        {"A1048577", false},
        {"A01", false},
        {"", false},
        {" A1", false},
        {"A1:", false},
        {"A1:B2:C3", false},
        {"$$A1", false},
        {"A1B2", false},
        {"Sheet1!A1", false},
        {"A99999999999", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CellRange r;
        ASSERT_EQ(ParseRange(c.text, r), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(r.firstRow, c.firstRow);
        EXPECT_EQ(r.firstCol, c.firstCol);
        EXPECT_EQ(r.lastRow, c.lastRow);
        EXPECT_EQ(r.lastCol, c.lastCol);
        EXPECT_EQ(Address(r), c.address);
    }
}

TEST(WorkbookRange, CellsOfARangeAndTheirAddresses)
{
    Worksheet sheet("S");
    sheet.SetCell(3, 2, "x");
    const Range r = Range::FromText(sheet, "B3:D10");
    EXPECT_EQ(r.Rows(), 8);
    EXPECT_EQ(r.Columns(), 3);
    EXPECT_EQ(r.Text(1, 1), "x");
    EXPECT_EQ(r.Cell(1, 3).Address() + ":" + r.Cell(8, 3).Address(), "D3:D10");
    EXPECT_EQ(r.Address(), "B3:D10");
    EXPECT_EQ(Range::FromText(sheet, "ZZ1").Cell(1, 1).Address(), "ZZ1");
    EXPECT_THROW(Range::FromText(sheet, "A:A"), Error);
    EXPECT_THROW(Range::FromText(sheet, "XFD1").Cell(1, 2), Error);
}

TEST(WorkbookCellText, ValuesBecomeTheTextsTheImportReads)
{
    const std::pair<std::string, std::string> cases[] = {
        {NumberText(0.1 + 0.2), "0.3"},
        {NumberText(720.5), "720.5"},
        {NumberText(-3), "-3"},
        {NumberText(1e20), "1E20"},
        {NumberText(1.5e-7), "1.5E-7"},
        {NumberText(1.0 / 3.0), "0.333333333333333"},
        {BooleanText(true), "TRUE"},
        {BooleanText(false), "FALSE"},
        {SerialDateText(1, false), "1900-01-01"},
        {SerialDateText(59, false), "1900-02-28"},
        {SerialDateText(60, false), "1900-02-29"},
        {SerialDateText(61, false), "1900-03-01"},
        {SerialDateText(45366, false), "2024-03-15"},
        {SerialDateText(45366.4375, false), "2024-03-15 10:30:00"},
        {SerialDateText(0.5, false), "12:00:00"},
        {SerialDateText(0, true), "1904-01-01"},
        {SerialDateText(-1, false), "-1"},
        {SerialDateText(1e300, false), "1E300"},
        {IsoDateText("2024-03-15T00:00:00"), "2024-03-15"},
        {IsoDateText("2024-03-15T10:30:00"), "2024-03-15 10:30:00"},
        {IsoDateText("2024-03-15"), "2024-03-15"},
    };
    for (const auto& [got, want] : cases)
        EXPECT_EQ(got, want);
}

TEST(WorkbookFixtures, EachWriterReadsAsItsProgramShowsIt)
{
    struct Cell {
        const char* file;
        const char* sheet;
        const char* ref;
        const char* text;
    };
    const Cell cases[] = {
        // openpyxl: inline strings, absolute part paths.
        {"openpyxl.xlsx", "Parts", "A1", "Length"},
        {"openpyxl.xlsx", "Parts", "A2", "600"},
        {"openpyxl.xlsx", "Parts", "A3", "720.5"},
        {"openpyxl.xlsx", "Parts", "B3", "0.3"},
        {"openpyxl.xlsx", "Parts", "D3", " Top shelf "},
        {"openpyxl.xlsx", "Parts", "A4", "12,5"},
        {"openpyxl.xlsx", "Parts", "A5", "1E20"},
        {"openpyxl.xlsx", "Parts", "B5", "1.5E-7"},
        {"openpyxl.xlsx", "Parts", "C5", "-3"},
        {"openpyxl.xlsx", "Parts", "D5", ""},
        {"openpyxl.xlsx", "Parts", "E3", ""},  // formula never calculated
        {"openpyxl.xlsx", "Parts", "F2", "TRUE"},
        {"openpyxl.xlsx", "Parts", "G9", "far away"},
        // xlsxwriter: shared strings, a rich string, stored formula values, dates.
        {"xlsxwriter.xlsx", "Sheets", "D2", "Oak 18"},
        {"xlsxwriter.xlsx", "Sheets", "D3", "Birch ply 12"},
        {"xlsxwriter.xlsx", "Sheets", "A4", "1400"},
        {"xlsxwriter.xlsx", "Sheets", "B4", "2069.5"},
        {"xlsxwriter.xlsx", "Sheets", "D4", "Offcut, 12,5 mm"},
        {"xlsxwriter.xlsx", "Sheets", "A5", ""},
        {"xlsxwriter.xlsx", "Sheets", "A6", "2024-03-15"},
        {"xlsxwriter.xlsx", "Sheets", "B6", "2024-03-15 10:30:00"},
        {"xlsxwriter.xlsx", "Sheets", "C6", "FALSE"},
        {"xlsxwriter.xlsx", "Sheets", "D6", "#DIV/0!"},
        {"xlsxwriter.xlsx", "sheets", "A7", "ab"},
        // LibreOffice: repeated rows and columns, value types, paragraphs.
        {"libreoffice.ods", "Parts", "A2", "450"},
        {"libreoffice.ods", "Parts", "A4", "450"},
        {"libreoffice.ods", "Parts", "B4", "300.25"},
        {"libreoffice.ods", "Parts", "D4", "2"},
        {"libreoffice.ods", "Parts", "A5", "900"},
        {"libreoffice.ods", "Parts", "B5", "0.125"},
        {"libreoffice.ods", "Parts", "C5", "TRUE"},
        {"libreoffice.ods", "Parts", "D5", "Left  door\nsecond line"},
        {"libreoffice.ods", "Parts", "A6", ""},
        {"libreoffice.ods", "Parts", "A8", "2024-03-15"},
        {"libreoffice.ods", "Parts", "B8", "12.5"},
        {"libreoffice.ods", "Parts", "C8", "12,5"},
        {"libreoffice.ods", "Parts", "D8", "Gr\xc3\xb6\xc3\x9f" "e"},
        {"libreoffice.ods", "Sheets", "A1", "2800"},
        {"libreoffice.xlsx", "Parts", "A4", "450"},
        {"libreoffice.xlsx", "Parts", "A5", "900"},
        {"libreoffice.xlsx", "Parts", "B5", "0.125"},
        {"libreoffice.xlsx", "Parts", "C5", "TRUE"},
        {"libreoffice.xlsx", "Parts", "D5", "Left  door\nsecond line"},
        {"libreoffice.xlsx", "Parts", "A8", "2024-03-15"},
        {"libreoffice.xlsx", "Parts", "C8", "12,5"},
        // Three CSV dialects.
        {"comma_bom.csv", "comma_bom", "A1", "Length"},
        {"comma_bom.csv", "comma_bom", "D2", "Side \"A\""},
        {"comma_bom.csv", "comma_bom", "D3", "two\nlines"},
        {"comma_bom.csv", "comma_bom", "A4", "12,5"},
        {"comma_bom.csv", "comma_bom", "D4", "\xc4\x8c" "elik, \xc5\xbe"},
        {"tab.tsv.csv", "tab.tsv", "B3", "360"},
        {"tab.tsv.csv", "tab.tsv", "D4", "\xc4\x8c" "elik, \xc5\xbe"},
        {"semicolon_cp1252.csv", "semicolon_cp1252", "B2", "300.25"},
        {"semicolon_cp1252.csv", "semicolon_cp1252", "D5", "Left  door\nsecond line"},
        {"semicolon_cp1252.csv", "semicolon_cp1252", "C8", "12,5"},
        {"semicolon_cp1252.csv", "semicolon_cp1252", "D8", "Gr\xc3\xb6\xc3\x9f" "e"},
    };
    std::string loaded;
    std::shared_ptr<Workbook> book;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.ref);
        if (loaded != c.file) {
            book = Workbook::Open(Fixture(c.file));
            loaded = c.file;
            EXPECT_EQ(book->FullName(), Fixture(c.file));
        }
        const Range r = Range::FromText(book->Sheet(c.sheet), c.ref);
        EXPECT_EQ(r.Text(1, 1), c.text);
    }
}

TEST(WorkbookFixtures, SheetNamesAndExtents)
{
    auto book = Workbook::Open(Fixture("openpyxl.xlsx"));
    EXPECT_EQ(book->SheetNames(), (std::vector<std::string>{"Parts", "Empty"}));
    EXPECT_EQ(book->Sheet("Parts").UsedRows(), 9);
    EXPECT_EQ(book->Sheet("Parts").UsedCols(), 7);
    EXPECT_EQ(book->Sheet("Empty").UsedRows(), 0);
    EXPECT_THROW(book->Sheet("Missing"), Error);
    EXPECT_EQ(Workbook::Open(Fixture("libreoffice.ods"))->SheetNames(),
              (std::vector<std::string>{"Parts", "Sheets"}));
}

namespace {

ErrorKind KindOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const Error& e) {
        return e.kind();
    }
    ADD_FAILURE() << "read without an error";
    return ErrorKind::BadRange;
}

}  // namespace

TEST(WorkbookLimits, HostileAndBrokenFilesAreRefusedQuickly)
{
    Limits small;
    small.maxPartBytes = 1 << 20;
    small.maxTotalBytes = 3 << 20;
    small.maxCells = 100000;
    const std::string zeros(2 << 20, '\0');
    auto bomb = XlsxParts("");
    bomb.push_back({"xl/worksheets/sheet1.xml", zeros});  // replaces the sheet: 2 MB of zeros
    auto noSheetPart = XlsxParts("");
    noSheetPart.erase(noSheetPart.begin() + 3);
    auto noWorkbook = XlsxParts("");
    noWorkbook.erase(noWorkbook.begin() + 1);
    std::string manyCells;
    for (int i = 1; i <= 20; ++i)
        manyCells += "<table:table-row table:number-rows-repeated=\"1000000000\"><table:table-cell "
                     "table:number-columns-repeated=\"2000000000\" office:value-type=\"float\" "
                     "office:value=\"1\"/></table:table-row>";

    struct Case {
        const char* what;
        std::function<void()> read;
        ErrorKind kind;
    };
    const Case cases[] = {
        {"zip bomb", [&] { Workbook::FromXlsx(MakeZip(bomb), small); }, ErrorKind::TooLarge},
        {"missing worksheet part", [&] { Workbook::FromXlsx(MakeZip(noSheetPart), small); }, ErrorKind::Damaged},
        {"missing workbook part", [&] { Workbook::FromXlsx(MakeZip(noWorkbook), small); }, ErrorKind::Damaged},
        {"not a zip", [&] { Workbook::FromXlsx("PK\x03\x04 not really", small); }, ErrorKind::Damaged},
        {"row past the sheet",
         [&] { Workbook::FromXlsx(MakeZip(XlsxParts("<row r=\"1048577\"><c><v>1</v></c></row>")), small); },
         ErrorKind::Damaged},
        {"shared string that is not there",
         [&] {
             Workbook::FromXlsx(MakeZip(XlsxParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>",
                                                  "<si><t>only</t></si>")),
                                small);
         },
         ErrorKind::Damaged},
        {"malformed XML", [&] { Workbook::FromXlsx(MakeZip(XlsxParts("<row><c>")), small); }, ErrorKind::Damaged},
        {"huge repeat counts with a value", [&] { Workbook::FromOds(MakeZip(OdsParts(manyCells)), small); },
         ErrorKind::TooLarge},
        {"no content", [&] { Workbook::FromOds(MakeZip({{"mimetype", "x"}}), small); }, ErrorKind::Damaged},
        {"document type declaration",
         [&] {
             auto parts = XlsxParts("<row><c><v>1</v></c></row>");
             parts[3].second = "<!DOCTYPE x [<!ENTITY a \"aaaa\">]>" + parts[3].second;
             Workbook::FromXlsx(MakeZip(parts), small);
         },
         ErrorKind::Damaged},
        {"a tag of 2 MB",
         [&] { Workbook::FromXlsx(MakeZip(XlsxParts("<row x=\"" + std::string(2 << 20, 'a') + "\"/>"))); },
         ErrorKind::TooLarge},
        {"a cell text past the limit of one cell",
         [&] {
             Workbook::FromOds(MakeZip(OdsParts("<table:table-row><table:table-cell><text:p>" +
                                                std::string(200000, 'a') + "</text:p></table:table-cell>"
                                                "</table:table-row>")),
                               small);
         },
         ErrorKind::TooLarge},
        {"row groups nested too deeply",
         [&] {
             std::string open, close;
             for (int i = 0; i < 20; ++i) {
                 open += "<table:table-row-group>";
                 close += "</table:table-row-group>";
             }
             Workbook::FromOds(MakeZip(OdsParts(open + close)), small);
         },
         ErrorKind::Damaged},
        {"missing file", [&] { Workbook::Open(Fixture("no such book.xlsx")); }, ErrorKind::NotFound},
        {"not a workbook", [&] { Workbook::Open(Fixture("README.md")); }, ErrorKind::Unsupported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KindOf(c.read), c.kind);
    }
}

TEST(WorkbookLimits, DeclaredSizesAndEmptyRepeatsCostNothing)
{
    // A sheet that declares the whole grid and writes its last cell.
    auto book = Workbook::FromXlsx(MakeZip(XlsxParts(
        "<row r=\"1048576\" spans=\"1:16384\"><c r=\"XFD1048576\"><v>7</v></c></row>")));
    const Worksheet& s = book->Sheet("Data");
    EXPECT_EQ(s.UsedRows(), 1048576);
    EXPECT_EQ(s.CellCount(), 1u);
    EXPECT_EQ(Range::FromText(s, "XFD1048576").Text(1, 1), "7");

    // Empty rows and cells repeated far past the sheet's end are padding.
    book = Workbook::FromOds(MakeZip(OdsParts(
        "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"5\"/>"
        "<table:table-cell table:number-columns-repeated=\"2000000000\"/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"2000000000\"><table:table-cell "
        "table:number-columns-repeated=\"16384\"/></table:table-row>"
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>after</text:p>"
        "</table:table-cell></table:table-row>")));
    EXPECT_EQ(book->Sheet("Data").CellCount(), 1u);
    EXPECT_EQ(book->Sheet("Data").CellText(1, 1), "5");
}

TEST(WorkbookOpen, BinaryXlsIsRefusedWithItsOwnError)
{
    const std::string path = testing::TempDir() + "/old.xls";
    {
        std::ofstream out(path, std::ios::binary);
        out << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(504, '\0');
    }
    try {
        Workbook::Open(path);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::LegacyXls);
        EXPECT_NE(std::string(e.what()).find(".xls"), std::string::npos);
    }
    std::filesystem::remove(path);
}

TEST(WorkbookOpen, EachRefusalNamesTheFileAndItsReason)
{
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "workbook_open_refusals";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "folder.csv");
    std::ofstream(dir / "empty.xlsx");
    std::ofstream(dir / "empty.ods");
    std::ofstream(dir / "text.xlsx") << "a,b\n";
    ::mkfifo((dir / "pipe.csv").c_str(), 0600);
    struct Case {
        const char* name;
        ErrorKind kind;
        const char* reason;
        int text;  // the language text the user reads
    } const cases[] = {
        {"missing.csv", ErrorKind::NotFound, "does not exist", kTextFileMissing},
        {"folder.csv", ErrorKind::NotFound, "not a file", kTextNotAFile},
        {"pipe.csv", ErrorKind::NotFound, "not a file", kTextNotAFile},  // refused without waiting for a writer
        {"empty.xlsx", ErrorKind::Damaged, "empty", kTextFileEmpty},
        {"empty.ods", ErrorKind::Damaged, "empty", kTextFileEmpty},
        {"text.xlsx", ErrorKind::Damaged, "not a zip package", kTextNotAZipPackage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        try {
            Workbook::Open(path);
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), c.kind);
            const std::string what = e.what();
            EXPECT_NE(what.find(c.reason), std::string::npos) << what;
            EXPECT_NE(what.find(path), std::string::npos) << what;
            EXPECT_EQ(e.text(), c.text);
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(WorkbookOpen, AFileSwappedForAFifoNeverHoldsTheReader)
{
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "workbook_fifo_swap";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        FifoSwap swap(dir, "rows.csv", "a;b\n1;2\n");
        const int held = swap.HeldRuns(300, [&] {
            try {
                const auto book = Workbook::Open(swap.path());
                if (book->SheetAt(0).CellText(2, 2) != "2")
                    ADD_FAILURE() << "a cell read wrong";
            } catch (const Error&) {
                // The FIFO met: refused.
            }
        });
        EXPECT_EQ(held, 0);
    }
    std::filesystem::remove_all(dir);
}

TEST(WorkbookCsv, TheSeparatorSplitsTheFirstLinesMostConsistently)
{
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::pair<const char*, const char*>> cells;
    };
    const Case cases[] = {
        {"decimal commas in a semicolon file", "2800,5;2070,5;10\n1200,5;600,5;2\n",
         {{"A1", "2800,5"}, {"B1", "2070,5"}, {"C1", "10"}, {"C2", "2"}}},
        {"a title line does not decide", "Job 12, oak\r\n600;400;2\r\n500;300;1\r\n",
         {{"A1", "Job 12, oak"}, {"A2", "600"}, {"B2", "400"}, {"C3", "1"}}},
        {"decimals in some rows only", "600;400;2\n600,5;400;1\n",
         {{"A2", "600,5"}, {"B2", "400"}}},
        {"a semicolon in one text of a comma file", "600,400,2,a;b\n500,300,1,c\n",
         {{"A1", "600"}, {"D1", "a;b"}, {"D2", "c"}}},
        {"separators inside quotes do not count", "\"a;b;c\",1\n\"d;e\",2\n",
         {{"A1", "a;b;c"}, {"B1", "1"}, {"B2", "2"}}},
        {"tabs before decimal commas", "600\t400\t2,5\n500\t300\t1,5\n",
         {{"A1", "600"}, {"C1", "2,5"}}},
        {"one column", "600\n\n500\n", {{"A1", "600"}, {"A3", "500"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto book = Workbook::FromCsv(c.text, "t.csv");
        for (const auto& [ref, text] : c.cells)
            EXPECT_EQ(Range::FromText(book->Sheet("t"), ref).Text(1, 1), text) << ref;
    }
}

TEST(WorkbookCsv, Utf16WithItsByteOrderMarkIsReadAndOtherZerosRefused)
{
    // Tab-separated, letters beyond ASCII and a character outside the basic
    // plane, as a spreadsheet program's Unicode text export writes them.
    const std::u16string text = u"L\u00e4nge\t\u010celik\r\n600\t\U0001F600\r\n";
    std::string le = "\xFF\xFE", be = "\xFE\xFF", noMark;
    for (char16_t u : text) {
        le += char(u & 0xFF);
        le += char(u >> 8);
        be += char(u >> 8);
        be += char(u & 0xFF);
        noMark += char(u & 0xFF);
        noMark += char(u >> 8);
    }
    for (const std::string& bytes : {le, be}) {
        auto book = Workbook::FromCsv(bytes, "u.csv");
        const Worksheet& s = book->Sheet("u");
        EXPECT_EQ(s.CellText(1, 1), "L\xc3\xa4nge");
        EXPECT_EQ(s.CellText(1, 2), "\xc4\x8c" "elik");
        EXPECT_EQ(s.CellText(2, 1), "600");
        EXPECT_EQ(s.CellText(2, 2), "\xf0\x9f\x98\x80");
    }
    EXPECT_EQ(KindOf([&] { Workbook::FromCsv(noMark, "u.csv"); }), ErrorKind::Unsupported);
    EXPECT_EQ(KindOf([&] { Workbook::FromCsv(le.substr(0, le.size() - 1), "u.csv"); }), ErrorKind::Damaged);
    EXPECT_EQ(KindOf([&] { Workbook::FromCsv(std::string("\xFF\xFE\x00\xD8\x41\x00", 6), "u.csv"); }),
              ErrorKind::Damaged);
}
