#pragma once
// TFBiosLoader: page 3 of "KeyZET Bios Yükle". One BIOS file into every terminal of the target list
// over the channel: the generation for terminals in setup mode, the file (shown with its size and
// date), the automatic retry, Cancel after the current block, and the summary at the end.

#include <atomic>
#include <functional>

#include "core/pages/loading/BiosListLoad.h"
#include "gui/shell/WindowTurnUi.h"
#include "gui/shell/AppContext.h"
#include "gui/shell/OperationPage.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zet {

class TFBiosLoader : public OperationPage, private BiosListSink {
    Q_OBJECT
public:
    // Where the page asks for the BIOS file (the open dialog unless replaced); empty: cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& filter)>;

    explicit TFBiosLoader(AppContext& ctx, QWidget* parent = nullptr);

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    const BiosListLoad& loader() const { return loader_; }

private:
    void btnAcClick();
    void aBiosYukleAllExecute();
    void showFile();
    void terminalStarted(std::size_t index, std::size_t count, int address) override;
    // At each turn the load gives the window (on the line's thread) and once after it.
    void atLoadTurn();

    AppContext& ctx_;
    // The load runs on the line's thread; at its turns the window handles what it has pending first.
    WindowTurnUi runUi_;
    BiosListLoad loader_;
    FileChooser chooseFile_;

    QAction* aGeri_;
    QAction* aIptal_;
    QAction* acik_;
    QAction* aBiosYukleAll_;
    QComboBox* CmbZetVer_;
    QLineEdit* editFileName_;
    QLabel* lblDosyaBilgi_;
    QLabel* lblPrgBar_;
    QProgressBar* PrgBarSetupYukle_;
    QLabel* lblListe_;
    QLabel* zetAdr_;
    QLabel* lblSira_;  // "2 / 5": the place of zetAdr's terminal in the list
    QCheckBox* chkRetry_;
    // The retry box as it was last set during a load (-1: not touched), for the load's next turn.
    std::atomic<int> retryWanted_ = -1;
};

}  // namespace zet
