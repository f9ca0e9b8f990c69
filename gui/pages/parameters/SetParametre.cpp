/*
 * Writes up to four parameter values to a list of terminals and meanwhile shows the state of one
 * current terminal. The shared ctx_.g.targetAddress names that terminal: the spin box sets it,
 * GetPrmValues and the timer's poll read from it, and a list operation leaves it changed. Every
 * exchange runs as a job on the line's thread, while widgets are touched only outside those jobs.
 * The timer is stopped around each poll and each list operation, and pageClosing stops it before
 * closing the port.
 */
#include "gui/pages/parameters/SetParametre.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/pages/common/TerminalStatus.h"
#include "core/pages/network/ZETList.h"
#include "core/pages/parameters/SetParametre.h"
#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"
#include "gui/pages/parameters/Parametre2.h"
#include "gui/pages/parameters/Parametre3.h"
#include "gui/pages/parameters/Parametre4.h"
#include "gui/shell/ClampingSpinBox.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"

namespace zet {

namespace {

// The poll of the current terminal: one identify and one parameter read, every 300 ms.
constexpr int kPollIntervalMs = 300;
constexpr int kFirstAddress = 1;
constexpr int kSpinWidth = 64;
constexpr int kFieldWidth = 90;
constexpr int kStatusWidth = 260;
// This and the following tables are indexed by parameter number less one, like ePrm_ and
// lblprmVal_.
constexpr std::array<const char*, kParameterCount> kFieldNames = {"ePrm1", "ePrm2", "ePrm3", "ePrm4"};
constexpr std::array<const char*, kParameterCount> kNameLabels = {"lblprm1", "lblprm2", "lblprm3", "lblprm4"};
constexpr std::array<const char*, kParameterCount> kMeaningLabels = {"lblAciklama1", "lblAciklama2", "lblAciklama3",
                                                                     "lblAciklama4"};
constexpr std::array<const char*, kParameterCount> kValueLabels = {"lblprm1Val", "lblprm2Val", "lblprm3Val",
                                                                   "lblprm4Val"};
// A null name means that the parameter has no dialog, so the constructor gives the first field no
// button.
constexpr std::array<const char*, kParameterCount> kDialogButtons = {nullptr, "btnPrm2", "btnPrm3", "btnPrm4"};

// The list text's CR LF as a label's line breaks.
QString labelLines(const std::string& text) {
    // A lone CR is dropped and not turned into a break: CR LF between a and b gives two lines,
    // while a single CR between them gives ab.
    QString lines = qs(text);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.remove(QLatin1Char('\r'));
    return lines;
}

}  // namespace

// The order matters: the port is opened first, the address is settled before the first read, and
// the timer starts last, when all widgets it fills exist.
TFSetParametre::TFSetParametre(AppContext& ctx, QWidget* parent)
    : OperationPage(ctx.g, ctx.line, parent), ctx_(ctx), Timer1_(new QTimer(this)) {
    setObjectName("FSetParametre");
    ProjectGlobals& g = ctx_.g;

    // The port stays open while the page is open (the operations keep it so); a failure is shown
    // once here and the polls then report it. It is opened on the line's thread, where every exchange
    // of the page runs.
    const std::uint8_t opened = line().call([this] { return ctx_.port.PreparePort(); });
    // The page is still built after a failure, so the user can read the status or go back.
    if (opened != 0) ErrorDialog(qs(PortOpenFailureText(g, g.comPortNumber, opened)));

    setWindowTitle(qtext(g, UDil::sSetZetParameters));
    aGeri_ = addToolAction("aGeri", qtext(g, UDil::sBack));
    addToolSeparator();
    acik_ = addToolAction("acik", qtext(g, UDil::sClose));
    aSetAll_ = new QAction(qtext(g, UDil::sSetParameters), this);
    aSetAll_->setObjectName("aSetAll");
    addAction(aSetAll_);

    // The address and the poll's status.
    GBZETAdres_ = namedBox("GBZETAdres", qtext(g, UDil::sZetAddress), this);
    auto* addressRow = new QHBoxLayout(GBZETAdres_);
    spnAdres_ = new ClampingSpinBox(kFirstAddress, kHighestAddress, g.targetAddress, GBZETAdres_);
    spnAdres_->setObjectName("spnAdres");
    spnAdres_->setFixedWidth(kSpinWidth);
    addressRow->addWidget(spnAdres_);
    // Takes the address back from the box, because the box keeps to its range: an address of 0
    // would be shown as 1, and the poll must ask the terminal that is shown.
    pollAddressFromSpin();

    auto* GBStatus = namedBox("GBStatus", qtext(g, UDil::sStatus), this);
    auto* statusGrid = new QGridLayout(GBStatus);
    txtStatus_ = new QLineEdit(GBStatus);
    txtStatus_->setObjectName("txtStatus");
    txtStatus_->setReadOnly(true);
    txtStatus_->setMinimumWidth(kStatusWidth);
    lblhw_ = namedLabel("lblhw", qtext(g, UDil::sHardwareVersion), GBStatus);
    lblSw_ = namedLabel("lblSw", qtext(g, UDil::sSoftwareVersion), GBStatus);
    statusGrid->addWidget(txtStatus_, 0, 0, 1, 8);
    statusGrid->addWidget(lblhw_, 1, 0, 1, 4);
    statusGrid->addWidget(lblSw_, 1, 4, 1, 4);
    for (int i = 0; i < kParameterCount; ++i) {
        const auto n = static_cast<std::size_t>(i);
        // Each parameter takes two of the eight columns, name then value: the fourth has i = 3 and
        // uses columns 6 and 7. The rows above span the same eight.
        statusGrid->addWidget(plainLabel(QStringLiteral("Prm%1 : ").arg(i + 1), GBStatus), 2, 2 * i, Qt::AlignRight);
        lblprmVal_[n] = namedLabel(kValueLabels[n], QStringLiteral("..."), GBStatus);
        QFont bold = lblprmVal_[n]->font();
        bold.setBold(true);
        lblprmVal_[n]->setFont(bold);
        statusGrid->addWidget(lblprmVal_[n], 2, 2 * i + 1);
    }
    auto* top = new QHBoxLayout;
    top->addWidget(GBZETAdres_);
    top->addWidget(GBStatus, 1);
    body()->addLayout(top);

    // 4. The target list, 20 addresses a line.
    auto* GBList = namedBox("GBList", qtext(g, UDil::sTargetList), this);
    auto* listColumn = new QVBoxLayout(GBList);
    auto* lblListe = namedLabel("lblListe", labelLines(TargetListText(g.targetList, kListTextLine20)), GBList);
    lblListe->setTextInteractionFlags(Qt::TextSelectableByMouse);
    listColumn->addWidget(lblListe);
    body()->addWidget(GBList);

    // The four fields.
    GBParametreler_ = namedBox("GBParametreler", qtext(g, UDil::sParameterValues), this);
    auto* fields = new QGridLayout(GBParametreler_);
    for (int i = 0; i < kParameterCount; ++i) {
        const auto n = static_cast<std::size_t>(i);
        fields->addWidget(namedLabel(kNameLabels[n], qtext(g, UDil::sParameterNames[n]), GBParametreler_), i, 0);
        ePrm_[n] = new QLineEdit(GBParametreler_);
        ePrm_[n]->setObjectName(kFieldNames[n]);
        ePrm_[n]->setFixedWidth(kFieldWidth);
        ePrm_[n]->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), ePrm_[n]));
        fields->addWidget(ePrm_[n], i, 1);
        if (kDialogButtons[n]) {
            auto* ellipsis = new QToolButton(GBParametreler_);
            ellipsis->setObjectName(kDialogButtons[n]);
            ellipsis->setText(QStringLiteral("..."));
            fields->addWidget(ellipsis, i, 2);
            // The index is captured by value, since the loop variable is gone by the time the
            // button is clicked.
            connect(ellipsis, &QToolButton::clicked, this, [this, i] { openDialog(i); });
        }
        fields->addWidget(namedLabel(kMeaningLabels[n], qtext(g, UDil::sParameterMeanings[n]), GBParametreler_), i, 3);
        // Also fires when openDialog fills the field, so a value from a dialog passes the same
        // check as a typed one.
        connect(ePrm_[n], &QLineEdit::textChanged, this, [this, i] { checkField(i); });
    }
    // The fourth field is checked once more when Enter is pressed or the focus leaves it, in
    // addition to the check on each change.
    connect(ePrm_[3], &QLineEdit::editingFinished, this, [this] { checkField(3); });
    fields->addWidget(namedLabel("lblAciklama", qtext(g, UDil::sKeepEmptyFields), GBParametreler_), kParameterCount, 0, 1, 4);
    fields->setColumnStretch(3, 1);
    body()->addWidget(GBParametreler_);
    // Nothing else may start an exchange while the list is written.
    lockWhileRunning(GBZETAdres_);
    lockWhileRunning(GBParametreler_);

    auto* Button2 = new QPushButton(aSetAll_->text(), this);
    Button2->setObjectName("Button2");
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(Button2);
    body()->addLayout(buttonRow);
    connect(Button2, &QPushButton::clicked, aSetAll_, &QAction::trigger);
    setDefaultAction(aSetAll_);
    // A push button does not follow an action by itself, so its enabled state is copied whenever
    // the action changes. Otherwise it would look usable while the action is disabled.
    connect(aSetAll_, &QAction::changed, Button2, [this, Button2] { Button2->setEnabled(aSetAll_->isEnabled()); });

    connect(aGeri_, &QAction::triggered, this, [this] { leaveWith(kWizardPage2); });
    connect(acik_, &QAction::triggered, this, [this] { leaveWith(kWizardLeave); });
    connect(aSetAll_, &QAction::triggered, this, &TFSetParametre::aSetAllExecute);
    // Connected after the box has its starting address, so that building the page does not set off
    // an extra read.
    connect(spnAdres_, &QSpinBox::valueChanged, this, &TFSetParametre::spnAdresChange);

    // 5. The current terminal, then the poll.
    GetPrmValues();
    Timer1_->setObjectName("Timer1");
    Timer1_->setInterval(kPollIntervalMs);
    connect(Timer1_, &QTimer::timeout, this, &TFSetParametre::Timer1Timer);
    Timer1_->start();
}

