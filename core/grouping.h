// Groups identical sheet layouts of the current result.
#pragma once

#include "core/job.h"

// Builds job.LayoutTable and job.SheetRowUsage from the placed parts; with
// PrintDuplicate off every sheet is a layout of its own. Readers ask
// job.Layouts(), which groups only when something it depends on changed.
void GroupLayouts(Job& job);
