#pragma once

#include <QDoubleSpinBox>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "mainwin/captioneddialog.h"
#include "mainwin/loadlanguage.h"
#include "printing/labelprint.h"
#include "printing/model/labelfile.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPainter;
class QPrinter;
class QPushButton;
class QSpinBox;
class TPaintBox;

// The designer's messages, from the language file (English wording as the
// designer always had it).
inline constexpr LanguageTextRef kMarginsOversized{460};
inline constexpr LanguageTextRef kAreYouSure{461};
inline constexpr LanguageTextRef kLabelFileNotWritten{450};
inline constexpr LanguageTextRef kRowsColumnsAtLeastOne{449};
// Said under the preview, followed by how many lines are cut.
inline constexpr int kTextPreviewLinesCut = 560;

// The label file as every label dialog reads and writes it: the per-user
// copy when there is one, else the shipped one; writes go to the per-user copy.
LabelFilePaths LabelFilePathsNow();

// A length of a label style with its spin buttons: steps of 0.1 in its unit,
// shown with up to 3 decimals and "." whatever the locale. A text that is not
// a number is given back to the last value when the box is left.
class LabelLengthBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit LabelLengthBox(QWidget* parent = nullptr);
    // The value as the label file holds it: up to 3 decimals, shortest form.
    std::string LengthText() const;
    void stepBy(int steps) override;
    // Up (true) or down, once per step; the owner does the stepping.
    std::function<void(bool up)> OnStep;

protected:
    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

// An A4 page at one pixel per millimetre with its labels, on a paint box of
// the given size; every length of the style in millimetres. With `content`,
// the labels' lines are drawn as they were laid out for the printer, the
// lines that lost something in red with a red mark beside their label.
void PaintLabelPreview(QPainter& p, int width, int height, const LabelSheetStyle& v,
                       const LabelPreview* content = nullptr);

// Shows the style names a label file's list gave in `box`, none chosen, when
// the list was reached; warns when the list was cut short.
void ShowLabelStyleList(QComboBox* box, const LabelStyleList& list);

// The default printer's resolution and the offsets of its printable area.
struct PrinterGeometry {
    int ppiX = 0, ppiY = 0;
    int offsetX = 0, offsetY = 0;
};

// The minimum margins of a printer as offsets of its printable area.
PrinterGeometry MinimumMarginsOf(const QPrinter& printer);

// The label-style designer.
class TcstLabel : public TCaptionedDialog {
    Q_OBJECT
public:
    explicit TcstLabel(QWidget* parent = nullptr);

    QGroupBox* grpLabelStyle = nullptr;
    QComboBox* cmbLabelStyle = nullptr;
    QPushButton* BitBtn1 = nullptr;  // add
    QPushButton* BitBtn2 = nullptr;  // delete
    QGroupBox* grpLabelSize = nullptr;
    QLabel* lblSizeWidth = nullptr;
    QLabel* lblSizeLength = nullptr;
    LabelLengthBox* txtSizeWidth = nullptr;
    LabelLengthBox* txtSizeLength = nullptr;
    QComboBox* cmbSizeUnit = nullptr;
    QLabel* lblSizeLengthUnit = nullptr;
    QGroupBox* grpMargins = nullptr;
    QLabel* lblMarginLeft = nullptr;
    QLabel* lblMarginRight = nullptr;
    QLabel* lblMarginTop = nullptr;
    QLabel* lblMarginBottom = nullptr;
    LabelLengthBox* txtMarginLeft = nullptr;
    LabelLengthBox* txtMarginRight = nullptr;
    LabelLengthBox* txtMarginTop = nullptr;
    LabelLengthBox* txtMarginBottom = nullptr;
    QComboBox* cmbMarginUnit = nullptr;
    QLabel* lblMarginRightUnit = nullptr;
    QLabel* lblMarginTopUnit = nullptr;
    QLabel* lblMarginBottomUnit = nullptr;
    QGroupBox* grpGutters = nullptr;
    QLabel* lblGutterHorizontal = nullptr;
    QLabel* lblGutterVertical = nullptr;
    LabelLengthBox* txtGutterHorizontal = nullptr;
    LabelLengthBox* txtGutterVertical = nullptr;
    QComboBox* cmbGutterUnit = nullptr;
    QLabel* lblGutterVerticalUnit = nullptr;
    QGroupBox* grpLayout = nullptr;
    QLabel* lblLayoutRows = nullptr;
    QLabel* lblLayoutColumns = nullptr;
    QSpinBox* spnLayoutRows = nullptr;
    QSpinBox* spnLayoutColumns = nullptr;
    TPaintBox* LayoutSample = nullptr;
    QPushButton* Button1 = nullptr;  // O.K.
    QPushButton* Button2 = nullptr;  // Cancel

