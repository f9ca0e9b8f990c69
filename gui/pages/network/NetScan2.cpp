#include "gui/pages/network/NetScan2.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/shell/NamedWidgets.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/QtText.h"
#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"

namespace zet {

namespace {

constexpr int kRateCount = kOfferedBaudCount;
constexpr int kPercentMax = 100;
constexpr const char* kCountPrefix = "ZET Sayısı:";
// After the rate's own count: every terminal the scan found so far, at all rates.
constexpr TextPair kTotalFound{"Toplam: ", "Total: "};
const QSize kPageSize{1100, 620};

QProgressBar* namedBar(const QString& name, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, kPercentMax);
    bar->setValue(0);
    return bar;
}

}  // namespace

TFNetScan2::TFNetScan2(AppContext& ctx, QWidget* parent)
    : ScanPage(ctx, parent), scan_(ctx.operation(ui()), *this) {
    setObjectName("FNetScan2");
    ProjectGlobals& g = ctx_.g;
    setWindowTitle(qtext(g, UDil::sNetScanDetailCaption));

    GBIslem_ = new QGroupBox(QString(), this);
    GBIslem_->setObjectName("GBIslem");
    auto* box = new QGridLayout(GBIslem_);
    lblCom_ = namedLabel("lblCom", qs(ComPortItemText(g.comPortNumber)), GBIslem_);
    QFont bold = lblCom_->font();
    bold.setBold(true);
    lblCom_->setFont(bold);
    lblIslem_ = namedLabel("lblIslem", qtext(g, UDil::sOperation), GBIslem_);
    lblZET_ = namedLabel("lblZET", QString(), GBIslem_);
    bindStatus(lblIslem_);
    box->addWidget(lblCom_, 0, 0);
    box->addWidget(lblIslem_, 0, 1);
    box->addWidget(lblZET_, 0, 2);
    for (int n = 0; n < kRateCount; ++n) {
        lbl_[n] = namedLabel(QStringLiteral("lbl%1").arg(n).toLatin1().constData(), kOfferedBaudItems[n], GBIslem_);
        PrgBar_[n] = namedBar(QStringLiteral("PrgBar%1").arg(n), GBIslem_);
        box->addWidget(lbl_[n], n + 1, 0);
        box->addWidget(PrgBar_[n], n + 1, 1, 1, 2);
    }
    PrgBarProcess_ = namedBar(QStringLiteral("PrgBarProcess"), GBIslem_);
    PrgBarProcess_->hide();
    box->addWidget(PrgBarProcess_, kRateCount + 1, 0, 1, 3);
    box->setColumnStretch(2, 1);
    body()->addWidget(GBIslem_);

    std::vector<ScanColumn> columns = scanIdentityColumns(g);
    columns.insert(columns.end(), {
        {"v1Prm1", QStringLiteral("Param1"), true},
        {"v1Prm2", QStringLiteral("Param2"), true},
        {"v1Prm3", QStringLiteral("Param3"), true},
        {"v1Prm4", QStringLiteral("Param4"), true},
        {"v1Durumu", qtext(g, UDil::sColumnZetStatus)},
    });
    v1_ = makeScanGrid(this, columns);
    v1_->installEventFilter(this);
    body()->addWidget(v1_, 1);

    createPopupMenu();
    connect(v1_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Only over a row, which becomes the selected one the actions work on.
        const QTableWidgetItem* item = v1_->itemAt(at);
        if (!item) return;
        v1_->selectRow(item->row());
        PopupMenu1_->popup(v1_->viewport()->mapToGlobal(at));
    });

    resize(kPageSize);
}

void TFNetScan2::setRateLabelBold(int baudIndex, bool bold) {
    // Out-of-range indexes are ignored on purpose, as rateStarted asks for the label after the
    // last one.
    if (baudIndex < 0 || baudIndex >= kRateCount) return;
    QFont font = lbl_[baudIndex]->font();
    font.setBold(bold);
    lbl_[baudIndex]->setFont(font);
}

