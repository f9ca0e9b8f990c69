// The simulated line as the PC sees it through the command interface, on a virtual clock:
// rates, address conflicts, setup mode, wire pacing and the faults it can inject.

#include <gtest/gtest.h>

#include "core/command/ZET.h"
#include "core/protocol/Frame.h"
#include "sim/SimSerialLine.h"
#include "support/TestSupport.h"

namespace zet::sim {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kPing = 6;
constexpr std::uint8_t kRestart = 9;

// Requests take the path of the real program: ZET opens port 1, the port map leads it to the
// simulated device, and the opener connects it to the SimLine on which the terminals sit. All
// waiting happens on the virtual clock, so timeouts cost no real time and elapsed times can be
// checked exactly.
class SimLineTest : public ::testing::Test {
protected:
    SimLineTest() {
        g.portMap.set(1, kSimulatedDevice);
        g.receiveMode = 1;
    }

    // The returned reference lets a test change the terminal's state or give it an operator after
    // it has joined the line.
    SimTerminal& addTerminal(std::uint8_t address, std::uint32_t baud = 115200, Faults faults = {}) {
        return line.add(defaultTerminal(Model::Zet50, address, baud), faults);
    }
    std::uint8_t send(std::uint8_t address, std::uint8_t command, int baudIndex = kBaudIndex115200) {
        // The port stays open between requests and is reopened when the rate changes, because the
        // rate is given to OpenPort.
        if (!zet.isOpen() || g.baudIndex != baudIndex) {
            zet.ClosePort();
            g.baudIndex = baudIndex;
            EXPECT_EQ(zet.OpenPort(1, static_cast<std::uint8_t>(baudIndex)), 0);
        }
        // The wait is short enough for an answer delayed by 200 ms to count as lost, and the fault
        // tests rely on that.
        g.waitBase = 75;
        const Bytes request = {command};
        return zet.Transact(address, request);
    }

