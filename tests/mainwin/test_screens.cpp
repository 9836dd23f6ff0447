// Every dialog fits the screen. (Pictures of them: tests/tools/form_pictures.cpp.)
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
