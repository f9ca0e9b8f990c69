#include "gui/pages/hwtest/TestFRAM.h"

#include <QAction>

#include "core/shell/UDil.h"

namespace zet {

TFTestFRAM::TFTestFRAM(AppContext& ctx, QWidget* parent)
    : MemoryTestPage(ctx, "FTestFRAM", UDil::sFramTestCaption, UDil::sFramTestCaption, UDil::sFramTestNote,
                     {{"aBasla", UDil::sTest}, {"aFullTest", UDil::sFullTest}, {"aDur", UDil::sStop}}, parent) {
    connect(toolAction("aBasla"), &QAction::triggered, this,
            [this] { runTest([this](UiHooks& ui) { return runFramTest(ctx_.operation(ui), address()); }); });
    connect(toolAction("aFullTest"), &QAction::triggered, this,
            [this] { runTest([this](UiHooks& ui) { return runFullFramTest(ctx_.operation(ui), address()); }); });
}

}  // namespace zet