void TFNetScan2::rateStarted(int baudIndex) {
    inWindow([&] {
        setRateLabelBold(baudIndex + 1, false);
        setRateLabelBold(baudIndex, true);
        if (baudIndex >= 0 && baudIndex < kRateCount) bindProgress(PrgBar_[baudIndex]);
    });
}

void TFNetScan2::countChanged(int found) {
    inWindow([&] {
        lastCount_ = found;
        showCount(found);
    });
}

void TFNetScan2::showCount(int found) {
    lblZET_->setText(QString::fromUtf8(kCountPrefix) + QString::number(found) + QStringLiteral("   ") +
                     qtext(ctx_.g, kTotalFound) + QString::number(rows_.size()));
}

std::vector<QVariant> TFNetScan2::cellsOf(const ScanRow& row) const {
    const auto& p = row.parameters;
    return {row.address,
            outsideText(row.hardwareIdentity),
            outsideText(row.softwareIdentity),
            outsideText(row.itVersion),
            qs(row.dateTime),
            outsideText(row.serialNumber),
            static_cast<qlonglong>(row.baud),
            static_cast<qlonglong>(p[0]),
            static_cast<qlonglong>(p[1]),
            static_cast<qlonglong>(p[2]),
            static_cast<qlonglong>(p[3]),
            outsideText(row.state)};
}

void TFNetScan2::rowFound(const ScanRow& row) {
    inWindow([&] {
        rows_.push_back(row);
        appendScanRow(*v1_, cellsOf(row));
        showCount(lastCount_);  // the total; the rate's count moves before the next address
    });
}

int TFNetScan2::selectedRow() const {
    const QList<QTableWidgetSelectionRange> ranges = v1_->selectedRanges();
    // If several ranges are selected, the top row of the first one counts.
    return ranges.isEmpty() ? -1 : ranges.front().topRow();
}

void TFNetScan2::updateRow(int row, const ScanRow& value) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    rows_[static_cast<std::size_t>(row)] = value;
    const std::vector<QVariant> cells = cellsOf(value);
    // Writes into the existing cell items, so the row must have been filled by appendScanRow
    // before.
    for (std::size_t c = 0; c < cells.size(); ++c) v1_->item(row, static_cast<int>(c))->setData(Qt::DisplayRole, cells[c]);
}

void TFNetScan2::removeRow(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    rows_.erase(rows_.begin() + row);
    v1_->removeRow(row);
}

void TFNetScan2::scanSingleAddress(int address) {
    if (address < kLowestAddress || address > kHighestAddress) return;
    // The rescan runs at the current rate: its bar shows the progress.
    const int n = ctx_.g.baudIndex;
    if (n >= 0 && n < kRateCount) bindProgress(PrgBar_[n]);
    runScanning([this, address] { scan_.scanAddresses(address, address); });
    // The port's device went away meanwhile: say so; Start opens the port again.
    if (!scan_.failure().empty()) scanFailed();
}

void TFNetScan2::clearForScan() {
    for (int n = 0; n < kRateCount; ++n) {
        PrgBar_[n]->setValue(0);
        setRateLabelBold(n, false);
    }
    rows_.clear();
    v1_->setRowCount(0);
}

ScanPage::ScanEnd TFNetScan2::runScan() {
    const ScanOutcome outcome = scan_.scanAllRates();
    return outcome.succeeded() ? ScanEnd::Completed : outcome.stopped ? ScanEnd::Stopped : ScanEnd::Failed;
}

// The port's device could not be opened or went away: say why once; the page is idle again and the
// next Start opens the port anew.
void TFNetScan2::scanFailed() { ErrorDialog(qs(scan_.failure())); }

bool TFNetScan2::saveList(const std::string& file) { return saveScanList(ctx_.g, rows_, file).empty(); }

void TFNetScan2::pageClosing() {
    line().run([this] { ctx_.port.ClosePort(); });
}

}  // namespace zet
