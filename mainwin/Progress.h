#pragma once

#include <QDialog>

class QProgressBar;

// The progress window of an automatic run; the run sets its caption and Bar1.
class TwndProgress : public QDialog {
    Q_OBJECT
public:
    explicit TwndProgress(QWidget* parent = nullptr);
    ~TwndProgress() override;

    QProgressBar* Bar1 = nullptr;
};

extern TwndProgress* wndProgress;
