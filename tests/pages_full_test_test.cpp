// The full production test against simulated terminals on a virtual clock: the preamble by software
// version, the clock check's 2 seconds, steps 1 to 7 on a good terminal and what they leave in it, the
// flash step's address lines, a failing step ending the run, Stop in the BIOS step, the report; and the
// keypad tests, with a test operator who presses the key asked for.

#include <gtest/gtest.h>

#include <functional>

#include "core/pages/hwtest/FullTest.h"
#include "core/pages/hwtest/KeypadTest.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/CodePage1254.h"
#include "sim/SimSerialLine.h"
#include "sim/devices/TestCard.h"
#include "sim/state/BiosImage.h"
#include "support/ScriptedUi.h"
#include "support/SimPortTest.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using Selection = FullTestSelection;

// Step numbers are 1-based as on the page and the flags are 0-based, so only({1, 2}) sets s[0] and
// s[1]. A 0 in the list would index s[-1]; pass 1 up to the number of steps.
Selection only(std::initializer_list<int> steps) {
    Selection s{};
    for (const int n : steps) s[n - 1] = true;
    return s;
}

// What the page would show: each step's last label, and which ended how.
struct RecordingView final : FullTestView {
    // Filled while the run is still going, so the onProcessEvents callbacks below can read the
    // last entry to learn which step is under way.
    std::vector<int> started;
    // Step number and result text, in the order the steps ended. A step that is in started but not
    // yet here is still running.
    std::vector<std::pair<int, std::string>> ended;
    // The step number is dropped: the tests search this list for a text that was shown at some
    // moment, not for who showed it.
    std::vector<std::string> statuses;
    void stepStarted(int step) override { started.push_back(step); }
    void stepStatus(int, const std::string& text) override { statuses.push_back(text); }
    // The flag is ignored on purpose; the tests judge a step by its result text and by the outcome
    // that the run returns.
    void stepEnded(int step, const std::string& result, bool) override { ended.emplace_back(step, result); }
};

// Joins the simulated line, port, clock and ui to the full test. The view, the ui's messages and
// the terminals on the line are kept between runs of one test, so a test with several runs clears
// what it looks at again and gives each new terminal an address of its own.
class FullTestTest : public test::SimPortTest {
protected:
    // The port is opened at the same 115200 baud that add() gives its terminals; change the two
    // together or nothing on the line will answer.
    FullTestTest() {
        EXPECT_EQ(port.OpenPort(1, kBaudIndex115200), 0);
    }
    // Puts a terminal on the line and hands back a reference to it, through which a test changes
    // its state or reads its commands before, during and after a run.
    sim::SimTerminal& add(std::uint8_t address, const std::string& software, sim::Model model = sim::Model::Zet50) {
        sim::TerminalState state = sim::defaultTerminal(model, address, 115200);
        state.softwareIdentity = software;
        return line.add(std::move(state));
    }
    // Runs the whole test synchronously and returns when it has ended, so anything that must
    // happen midway has to be hooked into ui.onProcessEvents first. Leaving out bios stands for no
    // file chosen. The fixed seed makes runs repeatable.
    FullTestOutcome run(std::uint8_t address, Selection steps, const std::filesystem::path& bios = {}) {
        FullTestOptions options;
        options.steps = steps;
        options.biosFile = bios;
        options.seed = 7;
        return runFullTest({port, channels, g, ui}, address, options, view);
    }
    // Copies the tail of the command list, so later traffic does not change the result. The start
    // must be a size taken earlier from the same terminal; a larger one would put the first
    // iterator past the end.
    std::vector<std::uint8_t> commandsSince(const sim::SimTerminal& t, std::size_t from) const {
        return {t.commandsTaken().begin() + static_cast<std::ptrdiff_t>(from), t.commandsTaken().end()};
    }

    RecordingView view;
};

