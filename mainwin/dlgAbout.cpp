/*
 * Builds a fixed-size about box whose picture is painted in code once, in the constructor, instead
 * of being loaded from a file. The window title is set separately at each showing.
 */
#include "mainwin/dlgAbout.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "mainwin/loadlanguage.h"


namespace {

// A small cutting plan: a sheet with a few parts and a hatched offcut.
QPixmap programPicture(int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(QColor(38, 70, 110));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Leaves 14 pixels at the sides, 40 above and 70 below for the name: a picture of 169 by 317
    // gets a sheet of 141 by 207.
    const QRect sheet(14, 40, w - 28, h - 110);
    p.fillRect(sheet, QColor(226, 205, 160));
    p.setPen(QPen(QColor(90, 60, 30), 2));
    p.drawRect(sheet);
    const int sx = sheet.left(), sy = sheet.top(), sw = sheet.width(), sh = sheet.height();
    // Integer fractions of the sheet: for 141 by 207 the two left parts are 84 by 69 and the right
    // one 56 by 138.
    const QRect parts[] = {{sx, sy, sw * 3 / 5, sh / 3},
                           {sx, sy + sh / 3, sw * 3 / 5, sh / 3},
                           {sx + sw * 3 / 5, sy, sw * 2 / 5, sh * 2 / 3},
                           {sx, sy + sh * 2 / 3, sw / 2, sh / 3}};
    for (const QRect& r : parts) {
        p.fillRect(r.adjusted(2, 2, -2, -2), QColor(196, 160, 105));
        p.drawRect(r);
    }
    // The remainder beside and below the parts, found by subtraction so that rounding loses no
    // pixel: 141 - 70 = 71 wide, 207 - 138 = 69 high.
    const QRect offcut(sx + sw / 2, sy + sh * 2 / 3, sw - sw / 2, sh - sh * 2 / 3);
    p.setPen(QPen(QColor(90, 60, 30), 1));
    p.setClipRect(offcut);
    // The slanted lines start one offcut height to the left, so the left corner is hatched too;
    // the clip cuts off what sticks out.
    for (int d = -offcut.height(); d < offcut.width(); d += 8)
        p.drawLine(offcut.left() + d, offcut.bottom(), offcut.left() + d + offcut.height(),
                   offcut.top());
    p.setClipping(false);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(16);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, h - 60, w, 40), Qt::AlignCenter, "Brenvik");
    return pm;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : TCaptionedDialog(kCaptionsAbout, parent)
{
    setObjectName("AboutBox");
    setFixedSize(385, 318);
    ProgramIcon = new QLabel(this);
    ProgramIcon->setObjectName("ProgramIcon");
    ProgramIcon->setGeometry(0, 0, 169, 317);
    ProgramIcon->setPixmap(programPicture(169, 317));
    ProductName = new QLabel(this);
    ProductName->setObjectName("ProductName");
    ProductName->setTextFormat(Qt::PlainText);
    ProductName->setText("Brenvik 1.3");
    ProductName->setGeometry(185, 40, 190, 30);
    QFont f = ProductName->font();
    f.setPointSize(14);
    f.setBold(true);
    ProductName->setFont(f);
    OKButton = new QPushButton("O.K.", this);
    OKButton->setObjectName("OKButton");
    OKButton->setGeometry(245, 270, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::Showing()
{
    setWindowTitle(QString::fromStdString(LanguageText(CurrentLanguageTable(), 94)));
}
