// The settings as the settings dialog changes them: one setter per setting.
// A setter that checks its value refuses a bad one, leaving the setting as it
// was, and its outcome names the message to show; the dialog shows outcomes.
#pragma once

#include <cstdint>
#include <string>

#include "core/job.h"

// Language texts of a refused setting.
constexpr int kMsgNotValidSetting = 296;
constexpr int kMsgNoSoundFile = 243;

enum class SettingNotice { None, Warning, Error };

struct SettingOutcome {
    SettingNotice notice = SettingNotice::None;
    int message = 0;     // language text of the refusal
    bool changed = false;  // the setting took the value given
    // The text the box shows. A refused length shows its canonical text, if
    // it has one, while it is told; then the box gets back its text before.
    std::string shown;
    bool accepted() const { return notice == SettingNotice::None; }
};

class SettingsModel {
public:
    explicit SettingsModel(Job& job) : job_(job) {}
    const Settings& settings() const { return job_.settings; }

    // Lengths typed in the job's unit. A text that still shows the setting
    // stands for the exact setting and changes nothing.
    SettingOutcome SetKerf(const std::string& text);
    SettingOutcome SetOffcutMinimum(const std::string& text);
    SettingOutcome SetSecondOffcutMinimum(const std::string& text);
    SettingOutcome SetDefaultSheetWidth(const std::string& text);
    SettingOutcome SetDefaultSheetHeight(const std::string& text);

    // A price that is no number keeps the price before; `shown` is its text.
    SettingOutcome SetPrice1(const std::string& text);
    SettingOutcome SetPrice2(const std::string& text);

    // The sound file as typed; CheckSoundFile, when the box is left, puts
    // `fallback` in place of a path that names no file.
    void SetSoundPath(const std::string& path) { job_.settings.SoundPath = path; }
    SettingOutcome CheckSoundFile(const std::string& fallback);

    // The unit areas are shown in; the part area among the statistics
    // follows it. False: no such unit, nothing changed.
    bool SetAreaUnit(int unit);
    void SetFont(const std::string& family, int pointSize);
    void SetCompanyDetails(const std::string& typed);

    void SetWindowPlacementKept(bool on) { job_.settings.frmpos = on; }
    void SetBanding(bool on) { job_.settings.Kantiranje = on; }
    void SetManualSearch(int level) { job_.settings.manparam = level; }
    void SetAutomaticSearch(int level) { job_.settings.autoparam = level; }
    void SetManualDuplicate(bool on) { job_.settings.ManualDuplicate = on; }
    void SetSound(bool on) { job_.settings.Zvuk = on; }
    void SetLoadDiagrams(bool on) { job_.settings.LoadSema = on; }
    void SetLoadReport(bool on) { job_.settings.LoadReport = on; }
    void SetPrintCover(bool on) { job_.settings.PrintCover = on; }
    void SetPrintReport(bool on) { job_.settings.PrintReport = on; }
    void SetWorkbookComma(bool on) { job_.settings.XlConvComma = on; }
    void SetWorkbookAppend(bool on) { job_.settings.XlAppend = on; }
    void SetWorkbookPreference(int mode) { job_.settings.XlAutoPref = mode; }
    void SetCompanyName(const std::string& name) { job_.settings.CompanyName = name; }
    void SetDateFormat(const std::string& pattern) { job_.settings.DateFormat = pattern; }
    void SetHatch(int spacing) { job_.settings.LayoutSrafura = spacing; }
    void SetPrintDuplicate(bool on) { job_.settings.PrintDuplicate = on; }
    void SetProjectPath(const std::string& path) { job_.settings.ProjectPath = path; }
    // A project opened or saved goes first in the recent list; false when
    // the list stays as it was.
    bool AddRecentProject(const std::string& name);
    // Every setting at once, as the settings file is read at start-up and
    // written at the end.
    void Replace(const Settings& settings) { job_.settings = settings; }

private:
    template <class T>
    SettingOutcome SetLength(T& setting, int64_t largest, const std::string& text);
    SettingOutcome SetPrice(float& price, const std::string& text);

    Job& job_;
};
