#pragma once
// TFParametre2: composes parameter 2, the second port's settings (speed, keyboard, raw or cooked mode,
// when input is sent, which command carries serial and PS/2 data), from its controls.

#include <array>

#include "gui/pages/parameters/ParameterDialog.h"

class QComboBox;
class QRadioButton;

namespace zet {

class TFParametre2 : public ParameterDialog {
    Q_OBJECT
public:
    TFParametre2(AppContext& ctx, ParameterDialogMode mode, std::int32_t value, QWidget* parent = nullptr);

    // Opens the dialog with `value` (embedded) or the terminal's value (standalone) and returns true
    // when a value was applied, with that value in `value`.
    static bool Execute(AppContext& ctx, std::int32_t& value, ParameterDialogMode mode);

protected:
    std::uint8_t readFromTerminal() override;
    void showControls() override;
    void applyToTerminal() override;

private:
    // One radio pair: the button for a clear bit and the one for a set bit.
    struct BitPair {
        int bit;
        QRadioButton* clear;
        QRadioButton* set;
    };
    void controlsChanged();

    QComboBox* cmbPort2_;
    std::array<BitPair, 5> pairs_{};
};

}  // namespace zet
