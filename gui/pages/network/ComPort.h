#pragma once
// TFComPort: page 1 of every wizard. The user picks the COM port and the rate; Next proves that the
// port opens. The device each "COM n" is on this machine stands beside the port.

#include "gui/shell/AppContext.h"
#include "gui/shell/WizardPage.h"

class QComboBox;

namespace zet {

class TFComPort : public WizardPage {
    Q_OBJECT
public:
    explicit TFComPort(AppContext& ctx, QWidget* parent = nullptr);

private:
    void aileriExecute();
    void acikExecute();
    void CmbComPortChange(int index);
    void CmbBaudRateChange(int index);

    AppContext& ctx_;
    QComboBox* CmbComPort_;
    QComboBox* CmbBaudRate_;
};

}  // namespace zet
