/*
 * Paints two 16 by 16 icons in code on transparent pixmaps, so no image files are needed.
 */
#include "mainwin/buttonicons.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

QIcon PrinterIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    // The rectangles overlap on purpose: the grey one covers the first one's lower edge, the last
    // one covers the grey.
    p.drawRect(4, 1, 8, 6);
    p.setBrush(QColor(120, 120, 120));
    p.drawRect(1, 6, 14, 6);
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 8, 5);
    return QIcon(pm);
}

QIcon ClearIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(190, 30, 30), 2.2));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    return QIcon(pm);
}
