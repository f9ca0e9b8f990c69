// The Modbus RTU energy meter behind a terminal's serial port: each make's registers and their
// encodings, the standard exceptions and silences, frames by their pauses, the answer's timing, its
// faults (split over two polls, a damaged CRC), the meter driven through a terminal, and its scenario
// entry. Everything runs on a virtual clock.

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <memory>
#include <string>

#include "core/protocol/ModbusRtu.h"
#include "sim/Scenario.h"
#include "sim/devices/ModbusMeter.h"
#include "support/TerminalBench.h"

namespace zet::sim {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Power of a CIRCITOR (function 4, registers 30..31) at unit 1, the CRC worked out by hand.
const Bytes kCircitorPower = {0x01, 0x04, 0x00, 0x1E, 0x00, 0x02, 0x11, 0xCD};
// The energy counter of an ENTES EPR 04S: function 3, registers 86..89.
const Bytes kEprEnergy = {0x01, 0x03, 0x00, 0x56, 0x00, 0x04, 0xA4, 0x19};

// The first byte is the most significant: 00 00 0C 80 gives 3200. Up to 8 bytes fit, more would
// push the first ones out, and none gives 0. The caller narrows the result and reads it as an
// integer or a float.
std::uint64_t bigEndian(std::span<const std::uint8_t> bytes) {
    std::uint64_t v = 0;
    for (std::uint8_t b : bytes) v = v << 8 | b;
    return v;
}

// The data bytes of a register answer.
Bytes dataOf(const Bytes& answer) { return Bytes(answer.begin() + 3, answer.end() - 2); }

class MeterBench : public ::testing::Test {
protected:
    SimNow now() const { return {clock.now(), clock.wallNow()}; }
    // Sends a frame in one burst and takes what the meter sent back 100 ms later.
    Bytes ask(ModbusMeter& meter, const Bytes& request) {
        // 100 ms is longer than the turnaround and transmit time of the answers asked for here,
        // and long enough a pause to close the frame. A split answer is only partly there by then.
        // The advance also counts as running time for the meter.
        meter.receive(request, now());
        clock.advance(100ms);
        return meter.transmit(now());
    }

