#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

#include "core/clock.h"
#include "core/convert.h"
#include "core/filewriter.h"
#include "mainwin/dlgCstLabel.h"
#include "mainwin/dlgLabelItemSetup.h"
#include "mainwin/dlgLabelNew.h"
#include "mainwin/dlgLabelPrint.h"
#include "mainwin/folders.h"
#include "mainwin/loadlanguage.h"
#include "mainwin/paintbox.h"
#include "mainwin/widgets.h"
#include "printing/programprinter.h"
#include "support/pdf_words.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"

namespace {

class Labels : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        d = TestForms().labelStyle;
        ASSERT_NE(d, nullptr);
        // A printer of 600 dpi whose printable area starts 100 px (4.233 mm) in.
        d->DefaultPrinter = [] { return PrinterGeometry{600, 600, 100, 100}; };
        TestForms().labelPrint->ExecDialog = [](QDialog& dialog) {
            dialog.show();
            QCoreApplication::processEvents();
            dialog.hide();
            return int(QDialog::Rejected);
        };
    }
    void TearDown() override
    {
        SetFileWriteFaultHook({});
        ProgramFixture::TearDown();
    }
    // The label file as the program now reads it.
    std::string File() const { return ReadAll(DataFileForReading(kLabelFileName)); }
    std::string Shipped() const { return ReadAll(ProgramFolder() + kLabelFileName); }
    LabelStyleRead Style(int index) const { return LoadLabelStyle(DataFileForReading(kLabelFileName), index); }
    void setText(LabelLengthBox* box, const char* text) { box->setValue(StrToFloat(text)); }
    std::string text(LabelLengthBox* box) const { return box->LengthText(); }

    TcstLabel* d = nullptr;
};

TEST_F(Labels, DesignerShowsAStyleWithAnUnknownUnitWithoutAUnit)
{
    std::string file = Shipped();
    file.replace(file.find("<MarginUnit>0</MarginUnit>"), 26, "<MarginUnit>7</MarginUnit>");
    ASSERT_TRUE(WriteFileReplacing(DataFileForWriting(kLabelFileName), file));
    d->LoadLabelStyle(0);
    // The whole style is shown, the margins in no unit.
    EXPECT_EQ(d->cmbSizeUnit->currentIndex(), 0);
    EXPECT_EQ(d->cmbMarginUnit->currentIndex(), -1);
    EXPECT_EQ(d->lblMarginTopUnit->text(), "");
    EXPECT_EQ(text(d->txtMarginTop), "15.15");
    EXPECT_EQ(text(d->txtGutterHorizontal), "2.5");
    EXPECT_EQ(d->spnLayoutRows->value(), 7);
    EXPECT_EQ(d->cmbLabelStyle->count(), 3);
    EXPECT_EQ(d->cmbLabelStyle->currentIndex(), 0);
    // Choosing a unit gives the numbers that unit.
    d->cmbMarginUnit->setCurrentIndex(1);
    EXPECT_EQ(d->ShownMarginUnit, 1);
    EXPECT_EQ(text(d->txtMarginTop), "15.15");
    EXPECT_EQ(d->lblMarginTopUnit->text(), "cm");
}

TEST_F(Labels, DesignerShowsTheChosenStyleAndConvertsUnits)
{
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    EXPECT_EQ(d->cmbLabelStyle->count(), 3);
    EXPECT_EQ(d->cmbLabelStyle->currentIndex(), 0);
    EXPECT_EQ(text(d->txtSizeLength), "99.1");
    EXPECT_EQ(d->spnLayoutRows->value(), 7);
    EXPECT_EQ(d->lblSizeLengthUnit->text(), "mm");

    setText(d->txtMarginLeft, "10");
    d->cmbMarginUnit->setCurrentIndex(2);
    EXPECT_EQ(text(d->txtMarginLeft), "0.394");
    EXPECT_EQ(d->lblMarginTopUnit->text(), "inch");
    EXPECT_EQ(d->ShownMarginUnit, 2);
    d->cmbMarginUnit->setCurrentIndex(0);
    EXPECT_EQ(text(d->txtMarginLeft), "10.008");

    // A unit change meeting a text that is not a number changes nothing.
    d->txtMarginRight->setFocus();
    QCoreApplication::processEvents();
    d->txtMarginRight->selectAll();
    QTest::keyClicks(d->txtMarginRight, "abc");
    ASSERT_EQ(d->txtMarginRight->text(), "abc");
    d->cmbMarginUnit->setCurrentIndex(1);
    EXPECT_EQ(d->cmbMarginUnit->currentIndex(), 0);
    EXPECT_EQ(d->ShownMarginUnit, 0);
    EXPECT_EQ(text(d->txtMarginLeft), "10.008");
    EXPECT_EQ(d->lblMarginTopUnit->text(), "mm");
    ASSERT_TRUE(d->txtMarginRight->hasFocus());
    d->txtMarginLeft->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(d->txtMarginRight->text(), "4.648") << "leaving the box gives the number back (4.65 mm by way of inches)";

    // Typing redraws the preview as soon as the text is a number; leaving
    // with a text that is not one gives back what the box held when entered.
    d->txtMarginLeft->selectAll();
    QTest::keyClicks(d->txtMarginLeft, "30");
    EXPECT_FLOAT_EQ(d->PreviewValues().marginLeft, 30);
    QTest::keyClicks(d->txtMarginLeft, "x");
    d->txtMarginTop->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(d->txtMarginLeft->text(), "10.008");
    EXPECT_FLOAT_EQ(d->PreviewValues().marginLeft, 10.008f);

    // Steps of 0.1 in the box's unit; 0.1 cannot be stepped down.
    setText(d->txtGutterVertical, "0");
    d->txtGutterVertical->stepUp();
    EXPECT_EQ(text(d->txtGutterVertical), "0.1");
    d->txtGutterVertical->stepDown();
    EXPECT_EQ(text(d->txtGutterVertical), "0.1");
    d->txtGutterVertical->stepBy(3);
    EXPECT_EQ(text(d->txtGutterVertical), "0.4");
    EXPECT_EQ(Shipped(), File()) << "nothing stored yet";
}

// A sheet of stickers that reaches the paper's edges cannot take the
// printer's border as its margin: no raise is offered that would push its
// labels off A4 (printing keeps the text inside the border instead). Where
// only one margin can be raised, only that one is offered and raised.
TEST_F(Labels, MarginAdviceKeepsTheStyleOnA4)
{
    using R = TcstLabel::StoreResult;
    for (int style : {1, 2}) {  // 3 x 8 and 2 x 4: full width, 0.5 mm from the top
        SCOPED_TRACE(style);
        d->LoadLabelStyle(style);
        messages.clear();
        answer = mrOk;
        EXPECT_EQ(d->SaveLabelStyle(style), R::Stored);
        EXPECT_TRUE(messages.empty()) << messages.back().text;
        const LabelStyleRead r = Style(style);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(*r.values[lsMarginLeft], "0");
        EXPECT_EQ(*r.values[lsMarginTop], "0.5");
    }
    // Two columns of 100 mm: the left margin can be raised, the top cannot.
    d->LoadLabelStyle(1);
    d->spnLayoutColumns->setValue(2);
    setText(d->txtSizeLength, "100");
    messages.clear();
    answer = mrOk;
    EXPECT_EQ(d->SaveLabelStyle(1), R::MarginsRaised);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, kMarginsOversized);
    const LabelStyleRead r = Style(1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(*r.values[lsMarginLeft], "4.233");
    EXPECT_EQ(*r.values[lsMarginTop], "0.5");
}

