// A simulated Andon terminal as the PC meets it on the line (virtual clock): the lamps its shop floor's
// calls light on their schedule beside the PC's function outputs, in both lamp layouts; its FRAM
// parameter block; the doubled answers and failing polls it can be given; and how a scenario sets it up.

#include <gtest/gtest.h>

#include <set>

#include "core/protocol/Frame.h"
#include "sim/Scenario.h"
#include "support/SimPortTest.h"

namespace zet::sim {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kAndon = 30;

// The factory parameter block at FRAM 100: melodies 1..7 and a spare byte, seven time-outs of 300 s,
// two spare bytes, 1000 ms twice.
const Bytes kFactoryParameters = {1,    2,    3,    4,    5,    6,    7,    0,    0x2C, 0x01, 0x2C, 0x01, 0x2C, 0x01,
                                  0x2C, 0x01, 0x2C, 0x01, 0x2C, 0x01, 0x2C, 0x01, 0,    0,    0xE8, 0x03, 0xE8, 0x03};

std::unique_ptr<SimLine> lineOf(const std::string& scenario) {
    std::string error;
    auto line = parseScenario(scenario, "andon.json", error);
    EXPECT_NE(line, nullptr) << error;
    return line;
}

class AndonTerminal : public test::SimPortTest {
protected:
    // Puts the terminals of a scenario's "terminals" list on the line, with the line's faults. The first
    // request to a terminal switches it on; the tests send it at `switchedOn`.
    void load(const std::string& terminals, const std::string& lineFaults = "{}") {
        auto parsed = lineOf(R"({"faults": )" + lineFaults + R"(, "terminals": )" + terminals + "}");
        ASSERT_NE(parsed, nullptr);
        line = std::move(*parsed);
        ASSERT_EQ(port.PreparePort(), 0);
        switchedOn = clock.now();
    }
    // The lamps the last poll showed: lamp k is bit (k - 1) mod 24 of status word 1 + (k - 1) div 24.
    std::set<int> litLamps() const {
        std::set<int> lit;
        for (int k = 1; k <= 168; ++k)
            if (g.result.statusWords[static_cast<std::size_t>(1 + (k - 1) / 24)] >> ((k - 1) % 24) & 1) lit.insert(k);
        return lit;
    }
    std::set<int> lampsPolledAt(std::chrono::milliseconds sinceOn) {
        clock.sleepUntil(switchedOn + sinceOn);
        EXPECT_EQ(port.PollTerminal(kAndon), kResultOk) << sinceOn.count() << " ms";
        return litLamps();
    }
    std::uint8_t setOutputs(const Bytes& image) { return port.WriteAndonParameters(kAndon, 20, image); }
    Bytes framRead(std::uint16_t address, std::uint8_t count) {
        EXPECT_EQ(port.ReadFram(kAndon, address, count), kResultOk);
        return Bytes(g.result.framData.begin(), g.result.framData.begin() + count);
    }

    Clock::time_point switchedOn;
};

// A machine-group terminal whose machine 2 calls with function 3 from 1 s to 3 s and machine 7 with
// function 1 from 2 s on, every 5 s.
constexpr const char* kCallingEveryFiveSeconds = R"([{"address": 30, "model": "andon", "andon": {"repeat": 5000,
    "lamps": [{"at": 3000, "machine": 2, "function": 3, "lit": false},
              {"at": 1000, "machine": 2, "function": 3, "lit": true},
              {"at": 2000, "machine": 7, "function": 1, "lit": true}]}}])";

TEST_F(AndonTerminal, CallsLightAndPutOutLampsAtTheirMomentsRoundAfterRound) {
    load(kCallingEveryFiveSeconds);
    // Machine 2 function 3 is lamp 10, its buzzer lamp 31; machine 7 function 1 is lamp 47 (second
    // group, third machine), its buzzer lamp 62.
    const std::set<int> none, machine2 = {10, 31}, machine7 = {47, 62}, both = {10, 31, 47, 62};
    const std::pair<std::chrono::milliseconds, std::set<int>> moments[] = {
        {0ms, none},         {999ms, none},     {1000ms, machine2}, {2000ms, both},     {2999ms, both},
        {3000ms, machine7},  {4999ms, machine7},
        // Rounds start over every 5 s; a call still standing at the end of one stands on.
        {5000ms, machine7},  {6000ms, both},    {8000ms, machine7}, {16500ms, both},    {18000ms, machine7},
    };
    for (const auto& [at, lit] : moments) EXPECT_EQ(lampsPolledAt(at), lit) << at.count() << " ms";
}

