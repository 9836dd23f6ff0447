/*
 * Drives the workbook import dialog as a user would: link a workbook, drag or type a range,
 * preview it, and import the preview into the job's tables. The dialog has two halves, the first
 * feeding the sheet table and the second the part table, each with its own buttons, grid and
 * remembered links. The file and worksheet choosers are replaced by functions that answer from the
 * fixture, so a test sets those answers before it clicks a link button. Remembered links go to a
 * store in memory, which must be filled before the dialog is shown because they are read on
 * opening. Later tests check that failures are told in the program's own words, wholly in Serbian
 * when that language is set.
 */
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <cctype>
#include <functional>
#include <set>
#include <sys/stat.h>

#include "core/limits.h"
#include "core/tables.h"
#include "core/units.h"
#include "mainwin/dlgBands.h"
#include "mainwin/dlgImportExcel.h"
#include "mainwin/dlgSettings.h"
#include "mainwin/loadlanguage.h"
#include "mainwin/stringgrid.h"
#include "support/program_fixture.h"
#include "support/zipmaker.h"

namespace {

std::string Fixture(const std::string& name)
{
    return std::string(BRENVIK_FIXTURES) + "/workbook/" + name;
}

// The dialog belongs to TestForms; d only points at it. The chooser functions capture the fixture
// and read nextFile and nextSheet at the moment of the click, not when they are installed.
class ImportDialog : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // Set before the dialog is shown, because opening already reads and writes the links.
        SetImportSettingsStore(&links);
        d = TestForms().importExcel;
        ASSERT_NE(d, nullptr);
        d->ChooseWorkbookFile = [this] { return nextFile; };
        // Keeps the offered names for the test to check and answers with the position of
        // nextSheet, or -1 when it is not among them.
        d->ChooseWorksheet = [this](const QStringList& names) {
            shownSheets = names;
            return int(names.indexOf(nextSheet));
        };
        // The starting point for the tests: remembered ranges are read on opening, decimal commas
        // become points, and imported rows go below those already there. A test that needs
        // otherwise changes the setting before the step that uses it.
        f->document.job().settings.XlAutoPref = 0;
        f->document.job().settings.XlConvComma = true;
        f->document.job().settings.XlAppend = true;
    }
    // A test stopped by a failed assertion can leave the dialog open, so it is closed while the
    // store is still in place. The pointer to the store is given up last, and must be, because
    // links dies with the fixture.
    void TearDown() override
    {
        if (d && d->isVisible())
            d->reject();
        ProgramFixture::TearDown();
        SetImportSettingsStore(nullptr);
    }
    void open()
    {
        d->show();
        QCoreApplication::processEvents();
    }
    // A click on a disabled button does nothing, so without the assertion a wrong button state
    // would show up only later, as a puzzling result.
    void click(QPushButton* b)
    {
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    void link(QPushButton* b, const std::string& file, const QString& sheet)
    {
        // Both answers must stand before the click, because the dialog asks for the file and the
        // worksheet while it handles it.
        nextFile = Fixture(file);
        nextSheet = sheet;
        click(b);
    }
    // Drags a rectangle from one cell to another in the worksheet view.
    void drag(int row0, int col0, int row1, int col1)
    {
        // Rows and columns count from 1 as on a worksheet, while the model counts from 0: drag(2,
        // 1, 4, 4) goes from index (1, 0) to (3, 3) and gives "A2:D4". The mouse events go to the
        // viewport because visualRect answers in its coordinates.
        QTableView* v = d->SheetView;
        const QRect a = v->visualRect(v->model()->index(row0 - 1, col0 - 1));
        const QRect b = v->visualRect(v->model()->index(row1 - 1, col1 - 1));
        QTest::mousePress(v->viewport(), Qt::LeftButton, {}, a.center());
        QTest::mouseMove(v->viewport(), b.center());
        QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, b.center());
        QCoreApplication::processEvents();
    }
    void typeRange(const char* text)
    {
        // setText sends no key event, so the Return key is what ends the edit as a user would.
        d->RangeEdit->setText(text);
        QTest::keyClick(d->RangeEdit, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The column comes first. Row 0 of a preview holds the range each column was read from, so the
    // data begins in row 1.
    std::string cell(TStringGrid* g, int col, int row) const { return g->Grid()->cell(col, row); }
    // Leaves in the store what an earlier session would have: the workbook, the worksheet and one
    // range for each of four columns, where an empty range stands for a column not linked. With
    // parts set, the keys are those of the second half. It takes effect at the next opening.
    void remember(const char* book, const char* sheet, std::array<const char*, 4> ranges, bool parts = false)
    {
        const char* names[6] = {"wbtable", "wstable", "tablecol1", "tablecol2", "tablecol3", "tablecol4"};
        const char* pnames[6] = {"wbelem", "wselem", "elemcol1", "elemcol2", "elemcol3", "elemcol4"};
        const char* const* n = parts ? pnames : names;
        links.values[n[0]] = QString::fromStdString(book);
        links.values[n[1]] = QString(sheet);
        for (int i = 0; i < 4; ++i)
            links.values[n[i + 2]] = QString(ranges[size_t(i)]);
    }

    MemorySettingsStore links;
    TImportExcel* d = nullptr;
    std::string nextFile;
    QString nextSheet;
    QStringList shownSheets;
};

}  // namespace

