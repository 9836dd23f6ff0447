/*
 * Pins down the path, recent-list and unit-conversion helpers behind the project commands. The
 * path and list tests compare results for literal strings, while the conversion test fills a Job's
 * tables by hand and reads the cells back. Each test builds its own data, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include "mainwin/model/projectcommands.h"

namespace {

TEST(ProjectCommands, ReaderByExtension)
{
    // Case is ignored and only a suffix of the last path component counts: "/p.bvr/file" has its
    // dot in the folder and "/p/bvr" has none, so both are Unknown.
    const std::pair<const char*, ProjectKind> cases[] = {
        {"/p/a.tlv", ProjectKind::Tolvane}, {"/p/A.TLV", ProjectKind::Tolvane},
        {"/p/job.bvr", ProjectKind::Bvr},   {"/p/job.BVR", ProjectKind::Bvr},
        {"/p/job.Bvr", ProjectKind::Bvr},   {"/p/x.Xml", ProjectKind::Xml},
        {"/p/plan.txt", ProjectKind::Unknown}, {"/p/notes.md", ProjectKind::Unknown},
        {"/p/noextension", ProjectKind::Unknown}, {"/p.bvr/file", ProjectKind::Unknown},
        {"/p/bvr", ProjectKind::Unknown},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(ProjectKindOf(path), kind) << path;
}

TEST(ProjectCommands, ForcedExtensionReplacesTheSuffix)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/p/a.tlv", "/p/a.bvr"},
        {"/p/plan.txt", "/p/plan.bvr"},
        {"/p/a.xml", "/p/a.bvr"},
        {"/p/notes.md", "/p/notes.bvr"},   // not "/p/not.bvr" from the last three characters
        {"/p/noextension", "/p/noextension.bvr"},
        {"/p.d/job", "/p.d/job.bvr"},
        {"/p/job.bvr", "/p/job.bvr"},
    };
    for (const auto& [path, forced] : cases)
        EXPECT_EQ(ForceExtension(path, "bvr"), forced) << path;
    EXPECT_EQ(ForceExtension("/p/a.bvr", "xml"), "/p/a.xml");
}

TEST(ProjectCommands, RecentList)
{
    RecentList list = {"a", "b", "c", "d", "e"};
    // False means the list was left alone; the order checked after the next call would show any
    // shift made by these two.
    EXPECT_FALSE(AddRecent(list, ""));
    EXPECT_FALSE(AddRecent(list, "a"));  // already first: nothing moves
    EXPECT_TRUE(AddRecent(list, "d"));   // from the middle: it, then old 0, 1, 2, 4
    EXPECT_EQ(list, (RecentList{"d", "a", "b", "c", "e"}));
    EXPECT_TRUE(AddRecent(list, "new"));  // a full list drops its last entry
    EXPECT_EQ(list, (RecentList{"new", "d", "a", "b", "c"}));
    // A default list compares as five empty entries, so the first name pushes blanks down and the
    // length stays five.
    RecentList empty;
    EXPECT_TRUE(AddRecent(empty, "x"));
    EXPECT_EQ(empty, (RecentList{"x", "", "", "", ""}));
}

TEST(ProjectCommands, OnlyNewRowsAreConverted)
{
    Job job;
    job.settings.JedMere = luMillimetre;
    job.SheetRowCount = 3;
    job.SheetTable.cell(1, 1) = "1000";
    job.SheetTable.cell(1, 2) = "280";
    job.SheetTable.cell(2, 2) = "207.5";
    job.SheetTable.cell(3, 2) = "4";
    job.SheetTable.cell(1, 3) = "-5";  // a typed negative length is a length
    job.SheetTable.cell(2, 3) = "-0.01";  // parses to -1: no length, kept
    job.PartRowCount = 1;
    const std::vector<std::string> part = {"", "40", "20", "3", "AB", "1", "A", "B", "-", "-", "0.2", "0.1", "0", "x"};
    for (size_t c = 0; c < part.size(); ++c)
        job.PartTable.cell(int(c), 1) = part[c];
    // The counts 1 and 0 are the rows there before the add: sheet rows 2 and 3 and part row 1 are
    // new, and go from centimetres to the job's millimetres, so "280" becomes "2800".
    ConvertNewRows(job, 1, 0, luCentimetre);
    EXPECT_EQ(job.SheetTable.cell(1, 1), "1000");  // the old row stays
    EXPECT_EQ(job.SheetTable.cell(1, 2), "2800");
    EXPECT_EQ(job.SheetTable.cell(2, 2), "2075");
    EXPECT_EQ(job.SheetTable.cell(3, 2), "4");
    EXPECT_EQ(job.SheetTable.cell(1, 3), "-50");
    EXPECT_EQ(job.SheetTable.cell(2, 3), "-0.01");
    // Only columns 1, 2, 10 and 11 hold lengths and grow tenfold; the "3" and "1" in columns 3 and
    // 5 must stay.
    const std::vector<std::string> converted = {"", "400", "200", "3", "AB", "1", "A", "B", "-", "-", "2", "1", "0", "x"};
    for (size_t c = 0; c < part.size(); ++c)
        EXPECT_EQ(job.PartTable.cell(int(c), 1), converted[c]) << c;
    // The same unit converts nothing.
    ConvertNewRows(job, 0, 0, luMillimetre);
    // With both old counts 0, row 1 counts as new, so only the equal units keep it at "1000".
    EXPECT_EQ(job.SheetTable.cell(1, 1), "1000");
}

TEST(ProjectCommands, Names)
{
    EXPECT_EQ(FileNameOf("/p/q/job.bvr"), "job.bvr");
    // The folder keeps its closing slash, so folder plus file name gives the path back.
    EXPECT_EQ(FolderOf("/p/q/job.bvr"), "/p/q/");
    EXPECT_FALSE(HasFilePart("/p/Projects/"));
    EXPECT_FALSE(HasFilePart(""));
    EXPECT_TRUE(HasFilePart("/p/job.bvr"));
    EXPECT_EQ(WithoutLastFour("job.bvr"), "job");
}

}  // namespace
