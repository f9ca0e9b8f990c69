#pragma once
// TFTestFlash: The flash/EEPROM test (page 2 of "Flash/EEprom Test"): "TEST" written at 2,176 and, on a 5.0, read back from its flash.

#include "gui/pages/hwtest/MemoryTestPage.h"

namespace zet {

class TFTestFlash : public MemoryTestPage {
    Q_OBJECT
public:
    explicit TFTestFlash(AppContext& ctx, QWidget* parent = nullptr);
};

}  // namespace zet
