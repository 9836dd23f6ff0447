#include "core/filewriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

struct FileWriterTest : ::testing::Test {
    TempFolder temp{"bnvk_fw_"};
    const fs::path dir = temp.path();
    void TearDown() override { SetFileWriteFaultHook(nullptr); }
    size_t entries() const { return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator())); }
};

TEST_F(FileWriterTest, WritesNewAndReplacesKeepingPermissions)
{
    const fs::path f = dir / "a.txt";
    ASSERT_TRUE(WriteFileReplacing(f.string(), "one"));
    EXPECT_EQ(ReadAll(f), "one");
    ::chmod(f.c_str(), 0640);
    ASSERT_TRUE(WriteFileReplacing(f.string(), std::string("two\0x", 5)));
    EXPECT_EQ(ReadAll(f), std::string("two\0x", 5));
    struct stat st {};
    ::stat(f.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(FileWriterTest, EveryFailingStepLeavesTheOldFileAndNoTemporary)
{
    const fs::path f = dir / "job.bvr";
    ASSERT_TRUE(WriteFileReplacing(f.string(), "old content"));
    for (const char* step : {"open", "write", "sync", "rename"}) {
        SCOPED_TRACE(step);
        SetFileWriteFaultHook([step](std::string_view s) { return s != step; });
        std::string error;
        EXPECT_FALSE(WriteFileReplacing(f.string(), "new content", &error));
        EXPECT_NE(error.find("job.bvr"), std::string::npos);
        EXPECT_EQ(ReadAll(f), "old content");
        EXPECT_EQ(entries(), 1u);
    }
}

TEST_F(FileWriterTest, WritesThroughASymbolicLink)
{
    fs::create_directories(dir / "real");
    const fs::path target = dir / "real" / "bands.bvh";
    ASSERT_TRUE(WriteFileReplacing(target.string(), "a"));
    fs::create_symlink("real/bands.bvh", dir / "link.bvh");
    ASSERT_TRUE(WriteFileReplacing((dir / "link.bvh").string(), "b"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.bvh"));
    EXPECT_EQ(ReadAll(target), "b");
}

TEST_F(FileWriterTest, RefusesAFolderOrAMissingFolder)
{
    fs::create_directories(dir / "sub");
    EXPECT_FALSE(WriteFileReplacing((dir / "sub").string(), "x"));
    EXPECT_TRUE(fs::is_directory(dir / "sub"));
    EXPECT_FALSE(WriteFileReplacing((dir / "missing" / "f").string(), "x"));
    EXPECT_FALSE(WriteFileReplacing("", "x"));
}

} // namespace
