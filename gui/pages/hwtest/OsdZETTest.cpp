#include "gui/pages/hwtest/OsdZETTest.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

#include "core/pages/common/ListReport.h"
#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"

namespace zet {

namespace {

const QSize kPageSize{520, 300};
// The counter is what the technician compares with the units' screens across the room.
constexpr int kCounterPointSize = 20;

}  // namespace

TFOsdZETTest::TFOsdZETTest(AppContext& ctx, QWidget* parent)
    : OperationPage(ctx.g, ctx.line, parent), ctx_(ctx), runUi_(ui()), test_(ctx.operation(runUi_)), Timer1_(new QTimer(this)) {
    ProjectGlobals& g = ctx_.g;
    setObjectName("FOsdZETTest");
    setWindowTitle(qtext(g, UDil::sOsdTestCaption));
    g.receiveMode = kReceiveFramed;
    aGeri_ = addToolAction("aGeri", qtext(g, UDil::sBack));
    aBasla_ = addToolAction("aBasla", qtext(g, UDil::sStart));
    setDefaultAction(aBasla_);
    aDur_ = addToolAction("aDur", qtext(g, UDil::sStop));
    addToolSeparator();
    acik_ = addToolAction("acik", qtext(g, UDil::sClose));

    lblCntr_ = namedLabel("lblCntr", QString::number(test_.counter()), this);
    QFont big = lblCntr_->font();
    big.setPointSize(kCounterPointSize);
    big.setBold(true);
    lblCntr_->setFont(big);
    lblCntr_->setAlignment(Qt::AlignCenter);
    body()->addWidget(lblCntr_, 1);

    auto* listBox = namedBox("GBList", qtext(g, UDil::sTargetList), this);
    auto* listColumn = new QVBoxLayout(listBox);
    const QString list = qs(addressListLabel(g.targetList.addresses, osdtest::kListPerLine)).replace("\r\n", "\n");
    listColumn->addWidget(namedLabel("lblListe", list, listBox));
    body()->addWidget(listBox);

    // Dur stops a screen load before its next terminal, and the refresh after it.
    setStopAction(aDur_);
    setCloseRefusedText(UDil::sWaitForOperationEnd);
    connect(aDur_, &QAction::triggered, this, &TFOsdZETTest::aDurExecute);
    connect(aBasla_, &QAction::triggered, this, &TFOsdZETTest::aBaslaExecute);
    connect(aGeri_, &QAction::triggered, this, [this] { leaveWith(kWizardPage2); });
    connect(acik_, &QAction::triggered, this, [this] { leaveWith(kWizardLeave); });
    resize(kPageSize);

    Timer1_->setObjectName("Timer1");
    Timer1_->setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(osdtest::kRefreshPeriod));
    connect(Timer1_, &QTimer::timeout, this, &TFOsdZETTest::Timer1Timer);
    // The refresh runs from the opening (units that kept an earlier screen count on at once), yet
    // "Dur" is offered only after "Başlat".
    Timer1_->start();
    const int com = g.comPortNumber;
    const int baud = g.baudIndex;
    if (!line().call([this, com, baud] { return ctx_.channels.OpenChannel(com, baud); }))
        ErrorDialog(QStringLiteral("COM%1]").arg(g.comPortNumber) + qtext(g, UDil::sCanNotOpen));
}

TFOsdZETTest::~TFOsdZETTest() { closeChannel(); }

bool TFOsdZETTest::refreshActive() const { return Timer1_->isActive(); }

void TFOsdZETTest::pageClosing() {
    Timer1_->stop();
    closeChannel();
}

// The channel was opened on the line's thread and is closed there.
void TFOsdZETTest::closeChannel() {
    const int com = ctx_.g.comPortNumber;
    line().run([this, com] { ctx_.channels.CloseChannel(com); });
}

void TFOsdZETTest::Timer1Timer() {
    // A screen load in hand finishes first; its end starts the timer again.
    if (operationRunning()) return;
    Timer1_->stop();
    // The counter goes out on the line's thread; the window stays live meanwhile.
    const std::vector<std::uint8_t> addresses = ctx_.g.targetList.addresses;
    line().run([this, &addresses] { test_.refresh(addresses); });
    lblCntr_->setText(QString::number(test_.counter()));
    QApplication::processEvents();
    // "Dur" may have come while the window had its turn.
    if (refreshOn_) Timer1_->start();
}

void TFOsdZETTest::showRefreshState() {
    for (QAction* idle : {aGeri_, acik_, aBasla_}) idle->setEnabled(!refreshOn_);
    aDur_->setEnabled(refreshOn_);
}

void TFOsdZETTest::aBaslaExecute() {
    if (operationRunning()) return;
    refreshOn_ = true;
    Timer1_->stop();
    showRefreshState();
    lblCntr_->setText(qtext(ctx_.g, UDil::sOsdScreensLoading));
    const std::vector<std::uint8_t> addresses = ctx_.g.targetList.addresses;
    runOperation([this, &addresses](UiHooks&) {
        runUi_.processEvents();
        test_.loadScreens(addresses);
    });
    // The load put the actions back as they were before it; "Dur" during it has ended the refresh,
    // and the label then shows the counter where it stopped rather than a load no longer running.
    showRefreshState();
    if (refreshOn_) Timer1_->start();
    else lblCntr_->setText(QString::number(test_.counter()));
}

void TFOsdZETTest::aDurExecute() {
    refreshOn_ = false;
    Timer1_->stop();
    // During a screen load the runner holds the actions; the load's end shows them.
    if (!operationRunning()) showRefreshState();
}

}  // namespace zet