namespace {

// What one poll learned: the identity's result and versions, then the parameters.
struct PollResult {
    // Holds copies made inside the job, so the window never has to look at data the line's thread
    // may be changing.
    std::uint8_t code = 0;
    VersionLabels versions;
    ParameterValues values{};
};

}  // namespace

// Reads the current terminal at once, without waiting for a tick, when the page opens and when the
// address changes. The address is copied before the job starts, so a later change cannot redirect
// a read already under way.
void TFSetParametre::GetPrmValues() {
    const auto address = static_cast<std::uint8_t>(ctx_.g.targetAddress);
    const ParameterValues values = line().call([this, address] {
        ParameterValues read{};
        readTerminalParameters(ctx_.port, address, read);
        return read;
    });
    showValues(values);
}

void TFSetParametre::showValues(const ParameterValues& values) {
    for (std::size_t i = 0; i < values.size(); ++i) lblprmVal_[i]->setText(qs(parameterValueText(values[i])));
}

void TFSetParametre::Timer1Timer() {
    // Stopped while it talks to the terminal, so that ticks never overlap. The identity and the
    // parameters are read in one job on the line's thread; the window shows them afterwards.
    Timer1_->stop();
    // This copy serves both the job and the comparison after it, which is how an answer from a
    // terminal no longer selected is recognised.
    const auto address = static_cast<std::uint8_t>(ctx_.g.targetAddress);
    const PollResult poll = line().call([this, address] {
        PollResult r;
        r.code = ctx_.port.ReadIdentity(address);
        // Taken in the same job straight after ReadIdentity, before another exchange can alter the
        // shared globals.
        r.versions = versionLabels(ctx_.g);
        readTerminalParameters(ctx_.port, address, r.values);
        return r;
    });
    // The window stays live while the poll runs: an address chosen meanwhile has been read and shown
    // already, and this poll's answer belongs to the one left.
    if (ctx_.g.targetAddress != address) {
        // The early return must restart the timer as well, or polling would end after the first
        // change of address during a poll.
        Timer1_->start();
        return;
    }
    lblhw_->setText(outsideText(poll.versions.hardware));
    lblSw_->setText(outsideText(poll.versions.software));
    // Written whatever the code is, so a failure shows up here as status text and not as a message
    // box every few hundred milliseconds.
    txtStatus_->setText(qs(ResultText(ctx_.g, poll.code)));
    showValues(poll.values);
    // The interval counts from the end of the poll: one that takes 200 ms comes round about every
    // 500 ms.
    Timer1_->start();
}

