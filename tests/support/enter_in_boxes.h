// Answers every message box that comes up with Enter, as a user who takes the
// default button, and keeps the boxes' texts.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

class EnterInMessageBoxes {
public:
    EnterInMessageBoxes()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked << box->text();
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        timer_.start(20);
    }
    EnterInMessageBoxes(const EnterInMessageBoxes&) = delete;
    EnterInMessageBoxes& operator=(const EnterInMessageBoxes&) = delete;
    void stop() { timer_.stop(); }

    QStringList asked;  // the boxes' texts, in order

private:
    QTimer timer_;
};
