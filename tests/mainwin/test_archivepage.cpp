#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTreeView>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QTextEdit>

#include "mainwin/archivepage.h"
#include "mainwin/stringgrid.h"
#include "printing/programprinter.h"
#include "support/program_fixture.h"

namespace {

// Three sheet rows of 1000 x 500 mm (quantities 1, 2, 3) at price 2.
const char* const kXmlProject =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><bnvk_root><job><measure>0</measure><price1>2</price1>"
    "<data><tab_sheets count=\"3\">"
    "<sheet><len>1000</len><wid>500</wid><qty>1</qty></sheet>"
    "<sheet><len>1000</len><wid>500</wid><qty>2</qty></sheet>"
    "<sheet><len>1000</len><wid>500</wid><qty>3</qty></sheet>"
    "</tab_sheets></data></job></bnvk_root>";
const char* const kTolvane =
    "T\r\n1.5\r\nh\r\nh\r\ntab_1\r\n\r\n100\r\n50\r\n2\r\n\r\n\r\n";

class ArchivePage : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        put("abc1.tlv", kTolvane);
        put("job.Bvr", kXmlProject);
        put("zz.bvr", kXmlProject);
        put("x.bvr", "<bnvk_root><job>");        // a file that cannot be read
        QDir(folder.path()).mkdir("folder.bvr");  // not a file: not listed
        put("notes.txt", "n");
    }
    void put(const char* name, const char* bytes)
    {
        QFile file(folder.path() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ::ArchivePage& page() const { return *f->archivePage(); }
    template <class Widget>
    Widget* widget(const char* name) const
    {
        return page().findChild<Widget*>(name);
    }
    std::string cell(int col, int row) const { return page().Rows().cell(col, row); }
    // The scan runs beside the window: the list is complete when it ends.
    void waitForScan() const { ASSERT_TRUE(QTest::qWaitFor([&] { return !page().ScanRunning(); }, 20000)); }
    std::string total() const { return widget<QLabel>("Label17")->text().toStdString(); }
    QProgressBar* progress() const { return widget<QProgressBar>("ArchiveProgress"); }

    QTemporaryDir folder;
};

TEST_F(ArchivePage, ScanListsEveryProjectAndGoesOnPastABadOne)
{
    page().SetFolder(folder.path().toStdString());
    waitForScan();
    ASSERT_EQ(page().RowCount(), 4);
    const std::vector<std::vector<std::string>> rows = {
        {"abc1.tlv", "10000 cm\xc2\xb2", "1.5", "15000.00"},
        {"job.Bvr", "30000 cm\xc2\xb2", "2.00", "60000.00"},  // the extension in any case
        {"x.bvr", text(395), "", ""},
        {"zz.bvr", "30000 cm\xc2\xb2", "2.00", "60000.00"},
    };
    for (int r = 1; r <= 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(cell(c, r), rows[size_t(r - 1)][size_t(c)]) << "row " << r << " column " << c;
    EXPECT_EQ(total(), "135,000.00");
    EXPECT_TRUE(messages.empty());

    // The filter, confirmed with Enter: the rows it no longer lists are cleared.
    type(widget<QLineEdit>("Edit18"), "abc");
    waitForScan();
    EXPECT_EQ(page().RowCount(), 1);
    EXPECT_EQ(cell(0, 1), "abc1.tlv");
    EXPECT_EQ(cell(0, 2), "");
    EXPECT_EQ(cell(3, 4), "");
    EXPECT_EQ(total(), "15,000.00");

    // A folder without projects empties the list.
    QTemporaryDir empty;
    page().SetFolder(empty.path().toStdString());
    waitForScan();
    EXPECT_EQ(page().RowCount(), 0);
    EXPECT_EQ(cell(0, 1), "");
    EXPECT_EQ(total(), ".00");
}

TEST_F(ArchivePage, PriceEditAndEnteringThePage)
{
    page().SetFolder(folder.path().toStdString(), false);
    f->PageControl1->setCurrentWidget(&page());  // entering the page scans
    waitForScan();
    ASSERT_EQ(page().RowCount(), 4);
    // The job is not touched by the archive.
    EXPECT_EQ(f->document.job().SheetRowCount, 0);

    // Column 0 cannot be selected; a price typed into column 2 sets the row's total.
    EXPECT_FALSE(widget<TStringGrid>("StringGrid3")->SelectCell(0, 2));
    auto* model = widget<TStringGrid>("StringGrid3")->model();
    model->setData(model->index(1, 2), "0.5", Qt::EditRole);  // grid row 2: job.Bvr
    EXPECT_EQ(cell(3, 2), "15000.00");
    EXPECT_EQ(total(), "90,000.00");
    // Text that is no number ends the edit in the error box; the total stays.
    model->setData(model->index(1, 2), "x", Qt::EditRole);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(total(), "90,000.00");
}

TEST_F(ArchivePage, PrintsTheListAsText)
{
    page().SetFolder(folder.path().toStdString());
    waitForScan();
    QTemporaryDir out;
    const QString pdf = out.path() + "/list.pdf";
    QPrinter& printer = ProgramPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageOrientation(QPageLayout::Landscape);
    page().BitBtn18Click();
    printer.setOutputFileName({});
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(10000));
    const std::string textOut = p.readAllStandardOutput().toStdString();
    // The heading names the folder without a separator at its end.
    const std::string memoText = f->ArhMemo->toPlainText().toStdString();
    EXPECT_EQ(memoText.rfind(text(23) + folder.path().toStdString() + text(24), 0), 0u) << memoText;
    EXPECT_NE(textOut.find("job.Bvr---"), std::string::npos) << textOut;
    EXPECT_NE(textOut.find("60000.00"), std::string::npos);
    const std::string memo = f->ArhMemo->toPlainText().toStdString();
    EXPECT_NE(memo.find(std::string(83, '-')), std::string::npos);
}

TEST_F(ArchivePage, ScanRunsBesideTheWindowAndIsCancelled)
{
    // A folder of 400 projects: the window gets control back at once, shows
    // progress, and takes the rows as they come.
    QTemporaryDir large;
    for (int i = 0; i < 400; ++i) {
        QFile file(large.path() + QString("/p%1.bvr").arg(i, 3, 10, QChar('0')));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kXmlProject);
    }
    page().SetFolder(large.path().toStdString());
    EXPECT_TRUE(page().ScanRunning());
    EXPECT_EQ(page().RowCount(), 0);
    EXPECT_FALSE(progress()->isHidden());
    waitForScan();
    EXPECT_EQ(page().RowCount(), 400);
    EXPECT_EQ(progress()->maximum(), 400);
    EXPECT_EQ(progress()->value(), 400);
    EXPECT_TRUE(progress()->isHidden());
    EXPECT_EQ(total(), "24,000,000.00");

    // Another folder chosen while the first is scanned: only its rows are listed.
    page().SetFolder(large.path().toStdString());
    page().SetFolder(folder.path().toStdString());
    waitForScan();
    QTest::qWait(200);  // rows of the cancelled scan would come by now
    ASSERT_EQ(page().RowCount(), 4);
    EXPECT_EQ(cell(0, 1), "abc1.tlv");
    EXPECT_EQ(cell(0, 5), "");
    EXPECT_EQ(total(), "135,000.00");

    // Leaving the page cancels the scan that entering it started.
    page().SetFolder(large.path().toStdString(), false);
    f->PageControl1->setCurrentWidget(&page());
    ASSERT_TRUE(page().ScanRunning());
    f->PageControl1->setCurrentIndex(0);
    EXPECT_FALSE(page().ScanRunning());
    EXPECT_TRUE(progress()->isHidden());
    const int listed = page().RowCount();
    QTest::qWait(200);
    EXPECT_EQ(page().RowCount(), listed);
}

// The archive starts in the projects folder of the user's documents, which
// is only made when first needed: once made, the page shows it and its files.
TEST_F(ArchivePage, ThePageShowsTheProjectsFolderOnceItIsMade)
{
    const QString projects = home.Documents() + "/Brenvik";
    ASSERT_EQ(page().Folder(), projects.toStdString() + "/");
    ASSERT_FALSE(QFileInfo::exists(projects));
    ASSERT_TRUE(QDir().mkpath(projects));
    QFile file(projects + "/kitchen.bvr");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kXmlProject);
    file.close();
    f->PageControl1->setCurrentWidget(&page());
    QCoreApplication::processEvents();
    const auto* tree = widget<QTreeView>("DirectoryListBox1");
    EXPECT_EQ(static_cast<const QFileSystemModel*>(tree->model())->filePath(tree->currentIndex()), projects);
    waitForScan();
    ASSERT_EQ(page().RowCount(), 1);
    EXPECT_EQ(cell(0, 1), "kitchen.bvr");
}

}  // namespace
