/*
 * Paints one cutting layout as a scene of placed rectangles and texts, and passes mouse moves,
 * clicks and the selector's position to the diagram view. The view holds the state (layout, hover,
 * join selection); the widgets here only mirror it. ScrollBar2Change is the common refresh: it
 * gives the selector its range, sets the labels and asks for a repaint. A click goes to the
 * document, and a successful join refreshes the page before Joined is emitted.
 */
#include "mainwin/diagrampage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/convert.h"
#include "core/diagram.h"
#include "core/job.h"
#include "mainwin/model/projectdocument.h"
#include "mainwin/paintbox.h"

namespace {

QColor FrameQColor(FrameColour c)
{
    switch (c) {
    case FrameColour::Red: return Qt::red;
    case FrameColour::Blue: return Qt::blue;
    default: return Qt::black;
    }
}

// A one-pixel frame over the pixels left .. right - 1, top .. bottom - 1.
void Frame(QPainter& p, const PixelRect& r, const QColor& colour)
{
    p.setPen(QPen(colour, 0));
    p.setBrush(Qt::NoBrush);
    // drawRect reaches one pixel further than the size it is given, hence the extra - 1: edges 10
    // and 20 give a size of 9 and cover pixels 10 to 19.
    if (r.right - r.left >= 1 && r.bottom - r.top >= 1)
        p.drawRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1);
}

// Text with its top-left corner given, on a white ground.
void TextOut(QPainter& p, const PlacedText& t)
{
    if (t.text.empty())
        return;
    p.setPen(Qt::black);
    // drawText takes the baseline, so the ascent is added to the top edge.
    p.drawText(t.x, t.y + p.fontMetrics().ascent(), QString::fromStdString(t.text));
}

void SetLabelText(QLabel* label, const std::string& text)
{
    const QString t = QString::fromStdString(text);
    // Paint calls this, and setting a label's text can lead to a new layout and repaint, so an
    // unchanged text is left alone.
    if (label->text() != t)
        label->setText(t);
}

// The job's own font family replaces the base family unless it is empty; the size is
// kDiagramFontSize in both cases.
QFont DiagramFont(const Job& job, const QFont& base)
{
    QFont f = base;
    if (!job.settings.DefFont.empty())
        f.setFamily(QString::fromStdString(job.settings.DefFont));
    f.setPointSize(kDiagramFontSize);
    return f;
}

}  // namespace

DiagramPageWidget::DiagramPageWidget(ProjectDocument& document, DiagramView& diagram, QWidget* parent)
    : QWidget(parent), document_(document), job_(document.job()), diagram_(diagram)
{
    auto* top = new QHBoxLayout;
    Label39 = new QLabel("1", this);
    Label39->setObjectName("Label39");
    Label39->setTextFormat(Qt::PlainText);
    Label39->setMinimumWidth(30);
    ScrollBar2 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar2->setObjectName("ScrollBar2");
    // One position until ScrollBar2Change learns how many layouts there are.
    ScrollBar2->setRange(0, 0);
    ScrollBar2->setPageStep(1);
    ScrollBar2->setMinimumWidth(160);
    Label7 = new QLabel(this);
    Label7->setObjectName("Label7");
    Label7->setTextFormat(Qt::PlainText);
    BitBtn8 = new QPushButton(this);
    BitBtn8->setObjectName("BitBtn8");
    top->addWidget(Label39);
    top->addWidget(ScrollBar2, 1);
    top->addWidget(Label7, 2);
    top->addWidget(BitBtn8);

    Image5 = new TPaintBox(this);
    Image5->setObjectName("Image5");
    Image5->setMinimumSize(200, 150);
    Label44 = new QLabel(this);
    Label44->setObjectName("Label44");
    Label44->setTextFormat(Qt::PlainText);

    auto* box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(Image5, 1);
    box->addWidget(Label44);

    connect(ScrollBar2, &QScrollBar::valueChanged, this, &DiagramPageWidget::ScrollBar2Change);
    // A signal connected to a signal: the page prints nothing itself and passes the click on.
    connect(BitBtn8, &QPushButton::clicked, this, &DiagramPageWidget::PrintClicked);
    Image5->OnPaint = [this](QPainter& p) { Paint(p); };
    Image5->OnMouseMove = [this](int x, int y) { MouseMove(x, y); };
    Image5->OnClick = [this] { Image5Click(); };
}

