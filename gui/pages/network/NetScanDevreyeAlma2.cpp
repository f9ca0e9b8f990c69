#include "gui/pages/network/NetScanDevreyeAlma2.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/shell/LVLKUyari.h"
#include "gui/shell/QtText.h"
#include "pages/network/ComPort.h"
#include "shell/UDil.h"
#include "shell/WizardRunner.h"

namespace zet {

namespace {

constexpr int kPercentMax = 100;
constexpr const char* kCountPrefix = "ZET Sayısı :";
constexpr const char* kComPortLabel = "COM port : ";
const QSize kPageSize{1240, 560};

QLabel* namedLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

TFNetScanDevreyeAlma2::TFNetScanDevreyeAlma2(AppContext& ctx, QWidget* parent)
    : WizardPage(parent),
      ctx_(ctx),
      scan_(ctx.channels, ctx.g,
            ScanEvents{
                [this](int) {
                    setRateLabelBold(true);
                    lblIslem_->setText(qtext(ctx_.g, UDil::sScanningForZet));
                },
                [this](int, int percent) { PrgBar4_->setValue(std::clamp(percent, 0, kPercentMax)); },
                [this](int found) { lblZET_->setText(QString::fromUtf8(kCountPrefix) + QString::number(found)); },
                {},
                [] { QCoreApplication::processEvents(); },
            },
            [this](const CommissionRow& row) { addRow(row); }) {
    setObjectName("FNetScanDevreyeAlma2");
    ProjectGlobals& g = ctx_.g;
    g.receiveMode = 1;
    setWindowTitle(qtext(g, UDil::sNetScanCaption));

    aBasla_ = addToolAction("aBasla", qtext(g, UDil::sTest));
    addToolSeparator();
    aDur_ = addToolAction("aDur", qtext(g, UDil::sStop));
    addToolSeparator();
    aKaydet_ = addToolAction("aKaydet", qtext(g, UDil::sSave));
    addToolSeparator();
    acik_ = addToolAction("acik", qtext(g, UDil::sClose));
    aDur_->setEnabled(false);
    aKaydet_->setEnabled(false);

    GBIslem_ = new QGroupBox(QString(), this);
    GBIslem_->setObjectName("GBIslem");
    auto* box = new QGridLayout(GBIslem_);
    lblIslem_ = namedLabel("lblIslem", qtext(g, UDil::sOperation), GBIslem_);
    lblCom_ = namedLabel("lblCom", QStringLiteral("COM%1").arg(g.comPortNumber), GBIslem_);
    QFont bold = lblCom_->font();
    bold.setBold(true);
    lblCom_->setFont(bold);
    lblZET_ = namedLabel("lblZET", QString(), GBIslem_);
    lbl4_ = namedLabel("lbl4", kOfferedBaudItems[kBaudIndex115200], GBIslem_);
    PrgBar4_ = new QProgressBar(GBIslem_);
    PrgBar4_->setObjectName("PrgBar4");
    PrgBar4_->setRange(0, kPercentMax);
    PrgBar4_->setValue(0);
    auto* comRow = new QHBoxLayout;
    comRow->addWidget(namedLabel("lblComPort", QString::fromLatin1(kComPortLabel), GBIslem_));
    comRow->addWidget(lblCom_);
    comRow->addStretch(1);
    box->addWidget(lblIslem_, 0, 0);
    box->addLayout(comRow, 0, 1);
    box->addWidget(lblZET_, 0, 2);
    box->addWidget(lbl4_, 1, 0);
    box->addWidget(PrgBar4_, 1, 1, 1, 2);
    box->setColumnStretch(2, 1);
    body()->addWidget(GBIslem_);

    const std::vector<ScanColumn> columns = {
        {"v1Adres", qtext(g, UDil::sAddress)},
        {"v1hw", qtext(g, UDil::sHardwareVersion)},
        {"v1sw", qtext(g, UDil::sSoftwareVersion)},
        {"v1it", qtext(g, UDil::sColumnItVersion)},
        {"v1DateTime", qtext(g, UDil::sColumnDateTime)},
        {"v1SeriNo", qtext(g, UDil::sColumnSerialNo)},
        {"v1Hiz", qtext(g, UDil::sColumnBaud), true, true},
        {"v1Durumu", qtext(g, UDil::sColumnOrvixStatus)},
        {"v1Detay", qtext(g, UDil::sColumnDetail)},
    };
    v1_ = makeScanGrid(this, columns);
    v1_->installEventFilter(this);
    body()->addWidget(v1_, 1);

    connect(aBasla_, &QAction::triggered, this, &TFNetScanDevreyeAlma2::aBaslaExecute);
    connect(aDur_, &QAction::triggered, this, &TFNetScanDevreyeAlma2::aDurExecute);
    connect(aKaydet_, &QAction::triggered, this, &TFNetScanDevreyeAlma2::aKaydetExecute);
    connect(acik_, &QAction::triggered, this, &TFNetScanDevreyeAlma2::acikExecute);
    resize(kPageSize);
}

void TFNetScanDevreyeAlma2::Show(AppContext& ctx, int& state) {
    TFNetScanDevreyeAlma2 page(ctx);
    page.runModal(state);
    state = kWizardLeave;
}

void TFNetScanDevreyeAlma2::setRateLabelBold(bool bold) {
    QFont font = lbl4_->font();
    font.setBold(bold);
    lbl4_->setFont(font);
}

void TFNetScanDevreyeAlma2::addRow(const CommissionRow& row) {
    rows_.push_back(row);
    appendScanRow(*v1_, {row.address, qs(row.hardwareIdentity), qs(row.softwareIdentity), qs(row.itVersion),
                         qs(row.dateTime), qs(row.serialNumber), static_cast<qlonglong>(row.baud), qs(row.state),
                         qs(row.detail)});
}

void TFNetScanDevreyeAlma2::aBaslaExecute() {
    if (scan_.running()) return;
    // Stop was pressed in the last message round of a loop that has not returned yet: start once it has.
    if (loopActive_) {
        QTimer::singleShot(0, this, &TFNetScanDevreyeAlma2::aBaslaExecute);
        return;
    }
    aBasla_->setEnabled(false);
    aKaydet_->setEnabled(false);
    acik_->setEnabled(false);
    aDur_->setEnabled(true);
    PrgBar4_->setValue(0);
    setRateLabelBold(false);
    rows_.clear();
    v1_->setRowCount(0);
    loopActive_ = true;
    const CommissioningScan::Outcome outcome = scan_.run();
    loopActive_ = false;
    switch (outcome) {
        case CommissioningScan::Outcome::Completed:
            aDurExecute();
            lblIslem_->setText(qtext(ctx_.g, UDil::sScanCompleted));
            break;
        case CommissioningScan::Outcome::ChannelFailed:
            // Nothing was scanned: say why once, and leave the page idle.
            aDurExecute();
            ErrorDialog(qs(ctx_.channels.ChannelOpenFailure()));
            break;
        case CommissioningScan::Outcome::Stopped: break;
    }
}

void TFNetScanDevreyeAlma2::aDurExecute() {
    aBasla_->setEnabled(true);
    aKaydet_->setEnabled(true);
    acik_->setEnabled(true);
    scan_.stop();
    aDur_->setEnabled(false);
    lblIslem_->setText(qtext(ctx_.g, UDil::sScanStopped));
}

void TFNetScanDevreyeAlma2::aKaydetExecute() {
    if (scan_.running()) return;
    const ProjectGlobals& g = ctx_.g;
    const QString file = chooseFile_(this, qtFileFilter(g.text(UDil::sTextFileFilter)));
    if (file.isEmpty()) return;
    // A file that cannot be created ends Save without a message; write errors are not reported.
    if (!saveCommissionList(g, rows_, file.toStdString())) return;
    InfoDialog(qtext(g, UDil::sNetworkScan), qtext(g, UDil::sListSaved));
}

void TFNetScanDevreyeAlma2::acikExecute() {
    if (mayClose()) leaveWith(kWizardLeave);
}

bool TFNetScanDevreyeAlma2::mayClose() {
    if (!scan_.running()) return true;
    WarningDialog(qtext(ctx_.g, UDil::sStopScanFirst));
    return false;
}

void TFNetScanDevreyeAlma2::closeEvent(QCloseEvent* event) {
    if (!mayClose()) {
        event->ignore();
        return;
    }
    WizardPage::closeEvent(event);
}

void TFNetScanDevreyeAlma2::reject() {
    if (scan_.running()) return;
    WizardPage::reject();
}

void TFNetScanDevreyeAlma2::pageClosing() { ctx_.channels.CloseChannel(ctx_.g.comPortNumber); }

void TFNetScanDevreyeAlma2::keyPressEvent(QKeyEvent* event) {
    handlePacketLoggingKey(event->key(), ctx_.g, *GBIslem_);
    WizardPage::keyPressEvent(event);
}

// The page sees the keys typed into the grid before the grid does.
bool TFNetScanDevreyeAlma2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == v1_ && event->type() == QEvent::KeyPress &&
        handlePacketLoggingKey(static_cast<QKeyEvent*>(event)->key(), ctx_.g, *GBIslem_))
        return true;
    return WizardPage::eventFilter(watched, event);
}

}  // namespace zet
