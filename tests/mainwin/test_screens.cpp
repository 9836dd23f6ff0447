// Pictures of every page and form in Serbian, for looking at by eye: set
// BRENVIK_SCREENSHOTS to a folder.
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include "mainwin/dlgAbout.h"
#include "mainwin/dlgBands.h"
#include "mainwin/dlgCstLabel.h"
#include "mainwin/dlgExportDXF.h"
#include "mainwin/dlgImportExcel.h"
#include "mainwin/dlgLabelItemSetup.h"
#include "mainwin/dlgLabelNew.h"
#include "mainwin/dlgLabelPrint.h"
#include "mainwin/dlgPrnEx.h"
#include "mainwin/dlgProperties.h"
#include "mainwin/dlgSettings.h"
#include "support/program_fixture.h"

TEST_F(ProgramFixture, SerbianScreenshots)
{
    const char* folder = std::getenv("BRENVIK_SCREENSHOTS");
    if (!folder)
        GTEST_SKIP() << "set BRENVIK_SCREENSHOTS to a folder";
    TestForms().settings->ComboBox1Change("Srpski");
    QCoreApplication::processEvents();
    showTwoSheetResult();
    f->resize(1366, 740);
    auto save = [folder](QWidget* w, const QString& name) {
        QCoreApplication::processEvents();
        w->grab().save(QString("%1/%2.png").arg(folder, name));
    };
    for (int i = 0; i < f->PageControl1->count(); ++i) {
        f->PageControl1->setCurrentIndex(i);
        save(f, QString("main_%1").arg(i));
    }
    TestForms().settings->show();
    for (int i = 0; i < TestForms().settings->PageControl1->count(); ++i) {
        TestForms().settings->PageControl1->setCurrentIndex(i);
        save(TestForms().settings, QString("settings_%1").arg(i));
    }
    TestForms().settings->hide();
    TestForms().exportDxf->show();
    TestForms().exportDxf->spdCustomize->click();
    save(TestForms().exportDxf, "exportdxf");
    TestForms().exportDxf->hide();
    const std::pair<QWidget*, const char*> forms[] = {
        {TestForms().about, "about"},   {TestForms().bands, "bands"},           {TestForms().importExcel, "import"},
        {TestForms().properties, "properties"}, {TestForms().printOptions, "printpanel"},     {TestForms().labelStyle, "labelstyle"},
        {TestForms().labelNew, "labelnew"}, {TestForms().labelPrint, "labelprint"}, {TestForms().labelItemSetup, "labelcontent"},
    };
    for (const auto& [w, name] : forms) {
        w->show();
        save(w, name);
        w->hide();
    }
}

// Every dialog is whole on the screen, frame included: one placed near an
// edge moves in, one larger than the screen shrinks to it.
TEST_F(ProgramFixture, EveryDialogIsWholeOnTheScreen)
{
    const QRect area = f->screen()->availableGeometry();
    const std::pair<QWidget*, const char*> forms[] = {
        {TestForms().settings, "settings"}, {TestForms().about, "about"},   {TestForms().bands, "bands"},           {TestForms().importExcel, "import"},
        {TestForms().properties, "properties"}, {TestForms().printOptions, "printpanel"}, {TestForms().labelStyle, "labelstyle"}, {TestForms().labelNew, "labelnew"},
        {TestForms().labelPrint, "labelprint"}, {TestForms().labelItemSetup, "labelcontent"}, {TestForms().exportDxf, "exportdxf"},
    };
    for (const auto& [w, name] : forms) {
        SCOPED_TRACE(name);
        for (const QPoint corner : {area.topLeft() + QPoint(30, 30), area.bottomRight() - QPoint(40, 40)}) {
            w->show();
            w->move(corner);
            const QSize frame = w->frameGeometry().size() - w->size();
            // The smallest a dialog can be fits the smallest screen it is made for.
            const QSize smallest = w->minimumSizeHint().expandedTo(w->minimumSize()) + frame;
            EXPECT_TRUE(smallest.width() <= 1366 && smallest.height() <= 768)
                << smallest.width() << " x " << smallest.height();
            // On this screen it is whole, or, smaller than it can be, as small as
            // it can be with its top-left corner on the screen.
            const QRect fits = area.adjusted(0, 0, std::max(0, smallest.width() - area.width()),
                                             std::max(0, smallest.height() - area.height()));
            const bool whole = QTest::qWaitFor([&] { return fits.contains(w->frameGeometry()); }, 2000);
            EXPECT_TRUE(whole) << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
                               << w->frameGeometry().width() << " x " << w->frameGeometry().height() << " in "
                               << area.width() << " x " << area.height();
            w->hide();
        }
    }
}
