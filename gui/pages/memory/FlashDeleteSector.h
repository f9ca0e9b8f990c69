#pragma once
// TFFlashDeleteSector: page 2 of "Sector Sil". Erases a range of 128-byte flash sectors of the 5.0
// terminal at the page's address, so that the area can be written again; the status group polls the
// terminal meanwhile, except while it erases.

#include "gui/shell/TerminalPage.h"

class QSpinBox;

namespace zet {

class TFFlashDeleteSector : public TerminalPage {
    Q_OBJECT
public:
    explicit TFFlashDeleteSector(AppContext& ctx, QWidget* parent = nullptr);

private:
    void aSektorSilExecute();

    QSpinBox* spnStartSektorAdr_;
    QSpinBox* spnEndSektorAdr_;
};

}  // namespace zet
