#pragma once
// The port choice both communication pages show: the drop-down of COM 1..9 and, beside it, the
// device that COM number is on this machine.

#include <QString>

#include <vector>

#include "core/serial/SerialDevices.h"
#include "core/shell/ProjectGlobals.h"

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QWidget;

namespace zet {

struct PortChoice {
    QGroupBox* group;        // GBHaberlesmePrm
    QGridLayout* grid;       // row 0 holds the port; pages add their own rows below
    QComboBox* ports;        // CmbComPort
    QLabel* device;          // lblDevice
};

// Builds the group with the items `itemText(1..9)`, selects COM port number - 1 and shows its device,
// described by what `devices` (udev's list) knows of it.
PortChoice MakePortChoice(QWidget* parent, const ProjectGlobals& g, const std::vector<SerialDeviceInfo>& devices,
                          QString (*itemText)(int));
// Shows the device of the port at `index` (0-based) beside the drop-down, with what udev calls it.
void ShowPortDevice(const PortChoice& choice, int index);

}  // namespace zet
