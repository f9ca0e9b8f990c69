// The network test against simulated terminals on a virtual clock: the statistics columns, what a
// pass reads on each tick, a terminal that does not answer, Reset, the ticks by the clock and the
// recording of the error percentages.

#include <gtest/gtest.h>

#include "core/command/ZET.h"
#include "core/pages/network/NetTestDevreyeAlma2.h"
#include "core/shell/CodePage1254.h"
#include "sim/SimSerialLine.h"
#include "sim/devices/OsdUnit.h"
#include "support/ScriptedUi.h"
#include "support/SimPortTest.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using namespace std::chrono_literals;

// Runs the network test against simulated terminals and checks its rows, its OSD test and the
// recording of the error percentages. After start, each runPass polls the addresses of
// g.targetList in order and updates one row per address in place. Ticks raised between passes
// decide what a pass reads besides the poll; a test raises them by hand or lets NetTestTicker
// derive them from the virtual clock. The helper runFor joins ticker, pass and recording in the
// order a front end needs, and ScriptedUi supplies the stop request and counts the event calls.
TEST(NetTestStatistics, ReceivedDamagedAndPercentage) {
    struct Case { std::uint32_t sent, errors, received, damaged; const char* percent; };
    const Case cases[] = {
        {200, 5, 195, 5, "2.50"},
        {0, 0, 0, 0, "0.00"},
        {3, 3, 0, 3, "100.00"},
        {3, 1, 2, 1, "33.33"},
    };
    // Received is sent minus errors, and the percentage is errors * 100 / sent with two decimals:
    // 5 of 200 gives 2.50, 1 of 3 gives 33.33. With nothing sent there is nothing to divide by,
    // and the text must be "0.00".
    for (const Case& c : cases) {
        NetTestRow row;
        ChannelAddressCounters counts;
        counts.sent = c.sent;
        counts.errors = c.errors;
        row.setStatistics(counts);
        EXPECT_EQ(row.received, c.received) << c.sent << "/" << c.errors;
        EXPECT_EQ(row.damaged, c.damaged) << c.sent << "/" << c.errors;
        EXPECT_EQ(row.percentage, c.percent) << c.sent << "/" << c.errors;
    }
}

class NetworkTestTest : public test::SimPortTest {
protected:
    NetworkTestTest() {
        sim::TerminalState one = sim::defaultTerminal(sim::Model::Zet50, 1, 115200);
        // Five different values, so that a mixed-up counter order would show. The inputs are read
        // from the lowest bit up: 0b00101 gives on, off, on, off, off.
        one.basic.counters = {10, 20, 30, 40, 50};
        one.basic.inputs = 0b00101;
        line.add(one);
        // Points to the terminal held by the line, not to the state passed in, so tests can change
        // its faults or attach a device later.
        noisy = &line.add(sim::defaultTerminal(sim::Model::Zet50, 2, 115200));
        // Address 3 has no terminal on the line: it is the one that stays silent.
        g.targetList.addresses = {1, 2, 3};
    }

    // Passes as a front end runs them, for `duration` of the virtual clock.
    int runFor(NetworkTest& test, Clock::duration duration, NetTestRecording* recording = nullptr) {
        NetTestTicker ticker(clock);
        const auto end = clock.now() + duration;
        int passes = 0;
        while (clock.now() < end) {
            // Ticks go first so that this pass already does the work they call for, and the
            // recording goes last so that it sees the rows just updated.
            ticker.update(test);
            test.runPass(ui);
            ++passes;
            if (recording) recording->record(test.rows());
            // Time is virtual and moves only when something advances it. This pause does so on
            // each round, which brings the loop to its end.
            clock.sleepFor(NetTestTicker::kPassPause);
        }
        return passes;
    }

    ZET50LowLevel channels{g, opener};
    sim::SimTerminal* noisy = nullptr;
};

