// The whole program in a scratch place for a benchmark: the shipped data from
// the build tree, the user's files and Qt's own settings in a temporary
// folder, the settings in memory with the first start done. Needs
// BRENVIK_BUILD_DIR from the benchmark's build.
#pragma once

#include <QTemporaryDir>
#include <cstdlib>

#include "mainwin/settings_store.h"

class ScratchProgram {
public:
    explicit ScratchProgram(const char* language)
    {
        setenv("BRENVIK_DATA_DIR", BRENVIK_BUILD_DIR, 1);
        setenv("BRENVIK_USER_DIR", user_.path().toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_HOME", user_.path().toLocal8Bit().constData(), 1);
        store_.values["iLang"] = "Finished";
        store_.values["Jezik"] = language;
        SetSettingsStore(&store_);
    }
    ~ScratchProgram() { SetSettingsStore(nullptr); }
    ScratchProgram(const ScratchProgram&) = delete;
    ScratchProgram& operator=(const ScratchProgram&) = delete;

private:
    QTemporaryDir user_;
    MemorySettingsStore store_;
};
