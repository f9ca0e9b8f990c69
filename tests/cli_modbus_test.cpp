// zetctl modbus: the arguments refused before the channel opens, and the command in process on a
// simulated terminal with a meter of canned answers and a virtual clock: the exit status and JSON
// object of each kind of answer, the polls' pace when the meter stays silent, and Ctrl-C.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/commands/Groups.h"
#include "core/pages/monitor/ModbusTest.h"
#include "core/protocol/ModbusRtu.h"
#include "sim/SerialDevice.h"
#include "support/CliCommandFixture.h"

namespace zet {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

std::string problemOf(const std::string& commandLine) { return test::commandProblem(cli::addModbusCommand, commandLine); }

TEST(ModbusArguments, AreCheckedBeforeTheChannelOpens) {
    struct Case {
        std::string commandLine;
        std::string problem;  // a piece of the refusal; empty: accepted
    };
    // The two long --raw rows sit on either side of the length limit. The size counted is two
    // bytes more than typed, the length of a Modbus RTU CRC: 122 digits are 61 bytes and make 63,
    // which passes, while 124 digits are 62 bytes and make the refused 64.
    const Case cases[] = {
        {"modbus 4 --model 3 --rtu 1 power", ""},
        {"modbus 4 --model 6 --rtu 1 power", "--model must be 0..5"},
        {"modbus 4 --model 3 --rtu 0 energy", "--rtu must be 1..255"},
        {"modbus 4 --model 3 --rtu 256 energy", "--rtu must be 1..255"},
        {"modbus 4 --model 0 --rtu 255 special", ""},
        {"modbus 4 --model 1 --rtu 1 special", "model 1 (DUCATI) has no special reading"},
        {"modbus 4 --model 5 --rtu 1 special", "has no special reading"},
        {"modbus 4 --model 3 --rtu 1 --raw 0", "at least one byte"},
        {"modbus 4 --model 3 --rtu 1 --raw 01G3", "hexadecimal digits"},
        {"modbus 4 --model 3 --rtu 1 --raw 01030", "two a byte"},
        {"modbus 4 --model 3 --rtu 1 --raw " + std::string(122, 'A'), ""},
        {"modbus 4 --model 3 --rtu 1 --raw " + std::string(124, 'A'), "64 bytes; the terminal sends at most 63"},
        {"modbus 4 --model 3 --rtu 1 power --raw 0103", "give one reading"},
        {"modbus 4 --model 3 --rtu 1", "give one reading"},
        {"modbus 0 --model 3 --rtu 1 power", "address 0"},
        {"modbus 4,5 --model 3 --rtu 1 power", "one address"},
        {"modbus 4 --model 3 --rtu 1 power --polls 0", "--polls must be"},
    };
    for (const Case& c : cases) {
        const std::string problem = problemOf(c.commandLine);
        // An accepted line needs an exact comparison, because find("") succeeds in any text and
        // would let a refusal through.
        if (c.problem.empty()) EXPECT_EQ(problem, "") << c.commandLine;
        else EXPECT_NE(problem.find(c.problem), std::string::npos) << c.commandLine << ": " << problem;
    }
}

// Answers every request at once with the same bytes (none: silent).
class CannedMeter final : public sim::SerialDevice {
public:
    // Copied when a request arrives, so a test sets it before it runs the command; a later change
    // affects the next request.
    Bytes answer;
    // One entry for each receive call, in order of arrival, kept for the whole test.
    std::vector<Bytes> heard;

    void receive(std::span<const std::uint8_t> bytes, const sim::SimNow&) override {
        heard.emplace_back(bytes.begin(), bytes.end());
        pending_ = answer;
    }
    // The exchange empties pending_, so an answer goes out once for each request and later calls
    // return nothing until the next one.
    Bytes transmit(const sim::SimNow&) override { return std::exchange(pending_, {}); }

private:
    Bytes pending_;
};

class ModbusCommandTest : public test::CliCommandTest {
protected:
    // The line starts from a bare SimLine and gets its terminal here. The state is moved into the
    // line at the end, so the meter and the parameter bit must be set before that.
    ModbusCommandTest() : CliCommandFixture(std::make_unique<sim::SimLine>()) {
        cli::addModbusCommand(app, commands);
        sim::TerminalState t = sim::defaultTerminal(sim::Model::Zet50, kTerminal, 115200);
        auto device = std::make_shared<CannedMeter>();
        // A plain pointer for the tests to reach the meter; the shared pointer stored in the
        // terminal's state keeps the object alive.
        meter = device.get();
        t.basic.serialDevice = device;
        t.basic.parameters.p2 |= sim::kP2SerialRaw;
        line->add(std::move(t));
        // The channel opens at the same 115200 baud the terminal was made with. The check is an
        // EXPECT because ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(channels.OpenChannel(1, kBaudIndex115200));
    }

