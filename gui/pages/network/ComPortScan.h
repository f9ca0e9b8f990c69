#pragma once
// TFComPortScan: page 1 of the network scan. The user picks the COM port (the rate is always
// 115,200 bit/s) and one of the two scans: "Detaylı Tara" over the command port, "Tara" over the
// low-level channel.

#include "gui/shell/AppContext.h"
#include "gui/shell/WizardPage.h"

class QComboBox;

namespace zet {

class TFComPortScan : public WizardPage {
    Q_OBJECT
public:
    explicit TFComPortScan(AppContext& ctx, QWidget* parent = nullptr);

private:
    void aDevreyeAlmaExecute();
    void aileriExecute();
    void acikExecute();
    void leaveOrStay(const PortStep& step);

    AppContext& ctx_;
};

}  // namespace zet
