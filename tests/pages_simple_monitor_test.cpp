// The simple monitor's rules: the counter layout by hardware and software, the lamps of both layouts,
// the code view of port data, counter fields; against simulated terminals: the polling tick with its
// identity refresh every 21 ticks, the counters set in both layouts, screen lines with and without the
// display translation, the run mode, and leaving the parameter screen with its pings 50 ms apart.

#include <gtest/gtest.h>

#include <limits>

#include "core/pages/monitor/SimpleMonitor.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/CodePage1254.h"
#include "sim/SimSerialLine.h"
#include "support/ScriptedPort.h"
#include "support/ScriptedUi.h"
#include "support/SimPortTest.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr CounterLayout kPlain = CounterLayout::Plain;
constexpr CounterLayout kEncoder = CounterLayout::Encoder;

using test::requestOf;

// Hardware 0 gives the plain layout and 21 the encoder layout, whatever the software. Hardware 50
// is decided by software number, and the rows sit on the edges: 302 to 307, 511 to 524, 531, 532
// and 52271 give the encoder layout, their neighbours 301, 308, 510, 525, 530 and 533 the plain
// one. Hardware 30 and 40 decide nothing and return the current layout.
TEST(MonitorRules, TheCounterLayoutFollowsHardwareAndSoftware) {
    struct Row {
        std::uint16_t hardware;
        std::uint16_t software;
        CounterLayout current;
        CounterLayout expected;
    };
    // Where the hardware decides, the current layout is the opposite of the expected one, so a
    // function that merely handed back its input would fail those rows.
    const Row rows[] = {
        {0, 302, kEncoder, kPlain},      {21, 0, kPlain, kEncoder},        {21, 541, kPlain, kEncoder},
        {50, 301, kEncoder, kPlain},     {50, 302, kPlain, kEncoder},      {50, 307, kPlain, kEncoder},
        {50, 308, kEncoder, kPlain},     {50, 510, kEncoder, kPlain},      {50, 511, kPlain, kEncoder},
        {50, 524, kPlain, kEncoder},     {50, 525, kEncoder, kPlain},      {50, 530, kEncoder, kPlain},
        {50, 531, kPlain, kEncoder},     {50, 532, kPlain, kEncoder},      {50, 533, kEncoder, kPlain},
        {50, 52271, kPlain, kEncoder},   {50, 541, kEncoder, kPlain},      {40, 302, kEncoder, kEncoder},
        {40, 302, kPlain, kPlain},       {30, 0, kEncoder, kEncoder},
    };
    for (const Row& r : rows)
        EXPECT_EQ(counterLayoutFor(r.hardware, r.software, r.current), r.expected) << r.hardware << " " << r.software;
}

// In the plain layout bit n lights lamp n, counted from 0. In the encoder layout the order
// differs: bit 0 (0x01) lights the last lamp, bit 3 (0x08) the first, and bits 1 and 4 together
// (0x12) the second and third.
TEST(MonitorRules, LampsTakeTheirInputBitsByLayout) {
    using Lamps = std::array<bool, kMonitorInputs>;
    struct Row {
        std::uint8_t inputs;
        Lamps plain;
        Lamps encoder;
    };
    const Row rows[] = {
        {0x01, {true, false, false, false, false}, {false, false, false, false, true}},
        {0x08, {false, false, false, true, false}, {true, false, false, false, false}},
        {0x12, {false, true, false, false, true}, {false, true, true, false, false}},
        {0x1F, {true, true, true, true, true}, {true, true, true, true, true}},
        {0xE0, {}, {}},  // bits above the five inputs light nothing
    };
    for (const Row& r : rows) {
        // The cast makes a failure print a number; a uint8_t streamed as it is would come out as a
        // character.
        EXPECT_EQ(lampsLit(r.inputs, kPlain), r.plain) << int(r.inputs);
        EXPECT_EQ(lampsLit(r.inputs, kEncoder), r.encoder) << int(r.inputs);
    }
}

