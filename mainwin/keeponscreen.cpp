#include "mainwin/keeponscreen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {

class ScreenKeeper : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window manager adds its frame after the first show and moves the
        // window as it does: that move is watched too.
        if (event->type() != QEvent::Show && event->type() != QEvent::Resize && event->type() != QEvent::Move)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || !dialog->isVisible())
            return false;
        // After the dialog's own placement (centred on its owner) is done.
        QTimer::singleShot(0, dialog, [d = QPointer<QDialog>(dialog)] {
            if (d)
                MoveIntoScreen(d);
        });
        return false;
    }
};

QMargins FrameOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry(), client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// The frame a window has, or will have once the window manager has framed it:
// until then it is taken to be that of its owner's window (or the active one).
QMargins ExpectedFrame(const QWidget* window)
{
    const QMargins own = FrameOf(window);
    if (!own.isNull())
        return own;
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    for (const QWidget* other : {owner, static_cast<const QWidget*>(QApplication::activeWindow())}) {
        if (other && other != window && other->isVisible()) {
            const QMargins m = FrameOf(other);
            if (!m.isNull())
                return m;
        }
    }
    return own;
}

}  // namespace

void MoveIntoScreen(QWidget* window)
{
    QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = ExpectedFrame(window);
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();

    // Larger than the screen with its frame: it shrinks as far as it can.
    const QSize client = window->size();
    const QSize fitting(std::max(window->minimumWidth(), std::min(client.width(), area.width() - frameWidth)),
                        std::max(window->minimumHeight(), std::min(client.height(), area.height() - frameHeight)));
    if (fitting != client)
        window->resize(fitting);

    // Placed by its frame: the frame's top-left corner is what move() sets.
    const int outerWidth = window->width() + frameWidth;
    const int outerHeight = window->height() + frameHeight;
    const QPoint corner = window->geometry().topLeft() - QPoint(frame.left(), frame.top());
    // Still wider or taller than the screen: the top-left corner stays visible.
    const int x = std::max(area.left(), std::min(corner.x(), area.right() + 1 - outerWidth));
    const int y = std::max(area.top(), std::min(corner.y(), area.bottom() + 1 - outerHeight));
    if (QPoint(x, y) != corner)
        window->move(window->pos() + (QPoint(x, y) - corner));
}

void KeepDialogsOnScreen()
{
    static ScreenKeeper* keeper = nullptr;
    if (keeper || !QCoreApplication::instance())
        return;
    keeper = new ScreenKeeper(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(keeper);
}
