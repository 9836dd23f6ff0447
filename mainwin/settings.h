// The 48 persistent settings (the 47 of old and the panel-saw staging folder): their stored types, defaults and read order, the
// language hand-off from the installer, and the write-back at close.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/job.h"

class SettingsStore;

enum class SettingType { String, Integer, Boolean, Price };

struct SettingInfo {
    std::string name;
    SettingType type;
};

// Every setting in the order the program reads them (iLang and Jezik first).
const std::vector<SettingInfo>& SettingsTable();

// Defaults that depend on the program folder.
struct SettingsFolderDefaults {
    std::string soundPath;    // program folder + "sound.wav"
    std::string projectPath;  // folder of the projects, ending with "/"
    std::string holzherPath;  // staging folder of panel-saw jobs, ending with "/"
};

// True when a language name can only name a file inside Lang/.
bool IsPlainLanguageName(const std::string& name);

// Settles the language from iLang and Jezik; returns the language to load.
// Also sets settings.iLang and settings.Jezik.
std::string ReadLanguageHandOff(SettingsStore& store, Settings& settings);

// Reads every other setting in order, writing a missing one with its default
// first. A value of the wrong type or outside its range is taken as its
// default. `afterRead` runs after each value with its name (side effects).
void ReadSettings(SettingsStore& store, Settings& settings, const SettingsFolderDefaults& folders,
                  const std::function<void(const std::string&)>& afterRead = {});

// Writes the settings back in the close order; the first failing write ends
// the writing silently. iLang is not written. Returns false after a failure.
bool WriteSettings(SettingsStore& store, const Settings& settings);

// Writes one setting at once (JedMere after a unit change, PrnCounter...).
void WriteSetting(SettingsStore& store, const Settings& settings, const std::string& name);
