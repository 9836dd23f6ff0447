#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/job.h"
#include "mainwin/captioneddialog.h"
#include "mainwin/model/lengthunit.h"
#include "mainwin/model/settingsmodel.h"

class ProjectDocument;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFont;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSlider;
class QTabWidget;
class TPaintBox;

// The settings dialog. It reads the job and changes nothing in it itself:
// every control hands its setting to the document's settings model at once
// and shows the outcome; there is no cancel. A change of the length unit or
// of the language is the document's command. It opens 100 px right of and
// below its parent.
class TFSettings : public TCaptionedDialog {
    Q_OBJECT
public:
    explicit TFSettings(ProjectDocument& document, QWidget* parent = nullptr);

    // Where every message of the dialog puts its top-left corner.
    static constexpr int kMessageX = 635;
    static constexpr int kMessageY = 389;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;  // general
    QWidget* TabSheet2 = nullptr;  // layout details
    QWidget* TabSheet3 = nullptr;  // save, load, import
    QWidget* TabSheet4 = nullptr;  // view and report

    QGroupBox* RadioGroup2 = nullptr;  // length unit
    QButtonGroup* RadioGroup2Buttons = nullptr;
    QCheckBox* CheckBox1 = nullptr;    // frmpos
    QLineEdit* defwidth = nullptr;
    QLineEdit* defheight = nullptr;
    QComboBox* ComboBox1 = nullptr;    // language
    QCheckBox* kantiranje = nullptr;
    QLineEdit* testera = nullptr;
    QComboBox* areastyle_combo = nullptr;

    QSlider* TrackBar1 = nullptr;      // manparam
    QCheckBox* chk_manual_duplicate = nullptr;
    QCheckBox* zvuk = nullptr;
    QLineEdit* SoundPath = nullptr;
    QPushButton* BitBtn1 = nullptr;    // sound file dialog
    QSlider* TrackBar2 = nullptr;      // autoparam

    QCheckBox* LoadSema = nullptr;
    QCheckBox* LoadReport = nullptr;
    QCheckBox* CheckBox2 = nullptr;    // XlConvComma
    QCheckBox* CheckBox3 = nullptr;    // XlAppend
    QGroupBox* RadioGroup1 = nullptr;  // XlAutoPref
    QButtonGroup* RadioGroup1Buttons = nullptr;

    QLineEdit* cena1 = nullptr;
    QLineEdit* cena2 = nullptr;
    QLineEdit* minviska = nullptr;
    QLineEdit* minviska2 = nullptr;
    QLineEdit* CompanyName = nullptr;
    QLineEdit* CompanyDetails = nullptr;
    QComboBox* ComboBox2 = nullptr;    // DateFormat
    QScrollBar* ScrollBar1 = nullptr;  // LayoutSrafura
    QLabel* Label9 = nullptr;
    TPaintBox* Image1 = nullptr;       // hatch preview
    QPushButton* Button2 = nullptr;    // font
    QLabel* lbl_font = nullptr;
    QCheckBox* chk_print_duplicate = nullptr;
    QPushButton* Button1 = nullptr;    // O.K.

    // Fills every control from the settings (each time the dialog is shown).
    void FormActivate();

    // Length boxes: entering remembers the text, leaving checks it.
    void LengthBoxEnter(QLineEdit* box);
    void LengthBoxExit(QLineEdit* box);
    void PriceChange(QLineEdit* box);
    void SoundPathExit();
    void BitBtn1Click();
    void ScrollBar1Change();
    void Button2Click();
    // Picks a font without the font dialog (the dialog's answer).
    void ApplyFont(const QFont& font);
    void RadioGroup2Click(int unit);
    void areastyle_comboChange(int index);
    void ComboBox1Change(const std::string& languageName);
    void kantiranjeClick();

    // What the main window does when the band file was written: reads it
    // back (throws when it cannot); and when a language was chosen: shows
    // its own texts in it (throws when its file cannot be read). The dialog
    // goes on with such a failure as with its own.
    void SetBandReload(std::function<void()> reload) { reloadBands_ = std::move(reload); }
    void SetLanguageShown(std::function<void(const std::string&)> show) { showLanguage_ = std::move(show); }

signals:
    // What the main window shows anew when a setting changed.
    void DefaultSheetSizeChanged();
    // The tables' text was put back after a unit change that did not hold.
    void TablesChanged();
    // After the job took the new unit and the tables and bands follow it
    // (the band dialog shows the band file as the change wrote it).
    void LengthUnitChanged(int oldUnit, int newUnit);
    void AreaUnitChanged();
    void FontChanged(const QFont& font);
    // Once every form has the language just chosen: the report in it.
    void ReportLanguageChanged();
    void BandingChanged();
    // The other dialogs take the texts of the language just chosen.
    void LanguageTextsChanged(const LanguageTexts& texts);

private:
    // The dialog's parts, built in focus order: one tab each, then the O.K. row.
    void BuildGeneralTab();
    void BuildLayoutTab();
    void BuildSaveLoadTab();
    void BuildViewTab();
    void BuildButtons();
    // Every control's handler, once all controls exist.
    void ConnectHandlers();
    const Job& job() const { return job_; }
    void RefreshTableViews() { emit TablesChanged(); }
    void TellBandsChanged();
    void TellLanguageChanged(const std::string& languageName);
    void Message(int textIndex, int type);
    // The message of a refused setting, if any.
    void Tell(const SettingOutcome& outcome);
    void ShowLengthSettings(int unit);
    void ShowLengthTexts(const StoredLengthTexts& texts);
    // Whether a unit change may write over a band file the table did not come from.
    bool MayReplaceBandFile(const std::string& file);
    // A unit change that did not hold: its reason, and the unit shown as before.
    void ShowUnitKept(const LengthUnitOutcome& outcome, int old);

    ProjectDocument& document_;
    const Job& job_;
    // The document's: every setting changes through it.
    SettingsModel& model_;
    std::function<void()> reloadBands_;
    std::function<void(const std::string&)> showLanguage_;
    std::string textBeforeEdit_;
    bool filling_ = false;
    bool checking_ = false;

protected:
    void Showing() override { FormActivate(); }
    bool eventFilter(QObject* watched, QEvent* event) override;
};
