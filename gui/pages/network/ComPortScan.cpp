#include "gui/pages/network/ComPortScan.h"

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "gui/pages/network/ComPortWidgets.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/QtText.h"
#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"

namespace zet {

namespace {
QString portItem(int com) { return qs(ComPortScanItemText(com)); }
}

TFComPortScan::TFComPortScan(AppContext& ctx, QWidget* parent) : WizardPage(parent), ctx_(ctx) {
    setObjectName("FComPortScan");
    setWindowTitle("COM PORT");
    ProjectGlobals& g = ctx_.g;
    // Both scans run at 115,200 bit/s, and the next communication page starts from it.
    g.baudIndex = kBaudIndex115200;

    QAction* aDevreyeAlma = addToolAction("aDevreyeAlma", qtext(g, UDil::sScan));
    addToolSeparator();
    QAction* aileri = addToolAction("aileri", qtext(g, UDil::sDetailScan));
    addToolSeparator();
    QAction* acik = addToolAction("acik", qtext(g, UDil::sClose));
    // Without the channel there is no commissioning scan to offer.
    aDevreyeAlma->setEnabled(static_cast<bool>(ctx_.openChannel));

    const PortChoice choice = MakePortChoice(this, g, ctx_.serialDevices(), portItem);
    body()->addWidget(choice.group);

    connect(aDevreyeAlma, &QAction::triggered, this, &TFComPortScan::aDevreyeAlmaExecute);
    connect(aileri, &QAction::triggered, this, &TFComPortScan::aileriExecute);
    setDefaultAction(aileri);
    connect(acik, &QAction::triggered, this, &TFComPortScan::acikExecute);
    connect(choice.ports, &QComboBox::currentIndexChanged, this, [this, choice](int index) {
        if (index >= 0) ctx_.g.comPortNumber = index + 1;
        ShowPortDevice(choice, index);
    });
}

// Shared end of both scan actions. An empty error means there is nothing to report; the step's
// nextState is passed on in either case.
void TFComPortScan::leaveOrStay(const PortStep& step) {
    if (!step.error.empty()) ErrorDialog(qs(step.error));
    leaveWith(step.nextState);
}

// Both scans' ports are opened on the line's thread, where the scan pages then use them.
void TFComPortScan::aDevreyeAlmaExecute() {
    lockActions();
    leaveOrStay(ctx_.line.call(
        [this] { return OpenForCommissioningScan(ctx_.port, ctx_.g, ctx_.openChannel, ctx_.channels); }));
}

void TFComPortScan::aileriExecute() {
    lockActions();
    leaveOrStay(ctx_.line.call([this] { return OpenForDetailedScan(ctx_.port, ctx_.g, ctx_.channels); }));
}

void TFComPortScan::acikExecute() { leaveWith(kWizardLeave); }

}  // namespace zet