// The remembered links are the user's, in a group of their own beside "1.3".
TEST(ImportSettings, RememberedLinksHaveAGroupOfTheirOwn)
{
    // The paths are redirected before the settings are used, because setPath does not touch
    // QSettings objects that already exist; otherwise the test could write into the user's own
    // settings.
    QTemporaryDir dir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    importSettingsStore().Write("wbtable", QString("/data/parts.xlsx"));
    // The link has to be on disk before a second QSettings object and the check for the file look
    // for it.
    importSettingsStore().Flush();
    QSettings check("QUENDIX", "Brenvik");
    EXPECT_EQ(check.value("ImportExcel/wbtable").toString(), "/data/parts.xlsx");
    EXPECT_FALSE(check.contains("1.3/wbtable"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/QUENDIX/Brenvik.conf"));
}

TEST_F(ImportDialog, LinkDragPreviewAndImportIntoThePartTable)
{
    // One row is typed first, so the import has to append: the workbook's three rows must land in
    // rows 2 to 4 and leave row 1 as it was.
    typePart("X", "100", "50", "1");
    ASSERT_EQ(f->document.job().PartRowCount, 1);
    const std::string typed = f->document.job().PartTable.cell(1, 1);
    open();
    // No workbook remembered: only the link buttons.
    EXPECT_TRUE(d->LinkBtn1->isEnabled());
    EXPECT_TRUE(d->LinkBtn2->isEnabled());
    EXPECT_FALSE(d->PreviewBtn2->isEnabled());
    // A half without a workbook is stored as a single space, not as an empty text or a missing
    // key.
    EXPECT_EQ(links.values["wbtable"].toString(), " ");

    link(d->LinkBtn2, "openpyxl.xlsx", "Parts");
    EXPECT_EQ(shownSheets, (QStringList{"Parts", "Empty"}));
    EXPECT_EQ(d->WorkSE->text(), "Parts");
    // A long path may be shown shortened with an ellipsis (U+2026), so the file name is not bound
    // to be visible.
    EXPECT_TRUE(d->WorkBE->text().contains("openpyxl.xlsx") || d->WorkBE->text().contains(QChar(0x2026)));
    EXPECT_TRUE(d->PreviewBtn2->isEnabled());
    EXPECT_FALSE(d->ImportBtn2->isEnabled());

    drag(2, 1, 4, 4);
    EXPECT_EQ(d->RangeEdit->text(), "A2:D4");
    click(d->PreviewBtn2);
    EXPECT_TRUE(messages.empty()) << lastMessage();
    TStringGrid* g = d->StringGrid2;
    // A2:D4 spans three rows, and the header row makes four.
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_EQ(cell(g, 1, 0), "A2:A4");
    EXPECT_EQ(cell(g, 4, 0), "D2:D4");
    EXPECT_EQ(cell(g, 2, 2), "0.3");
    EXPECT_EQ(cell(g, 1, 3), "12.5");  // "12,5" with decimal commas turned into points
    EXPECT_TRUE(d->ImportBtn2->isEnabled());

    click(d->ImportBtn2);
    // Initials longer than the initials box are kept whole: nothing to say.
    EXPECT_TRUE(messages.empty()) << lastMessage();
    ASSERT_EQ(f->document.job().PartRowCount, 4);
    // The typed quantity 1 and the imported 2, 4 and 1 make 8, the figure the input page shows in
    // brackets below.
    EXPECT_EQ(f->document.job().PartQtyTotal, 1 + 2 + 4 + 1);
    EXPECT_EQ(f->document.job().PartTable.cell(1, 1), typed);
    EXPECT_EQ(f->document.job().PartTable.cell(1, 2), "600");
    // The spaces around the text come through the import untouched.
    EXPECT_EQ(f->document.job().PartTable.cell(4, 3), " Top shelf ");
    EXPECT_EQ(f->document.job().PartTable.cell(1, 4), "12.5");
    EXPECT_EQ(f->document.job().PartTable.cell(5, 4), "0");
    // The four imported columns say nothing about banding, so the row takes its code and thickness
    // from the first entry of the band table.
    EXPECT_EQ(f->document.job().PartTable.cell(6, 4), f->document.job().BandTable[0].code);
    EXPECT_EQ(f->document.job().PartTable.cell(13, 4), f->document.job().BandTable[0].thickness);
    EXPECT_NE(f->inputPage()->Label21()->text().indexOf("(8)"), -1);

    click(d->BitBtn8);
    EXPECT_FALSE(d->isVisible());
    // The links are stored on closing. Only the parts half was linked, so the sheets half still
    // holds its single space.
    EXPECT_EQ(links.values["wbelem"].toString().toStdString(), Fixture("openpyxl.xlsx"));
    EXPECT_EQ(links.values["wselem"].toString(), "Parts");
    EXPECT_EQ(links.values["elemcol1"].toString(), "A2:A4");
    EXPECT_EQ(links.values["elemcol4"].toString(), "D2:D4");
    EXPECT_EQ(links.values["wbtable"].toString(), " ");
}

TEST_F(ImportDialog, RememberedRangesAreReadAgainOnOpening)
{
    // In modes 0 and 1 the remembered ranges are previewed on opening; in mode 2 nothing is read
    // and the preview is left to the user's click.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        f->document.job().settings.XlAutoPref = mode;
        remember(Fixture("xlsxwriter.xlsx").c_str(), "Sheets", {"A2:A3", "B2:B3", "C2:C3", "D2:D3"});
        // The same dialog serves all three passes, so the grid and buttons are put back by hand.
        // Otherwise a preview left by one mode could pass for the work of the next.
        d->StringGrid1->SetRowCount(kPreviewRows);
        for (int c = 0; c < kPreviewCols; ++c)
            d->halves[0].preview.cell(c, 0).clear();
        d->LinkBtn1->setEnabled(false);
        d->ImportBtn1->setEnabled(false);
        d->PreviewBtn1->setEnabled(true);
        open();
        // The parts half was never linked: nothing to say about it.
        EXPECT_TRUE(messages.empty()) << lastMessage();
        TStringGrid* g = d->StringGrid1;
        EXPECT_TRUE(d->LinkBtn1->isEnabled());
        if (mode == 2) {
            EXPECT_EQ(cell(g, 1, 0), "");
            EXPECT_FALSE(d->ImportBtn1->isEnabled());
            EXPECT_TRUE(d->PreviewBtn1->isEnabled());
        } else {
            EXPECT_EQ(d->WorkS->text(), "Sheets");
            EXPECT_EQ(cell(g, 1, 0), "A2:A3");
            // A2:A3 gives two rows below the header.
            EXPECT_EQ(g->RowCount(), 3);
            EXPECT_EQ(cell(g, 1, 1), "2800");
            EXPECT_EQ(cell(g, 4, 2), "Birch ply 12");
            EXPECT_TRUE(d->ImportBtn1->isEnabled());
            EXPECT_FALSE(d->PreviewBtn1->isEnabled());
        }
        d->reject();
        messages.clear();
    }
}

TEST_F(ImportDialog, RememberedWorkbooksThatCannotBeReadLeaveTheLinkOpen)
{
    const std::string gone = Fixture("deleted since.xlsx");
    const std::string notWorkbook = Fixture("README.md");
    struct Case {
        const char* what;
        std::string book;
        const char* sheet;
        const char* range;
        std::string message;
    };
    // The cases fail at successive steps: finding the file, reading it as a workbook, finding the
    // worksheet, understanding the range and fitting its rows. "A:A" names no rows and is refused
    // as a range, while "A1:A1048576" is a proper range with too many rows.
    const Case cases[] = {
        {"deleted workbook", gone, "Parts", "A2:A4", text(kMsgWorkbookMissing) + "(" + gone + ")"},
        {"not a workbook", notWorkbook, "Parts", "A2:A4", text(kMsgWorkbookUnreadable) + " (" + notWorkbook + ")"},
        {"worksheet gone", Fixture("openpyxl.xlsx"), "Gone", "A2:A4", text(kMsgLinkFailed) + " (Gone)"},
        {"whole column", Fixture("openpyxl.xlsx"), "Parts", "A:A", ""},
        {"range of a million rows", Fixture("openpyxl.xlsx"), "Parts", "A1:A1048576", text(kMsgTableRowsExceeded)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        remember(c.book.c_str(), c.sheet, {c.range, "", "", ""}, true);
        // Disabled beforehand so that the check below proves the opening enabled it; with the
        // button off, the user could not link another workbook in place of the bad one.
        d->LinkBtn2->setEnabled(false);
        open();
        ASSERT_FALSE(messages.empty());
        // Without an exact message only the beginning is compared: rfind with position 0 can match
        // nowhere but at the start.
        if (!c.message.empty())
            EXPECT_EQ(messages.back().text, c.message);
        else
            EXPECT_EQ(messages.back().text.rfind(text(kMsgRangeUnreadable), 0), 0u) << messages.back().text;
        EXPECT_TRUE(d->LinkBtn2->isEnabled());
        EXPECT_EQ(f->document.job().PartRowCount, 0);
        d->reject();
        messages.clear();
    }
}

TEST_F(ImportDialog, AFailingSettingsStoreEndsInTheErrorBox)
{
    // With no write allowed, the first one fails, and that happens while the dialog opens. The
    // error must be shown without keeping the dialog from appearing.
    links.writesBeforeFailure = 0;
    open();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.back().type, MsgType::Error);
    EXPECT_EQ(messages.back().text, "write failed");
    EXPECT_TRUE(d->isVisible());
    click(d->BitBtn8);
    // Closing writes the links again and fails again, hence the second message, but the dialog
    // must still close.
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(ImportDialog, ReplaceModeImportsOnlyIntoAClearedTable)
{
    f->document.job().settings.XlAppend = false;
    typeSheet("1000", "500", "2");
    open();
    link(d->LinkBtn1, "xlsxwriter.xlsx", "Sheets");
    typeRange("A2:D3");
    click(d->PreviewBtn1);
    // No and Cancel must both leave the typed row alone: row 1 is not the workbook's "2800" and
    // row 2 is still empty.
    for (int reply : {mrNo, mrCancel}) {
        answer = reply;
        click(d->ImportBtn1);
        ASSERT_EQ(messages.back().text, text(289));
        EXPECT_EQ(f->document.job().SheetRowCount, 1);
        EXPECT_NE(f->document.job().SheetTable.cell(1, 1), "2800");
        EXPECT_EQ(f->document.job().SheetTable.cell(1, 2), "");
    }
    answer = mrYes;
    click(d->ImportBtn1);
    // Two rows, not three: the typed row went when the table was cleared.
    EXPECT_EQ(f->document.job().SheetRowCount, 2);
    EXPECT_EQ(f->document.job().SheetTable.cell(1, 1), "2800");
    EXPECT_EQ(f->document.job().SheetTable.cell(4, 2), "Birch ply 12");
    EXPECT_EQ(f->document.job().SheetQtyTotal, 8);
}

TEST_F(ImportDialog, RefusedPreviewsAndImportsChangeNothing)
{
    open();
    link(d->LinkBtn2, "libreoffice.ods", "Parts");
    // A to E are five columns, one more than a half can preview.
    typeRange("A2:E4");
    click(d->PreviewBtn2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.back().text, text(kMsgTooManyColumns));
    EXPECT_EQ(messages.back().title, text(kMsgPreviewTitle));
    EXPECT_EQ(messages.back().type, MsgType::Information);
    EXPECT_FALSE(d->ImportBtn2->isEnabled());

    // A range that cannot be understood is refused as soon as it is entered; one with too many
    // rows, here 599, is accepted and refused only at the preview.
    typeRange("A:A");
    EXPECT_EQ(messages.back().text, text(kMsgRangeUnreadable));
    typeRange("A2:A600");
    click(d->PreviewBtn2);
    EXPECT_EQ(messages.back().text, text(kMsgTableRowsExceeded));

    // The first bad cell is named as the worksheet names it, with its field
    // and the text found; nothing is imported.
    typeRange("A2:D4");
    click(d->PreviewBtn2);
    // col and row are places in the preview, whose row 0 is the header. As the range starts at A2,
    // preview row r is worksheet row r + 1, so column 3, row 3 is "C4".
    struct Bad {
        int col, row;
        const char* found;
        const char* cell;
        int message;
        const char* shown;
    };
    // A bad value in column 1 or 2 is refused with text 511, one in column 3 with text 512. An
    // empty cell counts as bad too.
    const Bad bads[] = {
        {3, 3, "2.5", "C4", 512, "2.5"},
        {1, 1, "abc", "A2", 511, "abc"},
        {2, 2, "", "B3", 511, ""},
        // A long text is cut, never inside a character.
        {3, 1, "aščšččššččššččššččššččš", "C2", 512, "aščšččššččššččššččšš..."},
    };
    for (const Bad& b : bads) {
        SCOPED_TRACE(b.cell);
        // The good value is kept and put back at the end of each turn, since an import names only
        // the first bad cell and a leftover would hide the next one.
        const std::string kept = d->halves[1].preview.cell(b.col, b.row);
        d->halves[1].preview.cell(b.col, b.row) = b.found;
        click(d->ImportBtn2);
        // The labels of both halves stand in one list, four to a half, so column 3 of the parts
        // half is label 4 + 3 - 1 = 6.
        const std::string field = d->ColumnLabels[4 + b.col - 1]->text().toStdString();
        EXPECT_FALSE(field.empty());
        EXPECT_EQ(messages.back().text, text(b.message) + " " + b.cell + " (" + field + "): \"" + b.shown + "\". " + text(513));
        EXPECT_EQ(messages.back().type, MsgType::Error);
        EXPECT_EQ(f->document.job().PartRowCount, 0);
        d->halves[1].preview.cell(b.col, b.row) = kept;
    }

    // Three rows do not fit after 497.
    d->halves[1].preview.cell(3, 3) = "2";
    // Only the count is raised, with no rows behind it, which is enough for the check of room: 497
    // + 3 = 500 is too many. Row 498, the first an import would fill, must stay empty.
    f->document.job().PartRowCount = 497;
    click(d->ImportBtn2);
    EXPECT_EQ(messages.back().text, text(kMsgTableRowsExceeded));
    EXPECT_EQ(f->document.job().PartRowCount, 497);
    EXPECT_EQ(f->document.job().PartTable.cell(1, 498), "");
    f->document.job().PartRowCount = 0;

    // A workbook in the old binary format, or no workbook at all.
    const std::string xls = QDir::tempPath().toStdString() + "/brenvik-old.xls";
    {
        // The block closes the file, so its bytes are on disk before the dialog opens it.
        QFile out(QString::fromStdString(xls));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    }
    nextFile = xls;
    click(d->LinkBtn1);
    EXPECT_EQ(messages.back().text, text(kMsgWorkbookUnreadable) + " (" + xls + ")");
    EXPECT_FALSE(d->PreviewBtn1->isEnabled());
    QFile::remove(QString::fromStdString(xls));
}

// The dialog says in which unit the numbers are read, and Preview with no
// range chosen asks for one.
TEST_F(ImportDialog, TheUnitIsShownAndAPreviewWithoutARangeAsksForOne)
{
    for (int unit : {int(luMillimetre), int(luInch), int(luFeetInchFraction)}) {
        f->document.job().settings.JedMere = unit;
        open();
        // The names of the units are consecutive texts from 297 on, in the order of the unit
        // values.
        EXPECT_EQ(d->UnitHint->text().toStdString(), text(510) + " " + text(297 + unit)) << unit;
        EXPECT_TRUE(d->UnitHint->isVisible());
        d->reject();
    }
    open();
    link(d->LinkBtn1, "openpyxl.xlsx", "Parts");
    messages.clear();
    // Linking a workbook chooses no range by itself. The message must be the request for one, not
    // the complaint about an unreadable range.
    click(d->PreviewBtn1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.back().text, text(514));
    EXPECT_NE(messages.back().text, text(kMsgRangeUnreadable));
    EXPECT_FALSE(d->ImportBtn1->isEnabled());
    // A range chosen afterwards previews as usual.
    typeRange("A2:D4");
    click(d->PreviewBtn1);
    // Still the one message from before, so this preview said nothing.
    EXPECT_EQ(messages.size(), 1u) << lastMessage();
    EXPECT_TRUE(d->ImportBtn1->isEnabled());
}

TEST_F(ImportDialog, DraggedPreviewColumnsAreImportedWhereTheyStand)
{
    open();
    // A CSV file holds a single table, so there is no worksheet name to choose.
    link(d->LinkBtn2, "comma_bom.csv", "");
    typeRange("A2:D3");
    click(d->PreviewBtn2);
    // Width before length.
    d->StringGrid2->horizontalHeader()->moveSection(2, 1);
    QCoreApplication::processEvents();
    // The move changes the grid's own columns and not just the header: the first column now holds
    // what was read from B. The import goes by position, so 400 lands in the first column of the
    // part table and 600 in the second.
    EXPECT_EQ(cell(d->StringGrid2, 1, 0), "B2:B3");
    EXPECT_EQ(cell(d->StringGrid2, 1, 1), "400");
    click(d->ImportBtn2);
    EXPECT_EQ(f->document.job().PartTable.cell(1, 1), "400");
    EXPECT_EQ(f->document.job().PartTable.cell(2, 1), "600");
}

TEST_F(ImportDialog, ScreenshotWithAPreviewInBothLanguages)
{
    // Commas are left as they are in this test.
    f->document.job().settings.XlConvComma = false;
    for (const char* language : {"English", "Srpski"}) {
        LoadFormLanguage(language, d);
        open();
        link(d->LinkBtn1, "xlsxwriter.xlsx", "Sheets");
        drag(2, 1, 4, 4);
        click(d->PreviewBtn1);
        link(d->LinkBtn2, "libreoffice.ods", "Parts");
        drag(2, 1, 5, 4);
        click(d->PreviewBtn2);
        // The double space and the line break inside the cell survive the reading.
        EXPECT_EQ(cell(d->StringGrid2, 4, 4), "Left  door\nsecond line");
        EXPECT_EQ(d->windowTitle().toStdString(), text(219));
        EXPECT_EQ(d->LinkBtn1->text().toStdString(), text(215));
        const QString dir = QString(BRENVIK_BUILD_DIR) + "/screenshots";
        // Saving fails when the folder does not exist, so it is made first.
        QDir().mkpath(dir);
        EXPECT_TRUE(d->grab().save(dir + "/importexcel_" + language + ".png"));
        d->reject();
    }
}

TEST_F(ImportDialog, AnyFailureWhileReadingShowsTheProgramsOwnMessage)
{
    const std::string unreadable = text(kMsgWorkbookUnreadable);
    // Memory running out while a workbook is linked.
    open();
    // The return type is spelled out because a lambda that only throws would be taken to return
    // nothing and would not fit the hook. Running out of memory must end in the same message as an
    // unreadable file.
    d->OpenWorkbook = [](const std::string&) -> std::shared_ptr<workbook::Workbook> { throw std::bad_alloc(); };
    nextFile = Fixture("openpyxl.xlsx");
    click(d->LinkBtn1);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, unreadable + " (" + nextFile + ")");
    EXPECT_FALSE(d->PreviewBtn1->isEnabled());

    // A small workbook whose one long shared string fills 20,000 cells.
    d->OpenWorkbook = [](const std::string& path) { return workbook::Workbook::Open(path); };
    // Every cell refers to shared string 0. 200 rows of 100 cells with 100,000 characters each
    // would come to 2,000,000,000 characters once spread out, though the file itself is small, so
    // opening it has to be refused.
    std::string cells;
    for (int i = 0; i < 100; ++i)
        cells += "<c t=\"s\"><v>0</v></c>";
    std::string data;
    for (int r = 0; r < 200; ++r)
        data += "<row>" + cells + "</row>";
    const std::string hostile = QDir::tempPath().toStdString() + "/brenvik-fanout.xlsx";
    {
        QFile out(QString::fromStdString(hostile));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const std::string bytes = MakeZip(XlsxParts(data, "<si><t>" + std::string(100000, 'x') + "</t></si>"));
        out.write(bytes.data(), qint64(bytes.size()));
    }
    nextFile = hostile;
    click(d->LinkBtn2);
    EXPECT_EQ(messages.back().text, unreadable + " (" + hostile + ")");
    EXPECT_FALSE(d->PreviewBtn2->isEnabled());
    QFile::remove(QString::fromStdString(hostile));
    // Remembered links are read on opening, so the dialog is closed before they are set.
    d->reject();

    // Memory running out while a remembered workbook is read again.
    messages.clear();
    remember(Fixture("openpyxl.xlsx").c_str(), "Parts", {"A2:A4", "", "", ""}, true);
    d->OpenWorkbook = [](const std::string&) -> std::shared_ptr<workbook::Workbook> { throw std::bad_alloc(); };
    // Turned off so that the check after opening shows the failure path turned it on again.
    d->LinkBtn2->setEnabled(false);
    open();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, unreadable + " (" + Fixture("openpyxl.xlsx") + ")");
    EXPECT_TRUE(d->LinkBtn2->isEnabled());
    EXPECT_EQ(f->document.job().PartRowCount, 0);
}

