#pragma once
// What both scan pages share: the toolbar (Test, Stop, Save, Close) and its enabling rules, Save
// through the save dialog, and the "s" key that turns packet logging on. The running lock, Stop and
// the close refused while a scan runs come from the operation page.

#include <functional>
#include <string>

#include "gui/shell/AppContext.h"
#include "gui/shell/OperationPage.h"
#include "gui/shell/ScanGrid.h"

class QAction;
class QGroupBox;
class QLabel;
class QTableWidget;

namespace zet {

class ScanPage : public OperationPage {
    Q_OBJECT
public:
    // Where Save asks for the file (a dialog unless replaced).
    void setSaveFileChooser(SaveFileChooser chooser) { chooseFile_ = std::move(chooser); }
    // The run flag: set while a scan (or a rescan of some addresses) runs.
    bool running() const { return scanning_; }

protected:
    enum class ScanEnd { Completed, Stopped, Failed };

    ScanPage(AppContext& ctx, QWidget* parent);

    // The page's own part, in two steps: on the window's thread the grid, bars and labels are cleared;
    // then the scan runs with the page's runner on the line's thread, showing what it finds through
    // the window.
    virtual void clearForScan() = 0;
    virtual ScanEnd runScan() = 0;
    // Runs `scan` as the page's operation with the run flag set meanwhile; false when an operation
    // already runs.
    bool runScanning(const std::function<void()>& scan);
    // Says why a scan could not run or ended on its port (after the page went back to idle).
    virtual void scanFailed() {}
    // Writes the list; false when the file cannot be created.
    virtual bool saveList(const std::string& file) = 0;

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppContext& ctx_;
    QAction* aBasla_;
    QAction* aDur_;
    QAction* aKaydet_;
    QAction* acik_;
    // Set by the page as it lays itself out.
    QGroupBox* GBIslem_ = nullptr;
    QLabel* lblIslem_ = nullptr;
    QTableWidget* v1_ = nullptr;

private:
    void aBaslaExecute();
    void aKaydetExecute();

    SaveFileChooser chooseFile_ = chooseTextSaveFile;
    bool scanning_ = false;  // on the window's thread only
};

}  // namespace zet
