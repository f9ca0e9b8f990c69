#pragma once
// TFTestNVRAM: The NVRAM test (page 2 of "NVRAM Test"): the 8 bytes written, read back and given their old values again.

#include "gui/pages/hwtest/MemoryTestPage.h"

namespace zet {

class TFTestNVRAM : public MemoryTestPage {
    Q_OBJECT
public:
    explicit TFTestNVRAM(AppContext& ctx, QWidget* parent = nullptr);
};

}  // namespace zet