TEST_F(NetworkTestTest, PassesShowStateCountersInputsAndClockAndKeepThemWhileATerminalIsSilent) {
    NetworkTest test(channels, g);
    ASSERT_TRUE(test.start(port));
    ASSERT_EQ(test.rows().size(), 3u);
    // "0" before any pass; once statistics are computed, the same zero reads "0.00".
    EXPECT_EQ(test.rows()[0].percentage, "0");

    // The first pass does the full work (the 10-second tick): no clock read yet.
    std::vector<std::size_t> updated;
    // The callback gets the row index, not the address: 0, 1, 2 for addresses 1, 2, 3. The silent
    // terminal is reported too.
    test.runPass(ui, [&](std::size_t i) { updated.push_back(i); });
    EXPECT_EQ(updated, (std::vector<std::size_t>{0, 1, 2}));
    const NetTestRow& one = test.rows()[0];
    EXPECT_EQ(one.status, "ZET Bağlantısı Çalışıyor.");
    EXPECT_TRUE(one.answered);
    EXPECT_EQ(one.damaged, 0u);
    EXPECT_EQ(one.percentage, "0.00");
    EXPECT_EQ(one.counters[0], 10);
    EXPECT_EQ(one.counters[4], 50);
    EXPECT_EQ(one.inputs, (std::array<std::optional<bool>, 5>{true, false, true, false, false}));
    EXPECT_TRUE(one.dateTime.empty());
    const NetTestRow& missing = test.rows()[2];
    EXPECT_EQ(missing.status, "ZET Bağlantısı Kopuk !");
    EXPECT_FALSE(missing.answered);
    EXPECT_GT(missing.damaged, 0u);
    EXPECT_EQ(missing.percentage, "100.00");

    // The 1-second tick reads the clock.
    test.tick1Second();
    test.runPass(ui);
    EXPECT_FALSE(test.rows()[0].dateTime.empty());

    // Terminal 2 falls silent: its statistics move on, what it showed stays.
    const NetTestRow before = test.rows()[1];
    // A loss rate of 1 silences the terminal while it stays on the line. `before` above is a copy,
    // because the next pass overwrites the row and a reference would compare it with itself.
    noisy->faults().lossRate = 1;
    test.runPass(ui);
    const NetTestRow& silent = test.rows()[1];
    EXPECT_EQ(silent.status, "ZET Bağlantısı Kopuk !");
    EXPECT_GT(silent.damaged, before.damaged);
    EXPECT_EQ(silent.counters, before.counters);
    EXPECT_TRUE(silent.answered) << "it did answer once";
    EXPECT_GE(ui.processEventsCalls, 3 * 3) << "between every two terminals";
}

TEST_F(NetworkTestTest, ResetStartsTheStatisticsAgain) {
    NetworkTest test(channels, g);
    ASSERT_TRUE(test.start(port));
    runFor(test, 2s);
    // More than three damaged packets must have piled up first; otherwise the exact 3 after the
    // reset would prove nothing.
    ASSERT_GT(test.rows()[2].damaged, 3u);
    ASSERT_TRUE(test.reset());
    test.runPass(ui);
    EXPECT_EQ(test.rows()[2].damaged, 3u) << "one request, three attempts since the reset";
    EXPECT_EQ(test.rows()[0].received, 1u) << "the poll; the identity probe is counted apart";
}

TEST_F(NetworkTestTest, StopEndsThePassBeforeTheNextTerminal) {
    NetworkTest test(channels, g);
    ASSERT_TRUE(test.start(port));
    // Events are processed after a terminal is done, so the stop arrives with row 0 complete and
    // row 1 not yet begun.
    ui.onProcessEvents = [&] { ui.stop = true; };
    test.runPass(ui);
    EXPECT_EQ(test.rows()[0].status, "ZET Bağlantısı Çalışıyor.");
    EXPECT_TRUE(test.rows()[1].status.empty()) << "never polled";
}

TEST_F(NetworkTestTest, TicksFollowTheClock) {
    g.targetList.addresses = {1};
    NetworkTest test(channels, g);
    ASSERT_TRUE(test.start(port));
    // Every terminal's OSD counter counts the 1-second ticks (with the 10-second ones): 5.2 s of
    // passes give the tick at start and five more.
    test.setOsdTest(true);
    // Ticks fall at 0, 1, 2, 3, 4 and 5 s, six in all. The extra 0.2 s leaves room for a pass
    // after the last one.
    runFor(test, 5200ms);
    EXPECT_EQ(test.osdState(1).counter, 6);
}

