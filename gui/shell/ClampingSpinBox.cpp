/*
 * Lets the user type a number above the maximum and turns it into the maximum when the edit ends:
 * validate() keeps such text Intermediate, so the keystrokes are accepted, and fixup() then
 * replaces it.
 */
#include "gui/shell/ClampingSpinBox.h"

namespace zet {

namespace {

// Digits only: a number above the maximum that the field will clamp.
constexpr int kMaxTypedDigits = 9;

bool aboveMaximum(const QString& input, int maximum) {
    const QString digits = input.trimmed();
    // Nine digits at most (999999999) fit an int, so toInt() below cannot overflow; longer text
    // falls to QSpinBox's own rules.
    if (digits.isEmpty() || digits.size() > kMaxTypedDigits) return false;
    for (const QChar c : digits)
        if (!c.isDigit()) return false;
    return digits.toInt() > maximum;
}

}  // namespace

ClampingSpinBox::ClampingSpinBox(int minimum, int maximum, int value, QWidget* parent) : QSpinBox(parent) {
    setRange(minimum, maximum);
    setValue(value);
}

QValidator::State ClampingSpinBox::validate(QString& input, int& pos) const {
    if (aboveMaximum(input, maximum())) return QValidator::Intermediate;
    return QSpinBox::validate(input, pos);
}

void ClampingSpinBox::fixup(QString& input) const {
    if (aboveMaximum(input, maximum())) input = QString::number(maximum());
    else QSpinBox::fixup(input);
}

}  // namespace zet