TEST(MonitorRules, PortDataCodesAndCounterFields) {
    EXPECT_EQ(portDataAsCodes("ABC"), "#65#66#67");
    // The length is passed because the text begins with a zero byte, at which a plain C string
    // would end. 0xDE must come out as 222, so bytes are read as unsigned; as a signed char it
    // would be -34.
    EXPECT_EQ(portDataAsCodes(std::string("\0\r\xDE", 3)), "#0#13#222");
    EXPECT_EQ(portDataAsCodes(""), "");

    // The whole text must be a decimal int32. 2147483647 passes and 2147483648, one more, is
    // refused rather than wrapped. A lone minus, a leading space, a plus sign and trailing letters
    // are refused too, and an empty field is "no value", not 0.
    const std::pair<const char*, std::optional<std::int32_t>> fields[] = {
        {"0", 0}, {"-1", -1}, {"2147483647", std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()}, {"", std::nullopt}, {"-", std::nullopt},
        {"2147483648", std::nullopt}, {"12a", std::nullopt}, {" 1", std::nullopt}, {"+1", std::nullopt},
    };
    for (const auto& [text, value] : fields) EXPECT_EQ(counterFieldValue(text), value) << '"' << text << '"';
}

// --- Against simulated terminals: a 5.0 counting at 1, a 2.1 at 7, a 5.0 with encoder firmware at 9.

class MonitorSimTest : public test::SimPortTest {
protected:
    // The tests keep pointers to the three simulated terminals, so they can set state behind the
    // port and look at what arrived. The addresses 1, 7 and 9 used throughout the tests are fixed
    // here.
    MonitorSimTest() {
        zet50 = &line.add(sim::defaultTerminal(sim::Model::Zet50, 1, 115200));
        zet21 = &line.add(sim::defaultTerminal(sim::Model::Zet21, 7, 115200));
        sim::TerminalState encoder = sim::defaultTerminal(sim::Model::Zet50, 9, 115200);
        // The identity is changed before the state is moved into the line. 5.20 lies among the
        // encoder versions 511 to 524 of the layout rules, which sets this terminal apart from the
        // one at address 1.
        encoder.softwareIdentity = "BIOS    5.20";
        encoder50 = &line.add(std::move(encoder));
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_EQ(port.OpenPort(1, kBaudIndex115200), 0);
    }
    sim::BasicState& basic(sim::SimTerminal* t) { return t->state().basic; }
    // Returns the commands a terminal took after a count noted earlier. The count must come from
    // the same terminal and be no larger than its present number of commands.
    std::vector<std::uint8_t> commandsSince(const sim::SimTerminal& t, std::size_t from) const {
        return {t.commandsTaken().begin() + static_cast<std::ptrdiff_t>(from), t.commandsTaken().end()};
    }
    std::vector<std::string> logLines() const { return test::logLinesOf(g.home.operationLog()); }

    // Outlives the monitors built on it within a test, so it carries the layout and the last port
    // texts from one monitor to the next.
    MonitorMemory memory;
    sim::SimTerminal* zet50 = nullptr;
    sim::SimTerminal* zet21 = nullptr;
    sim::SimTerminal* encoder50 = nullptr;
};

TEST_F(MonitorSimTest, TheFirstTickAndThenEvery21stRefreshTheIdentityBeforeItsThreeReads) {
    SimpleMonitor monitor(memory);
    basic(zet50).counters = {10, -20, 30, 40, 2000000000};
    basic(zet50).inputs = 0x05;
    const Bytes reads = {cmd::kReadInputs, cmd::kPoll, cmd::kReadClock};
    // A refreshing tick sends six commands: a parameter write, two identity reads, then the usual
    // three reads. The identity comes first so that the layout is settled before the inputs are
    // turned into lamps.
    Bytes refresh = {cmd::kWriteNumberedParameter, cmd::kReadIdentity, cmd::kReadIdentity};
    refresh.insert(refresh.end(), reads.begin(), reads.end());

    // 43 is 1 + 2 * 21, so the loop sees the first refresh and two full periods, including the 20
    // quiet ticks between refreshes.
    for (int n = 1; n <= 43; ++n) {
        const std::size_t before = zet50->commandsTaken().size();
        const SimpleMonitor::Tick tick = monitor.tick(port, 1);
        const bool refreshes = n == 1 || n == 22 || n == 43;
        EXPECT_EQ(tick.versions.has_value(), refreshes) << "tick " << n;
        EXPECT_EQ(commandsSince(*zet50, before), refreshes ? refresh : reads) << "tick " << n;
    }
    // This is tick 44, an ordinary one right after a refresh, so its values come from the three
    // reads alone.
    const SimpleMonitor::Tick tick = monitor.tick(port, 1);
    EXPECT_TRUE(tick.answered);
    EXPECT_EQ(tick.statusText, ResultText(g, 0));
    EXPECT_EQ(tick.inputs, 0x05);
    // 0x05 has bits 0 and 2 set, which in the plain layout light the first and third lamps.
    EXPECT_EQ(tick.lamps, (std::array<bool, 5>{true, false, true, false, false}));
    EXPECT_EQ(tick.counters, (CounterValues{10, -20, 30, 40, 2000000000}));
    ASSERT_TRUE(tick.clock);
    // The time is compared in days, so 1.5 / 86400 allows a difference of one and a half seconds.
    EXPECT_NEAR(*tick.clock, localDateTime(clock.wallNow()), 1.5 / 86400) << "the terminal's clock follows the PC's";
    EXPECT_FALSE(tick.entry || tick.keyName || tick.rs232 || tick.ps2);
}

