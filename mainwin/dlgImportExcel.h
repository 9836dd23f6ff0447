#pragma once

#include <QDialog>

// The spreadsheet import dialog.
class TImportExcel : public QDialog {
    Q_OBJECT
public:
    explicit TImportExcel(QWidget* parent = nullptr);
    ~TImportExcel() override;
};

extern TImportExcel* ImportExcel;
