/*
 * Chooses a start folder and a file name from the job's current file, falling back to the projects
 * folder and the cover title.
 */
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
    // mkpath also succeeds on an existing folder; the path is returned whatever its result.
    QDir().mkpath(QString::fromStdString(projects));
    return projects;
}

std::string SuggestedProjectName(const Job& job)
{
    // A title may hold characters a file name cannot.
    return FileNameFromTitle(HasFilePart(job.CurrentProjectFile) ? FileStemOf(job.CurrentProjectFile)
                                                                 : job.Details.coverTitle);
}