TEST_F(AndonTerminal, MachineTwoFunctionThreeIsBitNineOfTheFirstStatusWord) {
    load(R"([{"address": 30, "model": "andon", "andon": {"lamps": [{"at": 0, "machine": 2, "function": 3, "lit": true}]}}])");
    lampsPolledAt(0ms);
    EXPECT_EQ(g.result.statusWords[1], 1 << 9);
    // Bits 24..31 of the first 32-lamp group open the second word: the buzzer of machine 2 is group bit 30.
    EXPECT_EQ(g.result.statusWords[2], 1 << 6);
    for (std::size_t w = 3; w <= 7; ++w) EXPECT_EQ(g.result.statusWords[w], 0) << w;
}

TEST_F(AndonTerminal, ALampLitByAnOutputOrACallShowsInEitherLayout) {
    struct Case {
        const char* layout;
        std::set<int> both, callsOnly;
    };
    // Outputs: machine 1 function 1 and machine 2 function 3; calls: machine 2 function 3 and machine 5
    // function 2. Machine groups: lamp 7 (m - 1) + f of each 32, buzzers from lamp 32 of a group down;
    // machine bytes: the buzzer byte (every function lit anywhere), then lamp 8 m + f.
    const Case cases[] = {
        {"machineGroups", {1, 10, 31, 32, 34, 64}, {10, 31, 34, 64}},
        {"machineBytes", {1, 2, 3, 9, 19, 42}, {2, 3, 19, 42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        load(std::string(R"([{"address": 30, "model": "andon", "andon": {"layout": ")") + c.layout + R"(", "lamps": [
            {"at": 0, "machine": 2, "function": 3, "lit": true}, {"at": 0, "machine": 5, "function": 2, "lit": true}]}}])");
        Bytes image(20, 0);
        image[0] = 0x01;
        image[1] = 0x04;
        ASSERT_EQ(setOutputs(image), kResultOk);
        EXPECT_EQ(lampsPolledAt(0ms), c.both);
        ASSERT_EQ(setOutputs(Bytes(20, 0)), kResultOk);
        EXPECT_EQ(lampsPolledAt(1ms), c.callsOnly) << "the PC puts out its own lamps, not the calls";
    }
}

TEST_F(AndonTerminal, FramStartsWithTheFactoryParameterBlockAndKeepsWhatThePcWrites) {
    load(R"([{"address": 30, "model": "andon"}])");
    Bytes expected = kFactoryParameters;
    expected.resize(32, 0);
    EXPECT_EQ(framRead(100, 32), expected);

    Bytes written = kFactoryParameters;
    written[2] = 7;                 // function 3 plays melody 7
    written[8] = 0x3C;              // function 1 times out after 60 s
    written[8 + 1] = 0x00;
    written[26] = 0xF4;             // a flashing lamp changes every 500 ms
    written[27] = 0x01;
    ASSERT_EQ(port.WriteFram(kAndon, 100, 28, written), kResultOk);
    ASSERT_EQ(port.RestartTerminal(kAndon), kResultOk);
    expected = written;
    expected.resize(32, 0);
    EXPECT_EQ(framRead(100, 32), expected) << "FRAM keeps its contents over a restart";
}

TEST_F(AndonTerminal, AScenarioMaySetTheParameterBlock) {
    load(R"([{"address": 30, "model": "andon", "memory": {"fram": [{"offset": 100, "hex": "0707"}]}}])");
    Bytes expected = kFactoryParameters;
    expected[0] = expected[1] = 7;
    expected.resize(32, 0);
    EXPECT_EQ(framRead(100, 32), expected);
}

TEST_F(AndonTerminal, KeepsRefusingTheMemoriesItDoesNotHave) {
    load(R"([{"address": 30, "model": "andon"}])");
    const Bytes requests[] = {
        {118, 0, 0, 0, 0, 16},         // read flash
        {123, 0, 0, 0, 0, 1},          // write flash
        {139, 0, 0, 0, 0},             // erase flash sectors
        {17, 0, 1, 5},                 // EEPROM
        {108, 1},                      // NVRAM
        {156},                         // FIFO records
        {210},                         // the interpreter table's first values
    };
    for (const Bytes& request : requests) EXPECT_EQ(port.Transact(kAndon, request), 4) << int(request[0]);
}

