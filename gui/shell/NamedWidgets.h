#pragma once
// Widgets made with the object name the tests and the pictures find them by.

#include <QLabel>
#include <QPushButton>
#include <QString>

namespace zet {

inline QLabel* namedLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

inline QPushButton* namedButton(const char* name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

}  // namespace zet