TEST_F(ImportDialog, TheWorksheetViewShowsTheStartOfALongText)
{
    const std::string path = QDir::tempPath().toStdString() + "/brenvik-long.csv";
    std::string longText;
    for (int i = 0; i < 3000; ++i)
        longText += "\xe2\x82\xac";  // three bytes each: 1,000 bytes end inside one
    {
        QFile out(QString::fromStdString(path));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The semicolon parts two columns, so the long text is in the second one, model column 1.
        out.write(QByteArray::fromStdString("600;" + longText + "\n"));
    }
    open();
    nextFile = path;
    click(d->LinkBtn1);
    const QString shown = d->SheetView->model()->index(0, 1).data().toString();
    // The view shows at most 1,000 bytes. 333 characters of three bytes take 999, and the next
    // would be split, so it is left out whole.
    EXPECT_EQ(shown.size(), 333);
    EXPECT_TRUE(QString::fromStdString(longText).startsWith(shown));
    EXPECT_EQ(d->SheetView->model()->index(0, 0).data().toString(), "600");
    QFile::remove(QString::fromStdString(path));
}

namespace {

// The English words a refusal was written with before it had language texts;
// none is a Serbian word.
std::vector<std::string> EnglishWords(const std::string& message, const std::string& path)
{
    static const std::set<std::string> english = {
        "the", "is", "not", "file", "does", "exist", "cannot", "be", "opened", "read", "empty", "bytes",
        "damaged", "package", "folder", "device", "pipe", "or", "here", "project", "workbook", "format",
        "no", "such", "directory", "permission", "denied", "larger", "than", "creator", "of", "save", "are",
    };
    // The path is taken out first, since names such as "folder.xlsx" or "empty.xlsx" hold words
    // from the list. An empty path is skipped because it would be found at every try and erase
    // nothing, and the loop would not end.
    std::string rest = message;
    for (size_t at; !path.empty() && (at = rest.find(path)) != std::string::npos;)
        rest.erase(at, path.size());
    std::vector<std::string> found;
    std::string word;
    // Runs one step past the end and reads a space there, so that a word at the very end of the
    // message is looked up too.
    for (size_t i = 0; i <= rest.size(); ++i) {
        const unsigned char c = i < rest.size() ? static_cast<unsigned char>(rest[i]) : ' ';
        // Bytes from 0x80 up belong to letters such as "š" in UTF-8. Counting them as part of a
        // word keeps a Serbian word whole, so no piece of it can be mistaken for an English one.
        if (std::isalpha(c) || c >= 0x80) {
            word += char(std::tolower(c));
        } else {
            if (english.count(word))
                found.push_back(word);
            word.clear();
        }
    }
    return found;
}

}  // namespace

