#include "gui/pages/network/ScanPage.h"

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>

#include "gui/shell/LVLKUyari.h"
#include "gui/shell/QtText.h"
#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"

namespace zet {

ScanPage::ScanPage(AppContext& ctx, QWidget* parent) : OperationPage(ctx.g, ctx.line, parent), ctx_(ctx) {
    const ProjectGlobals& g = ctx_.g;
    aBasla_ = addToolAction("aBasla", qtext(g, UDil::sTest));
    setDefaultAction(aBasla_);
    addToolSeparator();
    aDur_ = addToolAction("aDur", qtext(g, UDil::sStop));
    addToolSeparator();
    aKaydet_ = addToolAction("aKaydet", qtext(g, UDil::sSave));
    addToolSeparator();
    acik_ = addToolAction("acik", qtext(g, UDil::sClose));
    aKaydet_->setEnabled(false);
    setStopAction(aDur_);
    // A rate's bar says how long the rest of that rate takes at the pace so far.
    showTimeLeftOfPercent();
    setCloseRefusedText(UDil::sStopScanFirst);
    connect(aBasla_, &QAction::triggered, this, &ScanPage::aBaslaExecute);
    connect(aKaydet_, &QAction::triggered, this, &ScanPage::aKaydetExecute);
    connect(acik_, &QAction::triggered, this, [this] { leaveWith(kWizardLeave); });
}

bool ScanPage::runScanning(const std::function<void()>& scan) {
    if (operationRunning()) return false;
    scanning_ = true;
    runOperation([&](UiHooks&) { scan(); });
    scanning_ = false;
    return true;
}

void ScanPage::aBaslaExecute() {
    if (operationRunning()) return;
    clearForScan();
    ScanEnd end = ScanEnd::Stopped;
    if (!runScanning([&] { end = runScan(); })) return;
    aKaydet_->setEnabled(true);
    lblIslem_->setText(qtext(ctx_.g, end == ScanEnd::Completed ? UDil::sScanCompleted : UDil::sScanStopped));
    if (end == ScanEnd::Failed) scanFailed();
}

void ScanPage::aKaydetExecute() {
    if (operationRunning()) return;
    const ProjectGlobals& g = ctx_.g;
    const QString file = chooseFile_(this, qtFileFilter(g.text(UDil::sTextFileFilter)));
    if (file.isEmpty()) return;
    // A file that cannot be created ends Save without a message.
    if (!saveList(file.toStdString())) return;
    InfoDialog(qtext(g, UDil::sNetworkScan), qtext(g, UDil::sListSaved));
}

void ScanPage::keyPressEvent(QKeyEvent* event) {
    // The key goes on to the base class even when it switched logging on.
    if (GBIslem_) handlePacketLoggingKey(event->key(), ctx_.g, *GBIslem_);
    WizardPage::keyPressEvent(event);
}

// The page sees the keys typed into the grid before the grid does.
bool ScanPage::eventFilter(QObject* watched, QEvent* event) {
    // The key is taken here, so it does not reach the page a second time.
    if (watched == v1_ && GBIslem_ && event->type() == QEvent::KeyPress &&
        handlePacketLoggingKey(static_cast<QKeyEvent*>(event)->key(), ctx_.g, *GBIslem_))
        return true;
    return WizardPage::eventFilter(watched, event);
}

}  // namespace zet
