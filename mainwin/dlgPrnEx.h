#pragma once

#include <QDialog>

// The print options panel, shown inside the print dialog.
class TPrnEx : public QDialog {
    Q_OBJECT
public:
    explicit TPrnEx(QWidget* parent = nullptr);
    ~TPrnEx() override;
};

extern TPrnEx* PrnEx;