// Compares the complete command list, so an extra, missing or reordered request fails the test.
// With twelve steps, 5.30 gives 2 + 12 × 1 + 3 = 17 commands, 5.31 gives 2 + 12 × 2 + 3 = 29 and
// 5.41 gives 2 + 12 × 4 + 3 = 53.
TEST_F(FullTestTest, ThePreambleRunsBeforeEveryStepByTheSoftwareVersion) {
    struct Row {
        const char* software;
        std::vector<std::uint8_t> commands;  // after the identify of the version numbers
    };
    // Neighbouring versions pin the threshold: 5.30 gets nothing beyond the identify, 5.31 has its
    // interpreter stopped, and 5.41 gets two numbered parameters written as well.
    const Row rows[] = {
        {"BIOS    5.30", {}},
        {"BIOS    5.31", {cmd::kStopInterpreter}},
        {"BIOS    5.41", {cmd::kStopInterpreter, cmd::kWriteNumberedParameter, cmd::kWriteNumberedParameter}},
    };
    std::uint8_t address = 1;
    for (const Row& r : rows) {
        sim::SimTerminal& t = add(address, r.software);
        const FullTestOutcome outcome = run(address, Selection{});
        // Nothing ticked: the identify and clock set, twelve preambles, the clock check and the report's reads.
        std::vector<std::uint8_t> expected = {cmd::kReadIdentity, cmd::kSetClock};
        // The preamble is expected for unticked steps too: nothing is selected here and it still
        // runs once for each step.
        for (int n = 0; n < kFullTestSteps; ++n) {
            expected.push_back(cmd::kReadIdentity);
            expected.insert(expected.end(), r.commands.begin(), r.commands.end());
        }
        expected.insert(expected.end(), {cmd::kReadClock, cmd::kReadIdentity, cmd::kReadSerialNumber});
        EXPECT_EQ(t.commandsTaken(), expected) << r.software;
        EXPECT_TRUE(outcome.passed) << r.software;
        // The view is shared by the three runs, so this also shows that no earlier row started a
        // step.
        EXPECT_TRUE(view.started.empty());
        ++address;
    }
    EXPECT_EQ(g.receiveMode, kReceiveFixedWait) << "the preamble reads with the fixed wait";
}

TEST_F(FullTestTest, TheClockPassesStrictlyInsideTwoSeconds) {
    // Date values count in days, so one second is 1/86400 and an offset of 1.9 seconds is added as
    // 1.9/86400. Taking the time from the virtual clock keeps the comparison independent of the
    // machine's own clock.
    const DateTimeValue pc = localDateTime(clock.wallNow());
    const double second = 1.0 / 86400;
    // Both signs are tried since a clock may be slow or fast. The limit itself is outside: 1.9
    // passes and 2.0 already fails.
    const std::pair<double, bool> rows[] = {{0, true}, {-1.9, true}, {1.9, true}, {-2.0, false}, {2.0, false}, {-5, false}};
    for (const auto& [offset, passes] : rows) EXPECT_EQ(clockWithinTolerance(pc + offset * second, pc), passes) << offset;

    sim::SimTerminal& t = add(1, "BIOS    5.41");
    t.state().basic.clockOffsetMs = 0;
    // The control run: with no offset the same terminal passes, so the failure below comes from
    // the offset alone.
    EXPECT_TRUE(run(1, Selection{}).passed);
    // The run sets the terminal's clock first; a terminal whose clock runs away meanwhile is caught.
    ui.onProcessEvents = [&] { t.state().basic.clockOffsetMs = -3000; };
    // The callback puts the clock 3000 ms slow, beyond the 2-second limit, and does so again at
    // each call. Step 7 itself is not what fails here; the check after the steps is.
    const FullTestOutcome late = run(1, only({7}));
    EXPECT_TRUE(late.clockError);
    EXPECT_FALSE(late.passed);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "RealTime Clock Hatası");
}

TEST_F(FullTestTest, StepsTwoToSevenPassOnAGoodTerminalAndLeaveItNew) {
    sim::SimTerminal& t = add(1, "BIOS    5.67");
    // Starting from 7 in all four parameters makes the reset visible: a value that step 6 did not
    // write would still read 7 below.
    t.state().basic.parameters = {7, 7, 7, 7};
    const FullTestOutcome outcome = run(1, only({2, 3, 4, 5, 6, 7}));
    // The last step's text is printed because a failure ends the run, which makes the last entry
    // the one that failed. The empty check keeps back() from being called on an empty list.
    ASSERT_TRUE(outcome.passed) << (outcome.report.steps.empty() ? "" : outcome.report.steps.back().text);
    EXPECT_EQ(view.started, (std::vector<int>{2, 3, 4, 5, 6, 7}));
    for (const auto& [step, result] : view.ended) EXPECT_EQ(result, "Tamam") << step;
    EXPECT_TRUE(ui.messages.empty());
    const auto& memory = t.state().memory;
    // The state is read from the simulated terminal itself, not from the run's results: the steps
    // write test patterns and must not leave them behind in a new unit.
    EXPECT_EQ(memory.nvram, std::vector<std::uint8_t>(8, 0)) << "the NVRAM ends zeroed";
    EXPECT_EQ(std::vector<std::uint8_t>(memory.flash.begin(), memory.flash.begin() + 4),
              (std::vector<std::uint8_t>{'1', '2', '3', 0})) << "the default password";
    EXPECT_EQ(t.state().basic.parameters.p1, 100) << "5.67 takes parameter 1 = 100";
    EXPECT_EQ(t.state().basic.parameters.p4, 8);
    EXPECT_EQ(memory.fifoCount(), 0u);

    // The report: every step, the identity and serial number, one file a unit beside the log.
    EXPECT_EQ(outcome.report.steps.size(), 7u) << "six steps and the clock";
    EXPECT_EQ(outcome.report.software, "BIOS    5.67");
    ASSERT_FALSE(outcome.reportFile.empty());
    EXPECT_EQ(outcome.reportFile.parent_path(), g.home.operationLog().parent_path() / "test-reports");
    const std::vector<std::string> lines = test::logLinesOf(outcome.reportFile);
    // One heading and the seven entries counted above, in the order they ran, so lines[1] belongs
    // to step 2, the first one ticked.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_NE(lines[0].find("Full Test  ZET 1"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("PASSED"), std::string::npos);
    EXPECT_EQ(lines[1], "  NVRAM: pass  Tamam");
}