TEST_F(Labels, MarginCheckAgainstThePrinter)
{
    struct Case {
        const char* what;
        int marginUnit;
        const char* left;
        const char* top;
        int answer;
        bool asked;
        const char* storedLeft;
        const char* storedTop;
        TcstLabel::StoreResult result;
    };
    using R = TcstLabel::StoreResult;
    const Case cases[] = {
        {"left below, raised", 0, "3", "5", mrOk, true, "4.233", "5", R::MarginsRaised},
        {"left below, ignored", 0, "3", "5", mrIgnore, true, "3", "5", R::Stored},
        {"both above", 0, "4.3", "5", mrOk, false, "4.3", "5", R::Stored},
        {"cm: only the left one raised", 1, "0.2", "0.5", mrOk, true, "0.423", "0.5", R::MarginsRaised},
        {"cm: top 0.3 raised to 0.423", 1, "0.5", "0.3", mrOk, true, "0.5", "0.423", R::MarginsRaised},
    };
    // The 2 x 7 style: its labels stay on the paper with every margin tried.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d->LoadLabelStyle(0);
        d->cmbMarginUnit->setCurrentIndex(c.marginUnit);
        setText(d->txtMarginLeft, c.left);
        setText(d->txtMarginTop, c.top);
        messages.clear();
        answer = c.answer;
        EXPECT_EQ(d->SaveLabelStyle(0), c.result);
        EXPECT_EQ(!messages.empty() && messages.back().text == kMarginsOversized, c.asked);
        if (c.asked)
            EXPECT_EQ(messages.back().buttons, mbOK | mbIgnore);
        const LabelStyleRead r = Style(-1);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(*r.shownIndex, 0);
        EXPECT_EQ(*r.values[lsMarginUnit], IntToStr(c.marginUnit));
        EXPECT_EQ(*r.values[lsMarginLeft], c.storedLeft);
        EXPECT_EQ(*r.values[lsMarginTop], c.storedTop);
        EXPECT_EQ(text(d->txtMarginLeft), c.storedLeft) << "the dialog shows what was stored";
    }
    // 0.423 cm is still below 4.233 mm: the next O.K. asks again and stays open.
    d->show();
    messages.clear();
    answer = mrOk;
    d->Button1Click();
    EXPECT_TRUE(d->isVisible());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, kMarginsOversized);
    answer = mrIgnore;
    d->Button1Click();
    EXPECT_FALSE(d->isVisible());

    // Without a printer the check is skipped.
    d->DefaultPrinter = [] { return std::optional<PrinterGeometry>(); };
    d->LoadLabelStyle(1);
    setText(d->txtMarginLeft, "0");
    messages.clear();
    EXPECT_EQ(d->SaveLabelStyle(1), R::Stored);
    EXPECT_TRUE(messages.empty());
}

// The designer checks against the printer's own border, not against the
// page margins the last print asked for.
TEST_F(Labels, MinimumMarginsAreThePrintersOwn)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    for (const double margin : {3.53, 4.2333, 10.0}) {
        printer.setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
        const PrinterGeometry g = MinimumMarginsOf(printer);
        EXPECT_EQ(g.ppiX, 600);
        EXPECT_EQ(g.offsetX, 0) << "a PDF printer prints to the edge";
        EXPECT_EQ(g.offsetY, 0);
    }
}

TEST_F(Labels, StoresThatCannotBeDoneAreReportedAndKeepTheEdits)
{
    d->LoadLabelStyle(0);
    d->show();
    const std::string before = File();

    // No label position without a row and a column.
    d->spnLayoutColumns->setValue(0);
    d->Button1Click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(lastMessage(), kRowsColumnsAtLeastOne);
    EXPECT_EQ(File(), before);

    // A failing disk: reported, the dialog stays with the edits, the file as it was.
    d->spnLayoutColumns->setValue(1);
    setText(d->txtSizeWidth, "40");
    SetFileWriteFaultHook([](std::string_view step) { return step != "sync"; });
    messages.clear();
    d->Button1Click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(lastMessage(), kLabelFileNotWritten);
    EXPECT_EQ(text(d->txtSizeWidth), "40");
    EXPECT_EQ(File(), before);

    // Choosing another style first stores the shown one; when it cannot, the choice is undone.
    d->cmbLabelStyle->setCurrentIndex(2);
    EXPECT_EQ(d->cmbLabelStyle->currentIndex(), 0);
    EXPECT_EQ(d->ShownStyleIndex, 0);
    EXPECT_EQ(text(d->txtSizeWidth), "40");
    SetFileWriteFaultHook({});
    d->cmbLabelStyle->setCurrentIndex(2);
    EXPECT_EQ(d->ShownStyleIndex, 2);
    EXPECT_EQ(text(d->txtSizeLength), "105");
    EXPECT_EQ(*Style(0).values[lsSizeWidth], "40");
    EXPECT_EQ(*Style(0).values[lsLayoutColumns], "1");
    EXPECT_EQ(Shipped().find("<SizeWidth>40</SizeWidth>"), std::string::npos) << "the shipped file is only read";

    // Cancel drops the edits of the shown style.
    setText(d->txtSizeWidth, "1");
    d->Button2Click();
    EXPECT_EQ(*Style(2).values[lsSizeWidth], "74");
}

TEST_F(Labels, AddAndDeleteStyles)
{
    d->LoadLabelStyle(-1);
    TestForms().labelNew->txtNewLabelName->setText("Mine");
    QTimer::singleShot(0, TestForms().labelNew, [] { TestForms().labelNew->btnOKClick(); });
    d->BitBtn1Click();
    EXPECT_EQ(d->cmbLabelStyle->count(), 4);
    EXPECT_EQ(d->cmbLabelStyle->currentIndex(), 3);
    EXPECT_EQ(d->cmbLabelStyle->currentText(), "Mine");
    EXPECT_EQ(text(d->txtSizeWidth), "0");
    EXPECT_EQ(d->spnLayoutRows->value(), 1);
    EXPECT_EQ(TestForms().labelNew->txtNewLabelName->text(), "Mine") << "the prompt offers the last name";
    d->AddLabelStyle("Fifth");

    // Deleting the third of five shows the first and makes it the chosen one.
    d->cmbLabelStyle->setCurrentIndex(2);
    answer = mrYes;
    messages.clear();
    d->BitBtn2Click();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, kAreYouSure);
    EXPECT_EQ(messages.back().buttons, mbYes | mbNo | mbCancel);
    EXPECT_EQ(d->cmbLabelStyle->count(), 4);
    EXPECT_EQ(d->cmbLabelStyle->currentIndex(), 0);
    EXPECT_EQ(text(d->txtSizeLength), "99.1");
    LabelDocument doc;
    doc.Open(DataFileForReading(kLabelFileName));
    const TXMLLabels labels = GetLabelRoot(doc).Get_Labels();
    EXPECT_EQ(labels.Get_count(), "4");
    EXPECT_EQ(labels.Get_active(), "0");

    // One style left: deleting is refused without a question.
    for (int i = 0; i < 3; ++i)
        d->DeleteLabelStyle(0);
    ASSERT_EQ(d->cmbLabelStyle->count(), 1);
    messages.clear();
    d->BitBtn2Click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(d->cmbLabelStyle->count(), 1);
}

