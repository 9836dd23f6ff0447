#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <fstream>
#include <sys/stat.h>
#include <iterator>

#include "core/filewriter.h"
#include "exchange/dxf/dxfsettings.h"
#include "mainwin/diagrampage.h"
#include "mainwin/dlgExportDXF.h"
#include "mainwin/loadlanguage.h"
#include "support/job_builders.h"
#include "support/enter_in_boxes.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"

namespace {

class ExportDxf : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        QFile::copy(QString(BRENVIK_SOURCE_DIR) + "/Config/bnvkdxf.xml", data.path() + "/Config/bnvkdxf.xml");
        d = TestForms().exportDxf;
        ASSERT_NE(d, nullptr);
        // One sheet 2800 x 2070 mm with one part, as after an optimisation.
        Job& job = f->document.job();
        job.settings.JedMere = luMillimetre;
        job.settings.Testera = 40;
        SetSheet(job, 1, "2800", "2070", "1", "Oak");
        job.PartTable.cell(1, 1) = "600";
        job.PartTable.cell(2, 1) = "400";
        job.PartTable.cell(3, 1) = "1";
        job.PartTable.cell(4, 1) = "Door";
        for (int c = pcBandThick1; c < pcBandMark1; ++c)
            job.PartTable.cell(c, 1) = "0";
        job.SheetRowCount = 1;
        job.PartRowCount = 1;
        job.SheetInstances = {{28000, 20700, 1, 1, 1}};
        job.PlacedParts = {{1, 0, 0, 6040, 4040, 0, 1}};
        job.Offcuts = {{1, 6040, 0, 28000, 20700}};
        job.LayoutTable.clear();  // grouped by the export itself
        target = user.path().toStdString() + "/out.dxf";
        d->ExecSaveDialog = [this](QFileDialog* dialog) {
            ++saveDialogs;
            if (chosen.empty())
                return int(QDialog::Rejected);
            dialog->selectFile(QString::fromStdString(chosen));
            return int(QDialog::Accepted);
        };
    }
    void TearDown() override
    {
        if (d && d->isVisible())
            d->reject();
        ProgramFixture::TearDown();
    }
    void show()
    {
        d->show();
        QCoreApplication::processEvents();
    }
    std::string userFile() const { return user.path().toStdString() + "/Config/bnvkdxf.xml"; }
    std::string shippedFile() const { return data.path().toStdString() + "/Config/bnvkdxf.xml"; }
    DxfSettings stored() const
    {
        DxfSettings s;
        EXPECT_TRUE(ReadDxfSettings(userFile(), s));
        return s;
    }

    TExportDXF* d = nullptr;
    std::string target;
    std::string chosen;
    int saveDialogs = 0;
};

}  // namespace

// Every showing starts from the file, at the short height.
TEST_F(ExportDxf, ActivationLoadsTheFile)
{
    show();
    EXPECT_EQ(d->windowTitle().toStdString(), text(318));
    EXPECT_EQ(d->height(), TExportDXF::kShortHeight);
    ASSERT_EQ(d->cmbVersions->count(), 3);
    EXPECT_EQ(d->cmbVersions->currentText(), "AutoCAD 2000");
    EXPECT_EQ(d->txtLayer[1]->text(), "Parts");
    EXPECT_FALSE(d->txtLayer[0]->isEnabled());
    EXPECT_EQ(d->cmbLayer[4]->currentText(), "Red");    // colour 1
    EXPECT_EQ(d->cmbLayer[0]->currentText(), "White");  // colour 7
    EXPECT_EQ(d->cmbItem[diOffcutOutline]->currentText(), "Offcuts");
    EXPECT_EQ(d->cmbItem[diOffcutOutline]->count(), 6);
    EXPECT_TRUE(d->chkItem[diLayoutHeader]->isChecked());

    d->spdCustomize->click();
    EXPECT_EQ(d->height(), TExportDXF::kTallHeight);
    d->spdCustomize->click();
    EXPECT_EQ(d->height(), TExportDXF::kShortHeight);

    // Cancel after a change: the next showing has the file's value again.
    d->cmbItem[diPartName]->setCurrentIndex(5);
    d->chkItem[diPartName]->setChecked(false);
    d->spdCustomize->click();
    d->btnCancel->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    show();
    EXPECT_EQ(d->height(), TExportDXF::kShortHeight);
    EXPECT_EQ(d->cmbItem[diPartName]->currentText(), "PartNames");
    EXPECT_TRUE(d->chkItem[diPartName]->isChecked());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(userFile())));
}

