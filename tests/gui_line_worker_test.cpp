// The line's thread: every exchange of the pages runs there, one job at a time, while the window stays
// live. A modal dialog or a notice left open on the window does not hold a load or a recording back, and
// a page closed while its tick is on the line polls no more.

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include <chrono>
#include <thread>
#include <utility>

#include "core/shell/UDil.h"
#include "gui/pages/loading/BiosLoader.h"
#include "gui/pages/monitor/CntrRecordHizli.h"
#include "gui/shell/QtText.h"
#include "gui/shell/TerminalPage.h"
#include "sim/state/BiosImage.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using namespace std::chrono_literals;
using test::child;
using test::trigger;

// How long a test holds a dialog open at most: a job that does not get on meanwhile fails the test
// instead of hanging it.
constexpr int kHoldAtMostMs = 10000;

// Opens a modal dialog on the window and keeps it open until `until` holds (or kHoldAtMostMs), as a
// technician who leaves a warning on the screen. Returns true when `until` closed it.
bool holdModalDialogUntil(const std::function<bool()>& until) {
    QDialog dialog;
    QTimer look;
    bool reached = false;
    QObject::connect(&look, &QTimer::timeout, &dialog, [&] {
        if (!until()) return;
        reached = true;
        dialog.accept();
    });
    look.start(1);
    QTimer::singleShot(kHoldAtMostMs, &dialog, &QDialog::reject);
    dialog.exec();
    return reached;
}

class LineWorkerTest : public test::DemoLineGuiTest {};

TEST_F(LineWorkerTest, RunsEachJobOnTheLinesThreadAndAJobsOwnCallsAtOnce) {
    bool onLine = false, nestedOnLine = false;
    const int answer = lineWorker.call([&] {
        onLine = lineWorker.onLineThread();
        lineWorker.run([&] { nestedOnLine = lineWorker.onLineThread(); });
        return 42;
    });
    EXPECT_EQ(answer, 42);
    EXPECT_TRUE(onLine);
    EXPECT_TRUE(nestedOnLine) << "a job's own call runs at once, where it is";
    EXPECT_FALSE(lineWorker.onLineThread());
    EXPECT_FALSE(lineWorker.busy());
}

TEST_F(LineWorkerTest, AModalDialogOpenedMeanwhileDoesNotHoldTheJobBack) {
    constexpr int kSteps = 20;
    int steps = 0;  // the window's count of what the job handed it
    bool heldUntilDone = false;
    int stepsWhenClosed = -1;
    QTimer::singleShot(0, [&] {
        heldUntilDone = holdModalDialogUntil([&] { return !lineWorker.busy(); });
        stepsWhenClosed = steps;
    });
    lineWorker.run([&] {
        for (int i = 0; i < kSteps; ++i) {
            inWindow([&] { ++steps; });
            std::this_thread::sleep_for(1ms);
        }
    });
    EXPECT_TRUE(heldUntilDone) << "the job stood still while the dialog was open";
    EXPECT_EQ(stepsWhenClosed, kSteps);
}

TEST_F(LineWorkerTest, AWindowCallThatAsksForTheLineAgainRunsInsteadOfWaitingForEver) {
    bool ran = false;
    lineWorker.run([&] { inWindow([&] { lineWorker.run([&] { ran = true; }); }); });
    EXPECT_TRUE(ran);
}

