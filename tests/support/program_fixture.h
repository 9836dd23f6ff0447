// The whole program for window tests: its own data and user folders, an
// in-memory settings store, every form created, message boxes recorded and
// answered with `answer`.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/prepare.h"
#include "core/tables.h"
#include "mainwin/diagrampage.h"
#include "mainwin/application.h"
#include "mainwin/inputpage_widget.h"
#include "mainwin/mainform.h"
#include "mainwin/messages.h"
#include "mainwin/settings_store.h"
#include "support/program_forms.h"
#include "support/test_home.h"

// Two offcuts of a sheet that reach its far edge: the upper right one and the
// one along the bottom from the left (-1 where there is none).
inline std::pair<int, int> FarEdgeOffcuts(const Job& job, const SheetInstance& sheet)
{
    int a = -1, b = -1;
    for (int i = 0; i < job.OffcutCount(); ++i) {
        const OffcutRect& o = job.Offcuts[size_t(i)];
        if (o.sheet != sheet.sheetNumber || o.x1 != sheet.length)
            continue;
        if (o.y0 == 0 && o.x0 > 0)
            a = i;
        else if (o.x0 == 0 && o.y1 == sheet.width)
            b = i;
    }
    return {a, b};
}

class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid() && user.isValid());
        for (const char* dir : {"/Lang", "/Config", "/Help"})
            QDir().mkpath(data.path() + dir);
        for (const char* file : {"/Lang/English.bvl", "/Lang/Srpski.bvl", "/Config/bands.bvh", "/Config/sound.wav", "/Config/bnvklabels.xml",
                                 "/Help/bnvk_help_eng.html", "/Help/bnvk_help_esp.html"})
            QFile::copy(QString(BRENVIK_SOURCE_DIR) + file, data.path() + file);
        setenv("BRENVIK_DATA_DIR", data.path().toLocal8Bit().constData(), 1);
        setenv("BRENVIK_USER_DIR", user.path().toLocal8Bit().constData(), 1);
        home.Redirect(user.path() + "/home");
        store.values["iLang"] = "Finished";
        store.values["Jezik"] = "English";
        SetSettingsStore(&store);
        SetMessageHandler([this](const MessageRequest& r) {
            messages.push_back(r);
            return answer;
        });
        CreateTestForms();
        ASSERT_NE(TestForms().main, nullptr);
        f = TestForms().main;
        f->resize(900, 650);
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    }
    void TearDown() override
    {
        DestroyTestForms();
        SetMessageHandler({});
        SetSettingsStore(nullptr);
        unsetenv("BRENVIK_DATA_DIR");
        unsetenv("BRENVIK_USER_DIR");
        home.Restore();
    }

    // Types into a box the way a user does: focus, replace the text, keys.
    // A run's progress window takes the activation with it: it comes back first.
    void activate()
    {
        if (!f->isActiveWindow()) {
            f->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        }
    }
    void type(QLineEdit* box, const std::string& text, Qt::Key finish = Qt::Key_Return)
    {
        activate();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromStdString(text));
        QTest::keyClick(box, finish);
        QCoreApplication::processEvents();
    }
    // A sheet row and a part row through the entry boxes.
    void typeSheet(const char* length, const char* width, const char* qty)
    {
        type(f->inputPage()->Edit2(), length);
        type(f->inputPage()->Edit3(), width);
        type(f->inputPage()->Edit4(), qty);
    }
    void typePart(const char* initials, const char* length, const char* width, const char* qty)
    {
        type(f->inputPage()->Edit5(), initials);
        type(f->inputPage()->Edit6(), length);
        type(f->inputPage()->Edit7(), width);
        type(f->inputPage()->Edit8(), qty);
    }
    // Two sheet sizes and five parts in centimetres, as typed in the shop.
    void typeShopJob(const char* tops = "2")
    {
        f->inputPage()->Edit1()->setText("Oak 18");
        typeSheet("280", "207", "2");
        typeSheet("183", "122", "1");
        typePart("SIDE", "72", "56", "4");
        typePart("TOP", "80", "56", tops);
        typePart("SHELF", "76.5", "54.25", "6");
        typePart("DOOR", "71.6", "39.7", "4");
        typePart("BACK", "120", "80", "1");
    }
    // Two 100 x 50 cm sheets: one 40 x 20 cm part on sheet 1 between two
    // offcuts that can be joined, two parts on sheet 2 (two layouts), shown
    // as an accepted result.
    void showTwoSheetResult()
    {
        Job& job = f->document.job();
        ASSERT_EQ(AppendSheetRow(job, {"board", "100", "50", "2"}), 0);
        ASSERT_EQ(AppendPartRow(job, {"AB", "40", "20", "3", "0", "0", 0}), 0);
        f->RefreshTables();
        ASSERT_EQ(PrepareOptimizerInput(job), 0);
        job.PlacedParts = {{1, 0, 0, 4004, 2004, 0, 1}, {2, 0, 0, 4004, 2004, 0, 1}, {2, 4004, 0, 8008, 2004, 0, 1}};
        job.Offcuts = {{1, 4004, 0, 10000, 2004}, {1, 0, 2004, 10000, 5000}, {2, 0, 2004, 10000, 5000}};
        f->diagramPage()->findChild<QScrollBar*>("ScrollBar2")->setValue(0);
        f->ShowOptimizationResult();
        ASSERT_TRUE(messages.empty()) << lastMessage();
    }
    bool visible(QWidget* page) const { return f->PageControl1->isTabVisible(f->PageControl1->indexOf(page)); }
    std::string text(int i) const { return f->document.job().Text(i); }
    std::string lastMessage() const { return messages.empty() ? "" : messages.back().text; }

    QTemporaryDir data, user;
    TestHome home;
    MemorySettingsStore store;
    std::vector<MessageRequest> messages;
    int answer = mrOk;
    TMainForm* f = nullptr;
};
