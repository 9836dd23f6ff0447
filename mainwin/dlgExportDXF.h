#pragma once

#include <QDialog>

// The DXF export dialog.
class TExportDXF : public QDialog {
    Q_OBJECT
public:
    explicit TExportDXF(QWidget* parent = nullptr);
    ~TExportDXF() override;
};

extern TExportDXF* ExportDXF;
