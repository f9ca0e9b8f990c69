#pragma once
// TFParametre3: composes parameter 3, the digital filter: the counters it applies to, its mode and its
// time (in 25 ms steps up to 6375 ms, in whole seconds up to 255 s).

#include <array>

#include "gui/pages/parameters/ParameterDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zet {

class TFParametre3 : public ParameterDialog {
    Q_OBJECT
public:
    TFParametre3(AppContext& ctx, ParameterDialogMode mode, std::int32_t value, QWidget* parent = nullptr);

    // Opens the dialog with `value` (embedded) or the terminal's value (standalone) and returns true
    // when a value was applied, with that value in `value`.
    static bool Execute(AppContext& ctx, std::int32_t& value, ParameterDialogMode mode);

protected:
    std::uint8_t readFromTerminal() override;
    void showControls() override;
    void applyToTerminal() override;

private:
    // The value an edit starts from: while the terminal's value is undetermined, the controls as laid
    // out (no counter, the first mode, no time), which is 0.
    std::uint32_t base() const { return value() < 0 ? 0u : static_cast<std::uint32_t>(value()); }
    void counterClicked(int counter, bool checked);
    void modeClicked(int mode);
    void eFilitreChange(const QString& text);

    std::array<QCheckBox*, 5> chkCntr_{};
    std::array<QRadioButton*, 3> modes_{};
    QLineEdit* eFilitre_;
    QLabel* lblSure_;
};

}  // namespace zet
