#pragma once
// TFITLoad: page 3 of "IT Yükle". One IT file ("*.itf") into every terminal of the target list over the
// channel, optionally with the IT variables' first values, the automatic retry of damaged blocks, and
// Iptal, which stops writing at once.

#include <atomic>
#include <functional>

#include "gui/pages/loading/ItListPage.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace zet {

class TFITLoad : public ItListPage {
    Q_OBJECT
public:
    // Where the page asks for the IT file (the open dialog unless replaced); empty: cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& filter)>;

    explicit TFITLoad(AppContext& ctx, QWidget* parent = nullptr);

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

private:
    bool prepareList(ItLoadOptions& options) override;
    void atListTurn() override;
    void btnAcClick();
    void radioFirstValueAlClick();

    FileChooser chooseFile_;
    QLineEdit* EditFileName_;
    QRadioButton* radioFirstValueAl_;
    QCheckBox* chkRetry_;
    // The retry box as it was last set during a list (-1: not touched), for the list's next turn.
    std::atomic<int> retryWanted_ = -1;
};

}  // namespace zet
