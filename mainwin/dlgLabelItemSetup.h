#pragma once

#include <QDialog>

// The label content setup.
class TfrmLabelItemSetup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLabelItemSetup(QWidget* parent = nullptr);
    ~TfrmLabelItemSetup() override;
};

extern TfrmLabelItemSetup* frmLabelItemSetup;
