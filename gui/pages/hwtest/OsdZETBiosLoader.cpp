#include "gui/pages/hwtest/OsdZETBiosLoader.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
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

const QSize kPageSize{620, 400};
// The mark of this page's open in its failure text, so a technician's report says which open failed.
constexpr const char* kChannelOpenPlace = ":825";

}  // namespace

TFOsdZETBiosLoader::TFOsdZETBiosLoader(AppContext& ctx, QWidget* parent)
    : OperationPage(ctx.g, ctx.line, parent), ctx_(ctx), loader_(ctx.channels, ctx.g, ui(), *this), chooseFile_(chooseOpenFile) {
    setObjectName("FOsdZETBiosLoader");
    ProjectGlobals& g = ctx_.g;
    g.receiveMode = kReceiveFramed;
    setWindowTitle(qtext(g, UDil::sOsdZetLoadBios));
    QAction* aGeri = addToolAction("aGeri", qtext(g, UDil::sBack));
    QAction* aIptal = addToolAction("aIptal", qtext(g, UDil::sLoaderCancel));
    addToolSeparator();
    QAction* acik = addToolAction("acik", qtext(g, UDil::sClose));

    const FileBox file = makeFileBox(g, qs(settingsLine(g, kSettingsOsdBiosFile)), this);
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
    const QString list = qs(addressListLabel(g.targetList.addresses, osdfw::kListPerLine)).replace("\r\n", "\n");
    listGrid->addWidget(namedLabel("lblListe", list, listBox), 0, 0, 1, 2);
    auto* aBiosYukleAll = new QAction(qtext(g, UDil::sOsdZetLoadBios), this);
    aBiosYukleAll->setObjectName("aBiosYukleAll");
    auto* loadButton = new QToolButton(listBox);
    loadButton->setDefaultAction(aBiosYukleAll);
    listGrid->addWidget(loadButton, 1, 0);
    zetAdr_ = namedLabel("zetAdr", QString(), listBox);
    listGrid->addWidget(zetAdr_, 1, 1);
    // Which terminal of the list is in hand ("2 / 5"), beside its address.
    lblSira_ = namedLabel("lblSira", QString(), listBox);
    listGrid->addWidget(lblSira_, 1, 2);
    listGrid->setColumnStretch(2, 1);
    body()->addWidget(listBox);
    body()->addStretch(1);

    g.autoRetry = 1;
    g.abortFlag = 0;
    bindProgress(PrgBarSetupYukle_);
    bindStatus(lblPrgBar_);
    setStopAction(aIptal);
    // Iptal is offered from the start; while no load runs it has nothing to stop and only disables itself.
    aIptal->setEnabled(true);
    connect(aIptal, &QAction::triggered, this, [aIptal] { aIptal->setEnabled(false); });
    setCloseRefusedText(UDil::sCancelLoadFirst);
    lockWhileRunning(editFileName_);
    lockWhileRunning(btnAc);
    connect(btnAc, &QPushButton::clicked, this, &TFOsdZETBiosLoader::btnAcClick);
    connect(editFileName_, &QLineEdit::textChanged, this, &TFOsdZETBiosLoader::showFile);
    connect(aBiosYukleAll, &QAction::triggered, this, &TFOsdZETBiosLoader::aBiosYukleAllExecute);
    connect(aGeri, &QAction::triggered, this, [this] { leaveWith(kWizardPage2); });
    connect(acik, &QAction::triggered, this, [this] { leaveWith(kWizardLeave); });
    showFile();
    resize(kPageSize);

    // The page opens even without its channel: the file can still be chosen, and a load tries the
    // port again.
    const int com = g.comPortNumber;
    const int baud = g.baudIndex;
    if (!line().call([this, com, baud] { return ctx_.channels.OpenChannel(com, baud); }))
        ErrorDialog(qtext(g, UDil::sCanNotOpen) + QString::fromLatin1(kChannelOpenPlace));
}

TFOsdZETBiosLoader::~TFOsdZETBiosLoader() { closeChannel(); }

void TFOsdZETBiosLoader::pageClosing() { closeChannel(); }

// The channel was opened on the line's thread and is closed there.
void TFOsdZETBiosLoader::closeChannel() {
    const int com = ctx_.g.comPortNumber;
    line().run([this, com] { ctx_.channels.CloseChannel(com); });
}

void TFOsdZETBiosLoader::btnAcClick() {
    const QString file = chooseFile_(this, qtFileFilter(ctx_.g.text(UDil::sOsdFileFilter)));
    if (file.isEmpty()) return;
    editFileName_->setText(file);
    setSettingsLine(ctx_.g, kSettingsOsdBiosFile, file.toStdString());
}

// The file as it is now: its path, size and date, so the technician sees which firmware goes out.
void TFOsdZETBiosLoader::showFile() { lblDosyaBilgi_->setText(fileFacts(ctx_.g, editFileName_->text())); }

// Called by the load on the line's thread: the labels are the window's.
void TFOsdZETBiosLoader::terminalStarted(std::size_t index, std::size_t count, int address) {
    inWindow([&] {
        zetAdr_->setText(QString::number(address));
        lblSira_->setText(QStringLiteral("%1 / %2").arg(index + 1).arg(count));
    });
}

void TFOsdZETBiosLoader::aBiosYukleAllExecute() {
    ProjectGlobals& g = ctx_.g;
    const QString file = editFileName_->text().trimmed();
    if (file.isEmpty()) {
        WarningDialog(displayLines(qtext(g, UDil::sSelectBiosFile)));
        return;
    }
    showFile();
    bool ran = false;
    // The label and the bar stay as the load left them ("İşlem Tamamlandı") behind the report.
    runOperation([&](UiHooks&) { ran = loader_.run(file.toStdString(), g.targetList.addresses); });
    if (ran) InfoDialog(QString(), qs(loader_.report()).replace("\r\n", "\r"));
}

}  // namespace zet
