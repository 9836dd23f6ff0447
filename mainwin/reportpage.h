// The report page: the report on the left, the price bill on the right, each
// with its clear and print buttons. The window fills the boxes; what the
// user types there is announced as an edit.
#pragma once

#include <QScopedValueRollback>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class ReportPage : public QWidget {
    Q_OBJECT
public:
    explicit ReportPage(QWidget* parent);

    QPlainTextEdit* ReportBox() const { return RichEdit1; }
    QPlainTextEdit* BillBox() const { return RichEdit2; }
    // While the value returned lives, changes of the boxes are the window's
    // filling, not edits.
    [[nodiscard]] QScopedValueRollback<bool> Filling() { return QScopedValueRollback<bool>(filling_, true); }
    bool IsFilling() const { return filling_; }

signals:
    void ClearReportClicked();
    void ClearBillClicked();
    void PrintReportClicked();
    void PrintBillClicked();
    // The user changed the text of `box`.
    void Edited(QPlainTextEdit* box);

private slots:
    void RichEdit1Change();
    void RichEdit2Change();

private:
    void BuildPanel(QLabel*& title, const char* titleName, const char* titleText, QPlainTextEdit*& box,
                    const char* boxName, QPushButton*& clear, const char* clearName, QPushButton*& print,
                    const char* printName, int stretch);
    // A box with nothing in it has nothing to print: a blank page is no report.
    void BoxChanged(QPlainTextEdit* box, QPushButton* print);

    bool filling_ = false;
    QLabel* Panel4 = nullptr;
    QLabel* Panel5 = nullptr;
    QPlainTextEdit* RichEdit1 = nullptr;  // report
    QPlainTextEdit* RichEdit2 = nullptr;  // price bill
    QPushButton* BitBtn9 = nullptr;       // clear report
    QPushButton* Stampaj = nullptr;       // print report
    QPushButton* BitBtn19 = nullptr;      // clear bill
    QPushButton* StampajCene = nullptr;   // print bill
};
