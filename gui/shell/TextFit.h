#pragma once
// Finds texts that a window cuts off: the forms are laid out in logical pixels, and a text that just
// fits at one scale or in one language can lose its last letters at another.

#include <QString>
#include <QStringList>

class QWidget;

namespace zet {

// One line per visible label, button, group box title or read-only field under `window` (the window
// included) whose text does not fit it, naming the widget by its object name (else its class) and
// text, with the size the text needs and the size it has. Empty when every text fits.
QStringList TextFitProblems(const QWidget& window);

}  // namespace zet