    int ShownStyleIndex = 0;
    int ShownSizeUnit = 0;
    int ShownMarginUnit = 0;
    int ShownGutterUnit = 0;

    // The default printer; nullopt when there is none (the margin check is then skipped).
    std::function<std::optional<PrinterGeometry>()> DefaultPrinter;

    enum class StoreResult { Stored, MarginsRaised, NotStored };

    void LoadLabelStyle(int index);
    StoreResult SaveLabelStyle(int index);
    void AddLabelStyle(const std::string& name);
    void DeleteLabelStyle(int index);

    void FormActivate();
    void cmbLabelStyleChange(int index);
    void BitBtn1Click();
    void BitBtn2Click();
    void cmbSizeUnitChange(int index);
    void cmbMarginUnitChange(int index);
    void cmbGutterUnitChange(int index);
    // The spin buttons of the eight lengths (1 txtSizeWidth ... 8 txtGutterVertical).
    void CSpinButtonClick(int button, bool up);
    void LayoutSamplePaint(QPainter& p);
    void Button1Click();
    void Button2Click();

    // The thirteen values of the style as the controls show them.
    LabelStyleTexts StyleTexts() const;
    // The language text saying why the shown style cannot be stored; 0 when it can.
    int StyleFault(const LabelStyleTexts& values) const;

    // The values the preview draws, from the controls.
    LabelSheetStyle PreviewValues() const;

    // Says how many lines of the preview's labels are cut (empty when none).
    QLabel* lblCutLines = nullptr;
    // The job whose first part labels the preview shows; without one, or
    // while it has no part to label, a sample part stands in.
    void SetPreviewJob(const Job* job);
    // The part labels of the first sheet as label printing would lay them
    // out on the program's printer, for the shown style and the label file's
    // part content; brought up to date first.
    const LabelPreview& Preview();

    // Tells the style chosen in the label printing dialog (-1: none).
    void SetChosenStyle(std::function<int()> chosen) { chosenStyle_ = std::move(chosen); }
    // Asks the name of a new style near `at`; nullopt when none was given.
    using StyleNameAsker = std::function<std::optional<std::string>(const QPoint& at)>;
    void SetStyleNameAsker(StyleNameAsker ask) { askStyleName_ = std::move(ask); }

protected:
    void Shown() override { FormActivate(); }

private:
    LabelLengthBox* Length(int button) const;
    // Something the preview shows changed: it is laid out again once the
    // events of the moment are handled.
    void PreviewChanged();

    std::function<int()> chosenStyle_;
    StyleNameAsker askStyleName_;
    const Job* previewJob_ = nullptr;
    LabelRunInput previewInput_;  // the part content, read with each style shown
    LabelPreview preview_;
    bool previewStale_ = true;
    bool previewQueued_ = false;

    // Converts the boxes from one unit to another; false (nothing changed)
    // when a text is not a number or a unit is unknown.
    bool ConvertBoxes(std::initializer_list<LabelLengthBox*> boxes, int from, int to);
    // Converts the group's boxes from `shown` to `index` and names the new unit
    // beside them; a value that cannot be converted puts the list back.
    void ChangeUnit(QComboBox* list, int& shown, int index, std::initializer_list<LabelLengthBox*> boxes,
                    std::initializer_list<QLabel*> unitLabels);
};
