#pragma once
// TFNetScanDevreyeAlma2: the commissioning scan. Addresses 1..255 once at 115,200 bit/s over the
// low-level channel, with the setup-mode and line-fault details of each exchange, the list saved
// as text, and the scan result the target list page reads.

#include <vector>

#include "gui/pages/network/ScanPage.h"
#include "core/pages/network/NetScanDevreyeAlma2.h"

class QAction;
class QGroupBox;
class QLabel;
class QProgressBar;
class QTableWidget;

namespace zet {

class TFNetScanDevreyeAlma2 : public ScanPage, private ScanSink<CommissionRow> {
    Q_OBJECT
public:
    // Grid columns, in display order.
    enum Column { v1Adres, v1hw, v1sw, v1it, v1DateTime, v1SeriNo, v1Hiz, v1Durumu, v1Detay, kColumnCount };

    explicit TFNetScanDevreyeAlma2(AppContext& ctx, QWidget* parent = nullptr);

    const std::vector<CommissionRow>& rows() const { return rows_; }
    QTableWidget* grid() const { return v1_; }

protected:
    void pageClosing() override;
    void clearForScan() override;
    ScanEnd runScan() override;
    void scanFailed() override;
    bool saveList(const std::string& file) override;

private:
    void setRateLabelBold(bool bold);
    // What the scan hands the page, from the line's thread: shown through the window.
    void rateStarted(int baudIndex) override;
    void countChanged(int found) override;
    void rowFound(const CommissionRow& row) override;

    CommissioningScan scan_;
    std::vector<CommissionRow> rows_;

    QLabel* lblCom_;
    QLabel* lblZET_;
    QLabel* lbl4_;
    QProgressBar* PrgBar4_;
};

}  // namespace zet
