// Captions that must show whole in both languages.
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "mainwin/archivepage.h"
#include "mainwin/dlgAbout.h"
#include "mainwin/dlgBands.h"
#include "mainwin/dlgCstLabel.h"
#include "mainwin/dlgExportDXF.h"
#include "mainwin/dlgLabelItemSetup.h"
#include "mainwin/dlgSettings.h"
#include "mainwin/loadlanguage.h"
#include "support/program_fixture.h"

// The label-content dialog's column titles fit their place: no word wider
// than the title, no more lines than its height holds.
TEST_F(ProgramFixture, LabelContentColumnTitlesShowWhole)
{
    // The form's texts are loaded anew for each language, so a title that fits in English and
    // overflows in Serbian is reported under its own trace.
    for (const char* language : {"English", "Srpski"}) {
        SCOPED_TRACE(language);
        LoadFormLanguage(language, TestForms().labelItemSetup);
        for (const char* name : {"lblOutput", "lblLeadingText", "lblBold", "lblFontSize"}) {
            SCOPED_TRACE(name);
            auto* label = TestForms().labelItemSetup->findChild<QLabel*>(name);
            ASSERT_NE(label, nullptr);
            const QFontMetrics fm(label->font());
            // Wrapping breaks a text only between words, so one word wider than the label would be
            // cut even with wrapping on.
            for (const QString& word : label->text().split(' '))
                EXPECT_LE(fm.horizontalAdvance(word), label->width()) << word.toStdString();
            // A wrapping label tells how high its lines stand at the present width; without
            // wrapping, one line of the font is what must fit.
            const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                                 : fm.height();
            EXPECT_LE(needed, label->height());
            if (!label->wordWrap())
                EXPECT_LE(fm.horizontalAdvance(label->text()), label->width());
        }
    }
}

// Texts the window gained later follow the language like the others.
TEST_F(ProgramFixture, LaterTextsFollowTheLanguage)
{
    for (const char* language : {"English", "Srpski"}) {
        SCOPED_TRACE(language);
        // The switch goes through the settings form because the cases below span several dialogs,
        // the archive page and message strings that belong to no single form.
        TestForms().settings->ComboBox1Change(language);
        ASSERT_TRUE(messages.empty()) << lastMessage();
        struct Case {
            QString shown;
            int index;
        };
        // Built after each switch, since the entries copy the texts as they stand at that moment.
        const Case cases[] = {
            {TestForms().exportDxf->cmbLayer[0]->itemText(0), 440},
            {TestForms().exportDxf->cmbLayer[5]->itemText(6), 446},
            {f->archivePage()->findChild<QLabel*>("Label16")->text(), 447},
            {TestForms().labelStyle->findChild<QPushButton*>("Button2")->text(), 365},
            {TestForms().bands->btnBandSave->text(), 247},
            {TestForms().about->findChild<QPushButton*>("OKButton")->text(), 247},
            {QString::fromStdString(kMarginsOversized), 460},
            {QString::fromStdString(kAreYouSure), 461},
            {QString::fromStdString(kLabelFileNotWritten), 450},
            {QString::fromStdString(kRowsColumnsAtLeastOne), 449},
        };
        for (const Case& c : cases)
            EXPECT_EQ(c.shown.toStdString(), text(c.index)) << "index " << c.index;
    }
    // The loop ends on Serbian. A fixed word is needed here because the loop compares two
    // looked-up texts, which would also agree if the switch changed neither.
    EXPECT_EQ(text(440), "Crvena");
}
