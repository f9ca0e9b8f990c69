#pragma once
// TFParametre4: picks parameter 4, the counters' running mode 0..17, from the list of modes with
// their descriptions.

#include <array>

#include "gui/pages/parameters/ParameterDialog.h"
#include "core/pages/parameters/ParameterBits.h"

class QRadioButton;

namespace zet {

class TFParametre4 : public ParameterDialog {
    Q_OBJECT
public:
    TFParametre4(AppContext& ctx, std::int32_t value, QWidget* parent = nullptr);

    // Opens the dialog with `value` and returns true when a mode was applied, with it in `value`.
    static bool Execute(AppContext& ctx, std::int32_t& value);

protected:
    void showControls() override;

private:
    std::array<QRadioButton*, kCounterModeCount> modes_{};
};

}  // namespace zet
