#pragma once
// The base of every page that runs operations: the page's runner (a UiHooks bound to its progress bar
// and operation label, its message dialogs and its Stop), the running lock that disables every action
// and control that could start a second exchange, and the close refused while an operation runs.
//
// A page hands its operation to runOperation; everything the operation asks goes through ui().

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include "core/shell/ProjectGlobals.h"
#include "core/shell/UiHooks.h"
#include "gui/shell/LineWorker.h"
#include "gui/shell/WizardPage.h"

class QAction;
class QLabel;
class QProgressBar;

namespace zet {

class OperationPage : public WizardPage {
    Q_OBJECT
public:
    ~OperationPage() override;

    bool operationRunning() const { return running_; }
    // Stop or Cancel: the running operation ends before its next exchange.
    void requestStop();

    // Every way of closing is refused while an operation runs.
    void done(int result) override;
    void reject() override;

protected:
    OperationPage(ProjectGlobals& g, LineWorker& line, QWidget* parent);

    // Runs `operation` with the page's runner on the line's thread and returns once it has; the window
    // stays live meanwhile. The operation reaches the window only through the runner (and inWindow):
    // everything it needs of the page's widgets is read before. Meanwhile every action of the page but
    // Stop is disabled, and so is every control given to lockWhileRunning; afterwards they are as they
    // were. A call while an operation runs (a second click) does nothing and returns false.
    bool runOperation(const std::function<void(UiHooks&)>& operation);
    UiHooks& ui();
    // The line's thread, for the exchanges a page makes outside an operation (its status tick).
    LineWorker& line() { return line_; }

    // The action that stops the operation: enabled only while one runs.
    void setStopAction(QAction* stop);
    void lockWhileRunning(QWidget* control);
    // Where the runner shows progress (with bytes per second and time left for transfers) and status.
    void bindProgress(QProgressBar* bar);
    void bindStatus(QLabel* label);
    // The bar shows the time left of work measured in percent only too (a scan), from the pace so far.
    void showTimeLeftOfPercent();
    // The warning shown when the page is asked to close while running; none when not set.
    void setCloseRefusedText(const TextPair& text) { closeRefusedText_ = &text; }

    ProjectGlobals& g_;
    LineWorker& line_;

    void closeEvent(QCloseEvent* event) override;

private:
    class PageUi;
    // Warns while running; true when the page may close.
    bool mayClose();

    std::unique_ptr<PageUi> ui_;
    bool running_ = false;
    QPointer<QAction> stop_;
    std::vector<QPointer<QWidget>> locked_;
    const TextPair* closeRefusedText_ = nullptr;
};

}  // namespace zet
