#include "gui/pages/hwtest/FullTest.h"

#include <QAction>
#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/shell/UDil.h"
#include "gui/pages/network/ScanGrid.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"

namespace zet {

namespace {

// The status polling of this page: fast, with the versions read every 11 ticks.
constexpr int kFullTestTickMs = 50;
constexpr int kVersionTicks = 10;
constexpr int kResultWidth = 280;
constexpr int kFileFieldWidth = 220;

void setBold(QLabel* label, bool bold) {
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

}  // namespace

// The run's view on the page: the step labels, and the status polling between two steps.
class TFFullTest::StepLabels final : public FullTestView {
public:
    explicit StepLabels(TFFullTest& page) : page_(page) {}
    void stepStarted(int step) override {
        QLabel* label = page_.lbl_[step - 1];
        label->setText(qtext(page_.ctx_.g, UDil::sTesting));
        setBold(label, true);
        if (step == 1) page_.PrgBarSetupYukle_->show();
    }
    void stepStatus(int step, const std::string& text) override { page_.lbl_[step - 1]->setText(qs(text)); }
    void stepEnded(int step, const std::string& result, bool passed) override {
        QLabel* label = page_.lbl_[step - 1];
        label->setText(qs(result));
        // A failed step stays bold with its reason.
        setBold(label, !passed);
        if (step == 1) page_.PrgBarSetupYukle_->hide();
        page_.showCounters();
    }
    // The status timer runs between two steps and during the steps that share the line with it, so the
    // packet figures move while the run goes on.
    void pauseStatus() override { page_.statusTimer()->stop(); }
    void resumeStatus() override { page_.statusTimer()->start(); }
    void countersCleared() override { page_.showCounters(); }

private:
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
        auto* result = new QLabel(steps);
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
    connect(toolAction("aBasla"), &QAction::triggered, this, &TFFullTest::aBaslaExecute);
    connect(btnDosyaAc, &QPushButton::clicked, this, &TFFullTest::btnDosyaAcClick);
    connect(btnReset, &QPushButton::clicked, this, [this] { clearCounters(); });
    clearCounters();
}

void TFFullTest::Show(AppContext& ctx, int& state) {
    TFFullTest page(ctx);
    state = page.runModal(state);
}

void TFFullTest::statusTick() {
    ZET& port = ctx_.port;
    if (++ticks_ > kVersionTicks) {
        ticks_ = 0;
        port.ReadIdentity(address());
        showVersions(versionLabels(ctx_.g));
    }
    showStatus(ResultText(ctx_.g, port.PollTerminal(address())));
    showCounters();
}

void TFFullTest::addressChanged() { clearCounters(); }

QTimer* TFFullTest::statusTimer() const { return findChild<QTimer*>(QStringLiteral("Timer1")); }

void TFFullTest::clearCounters() {
    ctx_.g.sentCount = 0;
    ctx_.g.answeredCount = 0;
    showCounters();
}

void TFFullTest::showCounters() {
    const ProjectGlobals& g = ctx_.g;
    lblGpS_->setText(QString::number(g.sentCount));
    lblApS_->setText(QString::number(g.answeredCount));
    lblHpS_->setText(QString::number(g.sentCount - g.answeredCount));
}

void TFFullTest::btnDosyaAcClick() {
    const QString file = chooseFile_(this, qtFileFilter(ctx_.g.text(UDil::sFullTestBiosFilter)));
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
    }
    lblSonuc_->clear();
    lblRapor_->clear();
    StepLabels view(*this);
    runOnTerminal([&](UiHooks& ui) {
        outcome_ = runFullTest(ctx_.port, ui, address(), options, view);
        return true;
    });
    lblSonuc_->setText(displayLines(qs(fullTestVerdictText(ctx_.g, outcome_))));
    if (!outcome_.reportFile.empty())
        lblRapor_->setText(qtext(ctx_.g, UDil::sReportSaved) + " " + qs(outcome_.reportFile.string()));
}

}  // namespace zet
