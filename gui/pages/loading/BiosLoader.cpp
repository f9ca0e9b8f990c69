#include "gui/pages/loading/BiosLoader.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/pages/common/ListReport.h"
#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"
#include "gui/shell/FileBox.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "gui/shell/ScanGrid.h"

namespace zet {

namespace {

const QSize kPageSize{620, 460};
constexpr int kItem50 = 1;  // "ZET 5.0", selected at creation

}  // namespace

TFBiosLoader::TFBiosLoader(AppContext& ctx, QWidget* parent)
    : OperationPage(ctx.g, ctx.line, parent), ctx_(ctx),
      runUi_(ui(), WindowTurnUi::StopSeen::AtOnce, [this] { atLoadTurn(); }),
      loader_(ctx.channels, ctx.g, runUi_, *this), chooseFile_(chooseOpenFile) {
    setObjectName("FBiosLoader");
    ProjectGlobals& g = ctx_.g;
    g.receiveMode = kReceiveFramed;
    setWindowTitle(qtext(g, UDil::sKeyZetLoadBios));
    aGeri_ = addToolAction("aGeri", qtext(g, UDil::sBack));
    aIptal_ = addToolAction("aIptal", qtext(g, UDil::sLoaderCancel));
    addToolSeparator();
    acik_ = addToolAction("acik", qtext(g, UDil::sClose));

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

    const FileBox file = makeFileBox(g, qs(settingsLine(g, kSettingsBiosFile)), this);
    editFileName_ = file.editFileName;
    lblDosyaBilgi_ = file.lblDosyaBilgi;
    QPushButton* btnAc = file.btnAc;
    body()->addWidget(file.box);

    auto* workBox = namedBox("GBIslem", qtext(g, UDil::sOperation), this);
    auto* workColumn = new QVBoxLayout(workBox);
    lblPrgBar_ = namedLabel("lblPrgBar", QString(), workBox);
    PrgBarSetupYukle_ = namedProgressBar("PrgBarSetupYukle", workBox);
    workColumn->addWidget(lblPrgBar_);
    workColumn->addWidget(PrgBarSetupYukle_);
    body()->addWidget(workBox);

    auto* listBox = namedBox("GBList", qtext(g, UDil::sTargetList), this);
    auto* listGrid = new QGridLayout(listBox);
    lblListe_ = namedLabel("lblListe", qs(addressListLabel(g.targetList.addresses, kBiosListPerLine)).replace("\r\n", "\n"), listBox);
    listGrid->addWidget(lblListe_, 0, 0, 1, 4);
    aBiosYukleAll_ = new QAction(qtext(g, UDil::sKeyZetLoadBios), this);
    aBiosYukleAll_->setObjectName("aBiosYukleAll");
    auto* loadButton = new QToolButton(listBox);
    loadButton->setDefaultAction(aBiosYukleAll_);
    listGrid->addWidget(loadButton, 1, 0);
    zetAdr_ = namedLabel("zetAdr", QString(), listBox);
    listGrid->addWidget(zetAdr_, 1, 1);
    lblSira_ = namedLabel("lblSira", QString(), listBox);
    listGrid->addWidget(lblSira_, 1, 2);
    chkRetry_ = new QCheckBox(qtext(g, UDil::sAutoRetry), listBox);
    chkRetry_->setObjectName("chkRetry");
    chkRetry_->setChecked(true);
    listGrid->addWidget(chkRetry_, 1, 3);
    body()->addWidget(listBox);
    body()->addStretch(1);

    g.autoRetry = 1;
    g.abortFlag = 0;
    bindProgress(PrgBarSetupYukle_);
    bindStatus(lblPrgBar_);
    setStopAction(aIptal_);
    // Cancel is there from the start; while idle it has nothing to stop.
    aIptal_->setEnabled(true);
    setCloseRefusedText(UDil::sCancelLoadFirst);
    lockWhileRunning(CmbZetVer_);
    lockWhileRunning(editFileName_);
    lockWhileRunning(btnAc);
    // The retry box stays usable: unticking it makes the next failed block ask. During a load the flag
    // is the load's, on the line's thread: it takes the box at the load's next turn.
    connect(chkRetry_, &QCheckBox::toggled, this, [this, &g](bool on) {
        if (operationRunning()) retryWanted_ = on ? 1 : 0;
        else g.autoRetry = on ? 1 : 0;
    });
    connect(btnAc, &QPushButton::clicked, this, &TFBiosLoader::btnAcClick);
    connect(editFileName_, &QLineEdit::textChanged, this, &TFBiosLoader::showFile);
    connect(aBiosYukleAll_, &QAction::triggered, this, &TFBiosLoader::aBiosYukleAllExecute);
    connect(aGeri_, &QAction::triggered, this, [this] { leaveWith(kWizardPage2); });
    connect(acik_, &QAction::triggered, this, [this] { leaveWith(kWizardLeave); });
    showFile();
    resize(kPageSize);
}

void TFBiosLoader::btnAcClick() {
    const QString file = chooseFile_(this, qtFileFilter(ctx_.g.text(UDil::sBiosFileFilter)));
    if (file.isEmpty()) return;
    editFileName_->setText(file);
    setSettingsLine(ctx_.g, kSettingsBiosFile, file.toStdString());
}

// The file as it is now: its path, size and date, so the technician sees which build goes out.
void TFBiosLoader::showFile() { lblDosyaBilgi_->setText(fileFacts(ctx_.g, editFileName_->text())); }

// Called by the load on the line's thread: the labels are the window's.
void TFBiosLoader::terminalStarted(std::size_t index, std::size_t count, int address) {
    const QString place = listPlaceText(ctx_.g, index, count);
    inWindow([&] {
        zetAdr_->setText(QString::number(address));
        lblSira_->setText(place);
    });
}

void TFBiosLoader::atLoadTurn() {
    if (const int wanted = retryWanted_.exchange(-1); wanted >= 0) ctx_.g.autoRetry = static_cast<std::uint8_t>(wanted);
}

void TFBiosLoader::aBiosYukleAllExecute() {
    ProjectGlobals& g = ctx_.g;
    const QString file = editFileName_->text().trimmed();
    if (file.isEmpty()) {
        WarningDialog(displayLines(qtext(g, UDil::sSelectBiosFile)));
        return;
    }
    showFile();
    const auto chosen = static_cast<LoaderGeneration>(CmbZetVer_->currentIndex());
    bool ran = false;
    runOperation([&](UiHooks&) { ran = loader_.run(file.toStdString(), chosen, g.targetList.addresses); });
    atLoadTurn();
    // A Cancel leaves it disabled until the next load; otherwise it stays as it was.
    aIptal_->setEnabled(!ui().stopRequested());
    lblPrgBar_->clear();
    PrgBarSetupYukle_->setValue(0);
    if (ran) InfoDialog(QString(), qs(loader_.summary()).replace("\r\n", "\r"));
}

}  // namespace zet
