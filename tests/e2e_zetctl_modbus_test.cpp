// zetctl modbus against zetsim through a pseudo-terminal: the demo line's terminal 4 carries a meter of
// model 3 at RTU address 1. A reading comes back with its values, a register the meter does not have
// comes back as an exception answer, and the record file grows by a block a run.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <regex>

#include "core/pages/monitor/ModbusTest.h"
#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// One zetsim with the demo line for every test: each start costs time.
class ZetctlModbusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sim = std::make_unique<ZetsimProcess>(); }
    static void TearDownTestSuite() { sim.reset(); }
    void SetUp() override { ASSERT_FALSE(sim->devicePath().empty()); }

    ProgramRun run(std::vector<std::string> args) {
        args.insert(args.begin(), {programPath("zetctl").string(), "--port", sim->devicePath(), "--lang", "en"});
        return runProgram(args, {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
    }

    static std::unique_ptr<ZetsimProcess> sim;
    TempDir home;
};

std::unique_ptr<ZetsimProcess> ZetctlModbusTest::sim;

TEST_F(ZetctlModbusTest, AReadingIsAnsweredWithValues) {
    const ProgramRun r = run({"modbus", "4", "--model", "3", "--rtu", "1", "power"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "PC->RTU    :" + modbusHex(*modbusReadingFrame(3, ModbusReading::Power, 1)) + "\n")) << r.out;
    EXPECT_TRUE(has(r.out, "RTU->PC Ham:")) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\nRTU->PC    :[0-9A-F]+\t\t\\[Değer \\(u\\)= \\d+\\] \\[Değer \\(s\\)= -?\\d+\\]\n")))
        << r.out;
}

TEST_F(ZetctlModbusTest, ARegisterTheMeterLacksGetsAnExceptionAnswer) {
    const ProgramRun r = run({"--json", "modbus", "4", "--model", "3", "--rtu", "1", "--raw", "0103FFFF0001"});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    const auto out = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(out.is_object()) << r.out << r.err;
    EXPECT_EQ(out["outcome"], "exception") << out;
    EXPECT_EQ(out["request"], modbusHex(modbusExpertFrame("0103FFFF0001").bytes)) << out;
    EXPECT_EQ(out["transcript"].back().get<std::string>().rfind("Hata Exception EkranBilgi2 \r\nSize=[5]\r\n", 0), 0u) << out;
    EXPECT_TRUE(has(out["transcript"].back().get<std::string>(), "]\r\n[Modbus Hata Kodu= ")) << out;
    EXPECT_FALSE(out.contains("values")) << out;
}

TEST_F(ZetctlModbusTest, EachRecordedRunAppendsABlock) {
    const auto file = home.path() / "RTUKayit.txt";
    for (const char* reading : {"power", "energy"}) {
        const ProgramRun r = run({"modbus", "4", "--model", "3", "--rtu", "1", reading, "--record", file.string()});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_TRUE(has(r.err, "appended to " + file.string())) << r.err;
    }
    const std::string text = readFileBytes(file);
    const std::regex stamp("(^|\r\n)\\d\\d/\\d\\d/\\d{4}/  \\d\\d:\\d\\d:\\d\\d\r\nPC->RTU    :");
    const auto blocks = std::distance(std::sregex_iterator(text.begin(), text.end(), stamp), std::sregex_iterator());
    EXPECT_EQ(blocks, 2) << text;
    EXPECT_TRUE(has(text, "PC->RTU    :" + modbusHex(*modbusReadingFrame(3, ModbusReading::Energy, 1)) + "\r\n")) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

}  // namespace
}  // namespace zet::test
