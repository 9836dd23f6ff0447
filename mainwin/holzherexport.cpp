// The panel-saw job export command of the export menu.
#include <QDir>

#include "core/clock.h"
#include "core/convert.h"
#include "exchange/holzher.h"
#include "mainwin/folders.h"
#include "mainwin/model/projectdocument.h"
#include "mainwin/mainform.h"
#include "mainwin/messages.h"
#include "mainwin/settings.h"
#include "mainwin/settings_store.h"
#include "projectfiles/projectfile.h"

namespace {

constexpr int kMsgProjectNotWritten = 29;
constexpr int kMsgNotANumber = 236;
constexpr int kMsgJobNotExported = 399;
constexpr int kMsgJobWrittenTo = 451;

// Expands a leading ~ to the home folder: ~/saw becomes /home/user/saw, as substr(1) drops only
// the tilde. A form such as ~other/saw is returned unchanged.
std::string StagingFolder(const std::string& setting)
{
    if (setting == "~" || setting.rfind("~/", 0) == 0)
        return QDir::homePath().toStdString() + setting.substr(1);
    return setting;
}

} // namespace

void TMainForm::toHolzherClick()
{
    // Pending cell edits are settled before the export reads the job; when that fails, nothing is
    // exported and the counter is not written.
    if (!CommitCellEdits())
        return;
    ExportHolzherJob();
    // Runs whatever status the export ended with, a refused one included.
    WriteSetting(settingsStore(), job.settings, "PrnCounter");
}

void TMainForm::ExportHolzherJob()
{
    HolzherHooks hooks;
    // Both hooks capture this and work on the window's own job, so they must not outlive the
    // window.
    hooks.storeCounter = [this] { WriteSetting(settingsStore(), job.settings, "PrnCounter"); };
    hooks.saveProject = [this](const std::string& file) {
        SaveToFileBNVK(job, ProgramFolder() + "Config/template.bvr", file, LocalNow());
    };
    const HolzherResult r = document.ExportHolzher(StagingFolder(job.settings.HolzherPath), hooks);
    switch (r.status) {
    case HolzherStatus::Exported:
        MessageDlg(job.Text(kMsgJobWrittenTo) + "\n" + r.jobFolder, MsgType::Information, mbOK);
        break;
    case HolzherStatus::BadCell:
        // The position follows the text as column, then row: "3, 7" means column 3 of row 7.
        MessageDlg(job.Text(kMsgNotANumber) + IntToStr(r.column) + ", " + IntToStr(r.row), MsgType::Error, mbOK);
        break;
    case HolzherStatus::CounterOutOfRange:
        MessageDlg(job.Text(kMsgJobNotExported), MsgType::Error, mbOK);
        break;
    case HolzherStatus::FolderExists:
        // Shares its text with CounterOutOfRange; the folder added here tells the two apart.
        MessageDlg(job.Text(kMsgJobNotExported) + r.jobFolder, MsgType::Error, mbOK);
        break;
    case HolzherStatus::ProjectFailed:
        MessageDlg(job.Text(kMsgProjectNotWritten), MsgType::Information, mbOK);
        break;
    }
}
