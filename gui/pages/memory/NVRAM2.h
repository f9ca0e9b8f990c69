#pragma once
// TFNVRAM2: page 2 of "NVRAM". A terminal's eight NVRAM bytes as eight decimal edits: read, written
// (after the input check and a question) and cleared.

#include <array>

#include "core/pages/memory/NvramEditor.h"
#include "gui/shell/TerminalPage.h"

class QLineEdit;

namespace zet {

class TFNVRAM2 : public TerminalPage {
    Q_OBJECT
public:
    explicit TFNVRAM2(AppContext& ctx, QWidget* parent = nullptr);

private:
    void btnNVRAMokuClick();
    void btnNVRAMyazClick();
    void btnClearClick();

    std::array<QLineEdit*, kNvramBytes> txtNVRAM_{};
};

}  // namespace zet
