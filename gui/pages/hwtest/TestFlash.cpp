#include "gui/pages/hwtest/TestFlash.h"

#include <QAction>

#include "core/shell/UDil.h"

namespace zet {

TFTestFlash::TFTestFlash(AppContext& ctx, QWidget* parent)
    : MemoryTestPage(ctx, "FTestFlash", UDil::sFlashTestCaption, UDil::sFlashTestGroup, UDil::sFlashTestNote,
                     {{"aBasla", UDil::sTest}, {"aDur", UDil::sStop}}, parent) {
    connect(toolAction("aBasla"), &QAction::triggered, this,
            [this] { runTest([this](UiHooks& ui) { return runFlashEepromTest(ctx_.operation(ui), address()); }); });
}

}  // namespace zet
