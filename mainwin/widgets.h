// Small builders the pages and dialogs share: text between the core's UTF-8
// strings and Qt, and controls created with their object names (tests and
// the language file find them by name).
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <string>

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

// File and user text is shown as plain text.
inline QLabel* NamedLabel(const char* name, QWidget* parent, const char* text = "")
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

inline QPushButton* NamedButton(const char* name, QWidget* parent, const char* text = "")
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(name);
    return b;
}

inline QLineEdit* NamedEdit(const char* name, QWidget* parent, const char* text)
{
    auto* e = new QLineEdit(QString::fromUtf8(text), parent);
    e->setObjectName(name);
    return e;
}
