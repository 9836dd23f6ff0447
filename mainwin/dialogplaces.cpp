#include "mainwin/dialogplaces.h"

#include <QDir>
#include <QFileInfo>

#include "core/job.h"
#include "mainwin/folders.h"
#include "mainwin/model/projectcommands.h"

std::string ProjectDialogFolder(const Job& job)
{
    if (!job.CurrentProjectFile.empty()) {
        const std::string folder = FolderOf(job.CurrentProjectFile);
        if (!folder.empty() && QFileInfo(QString::fromStdString(folder)).isDir())
            return folder;
    }
    const std::string projects = ProjectsFolder();
    QDir().mkpath(QString::fromStdString(projects));
    return projects;
}

std::string SuggestedProjectName(const Job& job)
{
    std::string name;
    if (HasFilePart(job.CurrentProjectFile)) {
        name = FileNameOf(job.CurrentProjectFile);
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0)
            name.erase(dot);
    } else {
        name = job.Details.coverTitle;
    }
    // A title may hold characters a file name cannot.
    for (char& c : name)
        if (c == '/' || c == '\\' || (static_cast<unsigned char>(c) < 32))
            c = ' ';
    const size_t first = name.find_first_not_of(' ');
    const size_t last = name.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
}
