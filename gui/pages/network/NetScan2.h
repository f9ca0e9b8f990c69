#pragma once
// TFNetScan2: the detailed network scan. Every address 0..255 at every rate from 115,200 down to
// 9,600 bit/s over the command port, one grid row per answer, the list saved as text, and the scan
// result the target list page reads. The scan list's service actions work on this page's grid,
// run flag, labels and single-address scan.

#include <QPointer>

#include <array>
#include <vector>

#include "gui/pages/network/ScanPage.h"
#include "core/pages/network/NetScan2.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QTableWidget;

namespace zet {

class TFNetScan2 : public ScanPage, private ScanSink<ScanRow> {
    Q_OBJECT
public:
    // Grid columns, in display order.
    enum Column { v1Adres, v1hw, v1sw, v1it, v1DateTime, v1SeriNo, v1Hiz, v1Prm1, v1Prm2, v1Prm3, v1Prm4, v1Durumu,
                  kColumnCount };

    explicit TFNetScan2(AppContext& ctx, QWidget* parent = nullptr);
    // Shows the page modally; the network scan action ends when it closes.
    static void Show(AppContext& ctx, int& state);

    // The run flag: set while a scan (or a single-address rescan) runs.
    bool running() const { return scan_.running(); }
    // The rows of the grid, in grid order.
    const std::vector<ScanRow>& rows() const { return rows_; }
    // The selected grid row, or -1 when none is selected.
    int selectedRow() const;
    // Replaces or removes one grid row (the service actions update the row they worked on).
    void updateRow(int row, const ScanRow& value);
    void removeRow(int row);
    // The address scan for one address at the current baud index, with the run flag set while it
    // runs; a row it finds is added at the end of the grid.
    void scanSingleAddress(int address);

    QTableWidget* grid() const { return v1_; }
    QLabel* operationLabel() const { return lblIslem_; }
    QProgressBar* processBar() const { return PrgBarProcess_; }
    QMenu* popupMenu() const { return PopupMenu1_; }

protected:
    void pageClosing() override;
    ScanEnd runScan() override;
    void scanFailed() override;
    bool saveList(const std::string& file) override;

private:
    void setRateLabelBold(int baudIndex, bool bold);
    // What the scan hands the page.
    void rateStarted(int baudIndex) override;
    void countChanged(int found) override;
    void rowFound(const ScanRow& row) override;
    std::vector<QVariant> cellsOf(const ScanRow& row) const;

    NetworkScan scan_;
    std::vector<ScanRow> rows_;

    QLabel* lblCom_;
    QLabel* lblZET_;
    std::array<QLabel*, 5> lbl_{};
    std::array<QProgressBar*, 5> PrgBar_{};
    QProgressBar* PrgBarProcess_;
    QMenu* PopupMenu1_;
};

}  // namespace zet
