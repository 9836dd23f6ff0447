// Where the file dialogs of the project and the drawing export start, and
// the name they suggest.
#pragma once

#include <string>

class Job;

// The folder of the current project when it still exists, else the default
// projects folder in the user's documents (created when missing). Ends with "/".
std::string ProjectDialogFolder(const Job& job);

// The project's name without extension: that of its file, or before the
// first save the cover title of its details; empty when it has neither.
std::string SuggestedProjectName(const Job& job);