TEST_F(AndonTerminal, AfterADoubledAnswerTheNextExchangeGetsItsOwn) {
    // The second copy is on the line by the time the PC sends again, and goes with the stale input.
    load(R"([{"address": 30, "model": "andon", "faults": {"duplicateAnswerRate": 1}}])");
    ASSERT_EQ(port.ReadIdentity(kAndon), kResultOk);
    EXPECT_EQ(g.result.hardwareIdentity.substr(0, 11), "ANDONZET1.0");
    EXPECT_EQ(framRead(100, 8), Bytes(kFactoryParameters.begin(), kFactoryParameters.begin() + 8));
    EXPECT_EQ(port.PingTerminal(kAndon), kResultOk);
    EXPECT_EQ(port.PollTerminal(kAndon), kResultOk);
    EXPECT_EQ(port.ReadIdentity(kAndon), kResultOk);
}

TEST_F(AndonTerminal, AFailingPollIsAnExchangeErrorWhileOtherCommandsAnswer) {
    const std::pair<const char*, const char*> faults[] = {
        {R"({"failingPollRate": 1})", "{}"},  // the terminal's own
        {"{}", R"({"failingPollRate": 1})"},  // the line's, for every terminal
    };
    for (const auto& [own, ofLine] : faults) {
        SCOPED_TRACE(std::string(own) + " " + ofLine);
        load(std::string(R"([{"address": 30, "model": "andon", "faults": )") + own + "}]", ofLine);
        EXPECT_EQ(port.PollTerminal(kAndon), kResultBadCheckValue);
        EXPECT_EQ(port.ReadIdentity(kAndon), kResultOk);
        EXPECT_EQ(port.PingTerminal(kAndon), kResultOk);
        EXPECT_EQ(port.PollTerminal(kAndon), kResultBadCheckValue);
    }
}

TEST_F(AndonTerminal, TheDemoLinesAndonTerminalsCallAndOneFailsSomePolls) {
    line = std::move(*demoLine());
    ASSERT_EQ(port.PreparePort(), 0);
    switchedOn = clock.now();
    EXPECT_EQ(lampsPolledAt(0ms), std::set<int>{});
    EXPECT_EQ(lampsPolledAt(2000ms), (std::set<int>{10, 31})) << "machine 2 calls with function 3";
    ASSERT_EQ(port.ReadSerialNumber(kAndon), kResultOk);
    EXPECT_EQ(g.result.serialNumber, "A00000030");

    EXPECT_EQ(line.find(31)->state().basic.andonLayout, AndonLampLayout::MachineBytes);
    int failed = 0;
    for (int i = 0; i < 100; ++i) failed += port.PollTerminal(31) != kResultOk;
    EXPECT_GT(failed, 2);
    EXPECT_LT(failed, 25) << "about one poll in ten";
}

TEST(AndonFaults, ADoubledAnswerIsOnTheLineTwiceBackToBack) {
    const std::pair<const char*, const char*> faults[] = {
        {R"({"duplicateAnswerRate": 1})", "{}"},
        {"{}", R"({"duplicateAnswerRate": 1})"},
    };
    for (const auto& [own, ofLine] : faults) {
        SCOPED_TRACE(std::string(own) + " " + ofLine);
        const auto line = lineOf(std::string(R"({"pace": true, "faults": )") + ofLine +
                                 R"(, "terminals": [{"address": 30, "model": "andon", "faults": )" + own + "}]}");
        ASSERT_NE(line, nullptr);
        const Bytes ping = stuffFrame(buildRequestFrame(kAndon, Bytes{6}));
        const Clock::time_point sent{};
        line->pcWrite(ping, 115200, {sent, std::chrono::system_clock::time_point{}});

        const Bytes once = stuffFrame(buildAnswerFrame(kAndon, 0, nullptr, {}));
        Bytes twice = once;
        twice.insert(twice.end(), once.begin(), once.end());
        const Clock::duration byte = SimLine::byteTime(115200);
        const Clock::time_point answerStart = sent + byte * static_cast<long>(ping.size());
        EXPECT_EQ(line->pcArrived(answerStart + byte * static_cast<long>(once.size())), once.size());
        EXPECT_EQ(line->pcReceive(answerStart + byte * static_cast<long>(twice.size())), twice)
            << "the second copy follows the first without a pause";
    }
}

