#pragma once
// TFTestFullFlash: page 2 of "Flash Full Test". Every byte of the 512 KiB flash erased, written, read
// back and erased again, with the phase in `lblPrgBar` and the blocks on `PrgBarFlash`. With
// `chkyedek` the flash is read first and written back however the test ends once it erased; a file
// named in `edtYedekDosya` also gets that backup before anything is erased. Without it the terminal
// ends with an erased flash and the default password.

#include "gui/pages/hwtest/MemoryTestPage.h"

class QCheckBox;
class QLineEdit;

namespace zet {

class TFTestFullFlash : public MemoryTestPage {
    Q_OBJECT
public:
    explicit TFTestFullFlash(AppContext& ctx, QWidget* parent = nullptr);

private:
    void aBaslaExecute();

    QCheckBox* chkyedek_;
    QLineEdit* edtYedekDosya_;
};

}  // namespace zet
