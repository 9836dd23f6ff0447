#include "core/filewriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "core/usertext.h"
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

// What stands at the target is named as what it is, with the target's name.
TEST_F(FileWriterTest, ANonFileTargetIsRefusedWithItsRealReason)
{
    fs::create_directories(dir / "sub");
    ASSERT_EQ(::mkfifo((dir / "pipe.bvr").c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {(dir / "sub").string(), "a folder"},
        {(dir / "pipe.bvr").string(), "a pipe (FIFO)"},
        {"/dev/null", "a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(WriteFileReplacing(c.path, "x", &error));
        const std::string said = EnglishText(error);
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_NE(said.find("\"" + c.path + "\""), std::string::npos) << said;
        EXPECT_EQ(said.find("Is a directory"), std::string::npos) << said;
    }
    EXPECT_EQ(fs::status(dir / "pipe.bvr").type(), fs::file_type::fifo);
}

// Tests run as root, whom the system lets write anywhere: the refusal must
// come from the mode bits.
TEST_F(FileWriterTest, AWriteProtectedFileOrFolderIsRefusedAndLeftAsItWas)
{
    const fs::path file = dir / "job.bvr";
    ASSERT_TRUE(WriteFileReplacing(file.string(), "old"));
    ::chmod(file.c_str(), 0444);
    fs::create_symlink("job.bvr", dir / "link.bvr");
    const fs::path locked = dir / "locked";
    fs::create_directories(locked);
    const fs::path inLocked = locked / "job.bvr";
    ASSERT_TRUE(WriteFileReplacing(inLocked.string(), "kept"));
    ::chmod(locked.c_str(), 0555);

    struct Case { fs::path path; WriteProtection what; fs::path name; std::string before; };
    const Case cases[] = {
        {file, WriteProtection::File, file, "old"},
        {dir / "link.bvr", WriteProtection::File, dir / "link.bvr", "old"},
        {inLocked, WriteProtection::Folder, locked, "kept"},
        {locked / "new.bvr", WriteProtection::Folder, locked, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const WriteRefusal r = CheckWriteTarget(c.path.string());
        EXPECT_EQ(r.what, c.what);
        EXPECT_EQ(r.name, c.name.string());
        EXPECT_NE(RefusalText(r), 0);
        std::string error;
        EXPECT_FALSE(WriteFileReplacing(c.path.string(), "new", &error));
        EXPECT_NE(error.find(c.name.string()), std::string::npos) << error;
        EXPECT_EQ(fs::exists(c.path) ? ReadAll(c.path) : std::string(), c.before);
    }
    struct stat st {};
    ::stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);

    // Writable again, both are written.
    ::chmod(locked.c_str(), 0755);
    ::chmod(file.c_str(), 0644);
    EXPECT_EQ(CheckWriteTarget(file.string()).what, WriteProtection::None);
    EXPECT_EQ(RefusalText(CheckWriteTarget(inLocked.string())), 0);
    EXPECT_TRUE(WriteFileReplacing(file.string(), "new"));
    EXPECT_TRUE(WriteFileReplacing(inLocked.string(), "new"));
}

} // namespace
