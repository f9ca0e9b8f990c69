#include "gui/pages/hwtest/TestNVRAM.h"

#include <QAction>

#include "core/shell/UDil.h"

namespace zet {

TFTestNVRAM::TFTestNVRAM(AppContext& ctx, QWidget* parent)
    : MemoryTestPage(ctx, "FTestNVRAM", UDil::sNvramTestCaption, UDil::sNvramTestCaption, UDil::sNvramTestNote,
                     {{"aBasla", UDil::sTest}, {"aDur", UDil::sStop}}, parent) {
    connect(toolAction("aBasla"), &QAction::triggered, this,
            [this] { runTest([this](UiHooks& ui) { return runNvramTest(ctx_.operation(ui), address()); }); });
}

}  // namespace zet