// Leaving a layer name box: empty gives "LayerN" and writes nothing; a name
// stores the whole dialog in the per-user copy and refreshes the item lists.
TEST_F(ExportDxf, LayerNameBoxes)
{
    show();
    d->spdCustomize->click();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    d->txtLayer[3]->setFocus();
    d->txtLayer[3]->clear();
    d->txtLayer[4]->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(d->txtLayer[3]->text(), "Layer3");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(userFile())));

    const std::string shippedBefore = ReadAll(shippedFile());
    d->cmbLayer[2]->setCurrentIndex(5);  // Magenta
    d->cmbItem[diPartDimension]->setCurrentIndex(2);
    d->txtLayer[4]->setText("Waste");
    d->txtLayer[5]->setFocus();
    QCoreApplication::processEvents();
    DxfSettings s = stored();
    EXPECT_EQ(s.layerNames[4], "Waste");
    EXPECT_EQ(s.layerNames[3], "Layer3");
    EXPECT_EQ(s.layerColours[2], 6);
    EXPECT_EQ(s.itemLayers[diPartDimension], 2);
    EXPECT_EQ(d->cmbItem[diOffcutOutline]->currentText(), "Waste");
    EXPECT_EQ(d->cmbItem[diPartDimension]->currentIndex(), 2);
    EXPECT_TRUE(ReadAll(shippedFile()) == shippedBefore);

    // An unchanged name still stores and reloads.
    const std::string before = ReadAll(userFile());
    d->cmbVersions->setCurrentIndex(2);
    d->txtLayer[4]->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(stored().active, 2);
    EXPECT_NE(ReadAll(userFile()), before);

    // Emptying a box leaves the stored file as it is.
    d->txtLayer[2]->setFocus();
    QCoreApplication::processEvents();
    const std::string saved = ReadAll(userFile());
    d->txtLayer[2]->clear();
    d->txtLayer[1]->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(d->txtLayer[2]->text(), "Layer2");
    EXPECT_TRUE(ReadAll(userFile()) == saved);
}

