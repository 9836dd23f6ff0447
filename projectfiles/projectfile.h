// Saving and loading a job as a project file.
#pragma once
#include <ctime>
#include <string>
#include <string_view>
#include "core/job.h"
#include "core/limits.h"
// Writes the job, its statistics texts included, as a project file (never
// one with a quantity its reader refuses: such a job is not written): the template at templatePath
// is filled in memory and the result written through WriteFileReplacing. Throws
// std::runtime_error (a message for the error box) on any failure; the file that was there is
// then untouched. `now` is the saving time.
void SaveToFileBNVK(const Job& job, const std::string& templatePath, const std::string& file, const std::tm& now);
// Reads a project file into the job (append: rows added below the existing ones; the statistics
// texts are the file's either way). Reads into a staging copy and changes `job` only when the
// whole file was read. Returns the file's LengthUnit, or -1 (job untouched). Converting the rows
// read from the file's unit into the current one, and showing language text 31, are the caller's
// business. A number cell longer than a cell keeps is read by its value, or
// left out when it has none; `changes`, when given, receives which.
int LoadFromFileBNVK(Job& job, bool append, const std::string& file, IncomingChanges* changes = nullptr);

// Whether the job's result goes into a project file: within what the readers
// take, every sheet number naming one of the result's sheets and every part
// row one of the table's rows. A result that does not fit is not written.
bool ResultFitsJob(const Job& job);

// The two halves of the above without the file system: the project file's
// bytes from a template's bytes, and a read from a file's bytes.
std::string BuildProjectFileBNVK(const Job& job, std::string_view templateBytes, const std::tm& now);
int LoadFromBytesBNVK(Job& job, bool append, std::string_view bytes, IncomingChanges* changes = nullptr);
