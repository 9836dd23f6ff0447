// Window tests run without a display unless one is asked for.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "support/own_home.h"

int main(int argc, char** argv)
{
    // Before QApplication: Qt reads the folders once.
    const OwnHome home;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Never the machine's printers: a print server that does not exist leaves
    // printing to PDF files only, wherever the tests run.
    setenv("CUPS_SERVER", "/nonexistent/brenvik-tests/cups.sock", 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
