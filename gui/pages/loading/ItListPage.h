#pragma once
// What the four IT list pages share: the toolbar (Geri, the page's actions, Çık), the operation box
// with its label and progress bar, the target list with the address in work and its place ("2 / 7"),
// the list run with its summary at the end, and the close refused while a list is worked.

#include <initializer_list>

#include "core/pages/common/TimeLeft.h"
#include "core/pages/loading/ItLists.h"
#include "core/shell/TextPair.h"
#include "gui/shell/WindowTurnUi.h"
#include "gui/shell/AppContext.h"
#include "gui/shell/OperationPage.h"

class QAction;
class QLabel;
class QProgressBar;

namespace zet {

class ItListPage : public OperationPage, private ListSink {
    Q_OBJECT
public:
    const ItListRun& listRun() const { return run_; }

protected:
    // One toolbar action of the page, between Geri and Çık. The single-terminal actions have nothing
    // to do on a list page and stay disabled.
    enum class ActionRole { StartsList, StopsList, SingleTerminal };
    struct PageAction {
        const char* name;
        const TextPair& text;
        ActionRole role;
    };

    ItListPage(AppContext& ctx, ItListKind kind, const char* formName, const TextPair& caption,
               std::initializer_list<PageAction> actions, QWidget* parent);

    // Called when the list action is triggered, before anything else: fills the options of the run;
    // false ends there (its message shown).
    virtual bool prepareList(ItLoadOptions& /*options*/) { return true; }
    // `zetAdr` before the list starts.
    void showAddress(int address);
    // At each turn the list gives the window (between two exchanges, on the line's thread) and once
    // after the list: what the page's controls changed meanwhile reaches the list's flags here.
    virtual void atListTurn() {}

    AppContext& ctx_;

private:
    void startList();
    void terminalStarted(std::size_t index, std::size_t count, int address) override;

    ItListKind kind_;
    // The list runs on the line's thread; at its turns the window handles what it has pending first.
    WindowTurnUi runUi_;
    ItListRun run_;
    QLabel* lblITIslem_;
    QProgressBar* PrgBarProcess_;
    QLabel* zetAdr_;
    QLabel* lblSira_;  // "2 / 5": the place of zetAdr's terminal in the list
    QLabel* lblKalan_;  // the time the rest of the list takes at the pace so far
    ListTimeLeft listLeft_{ctx_.g.clock};  // on the line's thread
    QAction* stopAction_ = nullptr;
};

}  // namespace zet
