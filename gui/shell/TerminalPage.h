#pragma once
// The base of the pages that work on one terminal (flash write and read, sector erase, ...): the command
// port opened when the page is made (a failure is shown; the page stays and its commands then fail with
// the port's result) and closed when it closes, the address group (`spnAdres`, which writes the target
// address, with the version texts `lblhw` and `lblSw`) and the status group (`txtStatus`), which
// `Timer1` refreshes every 300 ms.
// An operation stops the timer while it runs.

#include <functional>
#include <initializer_list>

#include "core/pages/common/TerminalStatus.h"
#include "core/shell/TextPair.h"
#include "gui/shell/AppContext.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/OperationPage.h"

class QAction;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;

namespace zet {

class ClampingSpinBox;

// How a page polls its terminal: the status timer's interval and the addresses `spnAdres` offers; and
// how it says that its port did not open (the message dialog, or the toolkit's plain message box).
struct StatusPolling {
    int intervalMs = kStatusPollIntervalMs;
    int firstAddress = 1;
    MessageKind portFailure = MessageKind::Error;
};

class TerminalPage : public OperationPage {
    Q_OBJECT
public:
    // One status tick, as the timer runs it (the tests call it instead of waiting): the page's tick with
    // the timer stopped, so that ticks never overlap.
    void Timer1Timer();
    bool statusTimerActive() const;

protected:
    struct ToolAction {
        const char* name;
        const TextPair& text;
    };
    // The toolbar: Geri (back to the communication page), `actions`, Çık. Above the page's own controls:
    // the address and status groups.
    TerminalPage(AppContext& ctx, const char* formName, const TextPair& caption,
                 std::initializer_list<ToolAction> actions, QWidget* parent, StatusPolling polling = {});

    // One tick of the status timer: by default the identity and a poll, shown in the status group.
    virtual void statusTick();
    // After `spnAdres` wrote a new target address.
    virtual void addressChanged() {}
    // What the status group shows.
    void showVersions(const VersionLabels& versions);
    void showStatus(const std::string& text);

    std::uint8_t address() const { return static_cast<std::uint8_t>(ctx_.g.targetAddress); }
    QAction* toolAction(const char* name) const;
    // The "İşlemler" group with the progress bar `barName`, bound to the runner; added to the body.
    QProgressBar* addProgressGroup(const char* barName);

    // Runs `operation` with the status timer stopped. The timer starts again when it returns true; false
    // leaves it stopped (a failed version read: the page stops polling until it closes).
    void runOnTerminal(const std::function<bool(UiHooks&)>& operation);

    void pageClosing() override;

    // Where Geri leaves to: the communication page unless the page came through the target list.
    void setBackState(int state) { backState_ = state; }

    AppContext& ctx_;

private:
    QTimer* Timer1_;
    ClampingSpinBox* spnAdres_;
    QLineEdit* txtStatus_;
    QLabel* lblhw_;
    QLabel* lblSw_;
    int backState_;
};

}  // namespace zet
