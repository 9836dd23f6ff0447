#pragma once

#include <QDialog>

// The name of a new label style.
class TLabelNew : public QDialog {
    Q_OBJECT
public:
    explicit TLabelNew(QWidget* parent = nullptr);
    ~TLabelNew() override;
};

extern TLabelNew* LabelNew;
