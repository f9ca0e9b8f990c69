#pragma once
// TFZETList: page 2 of the list wizards. The user says which terminal addresses the operation is
// for: one address, a range, the last scan's finds or a hand-built list. The fields and the
// hand-built list come back the next time the page opens in this run.

#include "gui/shell/AppContext.h"
#include "gui/shell/WizardPage.h"

class QListWidget;
class QPushButton;
class QRadioButton;

namespace zet {

class ClampingSpinBox;

class TFZETList : public WizardPage {
    Q_OBJECT
public:
    explicit TFZETList(AppContext& ctx, QWidget* parent = nullptr);

protected:
    void pageClosing() override;

private:
    TargetMode mode() const;
    void applyRadioRule();
    void showList();
    void btnAddListClick();
    void btnRemoveItemClick();
    void removeAt(int row);
    void aileriExecute();
    void aGeriExecute();
    void acikExecute();

    AppContext& ctx_;
    HandBuiltList handBuilt_;
    QRadioButton* RadioOne_;
    QRadioButton* RadioInterval_;
    QRadioButton* radioNetScan_;
    QRadioButton* RadioList_;
    ClampingSpinBox* spnOne_;
    ClampingSpinBox* spnStartAdr_;
    ClampingSpinBox* spnEndAdr_;
    ClampingSpinBox* spnAdres_;
    QListWidget* lstZETTest_;
    QPushButton* btnAddList_;
    QPushButton* btnRemoveItem_;
};

}  // namespace zet