TEST_F(FullTestTest, ParametersAreResetByTheSoftwareVersion) {
    struct Row {
        const char* software;
        std::uint8_t command;
        int p1;
        int p4;
    };
    // The rows stand on both sides of two changes: between 5.40 and 5.41 the command differs, and
    // between 5.66 and 5.67 the command stays while parameter 1 goes from 0 to 100.
    const Row rows[] = {{"BIOS    5.40", cmd::kWriteParametersOrScroll, 0, 7},
                        {"BIOS    5.41", cmd::kWriteParametersExt, 0, 0},
                        {"BIOS    5.66", cmd::kWriteParametersExt, 0, 0},
                        {"BIOS    5.67", cmd::kWriteParametersExt, 100, 8}};
    std::uint8_t address = 1;
    for (const Row& r : rows) {
        sim::SimTerminal& t = add(address, r.software);
        // 7 is neither 0 nor 100, so the check of p1 below cannot pass by the old value having
        // been left in place.
        t.state().basic.parameters = {7, 7, 7, 7};
        const std::size_t before = t.commandsTaken().size();
        ASSERT_TRUE(run(address, only({6})).passed) << r.software;
        const auto taken = commandsSince(t, before);
        // Searches the run's commands for the expected one without fixing its position, as the
        // preamble and the report's reads surround it.
        EXPECT_NE(std::find(taken.begin(), taken.end(), r.command), taken.end()) << r.software;
        EXPECT_EQ(t.state().basic.parameters.p1, r.p1) << r.software;
        ++address;
    }
}

TEST_F(FullTestTest, AFailingStepEndsTheRunBoldWithItsReason) {
    // A 2.1 has no FRAM: step 3 fails with the terminal's answer, and 4..7 never run.
    add(7, "BIOS    2.10", sim::Model::Zet21);
    // Four steps are ticked and the first of them fails, so the run must end there with 3, 4 and 5
    // never started.
    const FullTestOutcome outcome = run(7, only({2, 3, 4, 5}));
    EXPECT_FALSE(outcome.passed);
    EXPECT_EQ(outcome.failedStep, 2) << "a 2.1 has no NVRAM either";
    EXPECT_EQ(view.started, (std::vector<int>{2}));
    // A failure skips the closing clock check as well; otherwise the report would hold a second
    // entry.
    ASSERT_EQ(outcome.report.steps.size(), 1u);
    EXPECT_FALSE(outcome.report.steps[0].passed);
    EXPECT_EQ(ui.messages.size(), 1u) << "the command's failure is shown";
    EXPECT_NE(test::logLinesOf(outcome.reportFile)[0].find("FAILED"), std::string::npos);
}

TEST_F(FullTestTest, TheOkTextIsTheCurrentLanguages) {
    add(1, "BIOS    5.67");
    // Must be set before the run, because the result text is made in the language that is current
    // while the step runs.
    g.languageIndex = 1;
    const FullTestOutcome outcome = run(1, only({7}));
    EXPECT_TRUE(outcome.passed);
    EXPECT_EQ(view.ended.back().second, "Ok");
    // A result counts as passed when its text equals the OK text of the current language.
    // Switching language between a step's end and this judgement would therefore turn a pass into
    // a failure.
    EXPECT_FALSE(stepPassed(g, "Tamam")) << "Turkish OK text in an English run is a failure";
}