// Refusals of workbook and project files, and the default print header, read
// wholly in Serbian when the program speaks it.
TEST_F(ImportDialog, RefusalsAndThePrintHeaderAreWholeInSerbian)
{
    TestForms().settings->ComboBox1Change("Srpski");
    ASSERT_TRUE(messages.empty()) << lastMessage();
    const QString dir = user.path() + "/refusals";
    // Folders with a file's extension: the path exists, yet there is no file to read.
    QDir().mkpath(dir + "/folder.xlsx");
    QDir().mkpath(dir + "/folder.bvr");
    const auto put = [&](const char* name, const std::string& bytes) {
        QFile out(dir + "/" + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.data(), qint64(bytes.size()));
    };
    put("empty.xlsx", "");
    put("text.xlsx", "a,b\n");
    put("broken.bvr", "BRENVIK 1.6\r\nTABLA1\r\n5\r\ntab_1\r\n");
    put("cut.xml", "<bnvk_root>");
    put("locked.bvr", "x");
    QFile::setPermissions(dir + "/locked.bvr", QFileDevice::Permissions());
    // An account with full rights can read the file in spite of its permissions. The locked case
    // could not fail as expected there and is passed over.
    const bool rootReadsAll = QFileInfo(dir + "/locked.bvr").isReadable();

    // workbook chooses the way in: the link button, or opening a project. A missing file and a
    // folder must give the same reason, 580 and 581, by either way.
    struct Case {
        const char* file;
        bool workbook;
        int reason;  // the language text that must say why
    } const cases[] = {
        {"missing.xlsx", true, 580}, {"folder.xlsx", true, 581},   {"empty.xlsx", true, 582},
        {"text.xlsx", true, 583},
        {"missing.bvr", false, 580}, {"folder.bvr", false, 581},   {"broken.bvr", false, 588},
        {"cut.xml", false, 588},     {"locked.bvr", false, 584},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (std::string(c.file) == "locked.bvr" && rootReadsAll)
            continue;
        const std::string path = (dir + "/" + c.file).toStdString();
        messages.clear();
        if (c.workbook) {
            nextFile = path;
            click(d->LinkBtn1);
        } else {
            f->OpenProject(false, 2, path);
        }
        // Exactly one message: the refusal must not be followed by a second box.
        ASSERT_EQ(messages.size(), 1u);
        const std::string& shown = messages[0].text;
        EXPECT_NE(shown.find(text(c.reason)), std::string::npos) << shown;
        EXPECT_EQ(EnglishWords(shown, path), std::vector<std::string>{}) << shown;
    }
    d->reject();

    // The company details nobody typed: in Serbian on the settings page and
    // on printed pages, and kept as the default, so English shows its own.
    EXPECT_EQ(f->document.job().settings.CompanyDetails, kDefaultCompanyDetails);
    // The default is translated only when it is shown; the stored setting keeps its original
    // wording, which is how it can still be recognised after a change of language.
    const std::string shownDetails = ShownCompanyDetails(f->document.job());
    EXPECT_EQ(shownDetails, " - " + text(589));
    EXPECT_EQ(EnglishWords(shownDetails, ""), std::vector<std::string>{}) << shownDetails;
    auto* box = TestForms().settings->findChild<QLineEdit*>("CompanyDetails");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), shownDetails);
    TestForms().settings->ComboBox1Change("English");
    EXPECT_EQ(box->text().toStdString(), " - Creator of the Brenvik");
    EXPECT_EQ(f->document.job().settings.CompanyDetails, kDefaultCompanyDetails);
    // Typed details stay as typed in any language.
    box->setText(" - Obrada ploca");
    // The box now holds something other than the default, so the switch must neither translate nor
    // replace it.
    TestForms().settings->ComboBox1Change("Srpski");
    EXPECT_EQ(ShownCompanyDetails(f->document.job()), " - Obrada ploca");
    EXPECT_EQ(box->text().toStdString(), " - Obrada ploca");
}