TEST_F(Labels, ABlankStyleIsRefused)
{
    d->LoadLabelStyle(-1);
    const std::string before = File();
    // No name: nothing is added.
    for (const char* name : {"", "   "}) {
        messages.clear();
        d->AddLabelStyle(name);
        EXPECT_EQ(lastMessage(), f->document.job().Text(420));
        EXPECT_EQ(File(), before);
        EXPECT_EQ(d->cmbLabelStyle->count(), 3);
    }

    // A new style starts at size 0: it cannot be stored until it describes
    // a sheet of labels that fits the page; the dialog stays with the edits.
    d->AddLabelStyle("Mine");
    ASSERT_EQ(d->cmbLabelStyle->currentIndex(), 3);
    d->show();
    struct Case {
        const char* what;
        const char* width;
        const char* length;
        const char* gutter;
        int rows, columns;
        int message;  // 0: stored
    };
    const Case cases[] = {
        {"size 0", "0", "0", "0", 1, 1, 421},
        {"width 0", "0", "50", "0", 1, 1, 421},
        {"pitch below 0", "30", "50", "-60", 1, 2, 421},
        {"too wide", "30", "50", "0", 1, 5, 422},
        {"too high", "30", "50", "0", 10, 1, 422},
        {"fits", "30", "50", "2", 9, 4, 0},
    };
    d->DefaultPrinter = [] { return std::optional<PrinterGeometry>(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setText(d->txtSizeWidth, c.width);
        setText(d->txtSizeLength, c.length);
        setText(d->txtGutterHorizontal, c.gutter);
        d->spnLayoutRows->setValue(c.rows);
        d->spnLayoutColumns->setValue(c.columns);
        messages.clear();
        d->Button1Click();
        if (c.message) {
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(lastMessage(), f->document.job().Text(c.message));
            EXPECT_EQ(*Style(3).values[lsSizeLength], "0") << "not stored";
        } else {
            EXPECT_FALSE(d->isVisible());
            EXPECT_EQ(*Style(3).values[lsSizeLength], "50");
        }
    }
}

TEST_F(Labels, TooManyStylesAreListedUpToTheLimitWithAMessage)
{
    std::string file = Shipped();
    const size_t from = file.find("<Label ");
    const size_t to = file.find("</Label>") + 8;
    const std::string one = file.substr(from, to - from);
    std::string all;
    for (int i = 0; i < 20003; ++i)
        all += one;
    file.replace(from, file.rfind("</Label>") + 8 - from, all);
    file.replace(file.find("count=\"3\""), 9, "count=\"20003\"");
    ASSERT_TRUE(WriteFileReplacing(DataFileForWriting(kLabelFileName), file));
    messages.clear();
    TestForms().labelPrint->FormActivate();
    EXPECT_EQ(TestForms().labelPrint->cmbLabelStyle->count(), kMaxLabelStyles);
    EXPECT_EQ(lastMessage(), f->document.job().Text(kTextTooManyLabelStyles));
    EXPECT_NE(lastMessage().find(IntToStr(kMaxLabelStyles)), std::string::npos);
    messages.clear();
    d->LoadLabelStyle(-1);
    EXPECT_EQ(d->cmbLabelStyle->count(), kMaxLabelStyles);
    EXPECT_EQ(lastMessage(), f->document.job().Text(kTextTooManyLabelStyles));
}

TEST_F(Labels, PreviewPixels)
{
    LabelSheetStyle v;
    v.width = 30;
    v.length = 50.5f;
    v.marginLeft = 10;
    v.marginRight = 10;
    v.marginTop = 20;
    v.marginBottom = 15;
    v.gutterHorizontal = 5;
    v.gutterVertical = 2.5f;
    v.rows = 2;
    v.columns = 5;
    QImage img(257, 313, QImage::Format_RGB32);
    img.fill(Qt::red);
    {
        QPainter p(&img);
        PaintLabelPreview(p, img.width(), img.height(), v);
    }
    auto is = [&](int x, int y, QRgb c) { return img.pixel(x, y) == (c | 0xFF000000u); };
    const QRgb black = 0x000000, white = 0xFFFFFF, grey = 0x808080;
    EXPECT_TRUE(is(0, 0, black) && is(256, 312, black)) << "the box's outline";
    EXPECT_TRUE(is(234, 306, black)) << "the page's shadow";
    EXPECT_TRUE(is(23, 8, black) && is(232, 304, black)) << "the page";
    EXPECT_TRUE(is(120, 150, white));
    // First label: x = trunc(23 + 10 + 1) = 34, y = trunc(8 + 20 + 1) = 29, 50 x 30 pixels.
    EXPECT_TRUE(is(34, 29, black) && is(83, 58, black) && is(84, 40, white) && is(60, 59, white));
    // Second label at trunc(50.5 + 5 + 34) = 89; second row at trunc(30 + 2.5 + 29) = 61.
    EXPECT_TRUE(is(89, 40, black) && is(88, 40, white));
    EXPECT_TRUE(is(34, 61, black) && is(34, 60, white));
    // The fourth label (x 199..248) is cut at the right margin, from trunc(233 - 10) = 223 on.
    EXPECT_TRUE(is(199, 40, black) && is(222, 29, black) && is(225, 29, white));
    // The fifth lies right of the page and is wiped away.
    EXPECT_TRUE(is(240, 40, white));
    // The margins as a grey dotted outline.
    int greys = 0;
    for (int x = 33; x <= 223; ++x)
        greys += is(x, 28, grey);
    EXPECT_GT(greys, 50);
    EXPECT_LT(greys, 191);

    // No rows: the empty page with its margin outline.
    v.rows = 0;
    img.fill(Qt::red);
    {
        QPainter p(&img);
        PaintLabelPreview(p, img.width(), img.height(), v);
    }
    EXPECT_TRUE(is(34, 29, white));
    EXPECT_TRUE(is(33, 28, grey));
}

// The preview lays out the job's part labels as they would print and says
// how many lines are cut; it follows the measures and the content setup.
TEST_F(Labels, PreviewMarksTheLinesThatAreCut)
{
    Job& job = f->document.job();
    job.PartTable.cell(pcLength, 1) = "600";
    job.PartTable.cell(pcWidth, 1) = "400";
    job.PartTable.cell(pcQuantity, 1) = "2";
    job.PartTable.cell(pcInitials, 1) = "AB";
    for (int i = 0; i < 4; ++i)
        job.PartTable.cell(pcBandCode1 + i, 1) = "-";
    job.PartRowCount = 1;
    job.Details.coverTitle = "Kuhinja";
    d->SetPreviewJob(&job);
    d->LoadLabelStyle(0);  // 2 x 7 labels of 99.1 x 38.1 mm
    auto redPixels = [this] {
        const QImage img = d->LayoutSample->grab().toImage();
        int red = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                red += QColor(img.pixel(x, y)).red() > 180 && QColor(img.pixel(x, y)).green() < 60;
        return red;
    };
    // Lines: size, band line, name, project title, client, date.
    const int project = 3;
    struct Case {
        const char* what;
        std::string title;
        const char* labelWidth;
        std::vector<int> cut;
    };
    const Case cases[] = {
        {"everything fits", "Kuhinja", "38.1", {}},
        {"a title no label holds even broken at 6 points", std::string(1000, 'W'), "38.1", {project}},
        {"the same title on a label high enough for it", std::string(1000, 'W'), "95", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        job.Details.coverTitle = c.title;
        d->SetPreviewJob(&job);
        setText(d->txtSizeWidth, c.labelWidth);
        QCoreApplication::processEvents();
        const LabelPreview& preview = d->Preview();
        ASSERT_EQ(preview.labels.size(), 2u) << "the job's labels";
        ASSERT_EQ(preview.labels[0].label.lines.size(), 6u);
        EXPECT_EQ(preview.labels[0].label.lines[0].text, "600 x 400");
        for (const LabelPreviewItem& item : preview.labels)
            EXPECT_EQ(item.fitted.cutLines, c.cut);
        EXPECT_EQ(preview.cutLines, int(2 * c.cut.size()));
        EXPECT_EQ(S(d->lblCutLines->text()),
                  c.cut.empty() ? "" : job.Text(kTextPreviewLinesCut) + IntToStr(2 * int(c.cut.size())));
        EXPECT_EQ(redPixels() > 0, !c.cut.empty());
    }

    // The content setup leaves the title out: shown with the next style.
    setText(d->txtSizeWidth, "38.1");
    LabelItemSectionRead content = LoadItemSection(DataFileForReading(kLabelFileName), 1);
    ASSERT_TRUE(content.ok);
    content.values.fields[lfProject].output = false;
    ASSERT_TRUE(SaveItemSection(LabelFilePathsNow(), 1, content.values));
    d->LoadLabelStyle(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->Preview().cutLines, 0);
    EXPECT_EQ(d->lblCutLines->text(), "");

    // A job without parts shows a sample part.
    job.PartRowCount = 0;
    d->SetPreviewJob(&job);
    ASSERT_EQ(d->Preview().labels.size(), 1u);
    EXPECT_EQ(d->Preview().labels[0].label.lines[0].text, "720 x 397");
}

TEST_F(Labels, ContentSetup)
{
    TfrmLabelItemSetup* s = TestForms().labelItemSetup;
    // Edit the parts, then open the offcuts: every control shows the offcut kind.
    TestForms().labelPrint->SetupKind = 1;
    s->FormActivate();
    EXPECT_TRUE(s->rows[lfName].output->isChecked());
    s->rows[lfNote].text->setText("changed");
    s->rows[lfSize].size->setValue(19);
    s->btnCancelClick();
    TestForms().labelPrint->SetupKind = 3;
    s->FormActivate();
    EXPECT_FALSE(s->rows[lfName].output->isChecked());
    EXPECT_TRUE(s->rows[lfCompany].output->isChecked());
    EXPECT_EQ(s->rows[lfNote].text->text(), "");
    EXPECT_EQ(s->rows[lfSize].size->value(), 12);

    // O.K. stores the kind; a size of 3 typed and left becomes 5.
    s->show();
    s->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    s->rows[lfNote].size->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(s->rows[lfNote].size->hasFocus());
    s->rows[lfNote].size->selectAll();
    QTest::keyClicks(s->rows[lfNote].size, "3");
    EXPECT_EQ(s->rows[lfNote].size->text(), "3");
    s->rows[lfNote].text->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(s->rows[lfNote].size->value(), 5);
    s->rows[lfPhone].output->setChecked(true);
    s->rows[lfPhone].text->setText("Tel. ");
    s->rows[lfPhone].size->setValue(30);
    s->btnOKClick();
    EXPECT_FALSE(s->isVisible());
    const LabelItemSectionRead r = LoadItemSection(DataFileForReading(kLabelFileName), 3);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.values.fields[lfPhone].output);
    EXPECT_EQ(r.values.fields[lfPhone].text, "Tel. ");
    EXPECT_EQ(r.values.fields[lfPhone].fontsize, 20);
    EXPECT_EQ(r.values.fields[lfNote].fontsize, 5);

    // A failed store is reported and keeps the dialog open.
    s->show();
    SetFileWriteFaultHook([](std::string_view step) { return step != "write"; });
    s->btnOKClick();
    SetFileWriteFaultHook({});
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(lastMessage(), kLabelFileNotWritten);
    s->hide();

    // A font size of 30 in the file shows as 20; after a failed read, the
    // controls it did not reach are empty, not the previous kind's values.
    std::string file = File();
    const size_t part = file.find("<Part ");
    const size_t project = file.find("<Project ", part);
    file.replace(file.find("fontsize=\"8\"", project), 12, "fontsize=\"\"");
    file.replace(file.find("fontsize=\"12\"", part), 13, "fontsize=\"30\"");
    ASSERT_TRUE(WriteFileReplacing(DataFileForWriting(kLabelFileName), file));
    TestForms().labelPrint->SetupKind = 1;
    s->FormActivate();
    EXPECT_EQ(s->rows[lfSize].size->value(), 20);
    EXPECT_EQ(s->rows[lfName].size->value(), 10);
    EXPECT_EQ(s->rows[lfProject].size->value(), 5) << "read stopped here";
    EXPECT_EQ(s->rows[lfPhone].text->text(), "") << "not the offcuts' text";
    EXPECT_TRUE(s->rows[lfDate].output->isChecked()) << "read before the stop";
}

TEST_F(Labels, ContentSetupFontSizeTypedOutsideItsRange)
{
    TfrmLabelItemSetup* s = TestForms().labelItemSetup;
    ASSERT_NE(s, nullptr);
    TestForms().labelPrint->SetupKind = 1;
    s->show();
    s->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    struct Case {
        const char* typed;
        int value;
    };
    const Case cases[] = {{"21", 20}, {"25", 20}, {"30", 20}, {"99", 20}, {"150", 20},
                          {"3", 5},   {"0", 5},   {"12", 12}, {"20", 20}, {"5", 5}};
    QSpinBox* box = s->rows[lfNote].size;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        box->setFocus();
        QCoreApplication::processEvents();
        box->selectAll();
        QTest::keyClicks(box, c.typed);
        EXPECT_EQ(box->text(), c.typed) << "typed whole";
        s->rows[lfNote].text->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(box->value(), c.value);
    }
    s->hide();
}