void TFSetParametre::spnAdresChange(int value) {
    // Must be set before GetPrmValues, which reads its address from here; a poll still running
    // sees the change and discards its answer.
    ctx_.g.targetAddress = value;
    GetPrmValues();
}

// Only warns: the text stays in the field and nothing is blocked here.
void TFSetParametre::checkField(int index) {
    const std::string text = ePrm_[static_cast<std::size_t>(index)]->text().toStdString();
    if (const auto problem = fieldProblem(index, text)) WarningDialog(qtext(ctx_.g, *problem));
}

// The index is the parameter number less one, so 1 opens the dialog for parameter 2. The dialog
// starts from what the field holds, not from the value last polled.
void TFSetParametre::openDialog(int index) {
    QLineEdit* field = ePrm_[static_cast<std::size_t>(index)];
    std::int32_t value = dialogStartValue(index, field->text().toStdString());
    bool applied = false;
    switch (index) {
    case 1: applied = TFParametre2::Execute(ctx_, value, ParameterDialogMode::Embedded); break;
    case 2: applied = TFParametre3::Execute(ctx_, value, ParameterDialogMode::Embedded); break;
    case 3: applied = TFParametre4::Execute(ctx_, value); break;
    default: return;
    }
    // A dialog left without applying keeps the field's text, even if it was empty.
    if (applied) field->setText(QString::number(value));
}

