#include "gui/shell/OperationPage.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QThread>

#include <algorithm>
#include <atomic>

#include "core/pages/common/TimeLeft.h"
#include "core/shell/ProgressMeter.h"
#include "core/shell/UDil.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/QtText.h"

namespace zet {

// The page's runner. The operation runs on the line's thread: its questions and messages are shown by
// the window while the operation waits for the answer, as a loop waits for its dialog; progress and
// status are handed to the window as they come; Stop is a flag the operation reads between two
// exchanges.
class OperationPage::PageUi final : public UiHooks {
public:
    PageUi(ProjectGlobals& g, QObject& page) : g_(g), page_(page), meter_(g.clock), percentLeft_(g.clock) {}

    void begin() {
        stop = false;
        meter_.start();
        percentLeft_.start();
    }

    bool confirm(const std::string& title, const std::string& text) override {
        return fromWindow([&] { return ConfirmYesNo(qs(title), qs(text)) == kAnswerYes; });
    }
    void message(DialogKind kind, const std::string& title, const std::string& text) override {
        inWindow([&] {
            switch (kind) {
            case DialogKind::Info: InfoDialog(qs(title), qs(text)); break;
            case DialogKind::Warning: WarningDialog(qs(text)); break;
            case DialogKind::Error: ErrorDialog(qs(text)); break;
            case DialogKind::Plain: PlainMessageBox(qs(text)); break;
            }
        });
    }
    void progress(const Progress& p) override {
        inWindow([&] { showProgress(p); });
    }
    void status(const std::string& text) override {
        inWindow([&] {
            if (label) label->setText(qs(text));
        });
    }
    bool stopRequested() override { return stop; }
    // The window handles its own events while the operation runs; on its thread (an operation run there)
    // they are handled here.
    void processEvents() override {
        if (QThread::currentThread() == page_.thread()) QApplication::processEvents();
    }
    using UiHooks::progress;

    QPointer<QProgressBar> bar;
    QPointer<QLabel> label;
    std::atomic<bool> stop = false;
    bool timeLeftOfPercent = false;

private:
    void showProgress(const Progress& p) {
        if (!bar) return;
        bar->setValue(std::clamp(p.percent, bar->minimum(), bar->maximum()));
        std::string figures = progressFiguresText(meter_.update(p), g_.text(UDil::sTimeLeft));
        if (p.bytesTotal == 0 && timeLeftOfPercent) {
            const auto left = percentLeft_.update(p.percent);
            if (left && p.percent < 100) figures = timeLeftText(*left, g_.text(UDil::sTimeLeft));
        }
        bar->setFormat(figures.empty() ? QStringLiteral("%p%") : QStringLiteral("%p%  ") + qs(figures));
    }

    ProjectGlobals& g_;
    QObject& page_;
    ProgressMeter meter_;  // on the window's thread only
    PercentTimeLeft percentLeft_;
};

OperationPage::OperationPage(ProjectGlobals& g, LineWorker& line, QWidget* parent)
    : WizardPage(parent), g_(g), line_(line), ui_(std::make_unique<PageUi>(g, *this)) {}

OperationPage::~OperationPage() = default;

UiHooks& OperationPage::ui() { return *ui_; }

// Needs a non-null action. It may come at any time, as its enabled state is taken from running_.
void OperationPage::setStopAction(QAction* stop) {
    stop_ = stop;
    stop_->setEnabled(running_);
    connect(stop, &QAction::triggered, this, &OperationPage::requestStop);
}

void OperationPage::lockWhileRunning(QWidget* control) { locked_.emplace_back(control); }
void OperationPage::bindProgress(QProgressBar* bar) { ui_->bar = bar; }
void OperationPage::bindStatus(QLabel* label) { ui_->label = label; }
void OperationPage::showTimeLeftOfPercent() { ui_->timeLeftOfPercent = true; }

// Only raises the flag; the operation ends when it next asks. Disabling the action shows that the
// click was taken.
void OperationPage::requestStop() {
    if (!running_) return;
    ui_->stop = true;
    if (stop_) stop_->setEnabled(false);
}

bool OperationPage::runOperation(const std::function<void(UiHooks&)>& operation) {
    if (running_) return false;
    // Everything that could start another exchange is disabled, and put back as it was afterwards.
    std::vector<std::pair<QPointer<QAction>, bool>> actions;
    for (QAction* action : findChildren<QAction*>()) {
        if (action == stop_) continue;
        actions.emplace_back(action, action->isEnabled());
        action->setEnabled(false);
    }
    std::vector<std::pair<QPointer<QWidget>, bool>> controls;
    for (const QPointer<QWidget>& control : locked_) {
        if (!control) continue;
        controls.emplace_back(control, control->isEnabled());
        control->setEnabled(false);
    }
    running_ = true;
    ui_->begin();
    if (stop_) stop_->setEnabled(true);

    line_.run([&] { operation(*ui_); });

    running_ = false;
    if (stop_) stop_->setEnabled(false);
    for (auto& [action, enabled] : actions)
        if (action) action->setEnabled(enabled);
    for (auto& [control, enabled] : controls)
        if (control) control->setEnabled(enabled);
    return true;
}

bool OperationPage::mayClose() {
    if (!running_) return true;
    // Said without waiting for the user: the running job goes on meanwhile.
    if (closeRefusedText_) WarningNotice(*this, qtext(g_, *closeRefusedText_));
    return false;
}

void OperationPage::closeEvent(QCloseEvent* event) {
    if (!mayClose()) {
        event->ignore();
        return;
    }
    WizardPage::closeEvent(event);
}

void OperationPage::reject() {
    if (running_) return;
    WizardPage::reject();
}

void OperationPage::done(int result) {
    if (running_) return;
    WizardPage::done(result);
}

}  // namespace zet