class LabelPrinting : public Labels {
protected:
    void SetUp() override
    {
        Labels::SetUp();
        pdf = user.path() + "/labels.pdf";
        TestForms().labelPrint->ExecPrintDialog = [this](QPrinter& printer) {
            choosePdf(printer);
            ++dialogs;
            return true;
        };
        std::tm when{};
        when.tm_year = 126;
        when.tm_mon = 11;
        when.tm_mday = 17;
        when.tm_hour = 9;
        when.tm_min = 30;
        clock.emplace([when] { return when; });
        Job& job = f->document.job();
        job.Details.coverTitle = "Kitchen";
        job.Details.clientName = "Ana";
        job.Details.clientSurname = "Ilic";
        auto& t = job.PartTable;
        const char* rows[][5] = {{"100", "50", "2", "AB", "K1"}, {"80", "40", "1", "", "-"}};
        for (int r = 1; r <= 2; ++r) {
            for (int c = 0; c < 4; ++c)
                t.cell(pcLength + c, r) = rows[r - 1][c];
            for (int i = 0; i < 4; ++i)
                t.cell(pcBandCode1 + i, r) = i == 1 ? rows[r - 1][4] : "-";
        }
        job.PartRowCount = 2;
    }
    // The printer as the print dialog leaves it.
    void choosePdf(QPrinter& printer) const
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(orientation);
    }
    std::string PdfText() const
    {
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(20000);
        return p.readAllStandardOutput().toStdString();
    }
    QString pdf;
    int dialogs = 0;
    // What the printer was left at by the print before.
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::optional<LocalClockOverride> clock;
};

