#include "gui/pages/network/ComPortWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "core/pages/network/ComPort.h"
#include "core/serial/PortList.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {
constexpr int kDeviceMinimumWidth = 180;
constexpr int kDeviceTextRole = Qt::UserRole;

// The device of a COM number and, for a USB adapter, what udev calls it ("/dev/ttyUSB0  FTDI FT232R USB
// UART, serial A600XYZ"), so that a technician with two adapters plugged in picks the right one.
std::string deviceText(const ProjectGlobals& g, const std::vector<PortListEntry>& list, int com) {
    for (const PortListEntry& entry : list) {
        if (entry.com != com) continue;
        // What udev says comes from the adapter itself: its control characters are escaped.
        std::string text = escapeControls(entry.device);
        if (entry.info) {
            if (const std::string about = deviceDescription(*entry.info); !about.empty())
                text += "  " + escapeControls(about);
            if (!entry.info->byId.empty() && entry.info->byId != entry.device)
                text += "\n" + escapeControls(entry.info->byId);
        }
        return text;
    }
    return ComPortDeviceText(g, com);
}
}  // namespace

PortChoice MakePortChoice(QWidget* parent, const ProjectGlobals& g, const std::vector<SerialDeviceInfo>& devices,
                          QString (*itemText)(int)) {
    PortChoice c{};
    c.group = new QGroupBox(qtext(g, UDil::sCommunicationParameters), parent);
    c.group->setObjectName("GBHaberlesmePrm");
    c.grid = new QGridLayout(c.group);
    c.grid->addWidget(plainLabel("COM Port No            :", c.group), 0, 0);
    c.ports = new QComboBox(c.group);
    c.ports->setObjectName("CmbComPort");
    c.ports->setPlaceholderText(QString::fromUtf8("Com Port Seçiniz"));
    const std::vector<PortListEntry> list = portList(g.portMap, devices);
    for (int com = 1; com <= kComPortCount; ++com) {
        c.ports->addItem(itemText(com));
        // The device in the drop-down too, for choosing among adapters.
        const QString device = qs(deviceText(g, list, com));
        c.ports->setItemData(com - 1, device, Qt::ToolTipRole);
        c.ports->setItemData(com - 1, device, kDeviceTextRole);
    }
    c.grid->addWidget(c.ports, 0, 1);
    c.device = plainLabel(c.group);
    c.device->setObjectName("lblDevice");
    c.device->setMinimumWidth(kDeviceMinimumWidth);
    c.device->setTextInteractionFlags(Qt::TextSelectableByMouse);
    c.grid->addWidget(c.device, 0, 2);
    const int index = g.comPortNumber - 1;
    c.ports->setCurrentIndex(index >= 0 && index < kComPortCount ? index : -1);
    ShowPortDevice(c, c.ports->currentIndex());
    return c;
}

void ShowPortDevice(const PortChoice& choice, int index) {
    choice.device->setText(index < 0 ? QString() : choice.ports->itemData(index, kDeviceTextRole).toString());
}

}  // namespace zet
