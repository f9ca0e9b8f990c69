#include "gui/pages/memory/DICondition.h"

#include <QAction>
#include <QSignalBlocker>
#include <QSpinBox>

#include <initializer_list>

#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"

namespace zet {

namespace {

const QSize kPageSize{600, 400};
// The table is chosen for this run of the page only: the settings keep the BIOS file the loaders use,
// and the path starts from it.
const listloader::FileRules kConditionFile{kSettingsBiosFile, &UDil::sDiConditionFileFilter, false};

}  // namespace

TFDICondition::TFDICondition(AppContext& ctx, QWidget* parent)
    : ListLoaderPage(ctx, "FDICondition", UDil::sDiConditionCaption,
                     std::initializer_list<ToolAction>{
                         {"aYukle", UDil::sDiLoadOne}, {"aYukleAll", UDil::sDiLoadList}, {"aIptal", UDil::sLoaderCancel}},
                     parent),
      loader_(ctx.operation(ui()), *this) {
    setBackState(kWizardPage2);
    addFileGroup(kConditionFile);
    addListColumn(kDiConditionListPerLine);
    addWorkGroup();
    body()->addStretch(1);

    setStopAction(toolAction("aIptal"));
    setCloseRefusedText(UDil::sWaitForOperationEnd);
    connect(toolAction("aYukle"), &QAction::triggered, this, &TFDICondition::aYukleExecute);
    connect(toolAction("aYukleAll"), &QAction::triggered, this, &TFDICondition::aYukleAllExecute);
    setDefaultAction(toolAction("aYukle"));
    showFile();
    resize(kPageSize);
}

// A new address is asked for its version numbers at once, as the terminal's first word on this page.
void TFDICondition::addressChanged() {
    const std::uint8_t at = address();
    line().run([this, at] {
        std::uint16_t hardware = 0, software = 0;
        ctx_.port.ReadVersionNumbers(at, hardware, software);
    });
}

void TFDICondition::terminalInHand(int address) {
    if (auto* spnAdres = findChild<QSpinBox*>(QStringLiteral("spnAdres"))) {
        const QSignalBlocker quiet(spnAdres);
        spnAdres->setValue(address);
    }
}

void TFDICondition::aYukleExecute() {
    // Tested before the name is fetched, so triggering the action during a load brings up no
    // warning and leaves the file facts alone.
    if (operationRunning()) return;
    const QString file = namedFile();
    if (file.isEmpty()) return;
    showFile();
    runOnTerminal([&](UiHooks&) {
        // Only the file is passed; the list run below hands over its addresses explicitly.
        loader_.loadTarget(file.toStdString());
        return true;
    });
}

void TFDICondition::aYukleAllExecute() {
    if (operationRunning()) return;
    const QString file = namedFile();
    if (file.isEmpty()) return;
    showFile();
    bool ran = false;
    runOnTerminal([&](UiHooks&) {
        ran = loader_.runList(file.toStdString(), ctx_.g.targetList.addresses);
        return true;
    });
    showReport(ran, loader_.report());
}

}  // namespace zet