TEST_F(LabelPrinting, PartLabelsOnARealPdf)
{
    TestForms().labelPrint->FormActivate();
    ASSERT_EQ(TestForms().labelPrint->cmbLabelStyle->currentIndex(), 0);
    TestForms().labelPrint->PrintLabels(true, false, false);
    ASSERT_TRUE(QFile::exists(pdf));
    const std::string text = PdfText();
    EXPECT_NE(text.find("100 x 50"), std::string::npos) << text;
    EXPECT_NE(text.find("80 x 40"), std::string::npos);
    EXPECT_NE(text.find("ini-AB " + f->document.job().Text(185) + "-K1"), std::string::npos) << text;
    EXPECT_NE(text.find("Kitchen"), std::string::npos);
    EXPECT_NE(text.find("Ana Ilic"), std::string::npos);
    EXPECT_NE(text.find("17/12/2026"), std::string::npos);

    // The first label's frame lies where its sticker is: 4.65 mm from the
    // paper's left edge (pixel 110 at 600 dpi) and 15.15 mm from its top (358).
    const QString png = user.path() + "/page";
    QProcess r;
    r.start("pdftoppm", {"-r", "600", "-f", "1", "-l", "1", "-x", "0", "-y", "0", "-W", "400", "-H", "1400",
                         "-png", "-singlefile", pdf, png});
    ASSERT_TRUE(r.waitForFinished(60000));
    QImage img(png + ".png");
    ASSERT_FALSE(img.isNull());
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    // The renderer may put a hairline at the pixel on either side of its position.
    std::vector<int> columns;
    for (int x = 90; x < 130; ++x) {
        int run = 0;
        for (int y = 400; y < 1200; ++y)
            run += dark(x, y);
        if (run == 800)
            columns.push_back(x);
    }
    ASSERT_EQ(columns.size(), 1u) << "one frame edge";
    EXPECT_NEAR(columns[0], 110, 1) << "the frame's left edge at its pixel column";
    EXPECT_TRUE(dark(200, 358) || dark(200, 357));
    EXPECT_FALSE(dark(200, 355));
}

// Every frame of a full sheet of each shipped style, measured on the page
// rendered from the PDF, lies within 0.5 mm of its sticker, even when the
// printer was left in landscape by a diagram print.
TEST_F(LabelPrinting, FramesLandOnTheirStickersInEveryShippedStyle)
{
    struct Sheet {
        int rows, columns;
        double length, width, left, top, gh, gv;
    };
    // The sheets the shipped styles name, as their makers lay them out.
    const Sheet sheets[] = {
        {7, 2, 99.1, 38.1, 4.65, 15.15, 2.5, 0},
        {8, 3, 70, 37, 0, 0.5, 0, 0},
        {4, 2, 105, 74, 0, 0.5, 0, 0},
    };
    constexpr int kDpi = 300;
    const double pxPerMm = kDpi / 25.4;
    orientation = QPageLayout::Landscape;
    for (int style = 0; style < 3; ++style) {
        SCOPED_TRACE(style);
        const Sheet& sh = sheets[style];
        f->document.job().PartTable.cell(pcQuantity, 1) = IntToStr(sh.rows * sh.columns);
        f->document.job().PartTable.cell(pcQuantity, 2) = "0";
        TestForms().labelPrint->FormActivate();
        TestForms().labelPrint->cmbLabelStyle->setCurrentIndex(style);
        QFile::remove(pdf);
        ASSERT_TRUE(TestForms().labelPrint->PrintLabels(true, false, false));
        EXPECT_EQ(ProgramPrinter().pageLayout().orientation(), QPageLayout::Landscape)
            << "the printer is given back as it was";
        EXPECT_FALSE(ProgramPrinter().fullPage());

        const QString png = user.path() + "/sheet";
        QProcess r;
        r.start("pdftoppm", {"-r", QString::number(kDpi), "-aa", "no", "-aaVector", "no", "-f", "1", "-l", "1",
                             "-png", "-singlefile", pdf, png});
        ASSERT_TRUE(r.waitForFinished(60000));
        const QImage img(png + ".png");
        ASSERT_FALSE(img.isNull());
        EXPECT_LT(img.width(), img.height()) << "a portrait page";
        EXPECT_NEAR(img.width(), 210 * pxPerMm, 2);

        // Lines that run along the whole stack of labels are frame edges.
        auto edges = [&](bool vertical, double span) {
            std::vector<int> found;
            const int n = vertical ? img.width() : img.height();
            const int m = vertical ? img.height() : img.width();
            for (int i = 0; i < n; ++i) {
                int dark = 0;
                for (int j = 0; j < m; ++j)
                    dark += qGray(vertical ? img.pixel(i, j) : img.pixel(j, i)) < 128;
                if (dark >= 0.9 * span * pxPerMm && (found.empty() || i > found.back() + 2))
                    found.push_back(i);
            }
            return found;
        };
        auto expected = [](int count, double start, double size, double gutter) {
            std::vector<double> mm;
            for (int i = 0; i < count; ++i) {
                mm.push_back(start + i * (size + gutter));
                mm.push_back(start + i * (size + gutter) + size);
            }
            return mm;
        };
        auto worst = [&](const std::vector<int>& found, const std::vector<double>& want, const char* what) {
            double worstMm = 0;
            for (double w : want) {
                // A sticker edge on the paper's edge: the paper cuts there.
                if (w >= (std::string(what) == "vertical" ? 210 : 297) - 0.1)
                    continue;
                double best = 1e9;
                for (int x : found)
                    best = std::min(best, std::abs(x / pxPerMm - w));
                // A right or bottom frame edge is drawn in the last pixel inside the label.
                worstMm = std::max(worstMm, best);
                EXPECT_LE(best, 0.5) << what << " edge at " << w << " mm";
            }
            std::cout << "style " << style << " " << what << ": worst frame offset " << worstMm << " mm\n";
        };
        const double stackHeight = sh.rows * sh.width + (sh.rows - 1) * sh.gv;
        const double stackWidth = sh.columns * sh.length + (sh.columns - 1) * sh.gh;
        worst(edges(true, stackHeight), expected(sh.columns, sh.left, sh.length, sh.gh), "vertical");
        worst(edges(false, stackWidth), expected(sh.rows, sh.top, sh.width, sh.gv), "horizontal");
    }
}