    VirtualClock clock;
};

using ModbusMeterRegisters = MeterBench;
using ModbusMeterStandard = MeterBench;
using ModbusMeterTiming = MeterBench;
using ModbusMeterFaults = MeterBench;

TEST_F(ModbusMeterRegisters, ACircitorAnswersItsPowerWithAGoodCrc) {
    ModbusMeter meter({.model = 0, .unit = 1});
    // 3200 W at switch-on as a 32-bit integer; the CRC worked out by hand.
    EXPECT_EQ(ask(meter, kCircitorPower), (Bytes{0x01, 0x04, 0x04, 0x00, 0x00, 0x0C, 0x80, 0xFF, 0x24}));

    // By now the load has moved away from its starting value. The exact figure is left open; the
    // test asks for a different one between 2000 and 4400 W.
    clock.advance(77s);
    const Bytes later = ask(meter, kCircitorPower);
    ASSERT_EQ(later.size(), 9u);
    EXPECT_TRUE(modbus::crcMatches(later));
    const auto watts = static_cast<std::int32_t>(bigEndian(dataOf(later)));
    EXPECT_NE(watts, 3200) << "the load changes";
    EXPECT_GE(watts, 2000);
    EXPECT_LE(watts, 4400);
}

// Every make's values at switch-on (3200 W, 12,345.6 kWh), in the encoding of its register count, and
// pieces of them: any run of a make's registers can be read.
TEST_F(ModbusMeterRegisters, EachMakeServesItsOwnRegistersInItsOwnEncoding) {
    struct Case { int model; std::uint8_t function; std::uint16_t first, count; Bytes data; };
    // The same quantities come back in several forms. 12,345.6 kWh is 12345600 Wh, 00 BC 61 00 in
    // 32 bits, but 12345 = 30 39 where a single register counts whole kWh, the fraction dropped.
    // The 64-bit counter at 86..89 is 0000 0000 00BC 6100, so registers 87 and 88 give 0000 00BC.
    const Case cases[] = {
        {0, 4, 60, 2, {0x00, 0xBC, 0x61, 0x00}},                           // energy, Wh
        {0, 4, 10000, 2, {0x01, 0x35, 0x29, 0x60}},                        // serial number 20261216
        {0, 4, 30, 1, {0x00, 0x00}},                                       // the power's high word
        {1, 3, 33, 2, {0x00, 0x00, 0x0C, 0x80}},
        {1, 3, 105, 2, {0x00, 0xBC, 0x61, 0x00}},
        {2, 3, 39, 4, {0, 0, 0, 0, 0, 0, 0x0C, 0x80}},                     // power as a 64-bit integer
        {2, 3, 3, 1, {0x30, 0x39}},                                        // a single register: 12345 kWh
        {2, 3, 56, 1, {0x00, 0x28}},                                       // current transformer ratio 40
        {3, 3, 44, 2, {0x00, 0x00, 0x0C, 0x80}},
        {3, 3, 86, 4, {0, 0, 0, 0, 0x00, 0xBC, 0x61, 0x00}},
        {3, 3, 87, 2, {0x00, 0x00, 0x00, 0xBC}},                           // the middle of the counter
        {3, 3, 32769, 1, {0x00, 0x28}},
        {4, 3, 16440, 1, {0x0C, 0x80}},
        {4, 3, 16504, 1, {0x30, 0x39}},
        {4, 3, 16524, 1, {0x00, 0x28}},
        {5, 3, 49, 2, {0x45, 0x48, 0x00, 0x00}},                           // 3200.0f
        {5, 3, 801, 4, {0x41, 0x67, 0x8C, 0x20, 0x00, 0x00, 0x00, 0x00}},  // 12345600.0
    };
    for (const Case& c : cases) {
        // A new meter for each row, so the switch-on values hold although the shared clock has
        // moved 100 ms with each row before. Unit 7 shows that the answer repeats the unit asked.
        ModbusMeter meter({.model = c.model, .unit = 7});
        const Bytes answer = ask(meter, modbus::readRequest(7, c.function, c.first, c.count));
        ASSERT_GE(answer.size(), 5u) << "model " << c.model << " register " << c.first;
        EXPECT_EQ(answer[0], 7);
        EXPECT_EQ(answer[1], c.function);
        EXPECT_EQ(answer[2], 2 * c.count);
        EXPECT_EQ(dataOf(answer), c.data) << "model " << c.model << " register " << c.first;
        EXPECT_TRUE(modbus::crcMatches(answer));
    }
}

TEST_F(ModbusMeterRegisters, ASiemensPowerIsAFloatOfAFewKilowatts) {
    ModbusMeter meter({.model = 5, .unit = 1});
    ask(meter, modbus::readRequest(1, 3, 49, 2));
    for (int i = 0; i < 6; ++i) {
        clock.advance(113s);
        const Bytes answer = ask(meter, modbus::readRequest(1, 3, 49, 2));
        ASSERT_EQ(answer.size(), 9u);
        // Narrowed to 32 bits first, since std::bit_cast needs both types to have the same size. A
        // plain cast would convert the number instead: the bytes 45 48 00 00 would become
        // 1162346496 and not 3200.
        const float watts = std::bit_cast<float>(static_cast<std::uint32_t>(bigEndian(dataOf(answer))));
        EXPECT_GT(watts, 2000.0f);
        EXPECT_LT(watts, 4400.0f);
    }
}

// Over a whole hour the load's swings cancel out: the counter grows by the base load's 3.2 kWh.
TEST_F(ModbusMeterRegisters, TheEnergyCounterGrowsByWhatTheLoadUsed) {
    ModbusMeter meter({.model = 3, .unit = 1});
    const Bytes first = ask(meter, kEprEnergy);
    ASSERT_EQ(first.size(), 13u) << "8 data bytes";
    // ask has already moved the clock by 100 ms, so the second request arrives exactly one hour
    // after the first, which the exact difference of 3200 Wh relies on.
    clock.advance(1h - 100ms);
    const Bytes hourLater = ask(meter, kEprEnergy);
    ASSERT_EQ(hourLater.size(), 13u);
    const auto before = static_cast<std::int64_t>(bigEndian(dataOf(first)));
    const auto after = static_cast<std::int64_t>(bigEndian(dataOf(hourLater)));
    EXPECT_EQ(before, 12'345'600);
    EXPECT_EQ(after - before, 3200);

    std::int64_t last = after;
    for (int i = 0; i < 10; ++i) {
        // At 2000 W, the lowest power these tests allow, 47 s use about 26 Wh. A counter of whole
        // Wh must therefore rise at every step.
        clock.advance(47s);
        const auto now = static_cast<std::int64_t>(bigEndian(dataOf(ask(meter, kEprEnergy))));
        EXPECT_GT(now, last) << "a counter never stands still under load";
        last = now;
    }
}

// A model-3 meter (function 3) at unit 1: the PC must meet what any standard meter answers.
TEST_F(ModbusMeterStandard, AnswersExceptionsOrStaysSilentAsTheStandardSays) {
    // Gives a hand-built frame a valid CRC, so that the meter reacts to its content and not to a
    // damaged frame.
    auto withCrc = [](Bytes frame) {
        modbus::appendCrc(frame);
        return frame;
    };
    Bytes damaged = kEprEnergy;
    damaged[7] ^= 0x01;
    struct Case { const char* what; Bytes request; Bytes answerHead; };  // empty head: no answer
    // An exception repeats the unit, sets the top bit of the function (0x06 becomes 0x86) and adds
    // a code: 1 for a function not served, 2 for registers not there, 3 for a count outside
    // 1..125. The power at 44..45 does not extend to 46, and two registers from 65535 leave the
    // 16-bit range. The silent rows matter too: on a shared line, an answer to another unit's
    // request or to a broadcast would collide with others.
    const Case cases[] = {
        {"write single register", withCrc({0x01, 0x06, 0x00, 0x2C, 0x00, 0x01}), {0x01, 0x86, 0x01}},
        {"read coils", withCrc({0x01, 0x01, 0x00, 0x00, 0x00, 0x08}), {0x01, 0x81, 0x01}},
        {"input registers of a holding-register meter", modbus::readRequest(1, 4, 44, 2), {0x01, 0x84, 0x02}},
        {"a register the make does not have", modbus::readRequest(1, 3, 46, 1), {0x01, 0x83, 0x02}},
        {"a read running past a value", modbus::readRequest(1, 3, 44, 3), {0x01, 0x83, 0x02}},
        {"a read running past the last register", modbus::readRequest(1, 3, 65535, 2), {0x01, 0x83, 0x02}},
        {"a count of 0", modbus::readRequest(1, 3, 44, 0), {0x01, 0x83, 0x03}},
        {"a count of 126", modbus::readRequest(1, 3, 44, 126), {0x01, 0x83, 0x03}},
        {"another unit", modbus::readRequest(2, 3, 44, 2), {}},
        {"a broadcast", modbus::readRequest(0, 3, 44, 2), {}},
        {"a wrong CRC", damaged, {}},
        {"a read one byte short", withCrc({0x01, 0x03, 0x00, 0x2C, 0x00}), {}},
        {"noise", {0x01, 0x03, 0xFF}, {}},
        {"two requests without a pause", kEprEnergy + kEprEnergy, {}},
    };
    for (const Case& c : cases) {
        ModbusMeter meter({.model = 3, .unit = 1});
        const Bytes answer = ask(meter, c.request);
        if (c.answerHead.empty()) {
            EXPECT_TRUE(answer.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(answer.size(), modbus::kExceptionAnswerBytes) << c.what;
        EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 3), c.answerHead) << c.what;
        EXPECT_TRUE(modbus::crcMatches(answer)) << c.what;
    }
}

TEST_F(ModbusMeterTiming, BurstsJoinIntoAFrameOnlyWithoutAPauseOfThreeAndAHalfCharacters) {
    struct Case { std::chrono::milliseconds pause; bool answered; };
    // At 9600 bit/s with 10 bits a character, 3.5 characters last about 3.65 ms, so 3 ms still
    // joins and 4 ms cuts. Once cut, the 3 bytes and the 5 bytes are two broken frames, and
    // neither is answered.
    for (const Case c : {Case{0ms, true}, Case{3ms, true}, Case{4ms, false}, Case{50ms, false}}) {
        ModbusMeter meter({.model = 3, .unit = 1});
        meter.receive(Bytes(kEprEnergy.begin(), kEprEnergy.begin() + 3), now());
        clock.advance(c.pause);
        EXPECT_EQ(ask(meter, Bytes(kEprEnergy.begin() + 3, kEprEnergy.end())).size(), c.answered ? 13u : 0u)
            << c.pause.count() << " ms";
    }
}

// 20 ms turnaround, then 13 bytes at 9600 bit/s (13.5 ms) before the answer is whole.
TEST_F(ModbusMeterTiming, TheAnswerIsThereAfterTheTurnaroundAndItsTransmitTime) {
    ModbusMeter meter({.model = 3, .unit = 1});
    meter.receive(kEprEnergy, now());
    // 20 + 13.5 = 33.5 ms: nothing may come at 33 ms, not even the first bytes, and everything at
    // 34 ms.
    clock.advance(33ms);
    EXPECT_TRUE(meter.transmit(now()).empty());
    clock.advance(1ms);
    EXPECT_EQ(meter.transmit(now()).size(), 13u);
    EXPECT_TRUE(meter.transmit(now()).empty()) << "taken once";
}

TEST_F(ModbusMeterFaults, ASplitAnswerComesInTwoHalves450MsApart) {
    ModbusMeter meter({.model = 3, .unit = 1, .splitRate = 1});
    // A second meter without faults gets the same request at the same time. Its answer stays
    // untouched until the end and serves as the reference for the joined halves.
    ModbusMeter whole({.model = 3, .unit = 1});
    meter.receive(kEprEnergy, now());
    whole.receive(kEprEnergy, now());
    clock.advance(34ms);
    const Bytes first = meter.transmit(now());
    EXPECT_FALSE(first.empty());
    EXPECT_LT(first.size(), 13u);
    // The second half is due 450 ms after the first: 449 ms is too early, one more is enough.
    clock.advance(449ms);
    EXPECT_TRUE(meter.transmit(now()).empty());
    clock.advance(1ms);
    EXPECT_EQ(first + meter.transmit(now()), whole.transmit(now()));
}

TEST_F(ModbusMeterFaults, ADamagedAnswerDiffersInOneCrcByte) {
    ModbusMeter meter({.model = 0, .unit = 1, .damagedCrcRate = 1});
    const Bytes answer = ask(meter, kCircitorPower);
    const Bytes good = {0x01, 0x04, 0x04, 0x00, 0x00, 0x0C, 0x80, 0xFF, 0x24};
    ASSERT_EQ(answer.size(), good.size());
    EXPECT_FALSE(modbus::crcMatches(answer));
    EXPECT_EQ(Bytes(answer.begin(), answer.end() - 2), Bytes(good.begin(), good.end() - 2));
    // Each comparison counts as 0 or 1, so a sum of 1 means that exactly one of the two CRC bytes
    // is changed.
    EXPECT_EQ((answer[7] != good[7]) + (answer[8] != good[8]), 1);
}

// The faults are drawn from the seed: the same seed repeats the run, and a rate strikes some answers.
TEST_F(ModbusMeterFaults, FaultsRepeatWithTheSeed) {
    // The clock runs on between calls, so two calls with one seed start at different times. Equal
    // marks show that the faults follow the seed and the order of answers, not the time.
    const auto pattern = [this](std::uint32_t seed) {
        ModbusMeter meter({.model = 3, .unit = 1, .splitRate = 0.5, .damagedCrcRate = 0.5}, seed);
        std::string marks;
        for (int i = 0; i < 40; ++i) {
            const Bytes answer = ask(meter, kEprEnergy);
            // Length is tested first, so a split answer is 's' whether or not its CRC is damaged;
            // '.' and 'x' are for whole answers.
            marks += answer.size() < 13 ? 's' : modbus::crcMatches(answer) ? '.' : 'x';
            // The rest of a split answer is still to come at this point. It is waited for and
            // thrown away, or it would be mixed into the next round's answer.
            clock.advance(1s);
            meter.transmit(now());
        }
        return marks;
    };
    const std::string run = pattern(7);
    EXPECT_EQ(pattern(7), run);
    EXPECT_NE(run.find('s'), std::string::npos) << run;
    EXPECT_NE(run.find('x'), std::string::npos) << run;
    EXPECT_NE(run.find('.'), std::string::npos) << run;
}

// The meter on terminal 4's port, driven as the Modbus page drives it: the request as serial data
// (command 80 or 85), then polls every 400 ms. Parameter 2 keeps the port raw.
class ModbusMeterBehindATerminal : public ::testing::Test, public test::TerminalBench {
protected:
    ModbusMeterBehindATerminal() : TerminalBench(Model::Zet50, 4) {
        Bytes rawPort = {233, 0, 2, 0, 0, kP2SerialRaw};
        rawPort.resize(23, 0);
        EXPECT_EQ(exchange(rawPort), kStatusOk);
    }
    void attach(ModbusMeterSettings settings) { terminal.state().basic.serialDevice = std::make_shared<ModbusMeter>(settings); }
    // What a poll 400 ms on carried from the port.
    Bytes pollLater() {
        clock.advance(400ms);
        // Cleared before the poll, so that bytes left from an earlier answer cannot pass for new
        // ones; an empty result then means that the poll carried nothing.
        g.result.rs232Received = 0;
        g.result.rs232Data.clear();
        EXPECT_EQ(exchange({70}), kStatusOk);
        return Bytes(g.result.rs232Data.begin(), g.result.rs232Data.end());
    }
};

TEST_F(ModbusMeterBehindATerminal, TheAnswerArrivesInTheNextPoll) {
    attach({.model = 0, .unit = 1});
    for (const std::uint8_t command : {std::uint8_t{80}, std::uint8_t{85}}) {
        ASSERT_EQ(exchange(Bytes{command} + kCircitorPower), kStatusOk) << int(command);
        const Bytes answer = pollLater();
        ASSERT_EQ(answer.size(), 9u) << int(command);
        EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 3), (Bytes{0x01, 0x04, 0x04}));
        EXPECT_TRUE(modbus::crcMatches(answer));
        EXPECT_TRUE(pollLater().empty()) << "the answer is reported once";
    }
}