// A name the drawing cannot carry, or one another layer has, is refused with a
// message when the box is left: the box gets its name back, the file stays.
TEST_F(ExportDxf, RefusedLayerNames)
{
    show();
    d->spdCustomize->click();
    struct Case {
        int box;
        std::string name;
        int message;  // 0: accepted
        int version = 1;  // AutoCAD 2000; 0 is R12
    };
    const Case cases[] = {
        {2, "Part/Names", 430}, {2, "A:B", 430}, {2, "Dim \"x\"", 430}, {2, "a|b", 430}, {2, "x=1;", 430},
        {2, "Жито", 430},         // not in the file's code page
        {3, "parts", 431},        // layer 1 is "Parts"
        {3, "0", 431},            // layer 0's record
        {3, "Šank é", 0},         // letters of the code page
        {4, "šANK É", 431},       // the same name in other letters
        {2, " ", 550}, {2, "\t  ", 550},
        {2, std::string(256, 'x'), 551}, {2, std::string(255, 'x'), 0}, {2, std::string(254, 'x') + "š", 0},
        // R12 names: 31 characters of A-Z, digits, $ - _.
        {2, "Layer_1$-x", 0, 0}, {2, std::string(31, 'A'), 0, 0}, {2, std::string(32, 'A'), 552, 0},
        {2, "Part names", 552, 0}, {2, "Ča", 552, 0}, {2, "a.b", 552, 0}, {2, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d->cmbVersions->setCurrentIndex(c.version);
        messages.clear();
        const QString before = d->txtLayer[size_t(c.box)]->text();
        const std::string file = QFile::exists(QString::fromStdString(userFile())) ? ReadAll(userFile()) : "";
        d->txtLayer[size_t(c.box)]->setText(QString::fromStdString(c.name));
        d->txtLayerExit(c.box);
        if (c.message == 0) {
            EXPECT_TRUE(messages.empty()) << lastMessage();
            // An emptied box takes a name of its own.
            EXPECT_EQ(c.name.empty() ? d->txtLayer[size_t(c.box)]->text().toStdString()
                                     : stored().layerNames[size_t(c.box)],
                      c.name.empty() ? "Layer2" : c.name);
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, text(c.message));
        EXPECT_EQ(d->txtLayer[size_t(c.box)]->text(), before);
        EXPECT_EQ(QFile::exists(QString::fromStdString(userFile())) ? ReadAll(userFile()) : "", file);
    }
}

// A settings file edited by hand with a name no layer can have: no export.
TEST_F(ExportDxf, ExportRefusesALayerNameFromTheFile)
{
    std::string shipped = ReadAll(shippedFile());
    shipped.replace(shipped.find("<name>Offcuts</name>"), 20, "<name>Off*cuts</name>");
    {
        std::ofstream out(shippedFile(), std::ios::binary | std::ios::trunc);
        out << shipped;
    }
    chosen = target;
    show();
    d->btnExport->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, text(430));
    EXPECT_EQ(saveDialogs, 0);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
}

// Names from the file are checked again at the export, against the version
// chosen: blank, overlong, and those R12 does not take.
TEST_F(ExportDxf, ExportRefusesLayerNamesTheVersionCannotTake)
{
    struct Case {
        std::string name;
        int version;
        int message;
    };
    const Case cases[] = {
        {"   ", 1, 550}, {std::string(300, 'x'), 1, 551}, {"Off cuts", 0, 552}, {std::string(40, 'X'), 0, 552},
    };
    const std::string original = ReadAll(shippedFile());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string shipped = original;
        shipped.replace(shipped.find("<name>Offcuts</name>"), 20, "<name>" + c.name + "</name>");
        shipped.replace(shipped.find("active=\"1\""), 10, "active=\"" + std::to_string(c.version) + "\"");
        {
            std::ofstream out(shippedFile(), std::ios::binary | std::ios::trunc);
            out << shipped;
        }
        chosen = target;
        messages.clear();
        show();
        d->btnExport->click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, text(c.message));
        EXPECT_EQ(saveDialogs, 0);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
        d->hide();
    }
}

// The export: save dialog, drawing, settings with the file's path, dialog closed.
TEST_F(ExportDxf, ExportWritesDrawingAndSettings)
{
    show();
    d->btnExport->click();  // the save dialog cancelled
    EXPECT_EQ(saveDialogs, 1);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));

    chosen = target;
    d->chkItem[diPartName]->setChecked(false);
    d->btnExport->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(messages.empty()) << lastMessage();
    const std::string dxf = ReadAll(target);
    EXPECT_EQ(dxf.substr(0, 13), "0\r\nSECTION\r\n2");
    EXPECT_NE(dxf.find("AC1015"), std::string::npos);
    EXPECT_NE(dxf.find("\r\n600\r\n"), std::string::npos);
    EXPECT_EQ(dxf.find("Door"), std::string::npos);  // part names switched off
    EXPECT_EQ(dxf.substr(dxf.size() - 5), "EOF\r\n");
    ASSERT_EQ(f->document.job().LayoutTable.size(), 1u);
    EXPECT_EQ(d->LastDxfFile, target);
    EXPECT_EQ(stored().filepath, target);
    EXPECT_FALSE(stored().itemOutputs[diPartName]);
    EXPECT_FALSE(d->SaveDialog1->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(d->SaveDialog1->defaultSuffix(), "dxf");

    // The next export's save dialog opens in the last file's folder.
    show();
    chosen.clear();
    d->btnExport->click();
    EXPECT_EQ(d->SaveDialog1->directory().absolutePath().toStdString(), user.path().toStdString());
}

