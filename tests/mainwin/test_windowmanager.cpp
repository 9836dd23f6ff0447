// Window behaviour that only a real window manager shows: these run under
// Xvfb and openbox (tests/tools/under_window_manager.sh) and skip elsewhere.
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "support/program_fixture.h"

namespace {

class UnderWindowManager : public ProgramFixture {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb" || !qEnvironmentVariableIsSet("BRENVIK_WINDOW_MANAGER"))
            GTEST_SKIP() << "needs an X server with a window manager (tests/tools/under_window_manager.sh)";
        ProgramFixture::SetUp();
        f->move(240, 230);
        ASSERT_TRUE(QTest::qWaitFor([this] { return f->frameGeometry() != f->geometry(); }));
        SetMessageHandler({});  // the real boxes
    }

    // Runs `ask`, which shows one box, and returns where the box's corner
    // (inside its frame) stood a while after the window manager had shown it.
    QPoint boxCorner(const std::function<void()>& ask)
    {
        QPoint corner(-1, -1);
        QTimer::singleShot(0, f, [&corner] {
            QWidget* box = nullptr;
            const bool shown = QTest::qWaitFor([&box] {
                box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                return box && box->isVisible() && box->isActiveWindow();
            });
            if (shown) {
                // A passing position reported while framing must not win later.
                QTest::qWait(300);
                corner = box->geometry().topLeft();
            }
            if (box)
                QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
        });
        ask();
        return corner;
    }
};

// Each box comes up where it is placed, every time, not where the manager
// puts new windows (the screen's top-left corner).
TEST_F(UnderWindowManager, MessageBoxesComeUpWhereTheyArePlaced)
{
    struct Case {
        const char* what;
        std::function<void()> ask;
        std::function<QPoint()> corner;
    };
    const std::vector<Case> cases = {
        {"new-project question", [this] { f->Pocninovo1Click(); },
         [this] { return f->geometry().center() - QPoint(200, 100); }},
        {"sheet entry error",
         [this] {
             f->inputPage()->Edit2()->clear();
             f->inputPage()->Edit4()->setFocus();
             QTest::keyClick(f->inputPage()->Edit4(), Qt::Key_Return);
         },
         [this] { return f->pos() + f->inputPage()->Edit4()->mapTo(f, QPoint(0, 0)) + QPoint(-90, 120); }},
    };
    for (const Case& c : cases)
        for (int attempt = 1; attempt <= 12; ++attempt) {
            activate();
            const QPoint expected = c.corner();
            EXPECT_EQ(boxCorner(c.ask), expected) << c.what << ", attempt " << attempt;
        }
}

}  // namespace
