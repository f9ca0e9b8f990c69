#include "gui/pages/network/NetTestDevreyeAlma2.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/QtText.h"
#include "gui/shell/ScanGrid.h"

namespace zet {

namespace {

// A pass starts this long after the previous one ended, so passes never overlap.
constexpr int kPassPauseMs = 200;
constexpr int kLongTickMs = 10000;
constexpr int kShortTickMs = 1000;
constexpr int kInputCount = 5;
const QSize kPageSize{1240, 480};

QTimer* namedTimer(const char* name, int ms, QObject* parent) {
    auto* timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setInterval(ms);
    return timer;
}

}  // namespace

// The page's runner during a pass, on the line's thread; the window stays live meanwhile. Between two
// terminals the pass takes up what the window handed the test (the OSD check, the ticks), and a close
// asked for meanwhile ends the pass before the next terminal.
class TFNetTestDevreyeAlma2::PassUi final : public UiHooks {
public:
    explicit PassUi(TFNetTestDevreyeAlma2& page) : page_(page) {}
    bool confirm(const std::string&, const std::string&) override { return false; }
    void message(DialogKind, const std::string&, const std::string&) override {}
    void progress(const Progress&) override {}
    void status(const std::string&) override {}
    bool stopRequested() override { return page_.closeRequested_; }
    void processEvents() override { page_.applyPending(); }
    using UiHooks::progress;

private:
    TFNetTestDevreyeAlma2& page_;
};

TFNetTestRecord::TFNetTestRecord(const ProjectGlobals& g, QWidget* parent) : QDialog(parent) {
    setObjectName("FNetTestRecord");
    setWindowTitle(qtext(g, UDil::sRecordCaption));
    auto* form = new QFormLayout(this);
    spnPeriod_ = new QSpinBox(this);
    spnPeriod_->setObjectName("spnPeriod");
    // The range is set before the value because QSpinBox clamps setValue to the current range. The
    // upper limit is 24 * 3600 = 86400 seconds, one day.
    spnPeriod_->setRange(NetTestRecording::kMinPeriodSeconds, 24 * 3600);
    spnPeriod_->setValue(NetTestRecording::kDefaultPeriodSeconds);
    form->addRow(qtext(g, UDil::sRecordPeriod), spnPeriod_);
    auto* fileRow = new QHBoxLayout;
    edtFile_ = new QLineEdit(this);
    edtFile_->setObjectName("edtFile");
    edtFile_->setMinimumWidth(320);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName("btnDosya");
    fileRow->addWidget(edtFile_, 1);
    fileRow->addWidget(browse);
    form->addRow(qtext(g, UDil::sRecordFile), fileRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("buttons");
    form->addRow(buttons);
    // Captured by value below, because the button is clicked long after this local has gone.
    const QString filter = qtFileFilter(g.text(UDil::sTextFileFilter));
    connect(browse, &QPushButton::clicked, this, [this, filter] {
        const QString file = chooseTextSaveFile(this, filter);
        // An empty name means the save dialog was cancelled; the name already in the field then
        // stays.
        if (!file.isEmpty()) edtFile_->setText(file);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

RecordChoice TFNetTestRecord::choice() const { return RecordChoice{spnPeriod_->value(), edtFile_->text().trimmed()}; }

// choice() trims the file name, so a name of spaces counts as empty. Accepting without a file
// therefore gives the same empty result as Cancel, and the caller cannot tell the two apart.
std::optional<RecordChoice> TFNetTestRecord::Execute(const ProjectGlobals& g, QWidget* parent) {
    TFNetTestRecord dialog(g, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const RecordChoice choice = dialog.choice();
    if (choice.file.isEmpty()) return std::nullopt;
    return choice;
}

TFNetTestDevreyeAlma2::TFNetTestDevreyeAlma2(AppContext& ctx, QWidget* parent, bool runTimers)
    : WizardPage(parent), ctx_(ctx), test_(ctx.channels, ctx.g), recording_(ctx.g), runTimers_(runTimers) {
    setObjectName("FNetTestDevreyeAlma2");
    ProjectGlobals& g = ctx_.g;
    setWindowTitle(qtext(g, UDil::sNetTestCaption));
    aGeri_ = addToolAction("aGeri", qtext(g, UDil::sBack));
    aTemizle_ = addToolAction("aTemizle", qtext(g, UDil::sReset));
    addToolSeparator();
    aKaydet_ = addToolAction("aKaydet", qtext(g, UDil::sSave));
    acik_ = addToolAction("acik", qtext(g, UDil::sClose));
    addToolSeparator();
    ChkOsd_ = new QCheckBox(QStringLiteral("OSDZET Test"), this);
    ChkOsd_->setObjectName("ChkOsd");
    body()->addWidget(ChkOsd_);

    std::vector<ScanColumn> columns = {
        {"v1Adres", qtext(g, UDil::sColumnAddress), true},
        {"v1Durumu", qtext(g, UDil::sColumnZetStatus)},
        {"v1Receive", qtext(g, UDil::sColumnReceived), true},
        {"v1Error", qtext(g, UDil::sColumnDamaged), true},
        {"v1Percentage", qtext(g, UDil::sErrorPercentage)},
        {"v1Time", QStringLiteral("ZET Date  Time")},
        {"v1osdVer", QStringLiteral("OsdZET Version")},
    };
    static const char* const kCounterNames[] = {"v1Cntr1", "v1Cntr2", "v1Cntr3", "v1Cntr4", "v1Cntr5"};
    static const char* const kInputNames[] = {"v1DIN1", "v1DIN2", "v1DIN3", "v1DIN4", "v1DIN5"};
    for (int c = 0; c < 5; ++c) columns.push_back({kCounterNames[c], qtext(g, UDil::sColumnCounters[c]), true});
    for (int d = 0; d < kInputCount; ++d) columns.push_back({kInputNames[d], QStringLiteral("D%1").arg(d + 1)});
    v1_ = makeScanGrid(this, columns);
    v1_->setColumnHidden(v1osdVer, true);
    body()->addWidget(v1_, 1);

    tmrPacketSend_ = namedTimer("tmrPacketSend", kPassPauseMs, this);
    tmrPacketSend_->setSingleShot(true);
    sn10_ = namedTimer("sn10", kLongTickMs, this);
    sn1_ = namedTimer("sn1", kShortTickMs, this);
    connect(tmrPacketSend_, &QTimer::timeout, this, &TFNetTestDevreyeAlma2::runPass);
    connect(sn10_, &QTimer::timeout, this, &TFNetTestDevreyeAlma2::tick10Seconds);
    connect(sn1_, &QTimer::timeout, this, &TFNetTestDevreyeAlma2::tick1Second);
    connect(ChkOsd_, &QCheckBox::toggled, this, &TFNetTestDevreyeAlma2::osdChanged);
    connect(aGeri_, &QAction::triggered, this, [this] { leaveWith(kWizardPage2); });
    connect(acik_, &QAction::triggered, this, [this] { leaveWith(kWizardLeave); });
    connect(aTemizle_, &QAction::triggered, this, &TFNetTestDevreyeAlma2::aTemizleExecute);
    connect(aKaydet_, &QAction::triggered, this, &TFNetTestDevreyeAlma2::aKaydetExecute);
    askRecord_ = [&g](QWidget* parent) { return TFNetTestRecord::Execute(g, parent); };

    // The command port closed and the channel opened on the line's thread.
    const bool opened = ctx_.line.call([this] { return test_.start(ctx_.port); });
    for (const NetTestRow& row : test_.rows())
        appendScanRow(*v1_, {row.address, QString(), 0LL, 0LL, qs(row.percentage)});
    for (int r = 0; r < v1_->rowCount(); ++r)
        for (int c = 0; c < kColumnCount; ++c)
            if (!v1_->item(r, c)) v1_->setItem(r, c, new QTableWidgetItem);
    resize(kPageSize);
    if (!opened) {
        // Said once, when the page is shown; the passes then end at their first terminal.
        QTimer::singleShot(0, this, [this] { ErrorDialog(qs(test_.failure())); });
    }
    if (runTimers_) {
        tmrPacketSend_->start();
        sn10_->start();
        sn1_->start();
    }
}

TFNetTestDevreyeAlma2::~TFNetTestDevreyeAlma2() = default;

void TFNetTestDevreyeAlma2::runPass() {
    if (inPass_) return;
    // The timer came while Reset opens the channel anew: the pass follows at once, as the window's
    // next event.
    if (resetting_) {
        QTimer::singleShot(0, this, &TFNetTestDevreyeAlma2::runPass);
        return;
    }
    inPass_ = true;
    PassUi ui(*this);
    ctx_.line.run([&] { test_.runPass(ui, [this](std::size_t index) { inWindow([&] { showRow(index); }); }); });
    inPass_ = false;
    applyPending();
    if (recording_.recording()) {
        recording_.record(test_.rows());
        if (recording_.writeFailed()) {
            stopRecording();
            ErrorDialog(qtext(ctx_.g, UDil::sRecordWriteFailed));
        }
    }
    if (closePending_) {
        WizardPage::done(*closePending_);
        return;
    }
    if (resetPending_) {
        resetPending_ = false;
        aTemizleExecute();
        if (closePending_) return;
    }
    if (runTimers_) tmrPacketSend_->start();
}

void TFNetTestDevreyeAlma2::tick10Seconds() {
    toTest([](Pending& p) { p.tick10 = true; });
}

void TFNetTestDevreyeAlma2::tick1Second() {
    toTest([](Pending& p) { p.tick1 = true; });
}

void TFNetTestDevreyeAlma2::toTest(const std::function<void(Pending&)>& change) {
    {
        std::lock_guard lock(pendingMutex_);
        change(pending_);
    }
    if (!inPass_ && !resetting_) applyPending();
}

void TFNetTestDevreyeAlma2::applyPending() {
    Pending p;
    {
        std::lock_guard lock(pendingMutex_);
        p = std::exchange(pending_, Pending{});
    }
    if (p.osdTest) test_.setOsdTest(*p.osdTest);
    if (p.tick10) test_.tick10Seconds();
    if (p.tick1) test_.tick1Second();
}

void TFNetTestDevreyeAlma2::showRow(std::size_t index) {
    const NetTestRow& row = test_.rows()[index];
    const int r = static_cast<int>(index);
    const auto set = [&](int column, const QVariant& value) { v1_->item(r, column)->setData(Qt::DisplayRole, value); };
    set(v1Adres, row.address);
    set(v1Durumu, qs(row.status));
    set(v1Receive, static_cast<qlonglong>(row.received));
    set(v1Error, static_cast<qlonglong>(row.damaged));
    set(v1Percentage, qs(row.percentage));
    set(v1Time, qs(row.dateTime));
    set(v1osdVer, outsideText(row.osdVersion));
    // Counters show as plain numbers: only the two packet counts carry thousands separators.
    for (int c = 0; c < 5; ++c) {
        const auto& value = row.counters[static_cast<std::size_t>(c)];
        if (value) set(v1Cntr1 + c, QString::number(*value));
    }
    for (int d = 0; d < kInputCount; ++d) {
        const auto& on = row.inputs[static_cast<std::size_t>(d)];
        if (on) set(v1DIN1 + d, *on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    }
}

void TFNetTestDevreyeAlma2::osdChanged(bool checked) {
    v1_->setColumnHidden(v1osdVer, !checked);
    // Switched on, the screens are redrawn in the next pass, however often it was switched meanwhile.
    toTest([checked](Pending& p) {
        p.osdTest = checked;
        if (checked) p.tick10 = true;
    });
}

void TFNetTestDevreyeAlma2::aTemizleExecute() {
    // The channel is in use during a pass: it is opened anew once the pass is over.
    if (inPass_ || resetting_) {
        resetPending_ = true;
        return;
    }
    resetting_ = true;
    const bool opened = ctx_.line.call([this] { return test_.reset(); });
    resetting_ = false;
    applyPending();
    if (closePending_) {
        WizardPage::done(*closePending_);
        return;
    }
    if (!opened) ErrorDialog(qs(test_.failure()));
    if (std::exchange(resetPending_, false)) aTemizleExecute();
}

// One action both starts and stops a recording. Its caption changes only after start has
// succeeded, so a cancelled dialog or a file that cannot be created leaves it as it was.
void TFNetTestDevreyeAlma2::aKaydetExecute() {
    ProjectGlobals& g = ctx_.g;
    if (recording_.recording()) {
        stopRecording();
        return;
    }
    const auto choice = askRecord_(this);
    if (!choice) return;
    // The rows are read after the question has been answered, since timers can fire while the
    // dialog is open.
    if (!recording_.start(choice->file.toStdString(), std::chrono::seconds(choice->periodSeconds), test_.rows())) {
        ErrorDialog(qtext(g, UDil::sFileCannotCreate));
        return;
    }
    aKaydet_->setText(qtext(g, UDil::sStopRecording));
}

void TFNetTestDevreyeAlma2::stopRecording() {
    recording_.stop();
    aKaydet_->setText(qtext(ctx_.g, UDil::sSave));
}

void TFNetTestDevreyeAlma2::done(int result) {
    // A pass is under way (a click between two terminals), or Reset: the page closes once it has ended.
    if (inPass_ || resetting_) {
        closePending_ = result;
        closeRequested_ = true;
        return;
    }
    WizardPage::done(result);
}

void TFNetTestDevreyeAlma2::pageClosing() {
    tmrPacketSend_->stop();
    sn10_->stop();
    sn1_->stop();
    recording_.stop();
    // Back leaves the channel open for the page that follows; Close (and the close box) closes it.
    if (state() != kWizardPage2) ctx_.line.run([this] { test_.close(); });
}

}  // namespace zet