TEST_F(LabelPrinting, AFailedPrintIsReportedAndTheDialogStays)
{
    TestForms().labelPrint->show();
    TestForms().labelPrint->FormActivate();
    ASSERT_TRUE(WriteFileReplacing(pdf.toStdString(), "old"));
    SetFileWriteFaultHook([](std::string_view step) { return step != "rename"; });
    messages.clear();
    TestForms().labelPrint->btnPrintClick();
    SetFileWriteFaultHook({});
    EXPECT_TRUE(TestForms().labelPrint->isVisible());
    EXPECT_EQ(lastMessage().rfind(f->document.job().Text(423), 0), 0u) << lastMessage();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old");
    file.close();

    // The next print goes through.
    TestForms().labelPrint->btnPrintClick();
    EXPECT_FALSE(TestForms().labelPrint->isVisible());
    EXPECT_NE(PdfText().find("100 x 50"), std::string::npos);
}

TEST_F(LabelPrinting, AStyleThatDescribesNoSheetIsNotPrinted)
{
    struct Case {
        const char* what;
        const char* element;
        const char* value;
        int message;
    };
    const Case cases[] = {
        {"width 0", "SizeWidth", "0", 421},
        {"length 0", "SizeLength", "0", 421},
        {"negative pitch", "GutterHorizontal", "-100", 421},
        {"off the paper", "MarginLeft", "20", 422},
        {"too many rows", "LayoutRows", "8", 422},
    };
    const std::string shipped = Shipped();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = shipped;
        const std::string open = std::string("<") + c.element + ">";
        const size_t at = file.find(open) + open.size();
        file.replace(at, file.find('<', at) - at, c.value);
        ASSERT_TRUE(WriteFileReplacing(DataFileForWriting(kLabelFileName), file));
        TestForms().labelPrint->FormActivate();
        TestForms().labelPrint->cmbLabelStyle->setCurrentIndex(0);
        messages.clear();
        QFile::remove(pdf);
        EXPECT_FALSE(TestForms().labelPrint->PrintLabels(true, false, false));
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_EQ(lastMessage(), f->document.job().Text(c.message));
    }
}

TEST_F(LabelPrinting, DialogStoresItsChoicesAndRefusesEmptyLayouts)
{
    TestForms().labelPrint->FormActivate();
    EXPECT_TRUE(TestForms().labelPrint->chkPart->isChecked());
    EXPECT_FALSE(TestForms().labelPrint->chkOffcut->isChecked());
    EXPECT_FALSE(TestForms().labelPrint->btnPrint->isEnabled()) << "no accepted result";
    TestForms().labelPrint->show();
    TestForms().labelPrint->chkOffcut->setChecked(true);
    TestForms().labelPrint->cmbLabelStyle->setCurrentIndex(2);
    TestForms().labelPrint->btnOKClick();
    EXPECT_FALSE(TestForms().labelPrint->isVisible());
    const LabelSettingsRead s = LoadLabelSettings(DataFileForReading(kLabelFileName));
    EXPECT_EQ(s.output[2], true);
    EXPECT_EQ(*s.active, 2);

    // Cancel drops the changes.
    TestForms().labelPrint->FormActivate();
    EXPECT_EQ(TestForms().labelPrint->cmbLabelStyle->currentIndex(), 2);
    TestForms().labelPrint->chkPart->setChecked(false);
    TestForms().labelPrint->btnCancelClick();
    TestForms().labelPrint->FormActivate();
    EXPECT_TRUE(TestForms().labelPrint->chkPart->isChecked());

    // The settings buttons open the content setup with the kind's caption.
    TestForms().labelPrint->btnOffcutSettingsClick();
    EXPECT_EQ(TestForms().labelPrint->SetupKind, 3);
    EXPECT_EQ(TestForms().labelItemSetup->windowTitle().toStdString(), f->document.job().Text(387));

    // A style without columns prints nothing and says why.
    std::string file = File();
    file.replace(file.find("<LayoutColumns>2</LayoutColumns>"), 32, "<LayoutColumns>0</LayoutColumns>");
    ASSERT_TRUE(WriteFileReplacing(DataFileForWriting(kLabelFileName), file));
    TestForms().labelPrint->cmbLabelStyle->setCurrentIndex(0);
    messages.clear();
    TestForms().labelPrint->PrintLabels(true, false, false);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(lastMessage(), kRowsColumnsAtLeastOne);

    // No kind chosen: not even the print dialog.
    TestForms().labelPrint->PrintLabels(false, false, false);
    EXPECT_EQ(dialogs, 1);
}

// The label dialogs go by the program: the designer opens on the style
// chosen in the print dialog (even when the choice could not be stored),
// whose print button is on exactly while the program's print command is.
TEST_F(LabelPrinting, DesignerAndPrintButtonFollowTheProgram)
{
    TfrmLabelPrint* print = TestForms().labelPrint;
    print->FormActivate();
    ASSERT_EQ(print->cmbLabelStyle->currentIndex(), 0);
    print->cmbLabelStyle->setCurrentIndex(2);
    SetFileWriteFaultHook([](std::string_view) { return false; });
    print->btnCustomizeLabelClick();
    SetFileWriteFaultHook(nullptr);
    EXPECT_FALSE(messages.empty()) << "the label file could not be written";
    EXPECT_EQ(d->cmbLabelStyle->currentIndex(), 2);
    EXPECT_EQ(d->ShownStyleIndex, 2);

    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "print command on" : "print command off");
        f->SetPrintEnabled(on);
        print->FormActivate();
        EXPECT_EQ(print->btnPrint->isEnabled(), on);
    }
}

