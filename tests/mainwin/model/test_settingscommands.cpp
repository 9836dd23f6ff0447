#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/convert.h"
#include "core/tables.h"
#include "core/units.h"
#include "mainwin/model/bandfile.h"
#include "mainwin/model/projectdocument.h"
#include "support/temp_folder.h"

namespace {

// An old text project in centimetres with one sheet row.
const std::string kOakProject =
    "BRENVIK 1.6\r\nJEDMERE\r\n1\r\nTABLA1\r\n1\r\ntab_1\r\n\r\n280\r\n207.5\r\n3\r\nOak\r\n\r\n";

class SettingsCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.SetListener([this](DocumentChange c) { told.push_back(c); });
    }
    std::string path(const char* name) const { return (temp.path() / name).string(); }

    TempFolder temp{"settingscommands_"};
    ProjectDocument doc;
    Job& job = doc.job();
    std::vector<DocumentChange> told;
};

// The settings dialog writes only through the document's model: the model
// must reach the job the document holds, whatever command replaced or
// converted its content before, and read lengths in the job's unit then.
TEST_F(SettingsCommands, TheSettingsModelEditsTheDocumentsJobAfterEveryCommand)
{
    job.settings.JedMere = luCentimetre;
    StoreBands(job, {{"-", "0.1", "", "0.1", "0"}, {"A", "0.2", "a", "1", "1.5"}});
    WriteAll(temp.path() / "oak.bvr", kOakProject);
    struct Case {
        const char* what;
        std::function<void()> command;
        int unit;  // the job's unit after it
    };
    const Case cases[] = {
        {"nothing", [] {}, luCentimetre},
        {"new", [this] { doc.New(); }, luCentimetre},
        {"open", [this] { ASSERT_TRUE(doc.Open(path("oak.bvr"), false).opened); }, luCentimetre},
        {"unit change", [this] { ASSERT_TRUE(doc.ChangeUnit(luMillimetre, path("bands.bvh")).saved); },
         luMillimetre},
    };
    LengthTenths kerf = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.command();
        ASSERT_EQ(job.settings.JedMere, c.unit);
        EXPECT_EQ(&doc.settings().settings(), &job.settings);

        kerf += 5;
        const std::string typed = FormatLength(kerf, c.unit, 2);
        const SettingOutcome o = doc.settings().SetKerf(typed);
        EXPECT_TRUE(o.changed);
        EXPECT_EQ(job.settings.Testera, kerf) << typed;
        doc.settings().SetBanding(!job.settings.Kantiranje);
        EXPECT_EQ(doc.settings().settings().Kantiranje, job.settings.Kantiranje);
    }
}

// A language change puts the texts and the name into the job together and
// is announced once. The language is no part of the project file: a saved
// job stays saved and unsaved work stays unsaved.
TEST_F(SettingsCommands, ALanguageChangeTakesItsTextsAndNameAndIsAnnounced)
{
    for (const bool unsaved : {false, true}) {
        SCOPED_TRACE(unsaved ? "unsaved work" : "saved job");
        told.clear();
        ASSERT_EQ(AppendSheetRow(job, {"", "100", "50", "1"}), 0);
        if (!unsaved)
            job.MarkSaved();
        LanguageTexts texts = job.LanguageTable;
        texts[kTextCreatorOfProgram] = "Tvorac";
        texts[94] = "O programu";
        const std::string name = unsaved ? "Srpski" : "English";

        doc.ChangeLanguage(name, texts);
        EXPECT_EQ(job.LanguageName, name);
        EXPECT_EQ(job.Text(94), "O programu");
        // The default company details read in the language just taken.
        EXPECT_EQ(ShownCompanyDetails(job), " - Tvorac");
        EXPECT_EQ(told, std::vector<DocumentChange>{DocumentChange::Language});
        EXPECT_EQ(doc.Changed(), unsaved);
    }
}

// The band table read anew: the per-user file, else the shipped one, else
// nothing changes. Only a table that was read is announced.
TEST_F(SettingsCommands, ABandReloadReadsTheFirstSoundFileAndIsAnnounced)
{
    const std::vector<BandType> user = {{"-", "0.1", "", "0.1", "0"}, {"U", "0.2", "u", "1", "1.5"}};
    const std::vector<BandType> shipped = {{"-", "0.1", "", "0.1", "0"}, {"S", "0.3", "s", "2", "2.5"}};
    WriteAll(temp.path() / "shipped.bvh", BandFileText(shipped));
    WriteAll(temp.path() / "user.bvh", BandFileText(user));
    WriteAll(temp.path() / "broken.bvh", "U\r\n0.2\r\n");
    struct Case {
        const char* what;
        const char* userFile;
        const char* shippedFile;
        const char* code;      // band 1's after the reload
        const char* readFrom;  // the file the table came from
        bool userFileError;
    };
    const Case cases[] = {
        {"per-user file", "user.bvh", "shipped.bvh", "U", "user.bvh", false},
        {"per-user file missing", "none.bvh", "shipped.bvh", "S", "shipped.bvh", false},
        {"per-user file broken", "broken.bvh", "shipped.bvh", "S", "shipped.bvh", true},
        {"no file", "none.bvh", "gone.bvh", "old", "old.bvh", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreBands(job, {{"-", "0.1", "", "0.1", "0"}, {"old", "0.4", "o", "3", "1"}});
        job.BandTableFile = path("old.bvh");
        told.clear();

        const BandReloadOutcome o = doc.ReloadBands(path(c.userFile), path(c.shippedFile));
        const bool read = std::string(c.code) != "old";
        EXPECT_EQ(o.loaded, read);
        EXPECT_EQ(o.error.empty(), read);
        EXPECT_EQ(!o.userFileError.empty(), c.userFileError);
        EXPECT_EQ(job.BandCount, 2);
        EXPECT_EQ(job.BandTable[1].code, c.code);
        EXPECT_EQ(job.BandTableFile, path(c.readFrom));
        EXPECT_EQ(told, read ? std::vector<DocumentChange>{DocumentChange::Bands} : std::vector<DocumentChange>{});
    }
}

// The band file keeps texts only: an exact length behind a band's text,
// the job's or the one the band dialog shows, outlives the reload while the
// text read back is the text it stands behind.
TEST_F(SettingsCommands, ABandReloadKeepsTheExactLengthsBehindItsTexts)
{
    const std::vector<BandType> file = {{"-", "0.1", "", "0.1", "0"}, {"A", "0.2", "a", "1", "1.5"},
                                        {"B", "0.3", "b", "2", "2.5"}, {"C", "0.4", "c", "3", "3.5"}};
    WriteAll(temp.path() / "bands.bvh", BandFileText(file));
    StoreBands(job, file);
    job.BandTable[1].thicknessExact.Note(21, "0.2");   // the job's own
    job.BandTable[3].thicknessExact.Note(41, "0.45");  // behind a text the file no longer has
    std::vector<BandType> shown = file;
    shown[2].extraExact.Note(19, "2");                 // the dialog's only

    ASSERT_TRUE(doc.ReloadBands(path("bands.bvh"), path("none.bvh"), shown).loaded);
    EXPECT_EQ(job.BandTable[1].thicknessExact.For("0.2"), std::optional<LengthTenths>(21));
    EXPECT_EQ(job.BandTable[2].extraExact.For("2"), std::optional<LengthTenths>(19));
    EXPECT_FALSE(job.BandTable[3].thicknessExact.set);
}

}  // namespace
