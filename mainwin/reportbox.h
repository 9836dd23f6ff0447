// The report and price-bill boxes of the report page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/report.h"

class QFont;
class QPlainTextEdit;
class QTextDocument;
class QThread;
class QWidget;

// An editable box for plain text in a fixed-pitch font, without line wrapping.
// A plain-text view lays out only the lines it shows: a long report appears
// at once where a rich-text view would lay out every line first.
QPlainTextEdit* MakeReportBox(QWidget* parent, const char* name);

// Whether a report or bill box has anything but blanks to print.
bool HoldsText(const QPlainTextEdit* box);

// Replaces the box's text by the report lines: plain text, with bold and
// larger headings.
void FillReportBox(QPlainTextEdit* box, const std::vector<ReportLine>& lines);

// The same text and formats in a document of its own, made away from any
// box (on any thread: nothing is laid out for a view yet) and handed to
// `boxThread`, for ShowReportDocument to put into a box at once.
std::unique_ptr<QTextDocument> MakeReportDocument(const std::vector<ReportLine>& lines, const QFont& font,
                                                  QThread* boxThread);
// Puts such a document into the box in place of its own.
void ShowReportDocument(QPlainTextEdit* box, std::unique_ptr<QTextDocument> document);
