#include "gui/pages/hwtest/FullTest.h"

#include <QAction>
#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/shell/UDil.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "gui/shell/ScanGrid.h"
#include "gui/shell/WindowTurnUi.h"

namespace zet {

namespace {

// The status polling of this page: fast, with the versions read every 11 ticks.
constexpr int kFullTestTickMs = 50;
// Compared with `>` after the increment, so 10 gives a period of 11: ticks 1 to 10 only poll, and
// the 11th reads the versions too.
constexpr int kVersionTicks = 10;
constexpr int kResultWidth = 280;
constexpr int kFileFieldWidth = 220;

void setBold(QLabel* label, bool bold) {
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

// The verdict's colours: green for PASSED, red for FAILED (and a failed step), amber for STOPPED; dark
// enough to read on the window's light background.
const QColor kPassedColour{0x1a, 0x7f, 0x37};
const QColor kFailedColour{0xc0, 0x00, 0x00};
const QColor kStoppedColour{0xb3, 0x6b, 0x00};
// The verdict's font is this much larger than the page's.
constexpr double kVerdictScale = 1.8;

// The label's text in `colour`; an invalid colour gives it back the window's own.
void setTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->parentWidget() ? label->parentWidget()->palette() : label->palette();
    if (colour.isValid()) palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QColor verdictColour(FullTestVerdict verdict) {
    switch (verdict) {
    case FullTestVerdict::Passed: return kPassedColour;
    case FullTestVerdict::Stopped: return kStoppedColour;
    case FullTestVerdict::Failed: break;
    }
    return kFailedColour;
}

}  // namespace

// The run's view on the page: the step labels, and the status polling between two steps. The run calls
// it on the line's thread; the widgets and the timer are the window's.
class TFFullTest::StepLabels final : public FullTestView {
public:
    explicit StepLabels(TFFullTest& page) : page_(page) {}
    void stepStarted(int step) override {
        inWindow([&] {
            QLabel* label = page_.lbl_[step - 1];
            label->setText(qtext(page_.ctx_.g, UDil::sTesting));
            setBold(label, true);
            if (step == 1) page_.PrgBarSetupYukle_->show();
        });
    }
    void stepStatus(int step, const std::string& text) override {
        inWindow([&] { page_.lbl_[step - 1]->setText(qs(text)); });
    }
    void stepEnded(int step, const std::string& result, bool passed) override {
        inWindow([&] {
            QLabel* label = page_.lbl_[step - 1];
            label->setText(qs(result));
            // A failed step stays bold and red with its reason.
            setBold(label, !passed);
            setTextColour(label, passed ? QColor() : kFailedColour);
            if (step == 1) page_.PrgBarSetupYukle_->hide();
            page_.showCounters();
        });
    }
    // The status timer runs between two steps and during the steps that share the line with it, so the
    // packet figures move while the run goes on. Its ticks are done at the run's turns.
    void pauseStatus() override {
        inWindow([&] { page_.statusTimer()->stop(); });
        // Once stopped it leaves no tick: one left before is dropped, as the stopped timer drops it.
        page_.tickDue_ = false;
    }
    void resumeStatus() override {
        inWindow([&] { page_.statusTimer()->start(); });
    }
    void countersCleared() override {
        inWindow([&] { page_.showCounters(); });
    }

private:
    // A plain reference: the view must not outlive the page. aBaslaExecute keeps it on the stack
    // for one run.
    TFFullTest& page_;
};

TFFullTest::TFFullTest(AppContext& ctx, QWidget* parent)
    : TerminalPage(ctx, "FFullTest", UDil::sFullTestCaption, {{"aBasla", UDil::sTest}, {"aDur", UDil::sStop}}, parent,
                   StatusPolling{kFullTestTickMs, 1}),
      chooseFile_(chooseOpenFile) {
    ProjectGlobals& g = ctx_.g;

    auto* steps = new QGroupBox(qtext(g, UDil::sSteps), this);
    steps->setObjectName("GBAdimlar");
    auto* stepGrid = new QGridLayout(steps);
    for (int n = 1; n <= kFullTestSteps; ++n) {
        auto* check = new QCheckBox(qs(fullTestStepName(g, n)), steps);
        check->setObjectName(QStringLiteral("chk%1").arg(n));
        check->setChecked(true);
        auto* result = plainLabel(steps);
        result->setObjectName(QStringLiteral("lbl%1").arg(n));
        result->setMinimumWidth(kResultWidth);
        stepGrid->addWidget(check, n - 1, 0);
        stepGrid->addWidget(result, n - 1, 1);
        chk_[n - 1] = check;
        lbl_[n - 1] = result;
        lockWhileRunning(check);
    }
    stepGrid->setColumnStretch(1, 1);

    auto* communication = new QGroupBox(qtext(g, UDil::sCommunication), this);
    communication->setObjectName("GBHaberlesme");
    auto* figures = new QGridLayout(communication);
    figures->addWidget(namedLabel("lblgpsl", qtext(g, UDil::sPacketsSent), communication), 0, 0);
    figures->addWidget(namedLabel("lblapsl", qtext(g, UDil::sPacketsAnswered), communication), 1, 0);
    figures->addWidget(namedLabel("lblhpsl", qtext(g, UDil::sPacketsLost), communication), 2, 0);
    lblGpS_ = namedLabel("lblGpS", "0", communication);
    lblApS_ = namedLabel("lblApS", "0", communication);
    lblHpS_ = namedLabel("lblHpS", "0", communication);
    figures->addWidget(lblGpS_, 0, 1);
    figures->addWidget(lblApS_, 1, 1);
    figures->addWidget(lblHpS_, 2, 1);
    auto* btnReset = new QPushButton(qtext(g, UDil::sReset), communication);
    btnReset->setObjectName("btnReset");
    figures->addWidget(btnReset, 3, 0, 1, 2);

    auto* bios = new QWidget(this);
    bios->setObjectName("GBBios");
    auto* biosRow = new QHBoxLayout(bios);
    biosRow->setContentsMargins(0, 0, 0, 0);
    editFileName_ = new QLineEdit(qs(settingsLine(g, kSettingsBiosFile)), bios);
    editFileName_->setObjectName("editFileName");
    editFileName_->setMinimumWidth(kFileFieldWidth);
    auto* btnDosyaAc = new QPushButton(qtext(g, UDil::sOpen), bios);
    btnDosyaAc->setObjectName("btnDosyaAc");
    biosRow->addWidget(namedLabel("lbldosya", qtext(g, UDil::sBiosFile), bios));
    biosRow->addWidget(editFileName_, 1);
    biosRow->addWidget(btnDosyaAc);
    lockWhileRunning(editFileName_);
    lockWhileRunning(btnDosyaAc);

    PrgBarSetupYukle_ = new QProgressBar(this);
    PrgBarSetupYukle_->setObjectName("PrgBarSetupYukle");
    PrgBarSetupYukle_->setRange(0, 100);
    PrgBarSetupYukle_->hide();
    bindProgress(PrgBarSetupYukle_);
    lblSonuc_ = namedLabel("lblSonuc", QString(), this);
    QFont verdictFont = lblSonuc_->font();
    verdictFont.setBold(true);
    verdictFont.setPointSizeF(verdictFont.pointSizeF() * kVerdictScale);
    lblSonuc_->setFont(verdictFont);
    lblRapor_ = namedLabel("lblRapor", QString(), this);
    lblRapor_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* side = new QVBoxLayout;
    side->addWidget(communication);
    side->addWidget(bios);
    side->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(steps, 1);
    row->addLayout(side);
    body()->addLayout(row);
    body()->addWidget(PrgBarSetupYukle_);
    body()->addWidget(lblSonuc_);
    body()->addWidget(lblRapor_);

    setStopAction(toolAction("aDur"));
    setCloseRefusedText(UDil::sWaitForOperationEnd);
    // Geri has no work on this page: the page is left with Çık.
    disconnect(toolAction("aGeri"), &QAction::triggered, this, nullptr);
    // The status timer also ticks during a run (between its steps), when the run holds the line.
    disconnect(statusTimer(), &QTimer::timeout, this, nullptr);
    connect(statusTimer(), &QTimer::timeout, this, &TFFullTest::statusTimerTick);
    connect(toolAction("aBasla"), &QAction::triggered, this, &TFFullTest::aBaslaExecute);
    setDefaultAction(toolAction("aBasla"));
    connect(btnDosyaAc, &QPushButton::clicked, this, &TFFullTest::btnDosyaAcClick);
    connect(btnReset, &QPushButton::clicked, this, &TFFullTest::btnResetClick);
    clearCounters();
}

void TFFullTest::statusTick() {
    const std::uint8_t at = address();
    const Tick tick = line().call([this, at] { return pollStatus(at); });
    showTick(tick);
}

TFFullTest::Tick TFFullTest::pollStatus(std::uint8_t address) {
    ZET& port = ctx_.port;
    Tick tick;
    if (++ticks_ > kVersionTicks) {
        ticks_ = 0;
        port.ReadIdentity(address);
        tick.versions = versionLabels(ctx_.g);
    }
    tick.status = ResultText(ctx_.g, port.PollTerminal(address));
    return tick;
}

void TFFullTest::showTick(const Tick& tick) {
    if (tick.versions) showVersions(*tick.versions);
    showStatus(tick.status);
    showCounters();
}

void TFFullTest::statusTimerTick() {
    if (!operationRunning()) {
        Timer1Timer();
        return;
    }
    statusTimer()->stop();
    tickDue_ = true;
}

void TFFullTest::atRunTurn() {
    ProjectGlobals& g = ctx_.g;
    if (clearDue_.exchange(false)) {
        g.sentCount = 0;
        g.answeredCount = 0;
        inWindow([this] { showCounters(); });
    }
    if (tickDue_.exchange(false)) {
        const Tick tick = pollStatus(static_cast<std::uint8_t>(g.targetAddress));
        inWindow([&] {
            showTick(tick);
            statusTimer()->start();
        });
    }
}

// The figures start again from zero, so they don't mix packets of two addresses.
void TFFullTest::addressChanged() { clearCounters(); }

QTimer* TFFullTest::statusTimer() const { return findChild<QTimer*>(QStringLiteral("Timer1")); }

// The counters move with the line's exchanges: they are set to 0 on the line's thread.
void TFFullTest::clearCounters() {
    line().run([this] {
        ctx_.g.sentCount = 0;
        ctx_.g.answeredCount = 0;
    });
    showCounters();
}

// During a run the counters are cleared at its next turn for the window.
void TFFullTest::btnResetClick() {
    if (operationRunning()) clearDue_ = true;
    else clearCounters();
}

void TFFullTest::showCounters() {
    const ProjectGlobals& g = ctx_.g;
    lblGpS_->setText(QString::number(g.sentCount));
    lblApS_->setText(QString::number(g.answeredCount));
    // Lost packets are derived, not counted: 20 sent and 18 answered show 2.
    lblHpS_->setText(QString::number(g.sentCount - g.answeredCount));
}

void TFFullTest::btnDosyaAcClick() {
    const QString file = chooseFile_(this, qtFileFilter(ctx_.g.text(UDil::sFullTestBiosFilter)));
    // An empty name means nothing was chosen; the stored setting and the field then keep their
    // values.
    if (file.isEmpty()) return;
    setSettingsLine(ctx_.g, kSettingsBiosFile, file.toStdString());
    editFileName_->setText(file);
}

void TFFullTest::aBaslaExecute() {
    FullTestOptions options;
    for (int n = 0; n < kFullTestSteps; ++n) options.steps[n] = chk_[n]->isChecked();
    options.biosFile = editFileName_->text().trimmed().toStdString();
    options.seed = seed_;
    for (QLabel* label : lbl_) {
        label->clear();
        setBold(label, false);
        setTextColour(label, QColor());
    }
    lblSonuc_->clear();
    lblRapor_->clear();
    StepLabels view(*this);
    const std::uint8_t at = address();
    tickDue_ = false;
    runOnTerminal([&](UiHooks& ui) {
        WindowTurnUi turns(ui, WindowTurnUi::StopSeen::AtOnce, [this] { atRunTurn(); });
        outcome_ = runFullTest(ctx_.operation(turns), at, options, view);
        return true;
    });
    // A Reset that came after the run's last turn.
    if (clearDue_.exchange(false)) clearCounters();
    lblSonuc_->setText(displayLines(qs(fullTestVerdictText(ctx_.g, outcome_))));
    setTextColour(lblSonuc_, verdictColour(outcome_.verdict));
    if (!outcome_.reportFile.empty())
        lblRapor_->setText(qtext(ctx_.g, UDil::sReportSaved) + " " + qs(outcome_.reportFile.string()));
}

}  // namespace zet