TEST_F(MonitorSimTest, ATerminalThatDoesNotAnswerShowsNoValues) {
    SimpleMonitor monitor(memory);
    // No simulated terminal has address 99, so the tick runs into silence from its first command.
    const SimpleMonitor::Tick tick = monitor.tick(port, 99);
    EXPECT_FALSE(tick.answered);
    EXPECT_EQ(tick.status, kResultNoAnswer);
    EXPECT_EQ(tick.statusText, ResultText(g, kResultNoAnswer));
    EXPECT_EQ(tick.lamps, (std::array<bool, 5>{}));
    EXPECT_FALSE(tick.clock);
    // The first tick refreshes the identity even when nobody answers, so the version labels are
    // present, but the hardware label is the bare caption without a number.
    EXPECT_EQ(tick.versions->hardware, "Donanım Versiyon");
    EXPECT_EQ(memory.layout, kPlain) << "hardware 0: plain";
}

TEST_F(MonitorSimTest, KeypadEntriesKeysAndPortDataAreShownOnceAndKept) {
    SimpleMonitor monitor(memory);
    // Uses up the refresh of the first tick, so the tick examined below is an ordinary one.
    monitor.tick(port, 1);
    // The entry is requested before it is typed, and the key read likewise before the key is
    // pressed. The monitor's tick then picks both up; it is not the tick that asks for them.
    ASSERT_EQ(requestKeypadEntry(port, 1, KeypadEntryKind::Numeric), 0);
    basic(zet50).typeEntry("1250");
    ASSERT_EQ(port.RequestKeyRead(1, kMonitorKeyReadId), 0);
    basic(zet50).pressKey(13);
    // Both port texts end in line-end characters, CR LF here and CR for the keyboard, and the tick
    // is expected to show them without.
    const Bytes serial = {'O', 'K', '\r', '\n'};
    const Bytes keyboard = {'4', '2', '\r'};
    basic(zet50).receiveSerial(serial);
    basic(zet50).receivePs2(keyboard);

    const SimpleMonitor::Tick tick = monitor.tick(port, 1);
    EXPECT_EQ(tick.entry, "1250");
    EXPECT_EQ(tick.keyName, KeyName(13));
    EXPECT_EQ(tick.rs232, "OK");
    EXPECT_EQ(tick.ps2, "42");
    EXPECT_EQ(memory.rs232Text, "OK");
    EXPECT_EQ(memory.ps2Text, "42");

    const SimpleMonitor::Tick next = monitor.tick(port, 1);
    // The second tick finds nothing new and leaves its optional fields empty, while the memory
    // still holds the last texts.
    EXPECT_FALSE(next.entry || next.keyName || next.rs232 || next.ps2) << "each arrives once";
    EXPECT_EQ(memory.rs232Text, "OK") << "kept for the code view";
}

