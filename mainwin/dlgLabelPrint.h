#pragma once

#include <QDialog>

// Label printing.
class TfrmLabelPrint : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLabelPrint(QWidget* parent = nullptr);
    ~TfrmLabelPrint() override;
};

extern TfrmLabelPrint* frmLabelPrint;
