#pragma once
// A spin edit for addresses and the like: a typed value above the maximum is taken as the maximum
// (typing 300 into a 0..255 field gives 255), instead of refusing the keystroke.

#include <QSpinBox>

namespace zet {

class ClampingSpinBox : public QSpinBox {
    Q_OBJECT
public:
    ClampingSpinBox(int minimum, int maximum, int value, QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

}  // namespace zet