TEST_F(ModbusMeterBehindATerminal, ASplitAnswerTakesTwoPolls) {
    attach({.model = 3, .unit = 1, .splitRate = 1});
    ASSERT_EQ(exchange(Bytes{85} + kEprEnergy), kStatusOk);
    // The halves are ready about 34 ms and 484 ms after the request and the polls come at 400 ms
    // and 800 ms, so each poll finds one half. A first poll after 484 ms would fetch both at once.
    const Bytes first = pollLater();
    const Bytes second = pollLater();
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(second.empty());
    EXPECT_EQ(first.size() + second.size(), 13u);
    EXPECT_TRUE(modbus::crcMatches(first + second));
}

TEST(ModbusMeterScenario, PutsAMeterOnA50TerminalsSerialPort) {
    std::string error;
    // Three forms of the entry: true stands for the default settings, an object sets what it
    // names, false means no meter.
    const auto line = parseScenario(R"({"terminals": [
      {"address": 1, "modbusMeter": true},
      {"address": 2, "modbusMeter": {"model": 5, "unit": 247, "splitRate": 0.25, "damagedCrcRate": 1}},
      {"address": 3, "modbusMeter": false}]})",
                                    "meter.json", error);
    ASSERT_NE(line, nullptr) << error;
    const auto meterOf = [&](std::uint8_t address) {
        // The cast gives null both for a port with no device and for one with another kind of
        // device. The address has to exist, as the result of find is used without a check.
        return std::dynamic_pointer_cast<ModbusMeter>(line->find(address)->state().basic.serialDevice);
    };
    ASSERT_NE(meterOf(1), nullptr);
    EXPECT_EQ(meterOf(1)->settings().model, 3);
    EXPECT_EQ(meterOf(1)->settings().unit, 1);
    EXPECT_EQ(meterOf(1)->settings().splitRate, 0);
    EXPECT_EQ(meterOf(1)->settings().damagedCrcRate, 0);
    ASSERT_NE(meterOf(2), nullptr);
    EXPECT_EQ(meterOf(2)->settings().model, 5);
    EXPECT_EQ(meterOf(2)->settings().unit, 247);
    EXPECT_EQ(meterOf(2)->settings().splitRate, 0.25);
    EXPECT_EQ(meterOf(2)->settings().damagedCrcRate, 1);
    // Compared directly and not through meterOf, whose null could also stand for some other
    // device.
    EXPECT_EQ(line->find(3)->state().basic.serialDevice, nullptr);

    const auto demo = demoLine();
    const auto demoMeter = std::dynamic_pointer_cast<ModbusMeter>(demo->find(4)->state().basic.serialDevice);
    ASSERT_NE(demoMeter, nullptr) << "demo terminal 4";
    EXPECT_EQ(demoMeter->settings().model, 3);
    EXPECT_EQ(demoMeter->settings().unit, 1);
    EXPECT_EQ(demoMeter->settings().splitRate, 0.2);
}

