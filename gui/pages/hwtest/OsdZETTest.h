#pragma once
// TFOsdZETTest: page 3 of "aTestOsdZET". "Başlat" loads the test screen into the OSD unit behind every
// terminal of the target list, then the counter goes to every unit each 5 seconds until "Dur". The
// counter is the program's own and runs from the page's opening. The rules are in
// core/pages/hwtest/OsdTest.

#include "core/pages/hwtest/OsdTest.h"
#include "gui/shell/WindowTurnUi.h"
#include "gui/shell/AppContext.h"
#include "gui/shell/OperationPage.h"

class QAction;
class QLabel;
class QTimer;

namespace zet {

class TFOsdZETTest : public OperationPage {
    Q_OBJECT
public:
    explicit TFOsdZETTest(AppContext& ctx, QWidget* parent = nullptr);
    ~TFOsdZETTest() override;

    // One tick of `Timer1`, as the timer runs it (the tests call it instead of waiting).
    void Timer1Timer();
    bool refreshActive() const;

protected:
    void pageClosing() override;

private:
    void aBaslaExecute();
    void aDurExecute();
    // The actions as the refresh has them: while it runs only "Dur" is offered.
    void showRefreshState();
    void closeChannel();

    AppContext& ctx_;
    // The screen load runs on the line's thread; between two units the window has its turn.
    WindowTurnUi runUi_;
    OsdTestRun test_;
    // Off once "Dur" stopped the refresh: a tick then does not start the timer again.
    bool refreshOn_ = true;
    QTimer* Timer1_;
    QLabel* lblCntr_;
    QAction* aGeri_;
    QAction* aBasla_;
    QAction* aDur_;
    QAction* acik_;
};

}  // namespace zet
