// The manual optimisation page: the controls over the core's manual logic
// (core/manualpage.h). The page keeps the search's state, which is the state
// of its controls; the steps that change the job are the document's, which
// tells what they changed. What a step means for the window's pages the page
// announces.
#pragma once

#include <QWidget>

#include <string>

#include "core/manualpage.h"

class QFrame;
class QGridLayout;
class QPainter;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSoundEffect;
class QStatusBar;
class QTimer;
class TPaintBox;
class Job;
class ProjectDocument;

class ManualPageWidget : public QWidget {
    Q_OBJECT
public:
    // Works on the job of `document`, which outlives the page.
    ManualPageWidget(ProjectDocument& document, QWidget* parent);

    const ManualPageState& State() const { return state_; }
    // Prepares the job and the first sheet with the target fill typed here.
    ManualOutcome Start();
    // Mirrors the state into the controls.
    void ShowState();
    // Repaints the candidate preview.
    void RepaintPreview();
    // Plays the end-of-search sound; text 8 and Zvuk off when it cannot.
    void PlayManualSound(const std::string& file);

signals:
    // What the step means for the window's pages and result.
    void Outcome(const ManualOutcome& out);

public slots:
    void BitBtn5Click();   // start
    void BitBtn6Click();   // stop
    void BitBtn7Click();   // O.K.
    void PrekiniClick();   // cancel
    void Timer1Timer();

private slots:
    void ScrollBar1Change();
    void BitBtn12Click();
    void BitBtn13Click();
    void BitBtn14Click();
    void Edit12Change();
    void NoticeClick();
    void Image3MouseMove();
    void MediaPlayer1StatusChange();

private:
    void BuildSheetAndParameters(QVBoxLayout* side);
    void BuildRunAndCandidates(QVBoxLayout* side);
    void BuildNotice(QVBoxLayout* side);
    void BuildStatusBar(QGridLayout* grid);
    void PaintPreview(QPainter& p);
    // Adds `step` to the alpha typed.
    void AddAlpha(double step);

    ProjectDocument& document_;
    const Job& job_;
    ManualPageState state_;
    TPaintBox* Image3 = nullptr;          // candidate preview
    QFrame* Panel3 = nullptr;             // notice: the sheet is done
    QPushButton* Prekini = nullptr;
    QLabel* Label37 = nullptr;            // sheet number
    QLabel* Label38 = nullptr;            // sheet length
    QLabel* Label4 = nullptr;             // sheet width
    QLineEdit* Edit12 = nullptr;          // alpha
    QLineEdit* Edit13 = nullptr;          // combination limit (hidden)
    QLineEdit* Edit14 = nullptr;          // candidate shown
    QLineEdit* Edit15 = nullptr;          // target fill
    QPushButton* BitBtn5 = nullptr;       // start
    QPushButton* BitBtn6 = nullptr;       // stop
    QPushButton* BitBtn7 = nullptr;       // O.K.
    QPushButton* BitBtn12 = nullptr;      // alpha + 0.001
    QPushButton* BitBtn13 = nullptr;      // alpha + 0.005
    QPushButton* BitBtn14 = nullptr;      // alpha + 0.010
    QScrollBar* ScrollBar1 = nullptr;     // candidate selector
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanels[5] = {};
    QTimer* Timer1 = nullptr;
    QSoundEffect* MediaPlayer1 = nullptr;
};
