#pragma once
// TFBiosLoader: page 3 of "KeyZET Bios Yükle". One BIOS file into every terminal of the target list
// over the channel: the generation for terminals in setup mode, the file (shown with its size and
// date), the automatic retry, Cancel after the current block, and the summary at the end.

#include <atomic>

#include "core/pages/loading/BiosListLoad.h"
#include "gui/shell/AppContext.h"
#include "gui/shell/ListLoaderPage.h"
#include "gui/shell/OperationPage.h"
#include "gui/shell/WindowTurnUi.h"

class QCheckBox;
class QComboBox;

namespace zet {

class TFBiosLoader : public ListLoaderPage<OperationPage, BiosListSink> {
    Q_OBJECT
public:
    explicit TFBiosLoader(AppContext& ctx, QWidget* parent = nullptr);

    const BiosListLoad& loader() const { return loader_; }

private:
    void aBiosYukleAllExecute();
    // At each turn the load gives the window (on the line's thread) and once after it.
    void atLoadTurn();

    AppContext& ctx_;
    // The load runs on the line's thread; at its turns the window handles what it has pending first.
    WindowTurnUi runUi_;
    BiosListLoad loader_;

    QComboBox* CmbZetVer_;
    QCheckBox* chkRetry_;
    // The retry box as it was last set during a load (-1: not touched), for the load's next turn.
    std::atomic<int> retryWanted_ = -1;
};

}  // namespace zet