TEST(ModbusMeterScenario, RefusesABadMeterNamingThePlace) {
    struct Case { const char* terminal; const char* error; };
    // Values just outside the limits are taken: 6 for a model of 0..5, and 0 and 248 for a unit of
    // 1..247, the range Modbus has for single units. A rate of the wrong type gets another text
    // than one out of range, and an unknown name is refused, not passed over.
    const Case cases[] = {
        {R"("modbusMeter": {"model": 6})", "m.json: terminals[0].modbusMeter.model: 6 is not in 0..5"},
        {R"("modbusMeter": {"unit": 0})", "m.json: terminals[0].modbusMeter.unit: 0 is not in 1..247"},
        {R"("modbusMeter": {"unit": 248})", "m.json: terminals[0].modbusMeter.unit: 248 is not in 1..247"},
        {R"("modbusMeter": {"splitRate": 1.5})", "m.json: terminals[0].modbusMeter.splitRate: must be from 0 to 1"},
        {R"("modbusMeter": {"damagedCrcRate": "often"})",
         "m.json: terminals[0].modbusMeter.damagedCrcRate: must be a number from 0 to 1"},
        {R"("modbusMeter": {"baud": 9600})", "m.json: terminals[0].modbusMeter: unknown entry \"baud\""},
        {R"("modbusMeter": 3)", "m.json: terminals[0].modbusMeter: must be true or an object"},
        {R"("model": "2.1", "modbusMeter": true)",
         "m.json: terminals[0].modbusMeter: only a 5.0 terminal passes bytes to a meter"},
        {R"("modbusMeter": true, "osd": true)",
         "m.json: terminals[0]: has one serial port: \"osd\", \"printer\", \"testCard\" or \"modbusMeter\", not two"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The fragment lands in the first and only terminal, hence terminals[0] in the messages.
        // It follows the address, so it can hold several entries, as the rows with two of them do.
        const std::string text = std::string(R"({"terminals": [{"address": 1, )") + c.terminal + "}]}";
        EXPECT_EQ(parseScenario(text, "m.json", error), nullptr) << c.terminal;
        // The full text is compared, so a change of wording or of the path in a message fails
        // here.
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace zet::sim
