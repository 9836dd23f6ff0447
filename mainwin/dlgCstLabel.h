#pragma once

#include <QDialog>

// The label-style designer.
class TcstLabel : public QDialog {
    Q_OBJECT
public:
    explicit TcstLabel(QWidget* parent = nullptr);
    ~TcstLabel() override;
};

extern TcstLabel* cstLabel;
