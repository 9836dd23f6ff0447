// The whole program for window tests: its own data and user folders, an
// in-memory settings store, every form created, message boxes recorded and
// answered with `answer`.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <string>
#include <vector>

#include "mainwin/application.h"
#include "mainwin/mainform.h"
#include "mainwin/messages.h"
#include "mainwin/settings_store.h"

class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid() && user.isValid());
        for (const char* dir : {"/Lang", "/Config", "/Help"})
            QDir().mkpath(data.path() + dir);
        for (const char* file : {"/Lang/English.bvl", "/Lang/Srpski.bvl", "/Config/bands.bvh", "/Config/sound.wav",
                                 "/Help/bnvk_help_eng.html", "/Help/bnvk_help_esp.html"})
            QFile::copy(QString(BRENVIK_SOURCE_DIR) + file, data.path() + file);
        setenv("BRENVIK_DATA_DIR", data.path().toLocal8Bit().constData(), 1);
        setenv("BRENVIK_USER_DIR", user.path().toLocal8Bit().constData(), 1);
        store.values["iLang"] = "Finished";
        store.values["Jezik"] = "English";
        SetSettingsStore(&store);
        SetMessageHandler([this](const MessageRequest& r) {
            messages.push_back(r);
            return answer;
        });
        CreateForms();
        ASSERT_NE(MainForm, nullptr);
        f = MainForm;
        f->resize(900, 650);
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    }
    void TearDown() override
    {
        DestroyForms();
        SetMessageHandler({});
        SetSettingsStore(nullptr);
        unsetenv("BRENVIK_DATA_DIR");
        unsetenv("BRENVIK_USER_DIR");
    }

    bool visible(QWidget* page) const { return f->PageControl1->isTabVisible(f->PageControl1->indexOf(page)); }
    std::string text(int i) const { return f->job.Text(i); }
    std::string lastMessage() const { return messages.empty() ? "" : messages.back().text; }

    QTemporaryDir data, user;
    MemorySettingsStore store;
    std::vector<MessageRequest> messages;
    int answer = mrOk;
    TMainForm* f = nullptr;
};
