/*
 * Types and optimises a small job, triggers the main window's toHolzher action and checks what it
 * leaves behind. Each test calls typeJob first, may then spoil one value, and ends in exportJob.
 * The outcome is read from the captured messages, from the job folder under the temporary staging
 * folder and from the print counter, which must agree: a refused export leaves no folder and no
 * counted job.
 */
#include <QAction>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "support/program_fixture.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class HolzherCommand : public ProgramFixture {
protected:
    QTemporaryDir staging;
    std::string folder() const { return staging.path().toStdString() + "/jobs/"; }
    // A failed assertion here leaves only this helper; the test then stops at its own count of
    // messages.
    void exportJob()
    {
        f->document.job().settings.HolzherPath = folder();
        QAction* a = f->findChild<QAction*>("toHolzher");
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
    }
    // Millimetres; one sheet row and one part row, optimised.
    void typeJob()
    {
        f->document.job().settings.JedMere = 0;
        typeSheet("2800", "2070", "5");
        typePart("A1", "720", "500", "2");
        f->inputPage()->Button4()->click();
        QCoreApplication::processEvents();
    }
};

TEST_F(HolzherCommand, WritesTheJobFolderAndStoresTheCounter)
{
    // The export needs this template in the data folder's Config; without it, it ends with text
    // 29.
    QFile::copy(QString(BRENVIK_SOURCE_DIR) + "/Config/template.bvr", data.path() + "/Config/template.bvr");
    typeJob();
    ASSERT_GT(f->document.job().PlacedCount(), 0);
    exportJob();
    // The user is told where the job went.
    ASSERT_EQ(messages.size(), 1u);
    // The job takes the counter raised by one, 1 to 2, and its name ends in that number.
    EXPECT_EQ(messages[0].text, text(451) + "\n" + folder() + "01000002/");
    EXPECT_EQ(messages[0].type, MsgType::Information);
    const std::string base = folder() + "01000002/01000002";
    // Decimals differ by file: a point in .HHA, a comma in .HHM.
    EXPECT_NE(ReadAll(base + ".HHA").find("\"A1 d-- k--\" \"\" \"01000002\" 2 720.0 500.0"), std::string::npos);
    EXPECT_NE(ReadAll(base + ".HHM").find("M0 \"\" 2800,0 2070,0 5 0 100"), std::string::npos);
    EXPECT_NE(ReadAll(base + ".bvr").find("<tab_parts count=\"1\"><part><len>720</len>"), std::string::npos);
    EXPECT_EQ(store.values["PrnCounter"].toInt(), 2);
}

// The project file beside the job takes the job's statistics, whatever a
// label shows.
TEST_F(HolzherCommand, TheProjectFileTakesTheJobsStatistics)
{
    QFile::copy(QString(BRENVIK_SOURCE_DIR) + "/Config/template.bvr", data.path() + "/Config/template.bvr");
    typeJob();
    // Set after optimising, so that the marker is not overwritten by computed figures.
    f->document.job().Statistic(Stat::BandLength) = "from the job";
    exportJob();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, MsgType::Information);
    EXPECT_NE(ReadAll(folder() + "01000002/01000002.bvr").find("<banding_length>from the job</banding_length>"),
              std::string::npos);
}

TEST_F(HolzherCommand, MissingTemplateShowsText29AndWritesOnlyTheParts)
{
    // No template is copied here. The parts file is written before the template is missed, and the
    // counter still moves on to 2.
    typeJob();
    exportJob();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, text(29));
    const std::string base = folder() + "01000002/01000002";
    EXPECT_TRUE(fs::exists(base + ".HHA"));
    EXPECT_FALSE(fs::exists(base + ".HHM"));
    EXPECT_EQ(store.values["PrnCounter"].toInt(), 2);
}

TEST_F(HolzherCommand, CellThatIsNoLengthRefusesBeforeTheCounter)
{
    typeJob();
    f->document.job().PartTable.cell(pcBandThick1, 1) = "";
    exportJob();
    ASSERT_EQ(messages.size(), 1u);
    // The cell is named by column, then row.
    EXPECT_EQ(messages[0].text, text(236) + "10, 1");
    EXPECT_FALSE(fs::exists(folder()));
    EXPECT_EQ(f->document.job().settings.PrnCounter, 1);
}

// A stored counter outside its range gives no job name ("010000-4"): text
// 399, no folder, the counter as it was.
TEST_F(HolzherCommand, CounterOutsideItsRangeShowsText399)
{
    typeJob();
    // Raised by one, -5 gives -4, which is no number for a name, and the largest 32-bit value has
    // no successor.
    for (const int32_t counter : {-5, std::numeric_limits<int32_t>::max()}) {
        messages.clear();
        f->document.job().settings.PrnCounter = counter;
        exportJob();
        ASSERT_EQ(messages.size(), 1u) << counter;
        EXPECT_EQ(messages[0].text, text(399));
        EXPECT_FALSE(fs::exists(folder()));
        EXPECT_EQ(f->document.job().settings.PrnCounter, counter);
    }
}

} // namespace
