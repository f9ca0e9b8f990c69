#pragma once
// TFITReset: page 3 of "IT Reset". Stops the interpreter of every terminal of the target list, erases
// the table's first flash sector and restarts the terminal, over the command port.
// The data-loss question comes first; the summary at the end.

#include "gui/pages/loading/ItListPage.h"

namespace zet {

class TFITReset : public ItListPage {
    Q_OBJECT
public:
    explicit TFITReset(AppContext& ctx, QWidget* parent = nullptr);
};

}  // namespace zet
