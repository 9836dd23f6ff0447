/*
 * Works out where shipped data, user files and projects live, and builds data file paths from
 * those folders. The environment variables are read anew on each call and win over the computed
 * places. Since the folders end in a slash, a relative path is simply appended and must not begin
 * with one.
 */
#include "mainwin/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdlib>

namespace {

std::string withSlash(QString dir)
{
    if (!dir.endsWith('/'))
        dir += '/';
    return dir.toStdString();
}

std::string fromEnv(const char* name)
{
    const char* v = std::getenv(name);
    // A variable set to nothing counts as unset.
    if (!v || !*v)
        return {};
    return withSlash(QDir::cleanPath(QString::fromLocal8Bit(v)));
}

}  // namespace

std::string ProgramFolder()
{
    if (auto env = fromEnv("BRENVIK_DATA_DIR"); !env.empty())
        return env;
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!QFileInfo::exists(exeDir + "/Lang")) {
        // With the executable in /opt/app/bin and no Lang there, this tries
        // /opt/app/share/brenvik; if that has no Lang either, the executable's folder is returned.
        const QString installed = QDir::cleanPath(exeDir + "/../share/brenvik");
        if (QFileInfo::exists(installed + "/Lang"))
            return withSlash(installed);
    }
    return withSlash(exeDir);
}

std::string UserFolder()
{
    if (auto env = fromEnv("BRENVIK_USER_DIR"); !env.empty())
        return env;
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     "/QUENDIX/Brenvik");
}

std::string ProjectsFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    return withSlash(QDir::cleanPath(documents + "/Brenvik"));
}

std::string FormerProjectsFolder()
{
    return UserFolder() + "Projects/";
}

std::string DataFileForReading(const std::string& relativePath)
{
    const std::string user = UserFolder() + relativePath;
    if (QFileInfo::exists(QString::fromStdString(user)))
        return user;
    return ProgramFolder() + relativePath;
}

std::string DataFileForWriting(const std::string& relativePath)
{
    const std::string path = UserFolder() + relativePath;
    // Makes missing parent folders too, but only the folder part of the path; the file itself is
    // left to the caller.
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    return path;
}