// The close box pressed during a BIOS load, its warning left on the screen: the load goes on to its end
// meanwhile, every block of it.
TEST_F(LineWorkerTest, ABiosLoadGoesOnToItsEndWhileTheCloseWarningStaysOpen) {
    const std::filesystem::path file = dir.path() / "new.zet";
    const auto bytes = sim::biosFileBytes(sim::makeBiosImage50("5.70"), sim::kBiosLayout50);
    test::writeFileBytes(file, std::string(bytes.begin(), bytes.end()));
    g.targetList.addresses = {3, 12};
    TFBiosLoader page(ctx);
    child<QLineEdit>(page, "editFileName")->setText(qs(file.string()));
    page.show();

    bool loadedUnderTheWarning = false;
    int progressSeenUnderTheWarning = 0;
    bool held = false;
    recorder.whileShown = [&] {
        if (std::exchange(held, true)) return;
        // The warning that the close is refused: held open until the load has ended.
        const QMetaObject::Connection moved = QObject::connect(child<QProgressBar>(page, "PrgBarSetupYukle"),
                                                                &QProgressBar::valueChanged,
                                                                [&] { ++progressSeenUnderTheWarning; });
        loadedUnderTheWarning = holdModalDialogUntil([&] { return !lineWorker.busy(); });
        QObject::disconnect(moved);
    };
    QTimer::singleShot(0, &page, [&page] { page.close(); });
    trigger(page, "aBiosYukleAll");

    EXPECT_TRUE(loadedUnderTheWarning);
    EXPECT_NE(progressSeenUnderTheWarning, 0) << "the bar moved while the warning was open";
    for (const std::uint8_t address : {3, 12})
        EXPECT_EQ(line->find(address)->state().softwareIdentity.substr(0, 12), "BIOS    5.70") << int(address);
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1].text, QString::fromUtf8("ZET 3-----Tamam\rZET 12----Tamam\r"));
}

// The same warning during a fast recording: the cycles go on while it is open (the page shows them
// once a second).
TEST_F(LineWorkerTest, ARecordingGoesOnWhileTheCloseWarningStaysOpen) {
    const std::string file = (dir.path() / "DI.dif").string();
    g.targetList.addresses = {1};
    TFCntrRecordHizli page(ctx);
    child<QLineEdit>(page, "EditFileName")->setText(qs(file));
    page.show();

    // The demo line's terminal 1 counts as time goes; the run's own exchanges move the virtual clock.
    long long cyclesBefore = -1, cyclesAfter = -1;
    bool held = false;
    recorder.whileShown = [&] {
        if (std::exchange(held, true)) return;
        auto* cycles = child<QLabel>(page, "lblCevrim");
        cyclesBefore = cycles->text().toLongLong();
        const auto heldFrom = std::chrono::steady_clock::now();
        holdModalDialogUntil([&] { return std::chrono::steady_clock::now() - heldFrom > 1200ms; });
        cyclesAfter = cycles->text().toLongLong();
        trigger(page, "aStop");
    };
    QTimer::singleShot(0, &page, [&page] { page.close(); });
    trigger(page, "aSayacli");

    EXPECT_GT(cyclesAfter, cyclesBefore) << "the recording stood still while the warning was open";
    EXPECT_EQ(page.lastResult().end, RecordingEnd::Ended);
    EXPECT_GE(page.lastResult().cycles, cyclesAfter);
    const std::string bytes = test::readFileBytes(file);
    EXPECT_NE(bytes.find("\r\nCevrim:" + std::to_string(page.lastResult().cycles) + "#"), std::string::npos);
}

// A one-terminal page as the pages build on: the status tick on the line's thread.
class TickPage final : public TerminalPage {
public:
    explicit TickPage(AppContext& ctx) : TerminalPage(ctx, "TFTick", UDil::sStatus, {}, nullptr) {}
};

TEST_F(LineWorkerTest, APageClosedWhileItsTickIsOnTheLinePollsNoMore) {
    g.targetAddress = 1;
    TickPage page(ctx);
    page.show();
    const auto polls = [&] { return line->find(1)->commandsTaken().size(); };
    QTimer::singleShot(0, &page, [&page] { trigger(page, "acik"); });
    page.Timer1Timer();
    EXPECT_FALSE(page.isVisible());
    EXPECT_FALSE(page.statusTimerActive()) << "a closed page starts no further tick";
    EXPECT_FALSE(lineWorker.call([&] { return port.isOpen(); })) << "closed on the line's thread, after the tick";
    const auto taken = polls();
    QEventLoop wait;
    QTimer::singleShot(50, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_EQ(polls(), taken);
}

}  // namespace
}  // namespace zet