TEST_F(MonitorSimTest, TheLayoutFollowsTheTerminalAndIsKeptAcrossMonitors) {
    struct Step {
        std::uint8_t address;
        CounterLayout expected;
    };
    // 7 is a 2.1 (encoder), 9 a 5.0 with encoder firmware, 1 a 5.0 without, 99 nobody (hardware 0).
    const Step steps[] = {{7, kEncoder}, {1, kPlain}, {9, kEncoder}, {99, kPlain}};
    // A new monitor is built for each step on the shared memory, so a layout can pass from one to
    // the next only through that memory.
    for (const Step& s : steps) {
        SimpleMonitor monitor(memory);
        const VersionLabels versions = monitor.refreshAddress(port, s.address);
        EXPECT_EQ(monitor.layout(), s.expected) << int(s.address);
        EXPECT_EQ(SimpleMonitor(memory).layout(), s.expected) << "a new monitor starts from the kept layout";
        if (s.address == 9) {
            EXPECT_EQ(versions.software, "BIOS    5.20");
        }
    }
    // A terminal of another hardware (an Andon terminal, say) keeps whatever was decided last.
    sim::TerminalState other = sim::defaultTerminal(sim::Model::Zet50, 30, 115200);
    // 4.0 corresponds to hardware 40 in the layout rules, for which the current layout is kept.
    other.hardwareIdentity = "ANDON   4.0";
    line.add(std::move(other));
    // The last step left the layout plain. Setting it to encoder shows that it is really kept, not
    // reset to plain.
    memory.layout = kEncoder;
    SimpleMonitor(memory).refreshAddress(port, 30);
    EXPECT_EQ(memory.layout, kEncoder);
}

