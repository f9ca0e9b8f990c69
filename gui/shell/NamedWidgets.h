#pragma once
// Widgets made with the object name the tests and the pictures find them by.

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QString>

namespace zet {

// A label that shows its text as it stands, never as rich text: a QLabel takes a text that looks like
// HTML ("<b>", "<img src=...>") as markup, and a terminal's or a file's text must not be drawn so.
// Every label of the program is made here.
inline QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}
inline QLabel* plainLabel(QWidget* parent) { return plainLabel(QString(), parent); }

inline QLabel* namedLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = plainLabel(text, parent);
    label->setObjectName(name);
    return label;
}

inline QPushButton* namedButton(const char* name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

inline QGroupBox* namedBox(const char* name, const QString& caption, QWidget* parent) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    return box;
}

// A progress bar from 0 to 100, empty.
inline QProgressBar* namedProgressBar(const char* name, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

}  // namespace zet
