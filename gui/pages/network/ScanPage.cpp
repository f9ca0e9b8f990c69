#include "gui/pages/network/ScanPage.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>

#include "gui/shell/LVLKUyari.h"
#include "gui/shell/QtText.h"
#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"

namespace zet {

ScanPage::ScanPage(AppContext& ctx, QWidget* parent) : WizardPage(parent), ctx_(ctx) {
    const ProjectGlobals& g = ctx_.g;
    aBasla_ = addToolAction("aBasla", qtext(g, UDil::sTest));
    addToolSeparator();
    aDur_ = addToolAction("aDur", qtext(g, UDil::sStop));
    addToolSeparator();
    aKaydet_ = addToolAction("aKaydet", qtext(g, UDil::sSave));
    addToolSeparator();
    acik_ = addToolAction("acik", qtext(g, UDil::sClose));
    aDur_->setEnabled(false);
    aKaydet_->setEnabled(false);
    connect(aBasla_, &QAction::triggered, this, &ScanPage::aBaslaExecute);
    connect(aDur_, &QAction::triggered, this, &ScanPage::aDurExecute);
    connect(aKaydet_, &QAction::triggered, this, &ScanPage::aKaydetExecute);
    connect(acik_, &QAction::triggered, this, &ScanPage::acikExecute);
}

void ScanPage::aBaslaExecute() {
    if (scanRunning()) return;
    // Stop was pressed in the last message round of a loop that has not returned yet: start once it has.
    if (loopActive_) {
        QTimer::singleShot(0, this, &ScanPage::aBaslaExecute);
        return;
    }
    aBasla_->setEnabled(false);
    aKaydet_->setEnabled(false);
    acik_->setEnabled(false);
    aDur_->setEnabled(true);
    loopActive_ = true;
    const ScanEnd end = runScan();
    loopActive_ = false;
    if (end == ScanEnd::Stopped) return;
    aDurExecute();
    if (end == ScanEnd::Completed)
        lblIslem_->setText(qtext(ctx_.g, UDil::sScanCompleted));
    else
        scanFailed();
}

void ScanPage::aDurExecute() {
    aBasla_->setEnabled(true);
    aKaydet_->setEnabled(true);
    acik_->setEnabled(true);
    stopScan();
    aDur_->setEnabled(false);
    lblIslem_->setText(qtext(ctx_.g, UDil::sScanStopped));
}

void ScanPage::aKaydetExecute() {
    if (scanRunning()) return;
    const ProjectGlobals& g = ctx_.g;
    const QString file = chooseFile_(this, qtFileFilter(g.text(UDil::sTextFileFilter)));
    if (file.isEmpty()) return;
    // A file that cannot be created ends Save without a message.
    if (!saveList(file.toStdString())) return;
    InfoDialog(qtext(g, UDil::sNetworkScan), qtext(g, UDil::sListSaved));
}

void ScanPage::acikExecute() {
    if (mayClose()) leaveWith(kWizardLeave);
}

bool ScanPage::mayClose() {
    if (!scanRunning()) return true;
    WarningDialog(qtext(ctx_.g, UDil::sStopScanFirst));
    return false;
}

void ScanPage::closeEvent(QCloseEvent* event) {
    if (!mayClose()) {
        event->ignore();
        return;
    }
    WizardPage::closeEvent(event);
}

void ScanPage::reject() {
    if (scanRunning()) return;
    WizardPage::reject();
}

void ScanPage::keyPressEvent(QKeyEvent* event) {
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
