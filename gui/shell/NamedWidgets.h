#pragma once
// Widgets made with the object name the tests and the pictures find them by.

#include <QLabel>
#include <QString>

namespace zet {

inline QLabel* namedLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace zet
