#include "mainwin/keeponscreen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {

// A window placed by PlaceWindowAt: the keeper leaves it to that placement.
constexpr const char* kPlacedByCaller = "brenvikPlacedByCaller";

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
        if (!dialog || !dialog->isWindow() || !dialog->isVisible() || dialog->property(kPlacedByCaller).toBool())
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

// Holds a window's corner where it was asked for until the window manager
// has shown it there. A manager may report a passing position while it frames
// a new window: that must not move it (the keeper above would), and a manager
// that puts it elsewhere gets asked again, a few times at most.
class PlacementHolder : public QObject {
public:
    PlacementHolder(QWidget* window, QPoint corner) : QObject(window), window_(window), corner_(corner) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::Move ||
                                   event->type() == QEvent::Resize || event->type() == QEvent::WindowActivate))
            QTimer::singleShot(0, this, [this] { hold(); });
        return false;
    }

private:
    void hold()
    {
        if (!window_->isVisible())
            return;
        const QPoint corner = CornerOnScreen();
        if (window_->geometry().topLeft() != corner) {
            if (tries_-- > 0)
                window_->setGeometry(QRect(corner, window_->size()));
            return;
        }
        // Shown where it belongs: from now on the user may move it.
        if (window_->isActiveWindow() || !FrameOf(window_).isNull()) {
            window_->removeEventFilter(this);
            deleteLater();
        }
    }
    // The corner asked for, moved in just far enough that the whole window,
    // with the frame it has or will have, stays on its screen.
    QPoint CornerOnScreen() const
    {
        QScreen* screen = QGuiApplication::screenAt(corner_);
        if (!screen)
            screen = window_->screen();
        if (!screen)
            return corner_;
        const QRect area = screen->availableGeometry();
        const QMargins frame = ExpectedFrame(window_);
        return {std::max(area.left() + frame.left(),
                         std::min(corner_.x(), area.right() + 1 - frame.right() - window_->width())),
                std::max(area.top() + frame.top(),
                         std::min(corner_.y(), area.bottom() + 1 - frame.bottom() - window_->height()))};
    }

    QWidget* window_;
    QPoint corner_;
    int tries_ = 3;
};

}  // namespace

void PlaceWindowAt(QWidget* window, QPoint corner)
{
    window->setProperty(kPlacedByCaller, true);
    auto* holder = new PlacementHolder(window, corner);
    window->installEventFilter(holder);
    window->setGeometry(QRect(corner, window->size()));
}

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