// No file rather than one that is not DXF: a missing or damaged settings
// file, or a chosen version past the last one, refuses with a message.
TEST_F(ExportDxf, UnusableSettingsRefuseTheExport)
{
    chosen = target;
    const std::string shipped = ReadAll(shippedFile());
    const std::string pastLast = [&] {
        std::string s = shipped;
        s.replace(s.find("active=\"1\""), 10, "active=\"3\"");
        return s;
    }();
    const std::string cases[] = {"", "<bnvk_dxf><layers>", pastLast};
    for (const std::string& content : cases) {
        {
            std::ofstream out(shippedFile(), std::ios::binary | std::ios::trunc);
            out << content;
        }
        if (content.empty())
            QFile::remove(QString::fromStdString(shippedFile()));
        messages.clear();
        show();
        d->btnExport->click();
        ASSERT_EQ(messages.size(), 1u) << content.size();
        EXPECT_EQ(messages[0].text, text(398));
        EXPECT_EQ(saveDialogs, 0);
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
        // Nothing is stored over a file that could not be read.
        if (content != pastLast) {
            d->txtLayer[1]->setText("Other");
            d->txtLayerExit(1);
            EXPECT_FALSE(QFile::exists(QString::fromStdString(userFile())));
        }
        d->reject();
    }
}

// A version count above the versions present lists those present and keeps
// the version chosen before the load; a count that fits takes `active`.
TEST_F(ExportDxf, VersionCountAboveVersionsPresent)
{
    show();
    ASSERT_EQ(d->cmbVersions->currentIndex(), 1);
    d->reject();
    const std::string shipped = ReadAll(shippedFile());
    auto withVersions = [&](const char* attributes) {
        std::string s = shipped;
        s.replace(s.find("active=\"1\" count=\"3\""), 20, attributes);
        std::ofstream out(shippedFile(), std::ios::binary | std::ios::trunc);
        out << s;
    };
    withVersions("active=\"0\" count=\"4\"");
    show();
    EXPECT_EQ(d->cmbVersions->count(), 3);
    EXPECT_EQ(d->cmbVersions->currentIndex(), 1);
    d->reject();
    withVersions("active=\"0\" count=\"3\"");
    show();
    EXPECT_EQ(d->cmbVersions->currentIndex(), 0);
}

// A drawing that cannot be written: the error box, no settings stored, the dialog stays.
TEST_F(ExportDxf, FailedWriteKeepsDialogOpen)
{
    chosen = target;
    show();
    SetFileWriteFaultHook([](std::string_view step) { return step != "rename"; });
    d->btnExport->click();
    SetFileWriteFaultHook({});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, MsgType::Error);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(userFile())));
}

// A write-protected drawing (after the dialog's own overwrite question) is
// refused by name and left as it was; so is a file in a folder that takes none.
TEST_F(ExportDxf, AWriteProtectedTargetIsRefusedByName)
{
    const QString locked = user.path() + "/locked";
    ASSERT_TRUE(QDir().mkpath(locked));
    const std::string inLocked = locked.toStdString() + "/out.dxf";
    struct Case { std::string file; std::string named; int text; };
    const Case cases[] = {{target, target, kMsgFileWriteProtected},
                          {inLocked, locked.toStdString(), kMsgFolderWriteProtected}};
    for (const std::string& file : {target, inLocked}) {
        std::ofstream(file) << "old";
    }
    ::chmod(target.c_str(), 0444);
    ::chmod(locked.toLocal8Bit().constData(), 0555);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        messages.clear();
        chosen = c.file;
        show();
        d->btnExport->click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].type, MsgType::Error);
        EXPECT_EQ(messages[0].text, text(c.text) + "\n" + c.named);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(ReadAll(c.file), "old");
    }
    ::chmod(locked.toLocal8Bit().constData(), 0755);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(userFile())));
}

