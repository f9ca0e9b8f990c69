#include "gui/pages/monitor/CntrRecordHizli.h"

#include <QAction>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/pages/common/ListReport.h"
#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "gui/shell/ScanGrid.h"

namespace zet {

namespace {

const QSize kPageSize{560, 300};
constexpr int kListPerLine = 20;
constexpr int kFiguresEveryMs = 1000;  // tmr1s: the run display

// Asks for a save path, starting in `folder` with the name "DI". The default suffix is added when
// the name has none, so accepting the proposal gives "DI.dif" in that folder. An empty string
// means that nothing was chosen.
QString chooseRecordFile(QWidget* parent, const QString& filter, const QString& folder) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(QStringLiteral("dif"));
    dialog.setDirectory(folder);
    dialog.selectFile(QStringLiteral("DI"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

}  // namespace

TFCntrRecordHizli::TFCntrRecordHizli(AppContext& ctx, QWidget* parent)
    : OperationPage(ctx.g, ctx.line, parent),
      ctx_(ctx),
      figuresUi_(ui(), *this),
      recording_(ctx.operation(figuresUi_)),
      chooseFile_(chooseRecordFile) {
    setObjectName("FCntrRecordHizli");
    ProjectGlobals& g = ctx_.g;
    setWindowTitle(qtext(g, UDil::sFastRecordCaption));

    QAction* aGeri = addToolAction("aGeri", qtext(g, UDil::sBack));
    QAction* aSayacli = addToolAction("aSayacli", qtext(g, UDil::sFastRecordStart));
    QAction* aStop = addToolAction("aStop", qtext(g, UDil::sStop));
    addToolSeparator();
    QAction* acik = addToolAction("acik", qtext(g, UDil::sClose));
    setStopAction(aStop);
    connect(aGeri, &QAction::triggered, this, [this] { leaveWith(kWizardPage2); });
    connect(acik, &QAction::triggered, this, [this] { leaveWith(kWizardLeave); });
    connect(aSayacli, &QAction::triggered, this, &TFCntrRecordHizli::aSayacliExecute);
    setDefaultAction(aSayacli);

    auto* GBDosya = new QGroupBox(qtext(g, UDil::sFastRecordFileGroup), this);
    GBDosya->setObjectName("GBDosya");
    auto* fileGrid = new QGridLayout(GBDosya);
    fileGrid->addWidget(namedLabel("lbldosyaAdiGir", qtext(g, UDil::sFastRecordEnterFileName), GBDosya), 0, 0, 1, 3);
    fileGrid->addWidget(namedLabel("lblDosyaAdi", qtext(g, UDil::sFileName), GBDosya), 1, 0);
    EditFileName_ = new QLineEdit(GBDosya);
    EditFileName_->setObjectName("EditFileName");
    fileGrid->addWidget(EditFileName_, 1, 1);
    auto* btnOlustur = new QPushButton(qtext(g, UDil::sFastRecordCreateFile), GBDosya);
    btnOlustur->setObjectName("btnOlustur");
    fileGrid->addWidget(btnOlustur, 1, 2);
    fileGrid->setColumnStretch(1, 1);
    body()->addWidget(GBDosya);
    connect(btnOlustur, &QPushButton::clicked, this, &TFCntrRecordHizli::btnOlusturClick);

    auto* GBList = new QGroupBox(qtext(g, UDil::sTargetList), this);
    GBList->setObjectName("GBList");
    auto* listColumn = new QVBoxLayout(GBList);
    listColumn->addWidget(
        namedLabel("lblListe", qs(addressListLabel(g.targetList.addresses, kListPerLine)).replace("\r\n", "\n"), GBList));
    body()->addWidget(GBList);

    auto* GBIslem = new QGroupBox(qtext(g, UDil::sFastRecordOperation), this);
    GBIslem->setObjectName("GBIslem");
    auto* workGrid = new QGridLayout(GBIslem);
    lblIslem_ = namedLabel("lblIslem", QString(), GBIslem);
    workGrid->addWidget(lblIslem_, 0, 0, 1, 2);
    workGrid->addWidget(namedLabel("lblCevrimText", qtext(g, UDil::sFastRecordCycleCount), GBIslem), 1, 0);
    lblCevrim_ = namedLabel("lblCevrim", QString(), GBIslem);
    workGrid->addWidget(lblCevrim_, 1, 1);
    workGrid->addWidget(namedLabel("lblSureText", qtext(g, UDil::sFastRecordElapsed), GBIslem), 2, 0);
    lSure_ = namedLabel("lSure", QString(), GBIslem);
    workGrid->addWidget(lSure_, 2, 1);
    workGrid->setColumnStretch(1, 1);
    body()->addWidget(GBIslem);
    body()->addStretch(1);

    // The run display is refreshed every second: the timer asks, and the recording hands its figures to
    // the window between two cycles.
    tmr1s_ = new QTimer(this);
    tmr1s_->setObjectName("tmr1s");
    tmr1s_->setInterval(kFiguresEveryMs);
    connect(tmr1s_, &QTimer::timeout, this, [this] { figuresUi_.wanted = true; });

    lockWhileRunning(GBDosya);
    setCloseRefusedText(UDil::sWaitForOperationEnd);
    resize(kPageSize);

    const std::string failure = openChannel();
    if (!channelOpen_) ErrorDialog(qs(failure));
}

TFCntrRecordHizli::~TFCntrRecordHizli() {
    line().run([this] { recording_.closeChannel(); });
}

std::string TFCntrRecordHizli::openChannel() {
    const auto [opened, failure] = line().call([this] {
        const bool open = recording_.openChannel();
        return std::pair{open, open ? std::string() : recording_.openFailureMessage()};
    });
    channelOpen_ = opened;
    return failure;
}

void TFCntrRecordHizli::FiguresUi::processEvents() {
    ForwardingUi::processEvents();
    if (!wanted.exchange(false)) return;
    const RecordingFigures f = page_.recording_.figures();
    inWindow([&] { page_.showFigures(f); });
}

void TFCntrRecordHizli::btnOlusturClick() {
    const QString folder = QString::fromStdString(ctx_.g.home.channelLog().parent_path().string());
    const QString file = chooseFile_(this, qtFileFilter(ctx_.g.text(UDil::sFastRecordFilter)), folder);
    // The choice just fills the edit; the path is used when the recording starts.
    if (!file.isEmpty()) EditFileName_->setText(file);
}

void TFCntrRecordHizli::aSayacliExecute() {
    if (operationRunning()) return;
    ProjectGlobals& g = ctx_.g;
    const std::string file = EditFileName_->text().trimmed().toStdString();
    if (file.empty()) {
        InfoDialog(QString(), qtext(g, UDil::sFastRecordEnterFileName));
        return;
    }
    if (!channelOpen_) {
        const std::string failure = openChannel();
        if (!channelOpen_) {
            ErrorDialog(qs(failure));
            return;
        }
    }
    lblIslem_->clear();
    lblCevrim_->clear();
    lSure_->clear();
    const std::vector<std::uint8_t> addresses = g.targetList.addresses;
    figuresUi_.wanted = false;
    tmr1s_->start();
    RecordingFigures last;
    runOperation([&](UiHooks&) {
        lastResult_ = recording_.run(file, addresses);
        last = recording_.figures();
    });
    tmr1s_->stop();
    showFigures(last);
    lblIslem_->setText(qtext(g, UDil::sProcessStopped));
}

void TFCntrRecordHizli::showFigures(const RecordingFigures& f) {
    lSure_->setText(qs(recordingElapsedText(f.elapsed)));
    lblCevrim_->setText(QString::number(f.cycles));
    lblIslem_->setText(QString::number(f.records));
}

}  // namespace zet
