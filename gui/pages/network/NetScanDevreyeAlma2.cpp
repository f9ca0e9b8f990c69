#include "gui/pages/network/NetScanDevreyeAlma2.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/shell/NamedWidgets.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/QtText.h"
#include "core/pages/network/ComPort.h"
#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"

namespace zet {

namespace {

constexpr int kPercentMax = 100;
constexpr const char* kCountPrefix = "ZET Sayısı :";
constexpr const char* kComPortLabel = "COM port : ";
const QSize kPageSize{1240, 560};

}  // namespace

TFNetScanDevreyeAlma2::TFNetScanDevreyeAlma2(AppContext& ctx, QWidget* parent)
    : ScanPage(ctx, parent), scan_(ctx.operation(ui()), *this) {
    setObjectName("FNetScanDevreyeAlma2");
    ProjectGlobals& g = ctx_.g;
    setWindowTitle(qtext(g, UDil::sNetScanCaption));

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
    bindStatus(lblIslem_);
    bindProgress(PrgBar4_);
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

    std::vector<ScanColumn> columns = scanIdentityColumns(g);
    columns.insert(columns.end(), {
        {"v1Durumu", qtext(g, UDil::sColumnOrvixStatus)},
        {"v1Detay", qtext(g, UDil::sColumnDetail)},
    });
    v1_ = makeScanGrid(this, columns);
    v1_->installEventFilter(this);
    body()->addWidget(v1_, 1);

    resize(kPageSize);
}

void TFNetScanDevreyeAlma2::setRateLabelBold(bool bold) {
    QFont font = lbl4_->font();
    font.setBold(bold);
    lbl4_->setFont(font);
}

void TFNetScanDevreyeAlma2::rateStarted(int) {
    inWindow([&] { setRateLabelBold(true); });
}

void TFNetScanDevreyeAlma2::countChanged(int found) {
    inWindow([&] { lblZET_->setText(QString::fromUtf8(kCountPrefix) + QString::number(found)); });
}

void TFNetScanDevreyeAlma2::rowFound(const CommissionRow& row) {
    inWindow([&] {
        rows_.push_back(row);
        appendScanRow(*v1_, {row.address, outsideText(row.hardwareIdentity), outsideText(row.softwareIdentity),
                             outsideText(row.itVersion), qs(row.dateTime), outsideText(row.serialNumber),
                             static_cast<qlonglong>(row.baud), outsideText(row.state), outsideText(row.detail)});
    });
}

void TFNetScanDevreyeAlma2::clearForScan() {
    PrgBar4_->setValue(0);
    setRateLabelBold(false);
    rows_.clear();
    v1_->setRowCount(0);
}

ScanPage::ScanEnd TFNetScanDevreyeAlma2::runScan() {
    const ScanOutcome outcome = scan_.run();
    return outcome.succeeded() ? ScanEnd::Completed : outcome.stopped ? ScanEnd::Stopped : ScanEnd::Failed;
}

// The channel did not open (nothing was scanned) or its device went away: say why once; the page is
// idle again and the next Start opens the channel anew.
void TFNetScanDevreyeAlma2::scanFailed() { ErrorDialog(qs(scan_.failure())); }

bool TFNetScanDevreyeAlma2::saveList(const std::string& file) { return saveCommissionList(ctx_.g, rows_, file).empty(); }

void TFNetScanDevreyeAlma2::pageClosing() {
    line().run([this] { ctx_.channels.CloseChannel(ctx_.g.comPortNumber); });
}

}  // namespace zet