// Failures to read the band file or a language file and to save a project
// read wholly in Serbian too: the file, and why, from the language texts.
TEST_F(ImportDialog, FileFailuresAreWholeInSerbian)
{
    TestForms().settings->ComboBox1Change("Srpski");
    ASSERT_TRUE(messages.empty()) << lastMessage();
    // A missing template also makes a project fail to save with text 29, so it is put in place to
    // let each save fail for its own reason.
    QFile::copy(QString(BRENVIK_SOURCE_DIR) + "/Config/template.bvr", data.path() + "/Config/template.bvr");
    const std::string dir = user.path().toStdString();
    std::string chosen;
    // chosen is captured by reference, so each case can name its target just before it saves.
    f->ExecFileDialog = [&](const TMainForm::FileDialogRequest&) { return chosen; };
    Job& job = f->document.job();
    // One complete sheet row, written straight into the table with its count set by hand, so that
    // the only thing wrong in a case is what the case itself changes.
    job.SheetTable.cell(1, 1) = "2800";
    job.SheetTable.cell(2, 1) = "2070";
    job.SheetTable.cell(3, 1) = "2";
    job.SheetRowCount = 1;

    // The functions run in the loop below, in the order listed, and share the job, the answer and
    // the user folder, so each puts back what it changed in the job and the answer.
    struct Case {
        const char* name;
        std::function<void()> provoke;
        std::vector<int> said;  // language texts the message must hold
        std::string path;       // the file it names
        size_t shown = 1;       // the message is the last of these
    } const cases[] = {
        {"save into a folder that is not there",
         [&] {
             chosen = dir + "/missing/job.bvr";
             f->SaveProject(true, false);
         },
         {29, 577}, dir + "/missing/job.bvr"},
        {"save a quantity that is no whole number",
         [&] {
             // The quantity is spoilt for this one save and set back to "2", or the later saves
             // would fail on it too.
             job.SheetTable.cell(3, 1) = "2.5";
             chosen = dir + "/half.bvr";
             f->SaveProject(true, false);
             job.SheetTable.cell(3, 1) = "2";
         },
         {29, 591, 130, 566}, dir + "/half.bvr"},
        {"save over a pipe, once asked",
         [&] {
             // The pipe already exists under the chosen name, so the program first asks whether to
             // replace it. That question is the first message and the refusal after Yes the
             // second, hence the count of 2.
             ASSERT_EQ(::mkfifo((dir + "/pipe.bvr").c_str(), 0600), 0);
             chosen = dir + "/pipe.bvr";
             answer = mrYes;
             f->SaveProject(true, false);
             answer = mrOk;
         },
         {29, 601}, dir + "/pipe.bvr", 2},
        {"a band file cut short",
         [&] {
             QDir().mkpath(user.path() + "/Config");
             QFile out(user.path() + "/Config/bands.bvh");
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             out.write("A\r\n0.2\r\n");
             // Closed by hand because the file object lives until the function ends, and LoadBands
             // must already find the bytes on disk.
             out.close();
             f->LoadBands();
         },
         {578, 563}, dir + "/Config/bands.bvh"},
        {"the band table saved into a folder that does not allow writing",
         [&] {
             // Relies on the Config folder made by the case before. The cut file is removed and
             // the grid loaded again, so the save has to create the file in a folder that takes no
             // new ones. The permissions are restored afterwards so that the folder can be used
             // and deleted.
             TBands& bands = *TestForms().bands;
             QFile::remove(user.path() + "/Config/bands.bvh");
             bands.LoadGridFromFile();
             QFile::setPermissions(user.path() + "/Config", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
             EXPECT_FALSE(bands.btnBandSaveClick());
             QFile::setPermissions(user.path() + "/Config", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                QFileDevice::ExeOwner);
         },
         {598, 405}, dir + "/Config"},
        {"a language whose file is gone",
         [&] { TestForms().settings->ComboBox1Change("Nepostojeci"); },
         {580}, data.path().toStdString() + "/Lang/Nepostojeci.bvl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        c.provoke();
        ASSERT_EQ(messages.size(), c.shown);
        const std::string& shown = messages.back().text;
        // The texts are looked up after the failure, so the language that could not be loaded must
        // leave the Serbian texts in force.
        for (int said : c.said)
            EXPECT_NE(shown.find(text(said)), std::string::npos) << said << ": " << shown;
        EXPECT_NE(shown.find(c.path), std::string::npos) << shown;
        EXPECT_EQ(EnglishWords(shown, c.path), std::vector<std::string>{}) << shown;
    }
}
