// Where the program finds its shipped data and where it keeps the user's files.
// Every folder returned ends with "/".
#pragma once

#include <string>

// The program folder: BRENVIK_DATA_DIR when set, else the executable's folder
// (or <prefix>/share/brenvik/ for an installed program). Holds Lang/, Config/, Help/.
std::string ProgramFolder();

// The per-user data folder: BRENVIK_USER_DIR when set, else
// ~/.local/share/QUENDIX/Brenvik/. Files the program writes live here.
std::string UserFolder();

// The default folder of the user's projects: "Brenvik" in the user's
// documents folder (which follows the desktop's XDG setting), where a file
// manager shows it. Not created here: whoever first needs it makes it.
std::string ProjectsFolder();

// Where the per-user folder of earlier versions kept projects by default.
std::string FormerProjectsFolder();

// A data file by its path relative to the folders above ("Config/bands.bvh"):
// the per-user copy when it exists, else the shipped one.
std::string DataFileForReading(const std::string& relativePath);

// Where a data file is written (in the per-user folder); creates its folder.
std::string DataFileForWriting(const std::string& relativePath);
