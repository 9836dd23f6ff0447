#include "mainwin/Progress.h"

#include <QProgressBar>

TwndProgress* wndProgress = nullptr;

TwndProgress::TwndProgress(QWidget* parent) : QDialog(parent)
{
    setObjectName("wndProgress");
    // No buttons, not even the close button of the frame.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(235, 46);
    Bar1 = new QProgressBar(this);
    Bar1->setObjectName("Bar1");
    Bar1->setRange(0, 100);
    Bar1->setValue(0);
    Bar1->setTextVisible(false);
    Bar1->setGeometry(14, 16, 209, 17);
}

TwndProgress::~TwndProgress()
{
    if (wndProgress == this)
        wndProgress = nullptr;
}