    // The order of these members matters. They are constructed from top to bottom, and g needs dir
    // and clock, opener needs line and clock, and zet needs g and opener; destruction runs the
    // other way round.
    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    SimLine line;
    SimOpener opener{line, clock};
    ZET zet{g, opener};
};

// Two sides of the PC on one line (the command port and a channel, say) take turns: a request while
// the other side still waits for its answer is counted as a collision.
TEST_F(SimLineTest, ARequestWhileAnotherWaitsForItsAnswerIsACollision) {
    addTerminal(5);
    SimSerialLine first(line, clock, 115200);
    SimSerialLine second(line, clock, 115200);
    const Bytes ping = buildRequestFrame(5, Bytes{kPing});
    std::array<std::uint8_t, 64> answer{};

    first.write(ping);
    first.waitReadable(clock.now() + 50ms);
    // Reading the answer ends the first side's turn, so the second side may then write without
    // being counted.
    first.read(answer);
    second.write(ping);
    second.waitReadable(clock.now() + 50ms);
    second.read(answer);
    EXPECT_EQ(line.collidingRequests(), 0u) << "taking turns is no collision";

    first.write(ping);
    // The first side has not yet read its answer. One overlapping request is enough to count.
    second.write(ping);
    EXPECT_EQ(line.collidingRequests(), 1u);
}

TEST_F(SimLineTest, TerminalAnswersOnlyAtItsOwnRate) {
    addTerminal(7, 19200);
    EXPECT_EQ(send(7, kPing, kBaudIndex115200), kResultNoAnswer);
    // Index 1 stands for 19200, the terminal's own rate; index 0, used further down, stands for
    // 9600.
    EXPECT_EQ(send(7, kPing, 1), kResultOk);
    EXPECT_EQ(send(8, kPing, 1), kResultNoAnswer) << "nobody at address 8";
}

TEST_F(SimLineTest, TwoTerminalsOnOneAddressCollideIntoAnAddressConflict) {
    addTerminal(20);
    addTerminal(20);
    const std::uint8_t code = send(20, kPing);
    // Both terminals answer the same request and their bytes mix, so the exact code depends on how
    // they do. Any of the four counts as an address conflict.
    EXPECT_TRUE(code == 32 || code == 48 || code == 64 || code == 80) << int(code);
}

TEST_F(SimLineTest, TerminalInSetupModeAnswersSetupModeButTakesARestart) {
    // Setup mode lets the restart through, which gives the PC a way to reach such a terminal.
    addTerminal(12).state().setupMode = true;
    EXPECT_EQ(send(12, kPing), 1);
    EXPECT_EQ(send(12, kRestart), kResultOk);
}

TEST_F(SimLineTest, UnknownCommandIsStatusFour) {
    addTerminal(3);
    EXPECT_EQ(send(3, 200), 4);
}

TEST_F(SimLineTest, RunModeTravelsInTheStatusByte) {
    addTerminal(3).state().runMode = 2;
    // The status byte carries the run mode beside the result. The mode has to be split off, or a
    // terminal in mode 2 would look as if it had refused the ping.
    EXPECT_EQ(send(3, kPing), 0);
    EXPECT_EQ(g.TerminalModeText, "OffSM");
}

TEST_F(SimLineTest, PacedLineTakesTenBitTimesPerByte) {
    line.settings().pace = true;
    addTerminal(5, 9600);
    const auto before = clock.now();
    EXPECT_EQ(send(5, kPing, 0), kResultOk);
    // 8 request bytes and 5 answer bytes at 9600 bit/s; the reader ends with the last one.
    const auto expected = SimLine::byteTime(9600) * 13;
    // One byte at 9600 takes about 1.04 ms, so 13 bytes take about 13.5 ms. The microsecond on
    // either side allows for rounding.
    EXPECT_LE(clock.now() - before - expected, 1us);
    EXPECT_GE(clock.now() - before - expected, -1us);
}

TEST_F(SimLineTest, TheDoubleOfAFinalStartByteDoesNotSpoilTheNextExchange) {
    // An answer whose check value ends in 0xAA goes out with that byte doubled; the reader ends at the
    // first and the double follows a byte time later, inside the gap before the next request.
    line.settings().pace = true;
    SimTerminal& t = addTerminal(5);
    std::array<std::uint8_t, 8> nvram{};
    bool found = false;
    // No fixed content is known to give such a check value, so the first two NVRAM bytes run
    // through their 65536 values until the stuffed answer ends in 0xAA 0xAA. The 16 in front is
    // the tag that precedes the NVRAM bytes in the answer, and it has to be there for the check
    // value to agree.
    for (int v = 0; v < 65536 && !found; ++v) {
        nvram[0] = static_cast<std::uint8_t>(v);
        nvram[1] = static_cast<std::uint8_t>(v >> 8);
        Bytes data = {16};
        data.insert(data.end(), nvram.begin(), nvram.end());
        const Bytes wire = stuffFrame(buildAnswerFrame(5, 0, nullptr, data));
        found = wire.size() >= 2 && wire[wire.size() - 1] == 0xAA && wire[wire.size() - 2] == 0xAA;
    }
    ASSERT_TRUE(found);
    // The terminal now holds the content found, so its real answer to ReadNvram ends in the
    // doubled byte.
    t.state().memory.nvram.assign(nvram.begin(), nvram.end());
    g.waitBase = 75;
    ASSERT_EQ(zet.OpenPort(1, kBaudIndex115200), 0);
    ASSERT_EQ(zet.ReadNvram(5), kResultOk);
    EXPECT_EQ(g.result.nvramData[0], nvram[0]);
    EXPECT_EQ(send(5, kPing), kResultOk) << "the late double was taken for the next answer's start";
}

TEST_F(SimLineTest, UnpacedAnswersArriveAtOnce) {
    addTerminal(5);
    const auto before = clock.now();
    EXPECT_EQ(send(5, kPing), kResultOk);
    // The virtual clock moves only when something waits, so no difference means that no step of
    // the exchange had to wait.
    EXPECT_EQ(clock.now() - before, 0ms) << "no wire time, no terminal time, no head start";
}

TEST_F(SimLineTest, InjectedFaultsShowAsTheirResultCodes) {
    struct Case {
        const char* what;
        Faults faults;
        std::uint8_t code;
    };
    Faults lost, strayAlone, complement, damaged, slow;
    lost.lossRate = 1;
    strayAlone.strayBytesRate = 1;
    // Stray bytes alone need the loss as well: the answer is dropped and the noise is all that
    // reaches the PC. A rate of 1 makes each fault certain, so no case depends on chance.
    strayAlone.lossRate = 1;
    complement.wrongAddressComplementRate = 1;
    damaged.damagedCheckValueRate = 1;
    slow.answerDelayMs = 200;
    const Case cases[] = {
        {"answer lost", lost, kResultNoAnswer},
        {"stray bytes alone", strayAlone, kResultNoStart},
        {"wrong address complement", complement, kResultBadAddressComplement},
        {"damaged header-only answer", damaged, kResultBadStatusComplement},
        {"answer later than the wait", slow, kResultNoAnswer},
    };
    std::uint8_t address = 1;
    for (const Case& c : cases) {
        // Each case gets a terminal of its own at a new address, so the faults of one case do not
        // act on the next.
        addTerminal(address, 115200, c.faults);
        EXPECT_EQ(send(address, kPing), c.code) << c.what;
        ++address;
    }
}

TEST_F(SimLineTest, LossRateLosesAboutThatShareOfAnswers) {
    Faults faults;
    faults.lossRate = 0.25;
    addTerminal(40, 115200, faults);
    int lost = 0;
    for (int i = 0; i < 400; ++i) lost += send(40, kPing) == kResultNoAnswer;
    // A quarter of 400 is 100. The limits lie 40 away on both sides, more than four standard
    // deviations of about 8.7, so chance alone will hardly break the test.
    EXPECT_GT(lost, 60);
    EXPECT_LT(lost, 140);
}

TEST_F(SimLineTest, UnpluggedTerminalStopsAnsweringAfterItsRequests) {
    Faults faults;
    faults.unplugAfterRequests = 2;
    addTerminal(4, 115200, faults);
    EXPECT_EQ(send(4, kPing), kResultOk);
    // The second request is still answered; the terminal falls silent from the third on.
    EXPECT_EQ(send(4, kPing), kResultOk);
    EXPECT_EQ(send(4, kPing), kResultNoAnswer);
}

TEST_F(SimLineTest, RestartedTerminalIsSilentForItsSilencePeriod) {
    Faults faults;
    faults.restartSilenceMs = 500;
    addTerminal(4, 115200, faults);
    // The restart itself is answered, and the silence begins after that answer.
    EXPECT_EQ(send(4, kRestart), kResultOk);
    EXPECT_EQ(send(4, kPing), kResultNoAnswer);
    clock.advance(500ms);
    EXPECT_EQ(send(4, kPing), kResultOk);
}

TEST_F(SimLineTest, ScriptedOperatorActsAtItsMoments) {
    SimTerminal& t = addTerminal(6);
    OperatorScript script;
    // The events are listed out of order on purpose of the check: the one at 1000 ms stands before
    // the one at 200 ms, yet each acts at its own time. Times count from the moment the terminal
    // is switched on by its first request.
    script.events.push_back({1000ms, OperatorEvent::Kind::SetInputs, 0x05, 0, ""});
    script.events.push_back({200ms, OperatorEvent::Kind::AddCount, 7, 2, ""});
    script.countsPerSecond[0] = 10;
    t.setOperator(script);
    EXPECT_EQ(send(6, kPing), kResultOk);  // switches the terminal on
    clock.advance(500ms);
    send(6, kPing);
    // Half a second in, the count of 7 has reached counter index 2, while the input change at 1000
    // ms is still to come.
    EXPECT_EQ(t.state().basic.counters[2], 7);
    EXPECT_EQ(t.state().basic.inputs, 0);
    clock.advance(600ms);
    send(6, kPing);
    EXPECT_EQ(t.state().basic.inputs, 0x05);
    EXPECT_EQ(t.state().basic.counters[0], 11) << "10 counts a second for 1.1 s";
}

TEST_F(SimLineTest, CountersWrapAroundAtThirtyTwoBitsAsTheHardwareDoes) {
    SimTerminal& t = addTerminal(6);
    OperatorScript script;
    // Two events of 2147483647 and one of 3 add up to 4294967297, which is 2^32 + 1 and leaves 1.
    // Each addition passes the signed range, so the sum must not be formed in signed 32-bit
    // arithmetic.
    script.events.push_back({0ms, OperatorEvent::Kind::AddCount, 2147483647, 0, ""});
    script.events.push_back({1ms, OperatorEvent::Kind::AddCount, 2147483647, 0, ""});
    script.events.push_back({2ms, OperatorEvent::Kind::AddCount, 3, 0, ""});
    script.countsPerSecond[1] = 100000;
    t.setOperator(script);
    EXPECT_EQ(send(6, kPing), kResultOk);  // switches the terminal on
    clock.advance(std::chrono::hours(24 * 365));
    send(6, kPing);
    EXPECT_EQ(t.state().basic.counters[0], 1) << "2 x (2^31 - 1) + 3, modulo 2^32";
    // 100,000 a second for a year, modulo 2^32, read as a signed 32-bit counter.
    const std::uint64_t yearOfCounts = 100000ULL * 3600 * 24 * 365;
    // The year gives 3,153,600,000,000 counts, and 1,094,004,736 remain after the wraps. The value
    // is exact because the unpaced exchanges add no time of their own.
    EXPECT_EQ(t.state().basic.counters[1], static_cast<std::int32_t>(static_cast<std::uint32_t>(yearOfCounts)));
}

TEST_F(SimLineTest, ALateTerminalDoesNotHoldBackTheNextTerminalsAnswer) {
    Faults slow;
    slow.answerDelayMs = 300;
    addTerminal(7, 115200, slow);
    addTerminal(8);
    EXPECT_EQ(send(7, kPing), kResultNoAnswer) << "its answer comes after the window";
    // The answer of terminal 7 is still due when terminal 8 is asked. It must neither block the
    // line nor be taken for the answer of 8.
    EXPECT_EQ(send(8, kPing), kResultOk);
}

}  // namespace
}  // namespace zet::sim
