#pragma once

#include <QString>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/job.h"
#include "mainwin/captioneddialog.h"

class Job;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
struct DxfChoices;

// The DXF export dialog: the version, the six drawing items with their
// layers and output switches, and (customised) the six layers' names and
// colours. Every showing starts from the settings file.
class TExportDXF : public TCaptionedDialog {
    Q_OBJECT
public:
    // Exports the job's result.
    explicit TExportDXF(const Job& job, QWidget* parent = nullptr);

    static constexpr int kShortHeight = 336;
    static constexpr int kTallHeight = 568;

    QComboBox* cmbVersions = nullptr;
    std::array<QLineEdit*, 6> txtLayer{};
    std::array<QComboBox*, 6> cmbLayer{};
    // Items in file order: part, part name, part dimension, offcut, offcut dimension, layout header.
    std::array<QComboBox*, 6> cmbItem{};
    std::array<QCheckBox*, 6> chkItem{};
    QPushButton* spdCustomize = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnCancel = nullptr;
    QFileDialog* SaveDialog1 = nullptr;  // built by the first export
    // Builds the save dialog again when next used (a new language).
    void ForgetSaveDialog();
    void BuildSaveDialog();

    // The last exported file; kept for the whole run.
    std::string LastDxfFile;
    // False after a settings file that could not be read: the export is refused.
    bool SettingsLoaded = false;

    // Runs the save dialog; tests put their answer in its place.
    std::function<int(QFileDialog*)> ExecSaveDialog;

    void LoadDxfSettings();
    bool SaveDxfSettings();
    // The template text (1 h1, 2 h2, 3 h3) of a version as lines; on any
    // failure `lines` stays as it was and false comes back.
    bool LoadDxfTemplate(int version, int which, std::vector<std::string>& lines);
    void SaveAndReloadDxfSettings();

    void FormActivate();
    void spdCustomizeClick();
    void btnCancelClick();
    void txtLayerExit(int n);  // box 1..5
    void btnExportClick();

    // What the controls show, as the writer takes it.
    DxfChoices Choices() const;

protected:
    void Showing() override
    {
        CentreOnParent();
        FormActivate();
    }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Job& job_;
    // The layer names last loaded or accepted: a refused name gives way to these.
    std::array<QString, 6> acceptedLayerNames_;
};
