// The report and price-bill boxes of the report page.
#pragma once

#include <string>
#include <vector>

#include "core/report.h"

class QPlainTextEdit;
class QWidget;

// An editable box for plain text in a fixed-pitch font, without line wrapping.
// A plain-text view lays out only the lines it shows: a long report appears
// at once where a rich-text view would lay out every line first.
QPlainTextEdit* MakeReportBox(QWidget* parent, const char* name);

// Replaces the box's text by the report lines: plain text, with bold and
// larger headings.
void FillReportBox(QPlainTextEdit* box, const std::vector<ReportLine>& lines);

// Adds lines of text from a file at the end, shown as they stand, in one
// change of the box (a change per line would copy the whole box each time).
void AppendPlainLines(QPlainTextEdit* box, const std::vector<std::string>& lines);
