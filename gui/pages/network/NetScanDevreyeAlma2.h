#pragma once
// TFNetScanDevreyeAlma2: the commissioning scan. Addresses 1..255 once at 115,200 bit/s over the
// low-level channel, with the setup-mode and line-fault details of each exchange, the list saved
// as text, and the scan result the target list page reads.

#include <vector>

#include "gui/pages/network/ScanGrid.h"
#include "gui/shell/AppContext.h"
#include "gui/shell/WizardPage.h"
#include "pages/network/NetScanDevreyeAlma2.h"

class QAction;
class QGroupBox;
class QLabel;
class QProgressBar;
class QTableWidget;

namespace zet {

class TFNetScanDevreyeAlma2 : public WizardPage {
    Q_OBJECT
public:
    // Grid columns, in display order.
    enum Column { v1Adres, v1hw, v1sw, v1it, v1DateTime, v1SeriNo, v1Hiz, v1Durumu, v1Detay, kColumnCount };

    explicit TFNetScanDevreyeAlma2(AppContext& ctx, QWidget* parent = nullptr);
    // Shows the page modally; the network scan action ends when it closes.
    static void Show(AppContext& ctx, int& state);

    bool running() const { return scan_.running(); }
    const std::vector<CommissionRow>& rows() const { return rows_; }
    QTableWidget* grid() const { return v1_; }

    // Where Save asks for the file (a dialog unless replaced).
    void setSaveFileChooser(SaveFileChooser chooser) { chooseFile_ = std::move(chooser); }

protected:
    void pageClosing() override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void aBaslaExecute();
    void aDurExecute();
    void aKaydetExecute();
    void acikExecute();
    void setRateLabelBold(bool bold);
    void addRow(const CommissionRow& row);
    bool mayClose();

    AppContext& ctx_;
    CommissioningScan scan_;
    std::vector<CommissionRow> rows_;
    bool loopActive_ = false;
    SaveFileChooser chooseFile_ = chooseTextSaveFile;

    QAction* aBasla_;
    QAction* aDur_;
    QAction* aKaydet_;
    QAction* acik_;
    QGroupBox* GBIslem_;
    QLabel* lblIslem_;
    QLabel* lblCom_;
    QLabel* lblZET_;
    QLabel* lbl4_;
    QProgressBar* PrgBar4_;
    QTableWidget* v1_;
};

}  // namespace zet