// The menu command shows the dialog modally.
TEST_F(ExportDxf, MenuCommandShowsTheDialog)
{
    QAction* toDXF = f->findChild<QAction*>("toDXF");
    ASSERT_NE(toDXF, nullptr);
    EXPECT_TRUE(toDXF->isEnabled());
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = d->isVisible() && d->isModal() && d->cmbVersions->count() == 3;
        d->reject();
    });
    toDXF->trigger();
    EXPECT_TRUE(shown);

    // An export from the menu: the diagram view follows the regrouped layouts.
    chosen = target;
    f->document.job().LayoutTable = {{1, 1}, {1, 1}, {1, 1}};
    f->diagramPage()->findChild<QScrollBar*>("ScrollBar2")->setRange(0, 2);
    QTimer::singleShot(0, [&] { d->btnExport->click(); });
    toDXF->trigger();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(target)));
    EXPECT_EQ(f->document.job().LayoutCount(), 1);
    EXPECT_EQ(f->diagramPage()->findChild<QScrollBar*>("ScrollBar2")->maximum(), 0);
}

// Grown by "Customise layouts" near the bottom of the screen, the dialog
// moves up so that its last row stays on the screen; its size stays.
TEST_F(ExportDxf, CustomisedDialogStaysOnTheScreen)
{
    show();
    const QRect area = d->screen()->availableGeometry();
    d->move(area.left() + 40, area.bottom() - TExportDXF::kShortHeight - 10);
    QCoreApplication::processEvents();
    d->spdCustomize->click();
    EXPECT_EQ(d->height(), TExportDXF::kTallHeight);
    ASSERT_TRUE(QTest::qWaitFor([&] { return area.contains(d->frameGeometry()); }, 2000))
        << d->frameGeometry().y() << " " << d->frameGeometry().height() << " in " << area.height();
    EXPECT_EQ(d->frameGeometry().left(), area.left() + 40);
}

// The first export starts beside the project, named after it.
TEST_F(ExportDxf, FirstExportStartsInTheProjectFolderWithItsName)
{
    QDir().mkpath(user.path() + "/jobs");
    f->document.job().CurrentProjectFile = user.path().toStdString() + "/jobs/kitchen.bvr";
    show();
    d->LastDxfFile.clear();
    QString folder, file;
    d->ExecSaveDialog = [&](QFileDialog* dialog) {
        folder = dialog->directory().absolutePath();
        file = dialog->selectedFiles().value(0);
        return int(QDialog::Rejected);
    };
    d->btnExport->click();
    EXPECT_EQ(folder, user.path() + "/jobs");
    EXPECT_EQ(file, user.path() + "/jobs/kitchen.dxf");
}

// A drawing that is there already is written over only on a Yes: Enter in
// the question answers No.
TEST_F(ExportDxf, EnterDoesNotWriteOverADrawing)
{
    WriteAll(target, "an older drawing");
    show();
    EnterInMessageBoxes enter;
    QStringList& asked = enter.asked;
    d->ExecSaveDialog = [this](QFileDialog* dialog) {
        dialog->selectFile(QString::fromStdString(target));
        static_cast<QDialog*>(dialog)->accept();  // as its Save button: it asks first
        return dialog->result();
    };
    d->btnExport->click();
    enter.stop();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_NE(asked[0].indexOf("out.dxf"), -1) << asked[0].toStdString();
    EXPECT_EQ(ReadAll(target), "an older drawing");
}
