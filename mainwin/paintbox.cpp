/*
 * Passes the paint, mouse move and left click events of a plain widget on to callbacks set by its
 * owner, each of which may be left empty.
 */
#include "mainwin/paintbox.h"

#include <QMouseEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt reports moves only while a button is held down.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    if (!OnPaint)
        return;
    QPainter p(this);
    // A failure while drawing only abandons the rest of this paint.
    try {
        OnPaint(p);
    } catch (...) {
    }
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove) {
        const QPoint pos = event->position().toPoint();
        OnMouseMove(pos.x(), pos.y());
    }
    QWidget::mouseMoveEvent(event);
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick();
    QWidget::mouseReleaseEvent(event);
}