TEST_F(LabelPrinting, AQuantityThatIsNotAWholeNumberIsReported)
{
    f->document.job().PartTable.cell(pcQuantity, 2) = "1.5";
    TestForms().labelPrint->FormActivate();
    TestForms().labelPrint->PrintLabels(true, false, false);
    EXPECT_EQ(lastMessage(), f->document.job().Text(207));
    const std::string text = PdfText();
    EXPECT_NE(text.find("100 x 50"), std::string::npos) << "the labels before it are printed";
    EXPECT_EQ(text.find("80 x 40"), std::string::npos);
}

// A sheet of labels as the tests lay it out (millimetres).
struct SheetGeometry {
    int rows, columns;
    double length, width, left, top, gh, gv;
};

// The words printed on each label of a PDF, in print order, with their
// boxes relative to the label's top-left corner.
std::vector<std::vector<PdfWord>> WordsByLabel(const QString& pdf, const SheetGeometry& g)
{
    std::vector<std::vector<PdfWord>> labels;
    const double mmPerPt = 25.4 / 72;
    for (PdfWord w : PdfWords(pdf)) {
        const double x = (w.xMin + w.xMax) / 2 * mmPerPt - g.left, y = (w.yMin + w.yMax) / 2 * mmPerPt - g.top;
        const int c = int(std::floor(x / (g.length + g.gh))), r = int(std::floor(y / (g.width + g.gv)));
        if (c < 0 || c >= g.columns || r < 0 || r >= g.rows)
            continue;
        const size_t index = size_t(((w.page - 1) * g.rows + r) * g.columns + c);
        if (labels.size() <= index)
            labels.resize(index + 1);
        const double dx = (g.left + c * (g.length + g.gh)) / mmPerPt, dy = (g.top + r * (g.width + g.gv)) / mmPerPt;
        w.xMin -= dx;
        w.xMax -= dx;
        w.yMin -= dy;
        w.yMax -= dy;
        labels[index].push_back(w);
    }
    // In the order of their lines (the reader groups words its own way).
    for (auto& words : labels)
        std::stable_sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
            const double ya = std::round(a.yMin), yb = std::round(b.yMin);
            return ya != yb ? ya < yb : a.xMin < b.xMin;
        });
    return labels;
}

std::string Joined(const std::vector<PdfWord>& words)
{
    std::string s;
    for (const PdfWord& w : words)
        s += (s.empty() ? "" : " ") + w.text;
    return s;
}

const SheetGeometry kShipped2x7{7, 2, 99.1, 38.1, 4.65, 15.15, 2.5, 0};
const SheetGeometry kShipped2x4{4, 2, 105, 74, 0, 0.5, 0, 0};

// A kitchen as a workshop types it: 35 parts, Serbian names, some parts
// banded on all four edges.
void KitchenJob(Job& job)
{
    struct Row {
        const char *length, *width, *qty, *initials;
        bool banded;
    };
    const Row rows[] = {
        {"2400", "620", "2", "Bočna", true}, {"764", "560", "4", "Leđa", false}, {"1016.5", "96", "3", "KOR", true},
        {"720", "397", "6", "Vrata", true},  {"764", "530", "12", "Polica", false}, {"800", "560", "8", "Dno", true},
    };
    int r = 0;
    for (const Row& row : rows) {
        ++r;
        job.PartTable.cell(pcLength, r) = row.length;
        job.PartTable.cell(pcWidth, r) = row.width;
        job.PartTable.cell(pcQuantity, r) = row.qty;
        job.PartTable.cell(pcInitials, r) = row.initials;
        for (int i = 0; i < 4; ++i)
            job.PartTable.cell(pcBandCode1 + i, r) = row.banded ? "ABS2-HRAST" : "-";
    }
    job.PartRowCount = r;
    job.Details.coverTitle = "Kuhinja Petrović";
    job.Details.clientName = "Jovana";
    job.Details.clientSurname = "Đorđević";
    job.Details.address1 = "Bulevar Oslobođenja 12";
    job.Details.address2 = "32000 Čačak";
    job.Details.address3 = "Srbija";
    job.Details.phone = "0641234567";
    job.Details.clientNote = "HITNO";
    job.settings.CompanyName = "Stolarija";
}

// Ticks fields of the part labels at a font size.
void TickPartFields(std::initializer_list<LabelField> fields, int points)
{
    LabelItemSectionRead content = LoadItemSection(DataFileForReading(kLabelFileName), 1);
    ASSERT_TRUE(content.ok);
    for (LabelField f : fields) {
        content.values.fields[size_t(f)].output = true;
        content.values.fields[size_t(f)].fontsize = points;
    }
    ASSERT_TRUE(SaveItemSection(LabelFilePathsNow(), 1, content.values));
}

// The print dialog says before printing how many lines on how many labels
// the print will cut, and the print cuts just those.
TEST_F(LabelPrinting, TheDialogSaysWhatWillBeCutAndThePrintCutsJustThat)
{
    KitchenJob(f->document.job());
    TickPartFields({lfCompany, lfAddress, lfPhone, lfNote}, 20);
    choosePdf(ProgramPrinter());  // the printer chosen last time
    TfrmLabelPrint* dlg = TestForms().labelPrint;
    dlg->FormActivate();
    ASSERT_EQ(dlg->cmbLabelStyle->currentIndex(), 0);  // 2 x 7
    const std::string said = S(dlg->lblCutLines->text());
    ASSERT_TRUE(dlg->PrintLabels(true, false, false));

    // What each label prints, against the values of its lines in their order.
    const Job& job = f->document.job();
    const JobDetails& det = job.Details;
    const auto labels = WordsByLabel(pdf, kShipped2x7);
    ASSERT_EQ(labels.size(), 35u);
    int cutLines = 0, cutLabels = 0;
    size_t label = 0;
    for (int r = 1; r <= job.PartRowCount; ++r) {
        const TextGrid& t = job.PartTable;
        std::string band = BandLine(job, r);
        if (!band.empty())
            band.pop_back();  // the blank after the last edge
        const std::string values[] = {t.cell(pcLength, r) + " x " + t.cell(pcWidth, r),
                                      band,
                                      t.cell(pcInitials, r),
                                      job.settings.CompanyName,
                                      det.coverTitle,
                                      det.clientName + " " + det.clientSurname,
                                      det.address1,
                                      det.address2,
                                      det.address3,
                                      det.phone,
                                      det.clientNote,
                                      "17/12/2026"};
        for (int i = 0; i < StrToInt(t.cell(pcQuantity, r)); ++i, ++label) {
            ASSERT_LT(label, labels.size());
            const std::string printed = Joined(labels[label]);
            int cut = 0;
            size_t at = 0;
            for (const std::string& v : values) {
                if (v.empty())
                    continue;
                const size_t found = printed.find(v, at);
                if (found == std::string::npos)
                    ++cut;
                else
                    at = found + v.size();
            }
            cutLines += cut;
            cutLabels += cut > 0;
        }
    }
    EXPECT_GT(cutLines, 0);
    EXPECT_EQ(cutLabels, 35) << "every label loses a line";
    EXPECT_EQ(said, job.Text(kTextLinesWillBeCut) + IntToStr(cutLines) + job.Text(kTextOnLabels) +
                        IntToStr(cutLabels));

    // No kind chosen, nothing to cut; the 20-point lines left out, nothing cut.
    dlg->chkPart->setChecked(false);
    EXPECT_EQ(dlg->lblCutLines->text(), "");
    dlg->chkPart->setChecked(true);
    EXPECT_EQ(S(dlg->lblCutLines->text()), said);
    LabelItemSectionRead content = LoadItemSection(DataFileForReading(kLabelFileName), 1);
    for (LabelField field : {lfCompany, lfAddress, lfPhone, lfNote})
        content.values.fields[size_t(field)].output = false;
    ASSERT_TRUE(SaveItemSection(LabelFilePathsNow(), 1, content.values));
    dlg->btnPartSettingsClick();
    EXPECT_EQ(dlg->lblCutLines->text(), "");
}

