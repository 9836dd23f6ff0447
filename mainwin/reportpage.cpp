/*
 * Builds two text columns side by side and keeps each print button in step with its box. Button
 * clicks go out as the page's own signals; a text change first sets the print button, then goes
 * out as an edit unless the page is being filled.
 */
#include "mainwin/reportpage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "mainwin/buttonicons.h"
#include "mainwin/reportbox.h"
#include "mainwin/widgets.h"

ReportPage::ReportPage(QWidget* parent) : QWidget(parent)
{
    new QHBoxLayout(this);
    // The horizontal layout must be there already: BuildPanel appends its column to it. The
    // stretches 3 and 2 share the width, so about 600 and 400 of 1000 pixels.
    BuildPanel(Panel4, "Panel4", "Report", RichEdit1, "RichEdit1", BitBtn9, "BitBtn9", Stampaj, "Stampaj", 3);
    BuildPanel(Panel5, "Panel5", "Price", RichEdit2, "RichEdit2", BitBtn19, "BitBtn19", StampajCene, "StampajCene",
               2);

    connect(BitBtn9, &QPushButton::clicked, this, &ReportPage::ClearReportClicked);
    connect(BitBtn19, &QPushButton::clicked, this, &ReportPage::ClearBillClicked);
    connect(Stampaj, &QPushButton::clicked, this, &ReportPage::PrintReportClicked);
    connect(StampajCene, &QPushButton::clicked, this, &ReportPage::PrintBillClicked);
    connect(RichEdit1, &QPlainTextEdit::textChanged, this, &ReportPage::RichEdit1Change);
    connect(RichEdit2, &QPlainTextEdit::textChanged, this, &ReportPage::RichEdit2Change);
    // No textChanged has come through yet, so the buttons get their first state here.
    Stampaj->setEnabled(HoldsText(RichEdit1));
    StampajCene->setEnabled(HoldsText(RichEdit2));
}

void ReportPage::BuildPanel(QLabel*& title, const char* titleName, const char* titleText, QPlainTextEdit*& box,
                            const char* boxName, QPushButton*& clear, const char* clearName, QPushButton*& print,
                            const char* printName, int stretch)
{
    // Has no parent until addLayout below hands it to the page's layout.
    auto* column = new QVBoxLayout;
    auto* head = new QHBoxLayout;
    title = NamedLabel(titleName, this, titleText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    clear = NamedButton(clearName, this);
    clear->setIcon(ClearIcon());
    print = NamedButton(printName, this);
    print->setIcon(PrinterIcon());
    head->addWidget(title, 1);
    head->addWidget(clear);
    head->addWidget(print);
    column->addLayout(head);
    box = MakeReportBox(this, boxName);
    column->addWidget(box, 1);
    static_cast<QHBoxLayout*>(layout())->addLayout(column, stretch);
}

void ReportPage::RichEdit1Change() { BoxChanged(RichEdit1, Stampaj); }

void ReportPage::RichEdit2Change() { BoxChanged(RichEdit2, StampajCene); }

void ReportPage::BoxChanged(QPlainTextEdit* box, QPushButton* print)
{
    print->setEnabled(HoldsText(box));
    // The button follows the text even during filling; only the edit signal is held back.
    if (!filling_)
        emit Edited(box);
}
