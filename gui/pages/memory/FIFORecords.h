#pragma once
// TFFIFORecords: page 2 of "Fifo Records". One terminal's FIFO: its state polled every 300 ms (identity
// and IT version again every 3 s), a range of records read into the grid, records deleted from the
// head of the FIFO or all of them, and the grid's rows saved as a CSV file. Rows of good records are
// navy, damaged ones red. The rules are in core/pages/memory/FifoRecords.

#include <atomic>
#include <functional>
#include <vector>

#include <QString>

#include "core/pages/memory/FifoRecords.h"
#include "gui/shell/TerminalPage.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace zet {

class TFFIFORecords : public TerminalPage {
    Q_OBJECT
public:
    // Where the page asks for the CSV file to write (a save dialog unless replaced); empty: cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& filter)>;

    explicit TFFIFORecords(AppContext& ctx, QWidget* parent = nullptr);

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    // The grid column of a column name ("v1DataInt1"); -1 for none.
    static int columnOf(const char* name);
    // The rows the grid shows, as read.
    const std::vector<FifoRow>& rows() const { return rows_; }
    // Timer2's tick: the next status tick reads identity and IT version again. The viewer belongs to the
    // line's thread: the tick leaves a mark there that the next poll takes.
    void Timer2Timer() { refreshDue_ = true; }

protected:
    void statusTick() override;
    void addressChanged() override;

private:
    void readRecords();
    void btnKayitSilClick();
    void aFIFOResetExecute();
    void exportCsv();
    void clearGrid();
    void appendRow(const FifoRow& row);

    FifoViewer viewer_;  // used on the line's thread
    std::atomic<bool> refreshDue_ = false;
    FileChooser chooseFile_;
    std::vector<FifoRow> rows_;
    QTimer* Timer2_;
    QLabel* lblITVersion_;
    QLabel* lblSequence_;
    QLabel* lblZETTime_;
    QLabel* lblIndex_;
    QLabel* lnlNumOfRec_;
    ClampingSpinBox* SpnKayitSayisi_;
    ClampingSpinBox* spnBas_;
    ClampingSpinBox* spnSon_;
    QTableWidget* GrdRecList_;
};

}  // namespace zet
