// The diagram page: one distinct layout at a time, the hover readout and the
// offcut join. The geometry comes from core/diagram.h; the page only paints.
#pragma once

#include <QWidget>

class DiagramView;
class Job;
class ProjectDocument;
class QFont;
class QLabel;
class QPainter;
class QPushButton;
class QScrollBar;
class TPaintBox;

class DiagramPageWidget : public QWidget {
    Q_OBJECT
public:
    // Shows `diagram` of `job`; both outlive the page.
    DiagramPageWidget(ProjectDocument& document, DiagramView& diagram, QWidget* parent);

    // The layout shown and the last one the selector reaches.
    int ShownLayout() const;
    int LastLayout() const;
    // The selector back to the first layout, then ScrollBar2Change.
    void ShowFirstLayout();
    // Empties the hover readout.
    void ClearReadout();
    // The diagram takes the font's family.
    void SetFontFamily(const QFont& font);

signals:
    void PrintClicked();
    // A click joined two offcuts: the result shown again.
    void Joined();

public slots:
    // A new layout or a new result: groups the layouts, sets the selector's
    // range, clears the join selection and repaints.
    void ScrollBar2Change();
    void Image5Click();

private:
    void Paint(QPainter& p);
    void MouseMove(int x, int y);

    ProjectDocument& document_;
    const Job& job_;
    DiagramView& diagram_;
    TPaintBox* Image5 = nullptr;          // the cutting diagram
    QScrollBar* ScrollBar2 = nullptr;     // layout selector
    QLabel* Label7 = nullptr;             // sheet description
    QLabel* Label39 = nullptr;            // layout number
    QLabel* Label44 = nullptr;            // hover readout
    QPushButton* BitBtn8 = nullptr;       // print
};