// On labels with room, a band line of all four edges is broken onto further
// lines at its own size rather than set at the smallest size; the second
// address line starts where the first does.
TEST_F(LabelPrinting, RoomyLabelsBreakTheBandLineAndAddressLinesAlign)
{
    KitchenJob(f->document.job());
    for (int r = 2; r <= f->document.job().PartRowCount; ++r)
        f->document.job().PartTable.cell(pcQuantity, r) = "0";
    f->document.job().PartTable.cell(pcQuantity, 1) = "1";
    // Too wide for the label at 8 points, narrow enough at 6.
    for (int i = 0; i < 4; ++i)
        f->document.job().PartTable.cell(pcBandCode1 + i, 1) = "ABS2";
    TickPartFields({lfAddress}, 8);
    choosePdf(ProgramPrinter());
    const std::string band = BandLine(f->document.job(), 1);
    for (const auto& [style, sheet] : {std::pair{0, kShipped2x7}, std::pair{2, kShipped2x4}}) {
        SCOPED_TRACE(style);
        TestForms().labelPrint->FormActivate();
        TestForms().labelPrint->cmbLabelStyle->setCurrentIndex(style);
        EXPECT_EQ(TestForms().labelPrint->lblCutLines->text(), "");
        ASSERT_TRUE(TestForms().labelPrint->PrintLabels(true, false, false));
        const auto labels = WordsByLabel(pdf, sheet);
        ASSERT_EQ(labels.size(), 1u);
        const std::vector<PdfWord>& words = labels[0];
        EXPECT_NE(Joined(words).find(band.substr(0, band.size() - 1)), std::string::npos)
            << Joined(words) << " / " << band;
        auto word = [&](const std::string& t) {
            const auto w = std::find_if(words.begin(), words.end(),
                                        [&](const PdfWord& w) { return w.text.find(t) != std::string::npos; });
            return w == words.end() ? PdfWord{} : *w;
        };
        // The band line's words are as tall as its 9 points, taller than the
        // client's 8-point words.
        const PdfWord edge = word("-ABS2"), client = word("Jovana");
        ASSERT_FALSE(edge.text.empty());
        ASSERT_FALSE(client.text.empty());
        EXPECT_GT(edge.height(), client.height() + 0.5);
        const PdfWord first = word("Bulevar"), second = word("32000"), third = word("Srbija");
        ASSERT_FALSE(second.text.empty());
        EXPECT_NEAR(second.xMin, first.xMin, 0.2);
        EXPECT_NEAR(third.xMin, first.xMin, 0.2);
    }
}

// On a user's 4 x 10 style reaching the paper's edges, printed on a printer
// that cannot mark the outer 12 points, the 40 labels of one part row print
// alike: the same words at the same places in each label.
TEST_F(LabelPrinting, IdenticalPartsPrintIdenticalLabels)
{
    KitchenJob(f->document.job());
    f->document.job().PartTable.cell(pcQuantity, 1) = "40";
    for (int r = 2; r <= f->document.job().PartRowCount; ++r)
        f->document.job().PartTable.cell(pcQuantity, r) = "0";
    std::string file = Shipped();
    auto set = [&](const char* element, const char* value) {
        const std::string open = std::string("<") + element + ">";
        const size_t at = file.find(open) + open.size();
        file.replace(at, file.find('<', at) - at, value);
    };
    const SheetGeometry g{10, 4, 52.5, 29.7, 0, 0, 0, 0};
    set("SizeWidth", "29.7");
    set("SizeLength", "52.5");
    set("MarginLeft", "0");
    set("MarginTop", "0");
    set("GutterHorizontal", "0");
    set("LayoutRows", "10");
    set("LayoutColumns", "4");
    ASSERT_TRUE(WriteFileReplacing(DataFileForWriting(kLabelFileName), file));
    PrinterBorderSeam() = [](const QPrinter&) { return QMarginsF(12, 12, 12, 12); };
    choosePdf(ProgramPrinter());
    TestForms().labelPrint->FormActivate();
    TestForms().labelPrint->cmbLabelStyle->setCurrentIndex(0);
    const std::string said = S(TestForms().labelPrint->lblCutLines->text());
    const bool printed = TestForms().labelPrint->PrintLabels(true, false, false);
    PrinterBorderSeam() = {};
    ASSERT_TRUE(printed);

    const auto labels = WordsByLabel(pdf, g);
    ASSERT_EQ(labels.size(), 40u);
    const std::vector<PdfWord>& first = labels[0];
    ASSERT_FALSE(first.empty());
    int cut = 0;
    for (const PdfWord& w : first)
        cut += w.text.find("\xE2\x80\xA6") != std::string::npos;
    for (size_t i = 1; i < labels.size(); ++i) {
        SCOPED_TRACE("label " + IntToStr(int(i)));
        ASSERT_EQ(Joined(labels[i]), Joined(first));
        // Each label's lines lie at the same place; only those at the
        // border start where the printer can mark.
        const double shiftX = labels[i][0].xMin - first[0].xMin, shiftY = labels[i][0].yMin - first[0].yMin;
        for (size_t k = 0; k < first.size(); ++k) {
            EXPECT_NEAR(labels[i][k].xMin - shiftX, first[k].xMin, 0.2) << first[k].text;
            EXPECT_NEAR(labels[i][k].yMin - shiftY, first[k].yMin, 0.2) << first[k].text;
            EXPECT_NEAR(labels[i][k].height(), first[k].height(), 0.05) << first[k].text;
        }
    }
    // What the dialog said agrees with the labels: all cut alike, or none.
    EXPECT_EQ(said.empty(), cut == 0) << said;
    if (!said.empty()) {
        EXPECT_NE(said.find(f->document.job().Text(kTextOnLabels) + "40"), std::string::npos) << said;
    }
}

TEST_F(Labels, MenuCommandShowsTheLabelPrintDialog)
{
    QAction* a = f->findChild<QAction*>("Printlabels1");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isEnabled());
    bool shown = false;
    QTimer::singleShot(0, TestForms().labelPrint, [&] {
        shown = TestForms().labelPrint->isVisible();
        TestForms().labelPrint->btnCancelClick();
    });
    a->trigger();
    EXPECT_TRUE(shown);
}

}  // namespace