void DiagramPageWidget::Paint(QPainter& p)
{
    if (job_.SheetRowCount <= 0)
        return;
    p.setFont(DiagramFont(job_, Image5->font()));
    // Taken after setFont, so the widths that set the texts apart are those of the font that draws
    // them.
    const QFontMetrics fm = p.fontMetrics();
    // Texts are set apart in the view's font: none covers another.
    const DiagramScene sc = diagram_.Scene(
        Image5->width(), Image5->height(),
        [&fm](const std::string& s) { return fm.horizontalAdvance(QString::fromStdString(s)); }, fm.height());
    if (!sc.drawable)
        return;
    // The labels follow the current texts and units (a language change
    // reaches them on the next paint).
    SetLabelText(Label39, sc.layoutNumber);
    SetLabelText(Label7, sc.sheetHeading);
    p.fillRect(0, 0, Image5->width(), Image5->height(), Qt::white);
    // Texts stand on white over the hatching, as on paper.
    p.setBackground(Qt::white);
    for (const DiagramPartItem& it : sc.parts) {
        p.setBackgroundMode(Qt::OpaqueMode);
        // A part's texts stay inside its outline, however long its name.
        p.save();
        p.setClipRect(QRect(it.rect.left, it.rect.top, it.rect.right - it.rect.left, it.rect.bottom - it.rect.top));
        TextOut(p, it.top);
        TextOut(p, it.side);
        TextOut(p, it.initials);
        p.restore();
        // Drawn after restore has lifted the clip, and last, so the outline stays whole over a
        // text that reaches the edge.
        Frame(p, it.rect, FrameQColor(diagram_.FrameOf(true, it.index)));
    }
    const int spacing = job_.settings.LayoutSrafura;
    for (const DiagramOffcutItem& it : sc.offcuts) {
        p.setBackgroundMode(Qt::TransparentMode);
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        // Hatching goes first: the solid frame and the opaque size texts then cover it.
        for (const PixelLine& l : HatchRect(it.rect.left, it.rect.top, it.rect.right, it.rect.bottom, spacing))
            p.drawLine(l.x1, l.y1, l.x2, l.y2);
        Frame(p, it.rect, FrameQColor(diagram_.FrameOf(false, it.index)));
        if (it.showSizes) {
            p.setBackgroundMode(Qt::OpaqueMode);
            TextOut(p, it.length);
            TextOut(p, it.width);
        }
    }
}

void DiagramPageWidget::MouseMove(int x, int y)
{
    if (diagram_.MouseMove(x, y, Image5->width(), Image5->height())) {
        Label44->setText(QString::fromStdString(diagram_.HoverReadout()));
        Image5->update();
    }
}

void DiagramPageWidget::ScrollBar2Change()
{
    // The view may settle on another layout than the one asked for; the selector takes the
    // position it returns.
    const int pos = diagram_.SetLayout(ScrollBar2->value());
    {
        // setRange and setValue would otherwise emit valueChanged and run this slot again from
        // within itself.
        const QSignalBlocker block(ScrollBar2);
        ScrollBar2->setRange(0, diagram_.LayoutMax());
        ScrollBar2->setValue(pos);
    }
    // This scene is built for its two label texts, so no function to measure text is passed. The
    // lower bound of 1 keeps a page without a size yet from asking for an empty picture.
    const DiagramScene sc = diagram_.Scene(std::max(1, Image5->width()), std::max(1, Image5->height()), {});
    if (sc.drawable) {
        SetLabelText(Label39, sc.layoutNumber);
        SetLabelText(Label7, sc.sheetHeading);
    }
    Image5->update();
}

void DiagramPageWidget::ShowFirstLayout()
{
    {
        // Blocked, and followed by a direct call, so the refresh runs exactly once: by signal
        // alone, a selector already at 0 would not refresh at all.
        const QSignalBlocker block(ScrollBar2);
        ScrollBar2->setValue(0);
    }
    ScrollBar2Change();
}

void DiagramPageWidget::Image5Click()
{
    // The click's position is not passed on; this page tells the view about positions only in
    // MouseMove.
    const JoinOutcome outcome = document_.ClickDiagram(diagram_);
    // Only a join that changed the offcuts is accepted again: a repeated
    // acceptance would enable the stock commands once more for the same result.
    if (outcome == JoinOutcome::Joined) {
        ScrollBar2Change();
        // The selection is dropped before the signal, so whoever handles Joined finds no offcut
        // still selected.
        diagram_.Join().selected = kNoOffcut;
        // Stock already booked from this result is not booked again: the
        // used sheets are the same, and the offcut rows are in the table.
        emit Joined();
    }
    Image5->update();
}

int DiagramPageWidget::ShownLayout() const
{
    return ScrollBar2->value();
}

int DiagramPageWidget::LastLayout() const
{
    return ScrollBar2->maximum();
}

void DiagramPageWidget::ClearReadout()
{
    Label44->clear();
}

void DiagramPageWidget::SetFontFamily(const QFont& font)
{
    // Only the family is taken over; Paint uses it when the job names no font of its own.
    QFont f = Image5->font();
    f.setFamily(font.family());
    Image5->setFont(f);
}