TEST_F(NetworkTestTest, OsdUnitsGetTheTestScreenAndTheirVersionComesWithTheNextPoll) {
    g.targetList.addresses = {2};
    // The test keeps its own share of the unit, so it can read the screen and the counters while
    // the terminal uses it.
    auto unit = std::make_shared<sim::OsdUnit>("OSDZET 2.01");
    noisy->state().basic.serialDevice = unit;
    NetworkTest test(channels, g);
    ASSERT_TRUE(test.start(port));
    test.setOsdTest(true);
    test.runPass(ui);
    EXPECT_EQ(unit->counters().versionRequests, 1u);
    EXPECT_EQ(unit->shownRowText(2, 0), "KIRMIZI");
    // Rows come back as code page 1254 bytes and are converted before comparing with UTF-8
    // literals. "KIRMIZI" above is plain ASCII and needs no conversion.
    EXPECT_EQ(utf8FromCp1254(unit->shownRowText(2, 1)), "YEŞİL");
    EXPECT_EQ(utf8FromCp1254(unit->shownRowText(2, 3)), "SAYAÇ:1");
    EXPECT_EQ(utf8FromCp1254(unit->shownRowText(0, 1)), "»     TEST EKRANI ÇALIŞIYOR") << "the marker at column 0";
    EXPECT_EQ(unit->counters().badFrames, 0u);
    // Asked for after the redraw, it comes with the pass's own poll.
    EXPECT_EQ(test.rows()[0].osdVersion, "OSDZET 2.01");
    // The version stays while later polls bring nothing.
    test.runPass(ui);
    EXPECT_EQ(test.rows()[0].osdVersion, "OSDZET 2.01");
    test.setOsdTest(false);
    test.runPass(ui);
    EXPECT_TRUE(test.rows()[0].osdVersion.empty());
}

TEST_F(NetworkTestTest, RecordingWritesTheHeaderThenOneLinePerPeriod) {
    g.targetList.addresses = {1, 3};
    clock.setWall(std::chrono::sys_days{std::chrono::year{2026} / 12 / 15} + 10h);
    NetworkTest test(channels, g);
    ASSERT_TRUE(test.start(port));
    NetTestRecording recording(g);
    const auto file = dir.path() / "record.txt";
    ASSERT_TRUE(recording.start(file, 1s, test.rows()));
    // The recording is offered the rows after each pass and decides by the clock when to write.
    // With a period of 1 s, 3.5 s give lines at about 1, 2 and 3 s and none at the start.
    runFor(test, 3500ms, &recording);
    recording.stop();
    EXPECT_EQ(recording.linesWritten(), 3);
    EXPECT_FALSE(recording.writeFailed());

    const std::string text = utf8FromCp1254(test::readFileBytes(file));
    const std::string header = "Hata Yüzdesi\r\nTarih      Saat      ZET  1  ZET  3  \r\n";
    ASSERT_EQ(text.substr(0, header.size()), header);
    std::vector<std::string> lines;
    // The ASSERT also guards the loop: without a line end, `end` would be npos, and end + 2 would
    // wrap round to 1 and start over.
    for (std::size_t at = header.size(); at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 3u);
    // Date and time, then each percentage under its column: terminal 1 answers, 3 never does.
    EXPECT_EQ(lines[0].substr(0, 11), "15.12.2026 ");
    // Characters 0 to 10 are the date and a space, 11 to 19 hold the time and are not compared.
    // The 17 from 20 on bring the line to 37, the width of the header.
    EXPECT_EQ(lines[0].substr(20), "   0.00  100.00  ");
    EXPECT_EQ(lines[0].size(), std::string("Tarih      Saat      ZET  1  ZET  3  ").size()) << "as wide as the header";

    EXPECT_FALSE(recording.start(dir.path() / "no" / "such" / "folder.txt", 1s, test.rows()));
    EXPECT_FALSE(recording.start(dir.path(), 1s, test.rows())) << "a folder";
    // On Unix this path opens for writing without an error, so a failed open cannot be what
    // refuses it: start has to look at the kind of file.
    EXPECT_FALSE(recording.start("/dev/null", 1s, test.rows())) << "a device";
}

TEST_F(NetworkTestTest, AChannelThatDoesNotOpenSaysWhyAndThePassEndsAtOnce) {
    // Mapped to a path that does not exist, and before start, which is where the channel is
    // opened. A pass after the failed start is allowed and must simply end early.
    g.portMap.set(1, "/dev/zet-test-missing");
    NetworkTest test(channels, g);
    EXPECT_FALSE(test.start(port));
    EXPECT_FALSE(test.failure().empty());
    test.runPass(ui);
    EXPECT_EQ(ui.processEventsCalls, 1) << "nothing went out: the pass ends after the first terminal";
}

}  // namespace
}  // namespace zet
