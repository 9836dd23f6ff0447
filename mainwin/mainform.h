#pragma once

#include <QMainWindow>

#include "core/job.h"

class QTabWidget;
class QWidget;

// The main window: the user's workspace and the owner of the job.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);

    Job job;

    QTabWidget* PageControl1 = nullptr;
    QWidget* pag1 = nullptr;    // input
    QWidget* pag2 = nullptr;    // manual optimisation
    QWidget* pag3 = nullptr;    // cutting diagrams
    QWidget* pag4 = nullptr;    // report and bill
    QWidget* Arhiva = nullptr;  // archive
};

extern TMainForm* MainForm;
