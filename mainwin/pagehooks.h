// Small helpers the pages, the menus and the settings dialog share.
#pragma once

#include <string>

class TMainForm;
class QWidget;

// Whether the report box holds more than one line (a result was reported).
bool ReportHasResult(TMainForm& form);

// Shows or hides a page's tab of the main page control.
void SetPageVisible(TMainForm& form, QWidget* page, bool visible);
bool PageVisible(TMainForm& form, QWidget* page);

// The help file for a language: the Spanish one for "Español", else English.
std::string HelpFilePath(const std::string& languageName);

// The sound shipped with the program, played when the chosen one is missing.
std::string ShippedSoundFolder();  // ends with "/"
std::string ShippedSoundFile();
