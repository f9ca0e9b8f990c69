#include "gui/shell/TerminalPage.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/pages/network/ZETList.h"
#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"
#include "gui/shell/ClampingSpinBox.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"

namespace zet {

namespace {

constexpr int kSpinWidth = 64;
constexpr int kStatusWidth = 260;

}  // namespace

TerminalPage::TerminalPage(AppContext& ctx, const char* formName, const TextPair& caption,
                           std::initializer_list<ToolAction> actions, QWidget* parent, StatusPolling polling)
    : OperationPage(ctx.g, ctx.line, parent), ctx_(ctx), Timer1_(new QTimer(this)), backState_(kWizardPage1) {
    setObjectName(formName);
    ProjectGlobals& g = ctx_.g;

    // The port stays open while the page is open; a failure is shown once here and the polls then
    // report it.
    const std::uint8_t opened = line().call([this] { return ctx_.port.PreparePort(); });
    if (opened != 0) {
        const QString failure = qs(PortOpenFailureText(g, g.comPortNumber, opened));
        if (polling.portFailure == MessageKind::Plain) PlainMessageBox(failure);
        else ErrorDialog(failure);
    }
    g.receiveMode = kReceiveFramed;
    setWindowTitle(qtext(g, caption));

    QAction* aGeri = addToolAction("aGeri", qtext(g, UDil::sBack));
    for (const ToolAction& a : actions) addToolAction(a.name, qtext(g, a.text));
    addToolSeparator();
    QAction* acik = addToolAction("acik", qtext(g, UDil::sClose));
    connect(aGeri, &QAction::triggered, this, [this] { leaveWith(backState_); });
    connect(acik, &QAction::triggered, this, [this] { leaveWith(kWizardLeave); });

    auto* addressBox = new QGroupBox(qtext(g, UDil::sZetAddress), this);
    addressBox->setObjectName("GBZETAdres");
    auto* addressRow = new QHBoxLayout(addressBox);
    // An address the spin edit cannot show (0 on most pages) becomes the first it can, and so does the
    // target address.
    g.targetAddress = std::max(g.targetAddress, polling.firstAddress);
    spnAdres_ = new ClampingSpinBox(polling.firstAddress, kHighestAddress, g.targetAddress, addressBox);
    spnAdres_->setObjectName("spnAdres");
    spnAdres_->setFixedWidth(kSpinWidth);
    addressRow->addWidget(spnAdres_);
    // The version texts of the terminal at the address, beside it.
    lblhw_ = namedLabel("lblhw", qtext(g, UDil::sHardwareVersion), addressBox);
    lblSw_ = namedLabel("lblSw", qtext(g, UDil::sSoftwareVersion), addressBox);
    addressRow->addWidget(lblhw_);
    addressRow->addWidget(lblSw_);

    auto* statusBox = new QGroupBox(qtext(g, UDil::sStatus), this);
    statusBox->setObjectName("GBStatus");
    auto* statusGrid = new QGridLayout(statusBox);
    txtStatus_ = new QLineEdit(statusBox);
    txtStatus_->setObjectName("txtStatus");
    txtStatus_->setReadOnly(true);
    txtStatus_->setMinimumWidth(kStatusWidth);
    statusGrid->addWidget(txtStatus_, 0, 0);

    auto* top = new QHBoxLayout;
    top->addWidget(addressBox);
    top->addWidget(statusBox, 1);
    body()->addLayout(top);

    lockWhileRunning(spnAdres_);
    connect(spnAdres_, &QSpinBox::valueChanged, this, [this, &g](int value) {
        g.targetAddress = value;
        addressChanged();
    });
    Timer1_->setObjectName("Timer1");
    Timer1_->setInterval(polling.intervalMs);
    connect(Timer1_, &QTimer::timeout, this, &TerminalPage::Timer1Timer);
    Timer1_->start();
}

// Finds the action by object name and returns null when no child action has it.
QAction* TerminalPage::toolAction(const char* name) const { return findChild<QAction*>(QString::fromLatin1(name)); }

bool TerminalPage::statusTimerActive() const { return Timer1_->isActive(); }

QProgressBar* TerminalPage::addProgressGroup(const char* barName) {
    auto* box = new QGroupBox(qtext(ctx_.g, UDil::sOperations), this);
    box->setObjectName("GBIslem");
    auto* column = new QVBoxLayout(box);
    auto* bar = new QProgressBar(box);
    bar->setObjectName(barName);
    bar->setRange(0, 100);
    bar->setValue(0);
    column->addWidget(bar);
    body()->addWidget(box);
    bindProgress(bar);
    return bar;
}

void TerminalPage::Timer1Timer() {
    // Stopped while it talks to the terminal, so that ticks never overlap; the tick's exchanges run on
    // the line's thread, and a page closed meanwhile polls no more.
    Timer1_->stop();
    statusTick();
    if (!pageClosed()) Timer1_->start();
}

void TerminalPage::statusTick() {
    const TerminalStatus status = line().call([this] { return pollTerminalStatus(ctx_.port, address()); });
    showVersions(status.versions);
    showStatus(status.pollResult);
}

void TerminalPage::showVersions(const VersionLabels& versions) {
    lblhw_->setText(outsideText(versions.hardware));
    lblSw_->setText(outsideText(versions.software));
}

void TerminalPage::showStatus(const std::string& text) { txtStatus_->setText(qs(text)); }

void TerminalPage::runOnTerminal(const std::function<bool(UiHooks&)>& operation) {
    if (operationRunning()) return;
    Timer1_->stop();
    bool restart = true;
    runOperation([&](UiHooks& ui) { restart = operation(ui); });
    if (restart && !pageClosed()) Timer1_->start();
}

void TerminalPage::pageClosing() {
    Timer1_->stop();
    line().run([this] { ctx_.port.ClosePort(); });
}

}  // namespace zet
