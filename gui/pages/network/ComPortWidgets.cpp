#include "gui/pages/network/ComPortWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "gui/shell/QtText.h"
#include "core/pages/network/ComPort.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {
constexpr int kDeviceMinimumWidth = 180;
}

PortChoice MakePortChoice(QWidget* parent, const ProjectGlobals& g, QString (*itemText)(int)) {
    PortChoice c{};
    c.group = new QGroupBox(qtext(g, UDil::sCommunicationParameters), parent);
    c.group->setObjectName("GBHaberlesmePrm");
    c.grid = new QGridLayout(c.group);
    c.grid->addWidget(new QLabel("COM Port No            :", c.group), 0, 0);
    c.ports = new QComboBox(c.group);
    c.ports->setObjectName("CmbComPort");
    c.ports->setPlaceholderText(QString::fromUtf8("Com Port Seçiniz"));
    for (int com = 1; com <= kComPortCount; ++com) {
        c.ports->addItem(itemText(com));
        // The device in the drop-down too, for choosing among adapters.
        c.ports->setItemData(com - 1, qs(ComPortDeviceText(g, com)), Qt::ToolTipRole);
    }
    c.grid->addWidget(c.ports, 0, 1);
    c.device = new QLabel(c.group);
    c.device->setObjectName("lblDevice");
    c.device->setMinimumWidth(kDeviceMinimumWidth);
    c.device->setTextInteractionFlags(Qt::TextSelectableByMouse);
    c.grid->addWidget(c.device, 0, 2);
    const int index = g.comPortNumber - 1;
    c.ports->setCurrentIndex(index >= 0 && index < kComPortCount ? index : -1);
    ShowPortDevice(c, g, c.ports->currentIndex());
    return c;
}

void ShowPortDevice(const PortChoice& choice, const ProjectGlobals& g, int index) {
    choice.device->setText(index < 0 ? QString() : qs(ComPortDeviceText(g, index + 1)));
}

}  // namespace zet