    // The command lines below spell this address as a literal 4, so both must change together.
    static constexpr std::uint8_t kTerminal = 4;
    CannedMeter* meter = nullptr;
};

TEST_F(ModbusCommandTest, EachKindOfAnswerGivesItsOutcomeAndStatus) {
    const Bytes good = modbus::readAnswer(1, 3, Bytes{0x30, 0x39});
    Bytes badCrc = good;
    // The CRC is the last two bytes of a Modbus RTU frame, so flipping one bit here spoils the
    // check and leaves the address, function and data intact.
    badCrc.back() ^= 0x01;
    struct Case {
        std::string name;
        Bytes answer;
        int status;
        std::string outcome;
    };
    // The short answer announces four data bytes (0x04) but carries one and ends without a CRC,
    // which is reported as damaged and not as a CRC error.
    const Case cases[] = {
        {"good", good, 0, "values"},
        {"exception", modbus::exceptionAnswer(1, 3, modbus::kIllegalDataAddress), 1, "exception"},
        {"CRC error", badCrc, 1, "crcError"},
        {"short", {0x01, 0x03, 0x04, 0xFF}, 1, "damaged"},
    };
    for (const Case& c : cases) {
        meter->answer = c.answer;
        const Run r = runLine("modbus 4 --model 3 --rtu 1 power", true);
        EXPECT_EQ(r.status, c.status) << c.name;
        // With exceptions switched off, output that is not JSON gives a discarded value, and the
        // next check fails showing the text itself.
        const auto out = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_TRUE(out.is_object()) << c.name << ": " << r.out;
        EXPECT_EQ(out["outcome"], c.outcome) << c.name;
        // The 3 here is the model and the last 1 the RTU, as on the command line; in the answers
        // above, 1 is the RTU address and 3 the function code.
        EXPECT_EQ(out["request"], modbusHex(*modbusReadingFrame(3, ModbusReading::Power, 1))) << c.name;
        EXPECT_EQ(out["answer"], modbusHex(c.answer)) << c.name;
        // The status and the answer line agree.
        EXPECT_EQ(out["transcript"].back(), modbusAnswerLine(3, c.answer)) << c.name;
        EXPECT_EQ(out.contains("values"), c.status == 0) << c.name;
    }
    EXPECT_EQ(meter->heard.back(), *modbusReadingFrame(3, ModbusReading::Power, 1));
}

TEST_F(ModbusCommandTest, TheLinesComeAsTheyAreWrittenAndValuesUseAPoint) {
    // Model 5 reads the four data bytes as a big-endian IEEE 754 float: 41 20 00 00 is 10. There
    // is no signed value, so its bracket stays blank.
    const Bytes answer = modbus::readAnswer(1, 3, Bytes{0x41, 0x20, 0x00, 0x00});
    meter->answer = answer;
    const Run r = runLine("modbus 4 --model 5 --rtu 1 --raw 0103003100", false);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "PC->RTU    :" + modbusHex(modbusExpertFrame("0103003100").bytes) + "\n" +
                         "RTU->PC Ham:" + modbusHex(answer) + "\n" + "RTU->PC    :" + modbusHex(answer) +
                         "\t\t[Değer (u)= 10] [Değer (s)= ]\n");

    // 40 0C 00 00 is 1.09375 times 2, or 2.1875, a value with a fraction that shows the decimal
    // point. In JSON the number is a string and the missing signed value is null.
    meter->answer = modbus::readAnswer(1, 3, Bytes{0x40, 0x0C, 0x00, 0x00});
    const auto out = nlohmann::json::parse(runLine("modbus 4 --model 5 --rtu 1 power", true).out, nullptr, false);
    EXPECT_EQ(out["values"], (nlohmann::json{{"unsigned", "2.1875"}, {"signed", nullptr}})) << out;
}

TEST_F(ModbusCommandTest, ASilentMeterIsPolledAPollIntervalApartUntilThePollsRunOut) {
    const auto begin = clock.now();
    // The fixture is new for each test, so the meter's answer is still empty and it stays silent.
    // Time is read from the virtual clock, which makes the bounds below exact enough to count
    // polls.
    const Run r = runLine("modbus 4 --model 3 --rtu 1 energy --polls 3", true);
    const auto took = clock.now() - begin;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(nlohmann::json::parse(r.out, nullptr, false)["outcome"], "noAnswer") << r.out;
    // The wait after the send, then three polls: a fourth would take another interval.
    const auto polls = std::chrono::milliseconds(kModbusAfterSendMs + 3 * kModbusPollMs);
    EXPECT_GE(took, polls);
    EXPECT_LT(took, polls + std::chrono::milliseconds(kModbusPollMs));
}

TEST_F(ModbusCommandTest, CtrlCStopsBeforeTheNextPoll) {
    // A good answer is ready, so the outcome "stopped" cannot come from a silent meter.
    meter->answer = modbus::readAnswer(1, 3, Bytes{0x30, 0x39});
    // Stop is set before the command starts, yet the request is still sent; the stop takes effect
    // ahead of the first poll.
    ui.stop = true;
    const auto begin = clock.now();
    const Run r = runLine("modbus 4 --model 3 --rtu 1 power", true);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(nlohmann::json::parse(r.out, nullptr, false)["outcome"], "stopped") << r.out;
    EXPECT_EQ(meter->heard.size(), 1u) << "the request already went out";
    EXPECT_LT(clock.now() - begin, std::chrono::milliseconds(kModbusPollMs));
}

}  // namespace
}  // namespace zet
