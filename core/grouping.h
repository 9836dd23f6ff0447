// Groups identical sheet layouts of the current result.
#pragma once

#include "core/job.h"

// Builds job.LayoutTable and job.SheetRowUsage from the placed parts; with
// PrintDuplicate off every sheet is a layout of its own.
void GroupLayouts(Job& job);
