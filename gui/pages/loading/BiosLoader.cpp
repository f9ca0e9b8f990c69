#include "gui/pages/loading/BiosLoader.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>

#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"

namespace zet {

namespace {

const QSize kPageSize{620, 460};
constexpr int kItem50 = 1;  // "ZET 5.0", selected at creation
// The BIOS file starts from the settings' and a file chosen goes back there.
const listloader::FileRules kBiosFile{kSettingsBiosFile, &UDil::sBiosFileFilter, true};

}  // namespace

TFBiosLoader::TFBiosLoader(AppContext& ctx, QWidget* parent)
    : ListLoaderPage(ctx.g, ctx.line, parent), ctx_(ctx),
      runUi_(ui(), WindowTurnUi::StopSeen::AtOnce, [this] { atLoadTurn(); }),
      loader_(ctx.operation(runUi_), *this) {
    ProjectGlobals& g = ctx_.g;
    QAction* aIptal = addPageToolBar("FBiosLoader", UDil::sKeyZetLoadBios, {{"aIptal", UDil::sLoaderCancel}})[0];

    auto* versionBox = namedBox("GBZETAyarlari", qtext(g, UDil::sZetVersion), this);
    auto* versionRow = new QHBoxLayout(versionBox);
    versionRow->addWidget(namedLabel("lblVersiyon", qtext(g, UDil::sZetHardwareVersion), versionBox));
    CmbZetVer_ = new QComboBox(versionBox);
    CmbZetVer_->setObjectName("CmbZetVer");
    CmbZetVer_->addItems({QStringLiteral("ZET 2.1"), QStringLiteral("ZET 5.0"), QStringLiteral("ZET 7.0")});
    CmbZetVer_->setCurrentIndex(kItem50);
    versionRow->addWidget(CmbZetVer_);
    versionRow->addWidget(namedLabel("lblVesiyonBilgi", qtext(g, UDil::sSetupModeInfo), versionBox), 1);
    body()->addWidget(versionBox);

    addFileGroup(kBiosFile);
    addWorkGroup();
    const ListButton loadAll{"aBiosYukleAll", UDil::sKeyZetLoadBios};
    const auto [listGrid, aBiosYukleAll] = addListGrid(kBiosListPerLine, 4, true, &loadAll);
    chkRetry_ = new QCheckBox(qtext(g, UDil::sAutoRetry), listGrid->parentWidget());
    chkRetry_->setObjectName("chkRetry");
    chkRetry_->setChecked(true);
    listGrid->addWidget(chkRetry_, 1, 3);
    body()->addStretch(1);

    g.autoRetry = 1;
    g.abortFlag = 0;
    offerCancel(aIptal);
    setCloseRefusedText(UDil::sCancelLoadFirst);
    lockWhileRunning(CmbZetVer_);
    // The retry box stays usable: unticking it makes the next failed block ask. During a load the flag
    // is the load's, on the line's thread: it takes the box at the load's next turn.
    connect(chkRetry_, &QCheckBox::toggled, this, [this, &g](bool on) {
        if (operationRunning()) retryWanted_ = on ? 1 : 0;
        else g.autoRetry = on ? 1 : 0;
    });
    connect(aBiosYukleAll, &QAction::triggered, this, &TFBiosLoader::aBiosYukleAllExecute);
    setDefaultAction(aBiosYukleAll);
    showFile();
    resize(kPageSize);
}

void TFBiosLoader::atLoadTurn() {
    if (const int wanted = retryWanted_.exchange(-1); wanted >= 0) ctx_.g.autoRetry = static_cast<std::uint8_t>(wanted);
}

void TFBiosLoader::aBiosYukleAllExecute() {
    ProjectGlobals& g = ctx_.g;
    const QString file = namedFile();
    if (file.isEmpty()) return;
    showFile();
    const auto chosen = static_cast<LoaderGeneration>(CmbZetVer_->currentIndex());
    bool ran = false;
    runOperation([&](UiHooks&) { ran = loader_.run(file.toStdString(), chosen, g.targetList.addresses); });
    atLoadTurn();
    offerCancelAgain();
    statusLabel()->clear();
    progressBar()->setValue(0);
    showReport(ran, loader_.summary());
}

}  // namespace zet
