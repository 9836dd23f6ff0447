// Turns the sheet and part tables into the optimiser's input records.
#pragma once

#include "core/job.h"

// Sorts both tables, expands the sheets and builds the part records.
// Returns 0 on success, else the language-text index of the refusal.
int PrepareOptimizerInput(Job& job);

// Sort the table rows by area: sheets smallest first, parts largest first.
void SortSheetRowsByArea(Job& job);
void SortPartRowsByArea(Job& job);
