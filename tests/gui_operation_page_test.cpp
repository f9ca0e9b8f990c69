// The base of the pages that run operations: the running lock, Stop, the refused close, and the
// runner bound to the page's progress bar and label.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/shell/UDil.h"
#include "gui/shell/OperationPage.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;

// A page with a Start and a Stop action, a control that is locked while running, a progress bar and a
// label; Start runs `operation`.
class SamplePage final : public OperationPage {
public:
    // Hands its controls to the base class, each in its role: the stop action, the field to lock,
    // the bar and label that show progress and status, and the text for a refused close. The tests
    // then check the base class through these parts.
    SamplePage(ProjectGlobals& g, LineWorker& line) : OperationPage(g, line, nullptr) {
        start = addToolAction("aStart", QStringLiteral("Start"));
        stop = addToolAction("aStop", QStringLiteral("Stop"));
        acik = addToolAction("acik", QStringLiteral("Close"));
        field = new QLineEdit(this);
        bar = new QProgressBar(this);
        bar->setRange(0, 100);
        label = new QLabel(this);
        body()->addWidget(field);
        body()->addWidget(bar);
        body()->addWidget(label);
        setStopAction(stop);
        lockWhileRunning(field);
        bindProgress(bar);
        bindStatus(label);
        setCloseRefusedText(UDil::sStopScanFirst);
        // Reads operation at the moment of the click, so a test can assign it after construction.
        // The result goes to started, which stays false when the run is refused.
        connect(start, &QAction::triggered, this, [this] { started = runOperation(operation); });
        connect(acik, &QAction::triggered, this, [this] { leaveWith(0); });
    }
    using OperationPage::runOperation;

    QAction* start;
    QAction* stop;
    QAction* acik;
    QLineEdit* field;
    QProgressBar* bar;
    QLabel* label;
    // Has to be set before Start is triggered. It is called on the line's thread, so it may touch
    // widgets only by way of inWindow or fromWindow.
    std::function<void(UiHooks&)> operation;
    bool started = false;
};

class OperationPageTest : public test::GuiTest {};

TEST_F(OperationPageTest, LocksThePageWhileRunningAndRefusesToClose) {
    SamplePage page(g, lineWorker);
    // A state other than 0 is needed here: leaving sets 0, so a refused close that changed the
    // state would be noticed.
    page.setState(2);
    page.show();
    bool lockedMeanwhile = false, secondRunRefused = false, stillOpen = false;
    bool onLineThread = false;
    // The captured locals may be used from the other thread because the click returns only after
    // the operation has ended.
    page.operation = [&](UiHooks& ui) {
        onLineThread = lineWorker.onLineThread();
        // What a user does meanwhile reaches the page through the window.
        inWindow([&] {
            lockedMeanwhile = !page.start->isEnabled() && !page.field->isEnabled() && page.stop->isEnabled();
            // The inner operation fails the test if it ever runs, so the refusal is checked by its
            // effect as well as by the return value.
            secondRunRefused = !page.runOperation([](UiHooks&) { ADD_FAILURE() << "a second operation ran"; });
            // Tries three ways out of a dialog: the close box, reject and done. All must be
            // refused, but the user sees the message only once.
            page.close();
            page.reject();
            page.done(0);
        });
        // Gives the window its turn to act on the closes before the visibility is read.
        ui.processEvents();
        stillOpen = fromWindow([&] { return page.isVisible(); });
    };
    page.start->trigger();
    EXPECT_TRUE(page.started);
    EXPECT_TRUE(onLineThread) << "the operation ran on the window's thread";
    EXPECT_TRUE(lockedMeanwhile);
    EXPECT_TRUE(secondRunRefused);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(page.state(), 2) << "a refused close leaves the wizard state alone";
    EXPECT_EQ(recorder.texts(), std::vector<QString>{QString::fromUtf8("Önce ZET Tarama İşlemini Durdurunuz")});
    // Afterwards everything is as it was, and the page closes.
    EXPECT_TRUE(page.start->isEnabled());
    EXPECT_TRUE(page.field->isEnabled());
    EXPECT_FALSE(page.stop->isEnabled());
    // The call that was refused during the run is accepted now, and the state goes from 2 to 0.
    page.close();
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(page.state(), 0) << "the close box acts as Close: the wizard ends";
}

TEST_F(OperationPageTest, StopIsSeenByTheOperationAndClearedForTheNextRun) {
    SamplePage page(g, lineWorker);
    int rounds = 0;
    page.operation = [&](UiHooks& ui) {
        // The limit of 100 ends the loop even if Stop is never seen, so a failure shows as a wrong
        // count and not as a hang.
        for (rounds = 0; rounds < 100 && !ui.stopRequested(); ++rounds) {
            if (rounds == 3) inWindow([&] { page.stop->trigger(); });
            ui.processEvents();
        }
    };
    page.start->trigger();
    // Stop is pressed in round 3, the loop raises the count to 4, and the condition then sees the
    // request.
    EXPECT_EQ(rounds, 4);
    EXPECT_FALSE(page.stop->isEnabled());
    page.start->trigger();
    // The loop sets the count back to 0 on each run. A Stop left over from the first run would end
    // the second at once with 0.
    EXPECT_EQ(rounds, 4) << "a new run starts without the old Stop";
}

TEST_F(OperationPageTest, AQuestionWaitsOnTheLinesThreadAndStopPressedMeanwhileIsSeenAfterIt) {
    SamplePage page(g, lineWorker);
    page.show();
    // stopSeenBefore starts as true, so the test also fails if the operation never runs.
    bool answered = false, stopSeenAfter = false, stopSeenBefore = true;
    page.operation = [&](UiHooks& ui) {
        stopSeenBefore = ui.stopRequested();
        // Holds the line's thread until the window has the answer, so the next line already sees a
        // Stop pressed while the question was shown.
        answered = ui.confirm("Soru", "Devam?");
        stopSeenAfter = ui.stopRequested();
    };
    // The answer has to be ready before the run, since the recorder replies in place of a user.
    recorder.answers = {kAnswerYes};
    // The user presses Stop while the question is on the screen, then answers it.
    recorder.whileShown = [&] { page.stop->trigger(); };
    page.start->trigger();
    EXPECT_FALSE(stopSeenBefore);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(stopSeenAfter);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Question);
}

TEST_F(OperationPageTest, ShowsProgressWithRateAndStatus) {
    SamplePage page(g, lineWorker);
    page.operation = [&](UiHooks& ui) {
        ui.status("Flash Okunuyor");
        // Gives the rate something to measure: 32000 bytes in 4 seconds make 8.0 kB/s, and the
        // 32000 bytes still to go need another 4 seconds, shown as 0:04.
        clock.advance(std::chrono::seconds(4));
        ui.progress(Progress{50, 32000, 64000});
    };
    page.start->trigger();
    EXPECT_EQ(page.label->text(), QString::fromUtf8("Flash Okunuyor"));
    EXPECT_EQ(page.bar->value(), 50);
    EXPECT_EQ(page.bar->text(), QString::fromUtf8("50%  8.0 kB/s, 0:04 kaldı"));
}

}  // namespace
}  // namespace zet