TEST_F(FullTestTest, TheBiosStepLoadsTheFileAndStopEndsIt) {
    sim::SimTerminal& t = add(1, "BIOS    5.41");
    // No file chosen: the warning, and an empty result that fails the step.
    EXPECT_EQ(run(1, only({1})).failedStep, 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Bios Dosyası Bölümünden\rZET Bios Dosyasını Seçiniz.");

    const std::filesystem::path bios = dir.path() / "bios567.zet";
    // A 5.67 image is built and wrapped into the file format at run time, so no binary file has to
    // be kept beside the tests. The terminal starts at 5.41, which makes the new version visible
    // after the load.
    const std::vector<std::uint8_t> bytes = sim::biosFileBytes(sim::makeBiosImage50("5.67"), sim::kBiosLayout50);
    test::writeFileBytes(bios, std::string(bytes.begin(), bytes.end()));
    // Removes the warning of the run before, so the text printed if the next assertion fails
    // belongs to this load.
    ui.messages.clear();
    const FullTestOutcome loaded = run(1, only({1}), bios);
    ASSERT_TRUE(loaded.passed) << (ui.messages.empty() ? "" : ui.messages[0].text);
    EXPECT_EQ(loaded.report.software, "BIOS    5.67") << "the report names what the terminal runs now";
    EXPECT_NE(std::find(view.statuses.begin(), view.statuses.end(), "Açılıyor"), view.statuses.end());
    (void)t;

    // Stop while the blocks go out: the step ends stopped and the run with it.
    int blocks = 0;
    // The counter counts looks at the window, not blocks. Calls 1 to 20 leave stop false and call
    // 21 sets it, which falls while the file is still being sent.
    ui.onProcessEvents = [&] { ui.stop = ++blocks > 20; };
    const FullTestOutcome stopped = run(1, only({1, 2}), bios);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(view.ended.back(), (std::pair<int, std::string>{1, "İşlem Durduruldu"}));
    // A clock entry would make this 2, so the check also shows that a stopped run skips the
    // closing clock check.
    EXPECT_EQ(stopped.report.steps.size(), 1u) << "step 2 never ran";
}

TEST_F(FullTestTest, TheBiosStepRestartsTheTerminalUntilItAnswersAndLogsNothingOfItsOwn) {
    sim::SimTerminal& t = add(1, "BIOS    5.41");
    const std::filesystem::path bios = dir.path() / "bios567.zet";
    const std::vector<std::uint8_t> bytes = sim::biosFileBytes(sim::makeBiosImage50("5.67"), sim::kBiosLayout50);
    test::writeFileBytes(bios, std::string(bytes.begin(), bytes.end()));
    // The wait begins with the first look at the window after the preparation.
    std::optional<Clock::time_point> waitFrom, firstBlockAt;
    ui.onProcessEvents = [&] {
        if (!waitFrom) waitFrom = clock.now();
        // Looks at what the terminal has received, so the time noted is that of the first window
        // call after a block arrived, not of the arrival itself.
        if (!firstBlockAt && std::count(t.commandsTaken().begin(), t.commandsTaken().end(), cmd::kBiosBlock) > 0)
            firstBlockAt = clock.now();
    };
    const FullTestOutcome loaded = run(1, only({1}), bios);
    ASSERT_TRUE(loaded.passed);
    // The preparation's restart, then the wait's: it sends one and stops at the first that is answered.
    EXPECT_EQ(std::count(t.commandsTaken().begin(), t.commandsTaken().end(), cmd::kRestart), 2);
    ASSERT_TRUE(firstBlockAt.has_value());
    // A fixed wait of 100 × 35 ms would take 3.5 s of virtual time; the 200 ms limit leaves room
    // for one restart and its answer but not for that.
    EXPECT_LT(*firstBlockAt - *waitFrom, std::chrono::milliseconds(200)) << "no 100 × 35 ms sleep before the blocks";
    EXPECT_TRUE(ui.messages.empty());
    // The log is stored in code page 1254 while the searched text is UTF-8. Without the conversion
    // the ü would never match and the check would pass whatever the log held.
    EXPECT_EQ(utf8FromCp1254(test::readFileBytes(g.home.operationLog())).find("Bios Yükle"), std::string::npos)
        << "the full test's load writes no scan-list log line";
}

TEST_F(FullTestTest, TheBiosStepsFailuresAreItsResultWithoutDialogsOfTheLoadersOwn) {
    sim::SimTerminal& t = add(1, "BIOS    5.41");
    const std::filesystem::path bios = dir.path() / "bios567.zet";
    const std::vector<std::uint8_t> bytes = sim::biosFileBytes(sim::makeBiosImage50("5.67"), sim::kBiosLayout50);
    test::writeFileBytes(bios, std::string(bytes.begin(), bytes.end()));

    // A file that cannot be read: the text of the full test, shown and as the result.
    run(1, only({1}), dir.path() / "none.zet");
    EXPECT_EQ(view.ended.back(), (std::pair<int, std::string>{1, "Dosya Açılamadı"}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Dosya Açılamadı");

    // Nobody at the address: the preparation's restart fails, nothing is shown.
    ui.messages.clear();
    // Cleared so that ended.back() cannot be the entry of the run before.
    view = RecordingView{};
    run(9, only({1}), bios);
    EXPECT_EQ(view.ended.back(), (std::pair<int, std::string>{1, "Haberleşme Hatası"}));
    EXPECT_TRUE(ui.messages.empty());

    // A terminal that stops answering mid-load: the retry question (answered no), then the step's result.
    view = RecordingView{};
    ui.onProcessEvents = [&] {
        // The count covers the terminal's whole life, which works because neither earlier run sent
        // it a block. From the tenth block on a loss rate of 1 drops each request, so the load is
        // cut in the middle and not at its start.
        if (std::count(t.commandsTaken().begin(), t.commandsTaken().end(), cmd::kBiosBlock) >= 10)
            t.faults().requestLossRate = 1;
    };
    const FullTestOutcome cut = run(1, only({1}), bios);
    EXPECT_EQ(cut.failedStep, 1);
    EXPECT_EQ(view.ended.back(), (std::pair<int, std::string>{1, "Haberleşme Hatası"}));
    // Exactly one question: the answer no must end the load, not bring the same question again.
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].text, "Hata oluştu... Tekrar et?");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FullTestTest, AStoppedRunIsNeverPassedAndSaysWhereItStopped) {
    sim::SimTerminal& t = add(1, "BIOS    5.67");
    (void)t;
    // Stop while step 2 runs; step 2 itself passes.
    ui.onProcessEvents = [&] { ui.stop = !view.started.empty() && view.started.back() == 2; };
    // Stop is raised by the callback while 2 is the last step started. Step 2 still finishes with
    // its OK text, so the run has to notice the stop between steps and not through a failed
    // result.
    const FullTestOutcome outcome = run(1, only({2, 3, 7}));
    EXPECT_EQ(outcome.verdict, FullTestVerdict::Stopped);
    EXPECT_FALSE(outcome.passed);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.stoppedStep, 2);
    // 0 means that no step failed; the place of the stop is carried by stoppedStep alone, since
    // the step that was running passed.
    EXPECT_EQ(outcome.failedStep, 0);
    EXPECT_EQ(view.started, (std::vector<int>{2}));
    EXPECT_EQ(fullTestVerdictText(g, outcome), "Test Durduruldu: Adım 2 NVRAM");
    const std::vector<std::string> lines = test::logLinesOf(outcome.reportFile);
    ASSERT_EQ(lines.size(), 2u) << "the head and the one step that ran; no clock check";
    // The report's heading is English while the page's verdict above is in the current language,
    // so the two texts are checked separately.
    EXPECT_NE(lines[0].find("  STOPPED at step 2 NVRAM"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("PASSED"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "  NVRAM: pass  Tamam");
}

TEST_F(FullTestTest, ARunCutShortByALostPortIsStoppedAtTheStepThatCouldNotRun) {
    // One row is one moment of losing the adapter. With whileRuns false it goes after step pullAt
    // has ended, so the blame falls on what comes next; with true it goes during the step, which
    // is then the place itself.
    struct Row {
        const char* what;
        int pullAt;      // the adapter is pulled while this step runs or as it ends
        bool whileRuns;
        Selection steps;
        int stoppedStep;
    };
    // In the first row step 2 ends, the adapter goes, and step 3 is the one that could not run. In
    // the second no ticked step is left after 7, so the place is the clock check, which has its
    // own constant instead of a step number.
    const Row rows[] = {
        {"before the next ticked step", 2, false, only({2, 3, 7}), 3},
        {"before the clock check", 7, false, only({2, 7}), kFullTestClockCheck},
        {"a step that fails for it", 2, true, only({2, 3}), 2},
    };
    std::uint8_t address = 1;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The row before left the adapter pulled and the port dead, so it is plugged in first and
        // the port closed and opened again; opening before plugging in would have no adapter to
        // find.
        line.plugAdapter();
        port.ClosePort();
        ASSERT_EQ(port.OpenPort(1, kBaudIndex115200), 0);
        add(address, "BIOS    5.67");
        view = RecordingView{};
        ui.onProcessEvents = [&] {
            // Running means started last and not yet the last to have ended. The empty checks come
            // first because back() on an empty list is undefined.
            const bool running = !view.started.empty() && view.started.back() == r.pullAt &&
                                 (view.ended.empty() || view.ended.back().first != r.pullAt);
            const bool ended = !view.ended.empty() && view.ended.back().first == r.pullAt;
            if (r.whileRuns ? running : ended) line.pullAdapter();
        };
        // The increment takes effect after the address is passed, so the run still talks to the
        // terminal added above.
        const FullTestOutcome outcome = run(address++, r.steps);
        EXPECT_EQ(outcome.verdict, FullTestVerdict::Stopped);
        EXPECT_FALSE(outcome.passed);
        // The verdict is Stopped in both cases; stopped and lineLost tell the operator's Stop from
        // a lost port.
        EXPECT_FALSE(outcome.stopped) << "not by Stop";
        EXPECT_TRUE(outcome.lineLost);
        EXPECT_EQ(outcome.stoppedStep, r.stoppedStep);
        EXPECT_EQ(outcome.stopReason, LineLostText(g, 1));
        EXPECT_EQ(outcome.report.verdict(), TestReport::Verdict::Stopped);
        // rfind with position 0 compares at the start only, so this asks whether the verdict
        // begins with the place; a reason may follow it.
        EXPECT_EQ(verdictText(outcome.report).rfind("STOPPED at " + fullTestPlace(g, r.stoppedStep), 0), 0u)
            << verdictText(outcome.report);
    }
}

TEST_F(FullTestTest, AClockThatCannotBeReadFailsTheRun) {
    sim::SimTerminal& t = add(1, "BIOS    5.67");
    // The terminal stops answering once step 7 is done: its clock is never read.
    ui.onProcessEvents = [&] { t.faults().requestLossRate = view.ended.empty() ? 0 : 1; };
    // The loss rate is 0 until step 7 has ended and 1 afterwards. The port itself stays open,
    // which is why this counts as a failure and not as a run stopped by a lost line.
    const FullTestOutcome outcome = run(1, only({7}));
    EXPECT_EQ(outcome.verdict, FullTestVerdict::Failed);
    EXPECT_FALSE(outcome.passed);
    ASSERT_EQ(outcome.report.steps.size(), 2u);
    EXPECT_EQ(outcome.report.steps[1].name, "Clock");
    EXPECT_FALSE(outcome.report.steps[1].passed);
    EXPECT_EQ(fullTestVerdictText(g, outcome), "Test Başarısız: Saat Kontrolü");
    EXPECT_TRUE(ui.messages.empty()) << "only a clock that is off is shown";
}

// --- A new terminal wired to its test card, with a keypad tester; each fault fails its own step only.

TEST_F(FullTestTest, EachFaultOfTheCardOrTheTerminalFailsItsOwnStep) {
    struct Row {
        const char* fault;
        // Sets up the fault in the terminal's state or on the test card. It is applied before the
        // terminal joins the line, so the fault is there from the first request.
        std::function<void(sim::TerminalState&, sim::TestCardFaults&)> make;
        // 0 for the row without a fault, where the run must reach the end.
        int failedStep;
        const char* text;
    };
    const Row rows[] = {
        {"none", [](sim::TerminalState&, sim::TestCardFaults&) {}, 0, "Tamam"},
        {"RX-TX short", [](sim::TerminalState&, sim::TestCardFaults& c) { c.rxTxShort = true; }, 8, "RX-TX Pinleri Kısa Devre"},
        {"PS/2 text a poll after the answer", [](sim::TerminalState&, sim::TestCardFaults& c) { c.latePs2 = true; }, 9,
         "PS/2den Veri Alınamadı"},
        {"dead relay 3", [](sim::TerminalState&, sim::TestCardFaults& c) { c.deadRelay = 3; }, 11, "Hatalı DI Girişi DI3"},
        {"counter 2 misses a pulse", [](sim::TerminalState&, sim::TestCardFaults& c) { c.missesPulseOn = 2; }, 11,
         "Sayaç 2 Yanlış Sayıyor"},
        {"stuck flash address line 12", [](sim::TerminalState& t, sim::TestCardFaults&) { t.memory.stuckFlashAddressLine = 12; },
         4, "Flash Adres Pin Hatası"},
        {"stuck flash address line 18", [](sim::TerminalState& t, sim::TestCardFaults&) { t.memory.stuckFlashAddressLine = 18; },
         4, "Flash Adres Pin Hatası"},
        // Lines 0..3 also carry the data check's nine bytes at 0..8, which catches them first.
        {"stuck flash address line 2", [](sim::TerminalState& t, sim::TestCardFaults&) { t.memory.stuckFlashAddressLine = 2; },
         4, "Flash Data Pin Hatası"},
        {"stuck flash address line 5", [](sim::TerminalState& t, sim::TestCardFaults&) { t.memory.stuckFlashAddressLine = 5; },
         4, "Flash Adres Pin Hatası"},
        {"NVRAM byte 5", [](sim::TerminalState& t, sim::TestCardFaults&) { t.memory.nvramByteDoesNotHold = 5; }, 2,
         "NVRAM Veri Hatası"},
        {"dead key +/-", [](sim::TerminalState& t, sim::TestCardFaults&) { t.basic.deadKey = 43; }, 12, "İşlem Durduruldu"},
    };
    std::uint8_t address = 10;
    for (const Row& r : rows) {
        sim::TerminalState state = sim::defaultTerminal(sim::Model::Zet50, address, 115200);
        state.softwareIdentity = "BIOS    5.67";
        sim::TestCardFaults card;
        r.make(state, card);
        state.basic.serialDevice = std::make_shared<sim::TestCard>(card);
        sim::SimTerminal& t = line.add(std::move(state));
        // Answers the keypad step by pressing whatever key the terminal prompts for; without it
        // step 12 would wait in the rows where the earlier steps pass.
        sim::OperatorScript tester;
        tester.followsKeyPrompts = true;
        t.setOperator(tester);
        // A key that never answers leaves the keypad step waiting: the operator stops it after a minute.
        const auto start = clock.now();
        ui.stop = false;
        ui.onProcessEvents = [&] { ui.stop = clock.now() - start > std::chrono::minutes(1); };
        view = RecordingView{};
        const FullTestOutcome outcome = run(address, only({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        // The dead key's row expects 12 here although its verdict is Stopped: the step ended
        // without the OK text, unlike a stop during a step that still passes, which leaves
        // failedStep at 0.
        EXPECT_EQ(outcome.failedStep, r.failedStep) << r.fault;
        // The operator's Stop on a key that never comes: the run is stopped there, not failed.
        const bool stopped = r.text == std::string("İşlem Durduruldu");
        EXPECT_EQ(outcome.verdict, r.failedStep == 0 ? FullTestVerdict::Passed
                                   : stopped        ? FullTestVerdict::Stopped
                                                    : FullTestVerdict::Failed)
            << r.fault;
        ASSERT_FALSE(view.ended.empty()) << r.fault;
        EXPECT_EQ(view.ended.back().second, r.text) << r.fault;
        // Each step before the last must have passed, which shows that the fault did not disturb
        // its neighbours. Writing i + 1 < size() avoids subtracting from an unsigned size.
        for (std::size_t i = 0; i + 1 < view.ended.size(); ++i)
            EXPECT_EQ(view.ended[i].second, "Tamam") << r.fault << ": step " << view.ended[i].first;
        ++address;
    }
}

// --- The keypad, with an operator who presses what the terminal asks for.

class KeypadTestTest : public FullTestTest {
protected:
    // Presses the key the terminal waits for whenever the program lets the window breathe; `wrongFirst`
    // presses that key once before the first right one.
    void operatorPresses(sim::SimTerminal& t, std::optional<std::uint8_t> wrongFirst = std::nullopt) {
        // The lambda is mutable because it uses up its own copy of wrongFirst. It holds a
        // reference to the terminal, which must stay on the line as long as the callback is set.
        ui.onProcessEvents = [this, &t, wrongFirst]() mutable {
            sim::BasicState& b = t.state().basic;
            // Presses nothing unless a key is being waited for, the previous press has been taken
            // and the key belongs to the keypad. Without the second condition one prompt could
            // collect several presses.
            if (!b.keyReadId || !b.pressedKeys.empty() || !isKeypadKey(*b.keyReadId)) return;
            const std::uint8_t key = wrongFirst.value_or(*b.keyReadId);
            wrongFirst.reset();
            // Records the key meant by the operator, before keyAs changes its code: with the 2.1's
            // mapping, key 8 is noted here as 8 while the terminal receives 102.
            pressed.push_back(key);
            b.pressedKeys.push_back(key == keyAs(key) ? key : keyAs(key));
        };
    }
    // The code a terminal reports for a key, unchanged by default. It is looked up at each press,
    // so a test may replace it before or after calling operatorPresses.
    std::function<std::uint8_t(std::uint8_t)> keyAs = [](std::uint8_t k) { return k; };
    std::vector<std::uint8_t> pressed;

    struct Prompts final : KeypadTestView {
        std::vector<std::string> prompts;
        std::vector<std::string> errors;
        std::vector<std::string> hardware;  // the version label at each status tick
        void versions(const VersionLabels& labels) override { hardware.push_back(labels.hardware); }
        void prompt(const std::string& text) override { prompts.push_back(text); }
        void keyError(const std::string& text) override {
            // An empty text clears the error on the page and is not an error, so it is left out;
            // otherwise a faultless run would not leave the list empty.
            if (!text.empty()) errors.push_back(text);
        }
    };
};

TEST_F(KeypadTestTest, FullTestStepTwelveAsksForEveryKeyInTurn) {
    sim::SimTerminal& t = add(1, "BIOS    5.67");
    operatorPresses(t, 50);
    const FullTestOutcome outcome = run(1, only({12}));
    ASSERT_TRUE(outcome.passed) << view.ended.back().second;
    // The wrong key comes first and the full sequence follows from its beginning: a wrong press
    // does not move on to the next key, so the first one is asked for again.
    std::vector<std::uint8_t> expected = {50};
    expected.insert(expected.end(), kKeypadSequence.begin(), kKeypadSequence.end());
    EXPECT_EQ(pressed, expected);
    // The text is padded to 20 characters, and the trailing space is part of the comparison.
    EXPECT_EQ(t.state().basic.displayLines[0], "Membran Testi Bitti ");
    EXPECT_NE(std::find(view.statuses.begin(), view.statuses.end(), "F1Tuşuna Basınız (2)"), view.statuses.end())
        << "the wrong key is named beside the key asked for";

    // Stop is already set when the run begins, and with the callback removed nothing presses a key
    // or clears it, so step 12 has to end by Stop.
    ui.stop = true;
    ui.onProcessEvents = nullptr;
    EXPECT_EQ(run(1, only({12})).report.steps[0].text, "İşlem Durduruldu");
}

TEST_F(KeypadTestTest, TheKeypadPageRunsToTheLastKeyAndKeepsAWrongKeysError) {
    sim::SimTerminal& t = add(1, "BIOS    5.67");
    operatorPresses(t, 50);
    KeypadTestMemory memory;
    Prompts prompts;
    EXPECT_TRUE(runKeypadTest({port, channels, g, ui}, 1, memory, prompts).finished);
    ASSERT_FALSE(prompts.errors.empty());
    // Two labels are joined without a space between them. Key 50 is the character code of 2, which
    // is how the message names it.
    EXPECT_EQ(prompts.errors[0], "Hatalı Tuş KoduBasılan Tuş=2");
    EXPECT_EQ(prompts.prompts.front(), "ZET Tuş TakımındanF1Tuşuna Basınız");
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "Membran Testi Bitti");
    EXPECT_EQ(memory.expectedKey, 208) << "kept for the next run";

    // Every status tick of the run reads the identity for the version labels before it polls.
    const auto& taken = t.commandsTaken();
    const auto polls = std::count(taken.begin(), taken.end(), cmd::kPoll);
    ASSERT_GT(polls, 25);
    // One version label for each poll. Together with the loop below this shows that the identity
    // is read at each tick and not just once at the start.
    EXPECT_EQ(prompts.hardware.size(), static_cast<std::size_t>(polls));
    // Starts at 1 because each poll is compared with the request before it.
    for (std::size_t i = 1; i < taken.size(); ++i) {
        if (taken[i] == cmd::kPoll) {
            EXPECT_EQ(taken[i - 1], cmd::kReadIdentity) << "request " << i;
        }
    }
    EXPECT_EQ(prompts.hardware.back(), trimmedIdentity(t.state().hardwareIdentity));
}

TEST_F(KeypadTestTest, A21ReportsItsDeleteKeyAs102) {
    sim::SimTerminal& t = add(7, "BIOS    2.10", sim::Model::Zet21);
    // Key 8 arrives as 102 and the others keep their code. An empty error list below means the
    // page took 102 for the key it had asked for, not for a wrong one.
    keyAs = [](std::uint8_t k) { return k == 8 ? std::uint8_t{102} : k; };
    operatorPresses(t);
    KeypadTestMemory memory;
    Prompts prompts;
    EXPECT_TRUE(runKeypadTest({port, channels, g, ui}, 7, memory, prompts).finished);
    EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(KeypadTestTest, EndsOnStopOrWithoutATerminal) {
    KeypadTestMemory memory;
    Prompts prompts;
    // No terminal has been added yet, so the first read of the versions goes unanswered and the
    // run ends before it prompts for a key.
    EXPECT_TRUE(runKeypadTest({port, channels, g, ui}, 99, memory, prompts).versionReadFailed);
    EXPECT_TRUE(ui.messages.empty()) << "nothing is shown";
    add(1, "BIOS    5.67");
    ui.stop = true;
    EXPECT_TRUE(runKeypadTest({port, channels, g, ui}, 1, memory, prompts).stopped);
    // Still at the first key: neither the failed read nor the stopped run moved the memory on,
    // whereas a finished run leaves 208 in it.
    EXPECT_EQ(memory.expectedKey, 200);
}

}  // namespace
}  // namespace zet
