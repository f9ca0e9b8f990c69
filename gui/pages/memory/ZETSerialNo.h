#pragma once
// TFZETSerialNo: page 3 of "ZET Serial No". Consecutive serial numbers for the terminals of the target
// list from a start typed as "50-12-34-001", or the numbers erased; the report comes at the end. The
// command port is open only while the list is worked.

#include <functional>

#include "core/pages/memory/SerialNumbers.h"
#include "gui/shell/AppContext.h"
#include "gui/shell/ListLoaderPage.h"
#include "gui/shell/OperationPage.h"
#include "gui/shell/WindowTurnUi.h"

class QLineEdit;

namespace zet {

class TFZETSerialNo : public ListLoaderPage<OperationPage> {
    Q_OBJECT
public:
    explicit TFZETSerialNo(AppContext& ctx, QWidget* parent = nullptr);

    const SerialNumberRun& serialRun() const { return run_; }

private:
    void aSeriNoYukleExecute();
    void aListeyiSilExecute();
    // Runs `list` (true: it ran) on the line's thread, lets the port go and shows the report.
    void runList(const std::function<bool()>& list);

    AppContext& ctx_;
    // The list runs on the line's thread; before each terminal the window has its turn, so a Cancel
    // clicked before the list started is seen before the first terminal.
    WindowTurnUi runUi_;
    SerialNumberRun run_;
    QLineEdit* EditSerialNo_;
};

}  // namespace zet