void TFSetParametre::pollAddressFromSpin() { ctx_.g.targetAddress = spnAdres_->value(); }

void TFSetParametre::aSetAllExecute() {
    // Tested before the timer is stopped, so a second trigger during an operation leaves
    // everything as it is.
    if (operationRunning()) return;
    Timer1_->stop();
    ParameterFields fields;
    // The texts are copied before the operation begins, so the job works on plain strings and
    // never touches the widgets. Empty fields are passed on as empty.
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = ePrm_[i]->text().toStdString();
    // The report is shown while the page is still locked: a click meanwhile starts nothing.
    runOperation([&](UiHooks& ui) {
        std::optional<TextPair> problem;
        // When problem is filled, its text replaces the report, so exactly one message appears for
        // each run.
        const std::string report = setParametersOnList(ctx_.operation(ui), fields, problem);
        if (problem)
            ui.message(DialogKind::Warning, "", ctx_.g.text(*problem));
        else
            ui.message(DialogKind::Info, "", report);
    });
    // The poll goes on with the last terminal of the list, and the address field says so.
    const QSignalBlocker quiet(spnAdres_);
    // Without the blocker, a changed number would call spnAdresChange and start another read
    // before the timer is running again.
    spnAdres_->setValue(ctx_.g.targetAddress);
    // With the signal blocked nothing else copies the box's value back, so the shared address is
    // set by hand to match what is shown.
    pollAddressFromSpin();
    Timer1_->start();
}

void TFSetParametre::pageClosing() {
    // Stopped first, so that no new tick queues a poll on a port that is about to close. The port
    // is closed on the line's thread, where it was opened.
    Timer1_->stop();
    line().run([this] { ctx_.port.ClosePort(); });
}

}  // namespace zet
