#pragma once
// TFNetScan2: the detailed network scan. Every address 0..255 at every rate from 115,200 down to
// 9,600 bit/s over the command port, one grid row per answer, the list saved as text, and the scan
// result the target list page reads. The scan list's service actions work on this page's grid,
// run flag, labels and single-address scan.

#include <QPointer>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "gui/pages/network/ScanPage.h"
#include "core/pages/loading/BiosFile.h"
#include "core/pages/network/NetScan2.h"
#include "core/pages/network/ScanListActions.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QTableWidget;

namespace zet {

// Where the service actions ask for a file to load (the open dialog unless replaced); empty: cancelled.
using OpenFileChooser = std::function<QString(QWidget* parent)>;
// Where they ask for a value (the input box unless replaced); none: cancelled.
using TextAsker = std::function<std::optional<QString>(QWidget* parent, const QString& title, const QString& prompt,
                                                       const QString& initial)>;

class TFNetScan2 : public ScanPage, private ScanSink<ScanRow> {
    Q_OBJECT
public:
    // Grid columns, in display order.
    enum Column { v1Adres, v1hw, v1sw, v1it, v1DateTime, v1SeriNo, v1Hiz, v1Prm1, v1Prm2, v1Prm3, v1Prm4, v1Durumu,
                  kColumnCount };

    explicit TFNetScan2(AppContext& ctx, QWidget* parent = nullptr);

    // The rows of the grid, in grid order.
    const std::vector<ScanRow>& rows() const { return rows_; }
    // The selected grid row, or -1 when none is selected.
    int selectedRow() const;
    // Replaces or removes one grid row (the service actions update the row they worked on).
    void updateRow(int row, const ScanRow& value);
    void removeRow(int row);
    // The address scan for one address at the current baud index, with the run flag set while it
    // runs (on the line's thread, as the page's operation); a row it finds is added at the end of the
    // grid.
    void scanSingleAddress(int address);

    QTableWidget* grid() const { return v1_; }
    QLabel* operationLabel() const { return lblIslem_; }
    QProgressBar* processBar() const { return PrgBarProcess_; }
    QMenu* popupMenu() const { return PopupMenu1_; }

    // --- The scan list's service actions (the popup menu of the grid), on the selected row.
    // Enables the popup's items for the selected row, as the menu does when it opens.
    void preparePopupMenu();
    void setOpenFileChooser(OpenFileChooser chooser) { chooseOpenFile_ = std::move(chooser); }
    void setTextAsker(TextAsker asker) { askText_ = std::move(asker); }

protected:
    void pageClosing() override;
    void clearForScan() override;
    ScanEnd runScan() override;
    void scanFailed() override;
    bool saveList(const std::string& file) override;

private:
    void setRateLabelBold(int baudIndex, bool bold);
    // What the scan hands the page, from the line's thread: shown through the window.
    void rateStarted(int baudIndex) override;
    void countChanged(int found) override;
    // "ZET Sayısı:" with the rate's count, then the total found at every rate so far.
    void showCount(int found);
    void rowFound(const ScanRow& row) override;
    std::vector<QVariant> cellsOf(const ScanRow& row) const;

    // The popup menu and its actions (NetScan2Actions.cpp).
    enum class RowAction { Parameter1, Parameter2, Parameter3, Parameter4, Clock, Bios, It, QcErrorCodes };
    void createPopupMenu();
    // The last-file item of a submenu: the stored path as its caption, or disabled without one.
    void showLastFile(QAction* item, const std::string& path);
    // A file-choice item: the open dialog, the path stored in its settings line, then the action.
    void chooseFileAndRun(RowAction action);
    // The frame of every action: refused while a scan runs; the row's rate made current and the
    // port opened there; the grid disabled meanwhile.
    void runRowAction(RowAction action, const std::string& file = {});
    void setParameterByInput(int row, const ScanRow& value, int parameter);
    void setParameterByDialog(int row, const ScanRow& value, int parameter);
    void setClock(int row, const ScanRow& value);
    void loadBiosFile(int row, const ScanRow& value, const std::string& file);
    void loadItFile(int row, const ScanRow& value, const std::string& file);
    void loadQcFile(const ScanRow& value, const std::string& file);
    // After a load, its row gone: the terminal gets its time to restart and its address is scanned
    // again; the label says how the load ended.
    void rescanAfterLoad(int address, const LoadOutcome& outcome, const TextPair& doneText);
    void showProcessBar(bool shown);

    NetworkScan scan_;
    std::vector<ScanRow> rows_;
    int lastCount_ = 0;  // the rate's count "ZET Sayısı:" shows

    QLabel* lblCom_;
    QLabel* lblZET_;
    std::array<QLabel*, 5> lbl_{};
    std::array<QProgressBar*, 5> PrgBar_{};
    QProgressBar* PrgBarProcess_;
    QMenu* PopupMenu1_;

    QAction* PMPrm1_ = nullptr;
    QAction* PMPrm2_ = nullptr;
    QAction* PMPrm3_ = nullptr;
    QAction* PMPrm4_ = nullptr;
    QAction* SetRealTimeClock_ = nullptr;
    QMenu* PMBiosYukle_ = nullptr;
    QMenu* ITYkle1_ = nullptr;
    QMenu* PMHataKodu_ = nullptr;
    QAction* PSMBiosEnson_ = nullptr;
    QAction* PSMITEnson_ = nullptr;
    QAction* PSMEnSon_ = nullptr;
    // The last files, taken from settings lines 1..3 when the page is made.
    std::string lastBiosFile_;
    std::string lastItFile_;
    std::string lastQcFile_;
    OpenFileChooser chooseOpenFile_;
    TextAsker askText_;
};

}  // namespace zet
