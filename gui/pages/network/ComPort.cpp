#include "gui/pages/network/ComPort.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/pages/network/ComPortWidgets.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"

namespace zet {

namespace {
QString portItem(int com) { return qs(ComPortItemText(com)); }
}

TFComPort::TFComPort(AppContext& ctx, QWidget* parent) : WizardPage(parent), ctx_(ctx) {
    setObjectName("FComPort");
    setWindowTitle("COM PORT");
    ProjectGlobals& g = ctx_.g;

    QAction* aileri = addToolAction("aileri", qtext(g, UDil::sNext));
    addToolSeparator();
    QAction* acik = addToolAction("acik", qtext(g, UDil::sClose));

    const PortChoice choice = MakePortChoice(this, g, ctx_.serialDevices(), portItem);
    CmbComPort_ = choice.ports;
    auto* lblBaudRate = plainLabel(qtext(g, UDil::sBitPerSecond), choice.group);
    lblBaudRate->setObjectName("lblBaudRate");
    CmbBaudRate_ = new QComboBox(choice.group);
    CmbBaudRate_->setObjectName("CmbBaudRate");
    CmbBaudRate_->setPlaceholderText(QString::fromUtf8("Hız Seçiniz"));
    for (const char* item : kOfferedBaudItems) CmbBaudRate_->addItem(item);
    CmbBaudRate_->setCurrentIndex(g.baudIndex >= 0 && g.baudIndex < kOfferedBaudCount ? g.baudIndex : -1);
    choice.grid->addWidget(lblBaudRate, 1, 0);
    choice.grid->addWidget(CmbBaudRate_, 1, 1);
    body()->addWidget(choice.group);

    connect(aileri, &QAction::triggered, this, &TFComPort::aileriExecute);
    setDefaultAction(aileri);
    connect(acik, &QAction::triggered, this, &TFComPort::acikExecute);
    connect(CmbComPort_, &QComboBox::currentIndexChanged, this, [this, choice](int index) {
        CmbComPortChange(index);
        ShowPortDevice(choice, index);
    });
    connect(CmbBaudRate_, &QComboBox::currentIndexChanged, this, &TFComPort::CmbBaudRateChange);
}

void TFComPort::CmbComPortChange(int index) {
    // Item 0 is COM 1, so index 2 stores 3. Index -1 means no selection and keeps the number
    // stored before.
    if (index >= 0) ctx_.g.comPortNumber = index + 1;
}

void TFComPort::CmbBaudRateChange(int index) {
    if (index >= 0) ctx_.g.baudIndex = index;
}

void TFComPort::aileriExecute() {
    lockActions();
    // The choice is kept for the next start; the state file is a convenience, so a failed write is only logged.
    if (ctx_.desktop) {
        if (const std::string error = rememberPortChoice(ctx_.g, *ctx_.desktop); !error.empty()) AppendLog(ctx_.g, error);
    }
    // The port is opened and closed again on the line's thread; the window stays live meanwhile.
    const PortStep step = ctx_.line.call([this] { return TestOpenCommandPort(ctx_.port, ctx_.g, ctx_.channels); });
    if (!step.error.empty()) ErrorDialog(qs(step.error));
    leaveWith(step.nextState);
}

void TFComPort::acikExecute() { leaveWith(kWizardLeave); }

}  // namespace zet
