// Label printing on the printing surface: one document of label sheets.
#pragma once

#include <string>

#include "core/job.h"
#include "printing/model/labelsequence.h"
#include "printing/surface.h"

inline constexpr const char* kLabelPrintTitle = "BNVK Label Printing";

// Prints the labels of a run: the style's left and top margins are taken
// from the printable area (less the printer's offset when larger), every
// label is framed and written as the sequence gives it, a new page is begun
// when a page is full. The document is begun only when there is at least one
// label to print; `begun` tells whether it was.
LabelRunResult PrintLabelRun(PrintSurface& surface, const Job& job, LabelRunInput in, const std::string& fontName,
                             bool* begun = nullptr);