TEST(AndonScenario, RefusesWhatAnAndonTerminalCannotBeGivenAndSaysWhere) {
    struct Case {
        const char* terminal;
        const char* refusal;
    };
    const Case cases[] = {
        {R"("andon": {"layout": "rows"})", R"(terminals[0].andon.layout: must be "machineGroups" or "machineBytes")"},
        {R"("andon": {"layout": 1})", R"(terminals[0].andon.layout: must be "machineGroups" or "machineBytes")"},
        {R"("andon": {"colour": "red"})", R"(terminals[0].andon: unknown entry "colour")"},
        {R"("andon": [])", "terminals[0].andon: must be an object"},
        {R"("andon": {"lamps": {}})", "terminals[0].andon.lamps: must be a list"},
        {R"("andon": {"repeat": -5})", "terminals[0].andon.repeat: -5 is not in 0..1099511627776"},
        {R"("andon": {"repeat": 1.5})", "terminals[0].andon.repeat: must be a whole number"},
        {R"("andon": {"lamps": [{"at": 0, "machine": 21, "function": 1, "lit": true}]})",
         "terminals[0].andon.lamps[0].machine: 21 is not in 1..20"},
        {R"("andon": {"lamps": [{"at": 0, "machine": 0, "function": 1, "lit": true}]})",
         "terminals[0].andon.lamps[0].machine: 0 is not in 1..20"},
        {R"("andon": {"lamps": [{"at": 0, "machine": 1, "function": 9, "lit": true}]})",
         "terminals[0].andon.lamps[0].function: 9 is not in 1..8"},
        {R"("andon": {"lamps": [{"at": 0, "machine": 1, "function": 0, "lit": true}]})",
         "terminals[0].andon.lamps[0].function: 0 is not in 1..8"},
        {R"("andon": {"lamps": [{"at": -1, "machine": 1, "function": 1, "lit": true}]})",
         "terminals[0].andon.lamps[0].at: -1 is not in 0..1099511627776"},
        {R"("andon": {"lamps": [{"at": 0, "machine": 1, "function": 1, "lit": 1}]})",
         "terminals[0].andon.lamps[0].lit: must be true or false"},
        {R"("andon": {"lamps": [{"at": 0, "machine": 1, "function": 1}]})",
         R"(terminals[0].andon.lamps[0]: needs "at", "machine", "function" and "lit")"},
        {R"("andon": {"lamps": [{"at": 0, "machine": 1, "function": 1, "lit": true, "blink": true}]})",
         R"(terminals[0].andon.lamps[0]: unknown entry "blink")"},
        {R"("andon": {"repeat": 1000, "lamps": [{"at": 999, "machine": 1, "function": 1, "lit": true},
                                                {"at": 1000, "machine": 1, "function": 1, "lit": false}]})",
         "terminals[0].andon.lamps[1].at: 1000 is not before the repeat (1000 ms)"},
        {R"("faults": {"duplicateAnswerRate": 2})", "terminals[0].faults.duplicateAnswerRate: must be from 0 to 1"},
        {R"("faults": {"failingPollRate": "often"})", "terminals[0].faults.failingPollRate: must be a number from 0 to 1"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::string text = std::string(R"({"terminals": [{"address": 30, "model": "andon", )") + c.terminal + "}]}";
        EXPECT_EQ(parseScenario(text, "s.json", error), nullptr) << c.terminal;
        EXPECT_EQ(error, std::string("s.json: ") + c.refusal);
    }
}

TEST(AndonScenario, GivesLampsOnlyToAnAndonTerminal) {
    std::string error;
    EXPECT_EQ(parseScenario(R"({"terminals": [{"address": 5, "model": "5.0", "andon": {}}]})", "s.json", error), nullptr);
    EXPECT_EQ(error, R"(s.json: terminals[0].andon: only a terminal of model "andon" has lamps)");
    const auto line = lineOf(R"({"faults": {"failingPollRate": 0.5, "duplicateAnswerRate": 0.25},
                                 "terminals": [{"address": 30, "model": "andon", "andon": {}}]})");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->find(30)->state().basic.andonLayout, AndonLampLayout::MachineGroups) << "the default layout";
    EXPECT_EQ(line->settings().faults.failingPollRate, 0.5);
    EXPECT_EQ(line->settings().faults.duplicateAnswerRate, 0.25);
}

}  // namespace
}  // namespace zet::sim