TEST_F(MonitorSimTest, PlainCountersAreSetOneAtATimeAndLogged) {
    basic(zet50).counters = {1, 2, 3, 4, 5};
    const CounterFields fields = {"10", "20", "-7", "", "x"};
    // Counter numbers start at 1, so counter 3 takes the third field, -7. Fields 1 and 2 hold
    // valid numbers as well, yet those counters keep 1 and 2 on the terminal.
    EXPECT_EQ(setCounterFromFields({port, channels, g, ui}, 1, kPlain, 3, fields), 0);
    EXPECT_EQ(basic(zet50).counters, (std::array<std::int32_t, 5>{1, 2, -7, 4, 5}));
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_EQ(logLines()[0], OperationLogLine(g, "Set Counter 3", 1, 0, "Değer:-7"));

    // An empty field and one that is no number are refused before anything is sent.
    for (const int counter : {4, 5}) {
        const std::size_t before = zet50->commandsTaken().size();
        ui.messages.clear();
        EXPECT_EQ(setCounterFromFields({port, channels, g, ui}, 1, kPlain, counter, fields), kResultIncorrectInput);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "Hatalı değer girişi");
        EXPECT_EQ(zet50->commandsTaken().size(), before) << counter;
    }
    // The two refused attempts leave no line in the operation log; the one line is from the
    // successful setting.
    EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(MonitorSimTest, EncoderCountersAreSetTogetherFromThreeFields) {
    basic(zet50).counters = {1, 2, 3, 4, 5};
    // With the encoder layout the values come from fields 1, 2 and 5; fields 3 and 4 may stay
    // empty.
    const CounterFields fields = {"11", "22", "", "", "555"};
    for (const int counter : {3, 4}) {
        const std::size_t before = zet50->commandsTaken().size();
        // Counters 3 and 4 return 0, the success result, although no command goes out and no log
        // line is written.
        EXPECT_EQ(setCounterFromFields({port, channels, g, ui}, 1, kEncoder, counter, fields), 0);
        EXPECT_EQ(zet50->commandsTaken().size(), before) << "counter " << counter << " has no setting";
    }
    for (const int counter : {1, 2, 5}) {
        basic(zet50).counters = {1, 2, 3, 4, 5};
        EXPECT_EQ(setCounterFromFields({port, channels, g, ui}, 1, kEncoder, counter, fields), 0);
        // The terminal stores the encoder value first, then fields 1 and 2, and the last two
        // counters become 0. The outcome is the same whichever of 1, 2 and 5 was asked for.
        EXPECT_EQ(basic(zet50).counters, (std::array<std::int32_t, 5>{555, 11, 22, 0, 0})) << counter;
    }
    ASSERT_EQ(logLines().size(), 3u);
    EXPECT_EQ(logLines()[0], OperationLogLine(g, "Set All Counter ", 1, 0, "Değer 1:11Değer 2:22Enc:555"));
    EXPECT_TRUE(ui.messages.empty());

    const CounterFields emptyEncoder = {"11", "22", "", "", ""};
    // Counter 1 has a valid field here, but the three values travel together, so an empty encoder
    // field refuses the whole setting.
    EXPECT_EQ(setCounterFromFields({port, channels, g, ui}, 1, kEncoder, 1, emptyEncoder), kResultIncorrectInput);
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(MonitorSimTest, ScreenLinesGoOutTranslatedExceptToA50) {
    const std::string text = "ÇĞÖ";
    ASSERT_EQ(writeMonitorScreenLine(port, 1, 2, text), 0);
    EXPECT_EQ(basic(zet50).displayLines[1], "\xC7\xD0\xD6" + std::string(17, ' '));
    ASSERT_EQ(writeMonitorScreenLine(port, 7, 3, text), 0);
    // The 2.1 gets display codes instead: the first two letters become plain C and G, the third
    // 0xEF. The padding is the same.
    EXPECT_EQ(basic(zet21).displayLines[2], "\x43\x47\xEF" + std::string(17, ' '));
}

TEST_F(MonitorSimTest, QuantorBlanksTheDisplayTesoraOnlySwitches) {
    // Filled with a visible character so that blanked lines can be told from untouched ones.
    for (sim::SimTerminal* t : {zet50, zet21}) basic(t).displayLines.fill(std::string(20, '#'));
    ASSERT_EQ(setRunMode(port, 1, RunMode::Tesora), 0);
    EXPECT_EQ(zet50->state().runMode, 0);
    EXPECT_EQ(basic(zet50).displayLines[0], std::string(20, '#'));

    ASSERT_EQ(setRunMode(port, 1, RunMode::Quantor), 0);
    EXPECT_EQ(zet50->state().runMode, 1);
    for (std::size_t n = 0; n < 8; ++n) EXPECT_EQ(basic(zet50).displayLines[n], std::string(20, ' ')) << n;

    ASSERT_EQ(setRunMode(port, 7, RunMode::Quantor), 0);
    for (std::size_t n = 0; n < 4; ++n) EXPECT_EQ(basic(zet21).displayLines[n], std::string(20, ' ')) << n;
    for (std::size_t n = 4; n < 8; ++n) EXPECT_EQ(basic(zet21).displayLines[n], std::string(20, '#')) << n;
}

// --- Leaving the parameter screen, against a scripted terminal: exact requests and times.

class LeaveParameterScreenTest : public test::ScriptedPortTest {};

TEST_F(LeaveParameterScreenTest, ARestartThenPings50MsApartUntilOneAnswers) {
    constexpr std::uint8_t kAddress = 5;
    // The answers in order: the restart is accepted, the first ping is lost, the second is
    // answered with status 1 and the third with 0. A non-zero status does not count as an answer,
    // so the pings go on.
    script.answerWrites({test::answerFrame(kAddress, 0), std::nullopt, test::answerFrame(kAddress, 1),
                         test::answerFrame(kAddress, 0)});
    EXPECT_EQ(leaveParameterScreen(zet, kAddress), 0);
    ASSERT_EQ(script.written().size(), 4u);
    const Bytes expected[] = {{cmd::kRestart}, {cmd::kPing}, {cmd::kPing}, {cmd::kPing}};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(requestOf(script.written()[i]), expected[i]) << i;
    // Each ping comes 50 ms after the previous exchange ended (an answer comes 2 ms after its request).
    const auto& at = script.writeTimes();
    EXPECT_EQ(at[1] - at[0], std::chrono::milliseconds(2 + 50));
    EXPECT_GT(at[2] - at[1], std::chrono::milliseconds(2 + 50)) << "the lost answer was waited for";
    // The ping answered with status 1 costs just its 2 ms answer and the 50 ms pause, with no
    // timeout in between.
    EXPECT_EQ(at[3] - at[2], std::chrono::milliseconds(2 + 50));
}

TEST_F(LeaveParameterScreenTest, GivesUpAfter101Pings) {
    constexpr std::uint8_t kAddress = 5;
    // One answer is scripted, for the restart; the pings all meet silence. The result is then that
    // of an unanswered command, after one restart and the full number of pings.
    script.answerWrites({test::answerFrame(kAddress, 0)});
    EXPECT_EQ(leaveParameterScreen(zet, kAddress), kResultNoAnswer);
    EXPECT_EQ(script.written().size(), 1u + kLeaveParameterScreenPings);
}

}  // namespace
}  // namespace zet
