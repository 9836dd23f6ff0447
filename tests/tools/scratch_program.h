// The program's surroundings for the picture tools: a 1366 x 768 screen
// without a display (unless QT_QPA_PLATFORM names another platform), no print
// server, and its own data, user and home folders inside `scratch`, so the
// user's own are never touched. Call it before the application is made.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>

inline void UseScratchProgram(const QString& scratch)
{
    if (!std::getenv("QT_QPA_PLATFORM")) {
        const QString config = scratch + "/screen.json";
        QFile c(config);
        c.open(QIODevice::WriteOnly);
        c.write(R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96}]})");
        c.close();
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit().constData(), 1);
    }
    setenv("CUPS_SERVER", "/nonexistent/brenvik-screenshots/cups.sock", 1);
    for (const char* dir : {"/data/Lang", "/data/Config", "/data/Help", "/user", "/home/Documents"})
        QDir().mkpath(scratch + dir);
    for (const char* folder : {"Lang", "Config", "Help"})
        for (const QString& name : QDir(QString(BRENVIK_SOURCE_DIR) + "/" + folder).entryList(QDir::Files))
            QFile::copy(QString(BRENVIK_SOURCE_DIR) + "/" + folder + "/" + name, scratch + "/data/" + folder + "/" + name);
    setenv("BRENVIK_DATA_DIR", (scratch + "/data").toLocal8Bit().constData(), 1);
    setenv("BRENVIK_USER_DIR", (scratch + "/user").toLocal8Bit().constData(), 1);
    setenv("HOME", (scratch + "/home").toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (scratch + "/home/.config").toLocal8Bit().constData(), 1);
}
