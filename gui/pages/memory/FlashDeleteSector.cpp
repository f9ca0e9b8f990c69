#include "gui/pages/memory/FlashDeleteSector.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <iterator>

#include "core/pages/memory/SectorErase.h"
#include "core/shell/UDil.h"
#include "gui/shell/ClampingSpinBox.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"

namespace zet {

namespace {

constexpr int kSpinWidth = 80;
const QSize kPageSize{560, 420};
constexpr const char* kHelpLabelNames[] = {"lblYardim1", "lblYardim2", "lblYardim3", "lblYardim4", "lblYardim5"};
// The label loop indexes both arrays with one counter, so a sixth help text without a sixth name
// would read past the names. The build stops instead.
static_assert(std::size(kHelpLabelNames) == std::size(UDil::sSectorHelp));

}  // namespace

TFFlashDeleteSector::TFFlashDeleteSector(AppContext& ctx, QWidget* parent)
    : TerminalPage(ctx, "FFlashDeleteSector", UDil::sDeleteSectorsCaption, {{"aSektorSil", UDil::sSektorSil}}, parent) {
    const ProjectGlobals& g = ctx_.g;
    auto* sectorBox = new QGroupBox(qtext(g, UDil::sSectorGroup), this);
    sectorBox->setObjectName("GBSektorSil");
    auto* grid = new QGridLayout(sectorBox);
    spnStartSektorAdr_ = new ClampingSpinBox(kFirstErasableSector, kLastFlashSector, kFirstErasableSector, sectorBox);
    spnStartSektorAdr_->setObjectName("spnStartSektorAdr");
    spnStartSektorAdr_->setFixedWidth(kSpinWidth);
    spnEndSektorAdr_ = new ClampingSpinBox(kFirstErasableSector, kLastFlashSector, kFirstErasableSector, sectorBox);
    spnEndSektorAdr_->setObjectName("spnEndSektorAdr");
    spnEndSektorAdr_->setFixedWidth(kSpinWidth);
    grid->addWidget(namedLabel("lblSektorBas", qtext(g, UDil::sSectorStart), sectorBox), 0, 0);
    grid->addWidget(spnStartSektorAdr_, 0, 1);
    grid->addWidget(namedLabel("lblSektorSon", qtext(g, UDil::sSectorEnd), sectorBox), 1, 0);
    grid->addWidget(spnEndSektorAdr_, 1, 1);
    grid->setColumnStretch(2, 1);
    int row = 2;
    for (std::size_t i = 0; i < std::size(UDil::sSectorHelp); ++i)
        grid->addWidget(namedLabel(kHelpLabelNames[i], qtext(g, UDil::sSectorHelp[i]), sectorBox), row++, 0, 1, 3);
    body()->addWidget(sectorBox);
    addProgressGroup("PrgBarSetupYukle");
    body()->addStretch(1);

    lockWhileRunning(spnStartSektorAdr_);
    lockWhileRunning(spnEndSektorAdr_);
    setCloseRefusedText(UDil::sWaitForOperationEnd);
    connect(toolAction("aSektorSil"), &QAction::triggered, this, &TFFlashDeleteSector::aSektorSilExecute);
    setDefaultAction(toolAction("aSektorSil"));
    resize(kPageSize);
}

void TFFlashDeleteSector::aSektorSilExecute() {
    // What was typed counts, even before the field lost the focus.
    spnStartSektorAdr_->interpretText();
    spnEndSektorAdr_->interpretText();
    const int first = spnStartSektorAdr_->value();
    const int last = spnEndSektorAdr_->value();
    runOnTerminal([&](UiHooks& ui) {
        // After a failed version read the page stops polling the terminal until it closes.
        return !eraseFlashSectors(ctx_.operation(ui), address(), first, last).versionReadFailed;
    });
}

}  // namespace zet
