#pragma once
// TFTestFRAM: page 2 of "FRAM Test". Test: 20 bytes at 3,072 written, read back and given their old
// values again. Full Test: the interpreter table's variables (128..8,191) filled with 0xFF, checked
// after the operator switched the terminal off and on, then cleared; the terminal's ITF must go first.

#include "gui/pages/hwtest/MemoryTestPage.h"

namespace zet {

class TFTestFRAM : public MemoryTestPage {
    Q_OBJECT
public:
    explicit TFTestFRAM(AppContext& ctx, QWidget* parent = nullptr);
};

}  // namespace zet
