// zetctl andon against zetsim through a pseudo-terminal: the lamps of the demo line's Andon terminal at 30
// follow the outputs the PC sets, its parameter block goes in and comes back, and a terminal of a line
// of our own is found by its serial number and moved.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {


// Starts zetctl as a new process for each step and reads its text or JSON, so what one step
// changes has to be held by the simulated terminal for the next step to see it. The fixture tests
// share one zetsim from suite start to suite end, while each test has its own home directory; the
// address test starts a private zetsim from a scenario it writes first. The language is set to
// English because the checks look for English text.
ProgramRun zetctl(const ZetsimProcess& sim, const TempDir& home, std::vector<std::string> args) {
    args.insert(args.begin(), {programPath("zetctl").string(), "--port", sim.devicePath(), "--lang", "en"});
    return runProgram(args, {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
}

// Text that is no JSON gives a discarded value instead of an exception.
nlohmann::json jsonOf(const ProgramRun& run) { return nlohmann::json::parse(run.out, nullptr, false); }

// One zetsim with the demo line for the tests on terminal 30: each start costs time.
class ZetctlAndonTest : public ::testing::Test {
protected:
    // What a test switches on or writes at terminal 30 stays for later tests of the suite, so no
    // test may count on a fresh terminal.
    static void SetUpTestSuite() { sim = std::make_unique<ZetsimProcess>(); }
    static void TearDownTestSuite() { sim.reset(); }
    // A fatal failure here keeps the test body from running against a simulator that gave no
    // device path.
    void SetUp() override { ASSERT_FALSE(sim->devicePath().empty()); }

    ProgramRun run(std::vector<std::string> args) { return zetctl(*sim, home, std::move(args)); }

    static std::unique_ptr<ZetsimProcess> sim;
    TempDir home;
};

std::unique_ptr<ZetsimProcess> ZetctlAndonTest::sim;

TEST_F(ZetctlAndonTest, LampsShowTheOutputThePcSwitchedOn) {
    const ProgramRun before = run({"andon", "lamps", "30"});
    ASSERT_EQ(before.exitCode, 0) << before.out << before.err;
    // Either form passes: the check is that the command answers, not which lamps are lit
    // beforehand.
    EXPECT_TRUE(before.out.find("no lamp lit") != std::string::npos || before.out.find("machine ") != std::string::npos)
        << before.out;

    const ProgramRun on = run({"--yes", "andon", "outputs", "30", "2", "3", "on"});
    ASSERT_EQ(on.exitCode, 0) << on.out << on.err;
    EXPECT_NE(on.err.find("yes (--yes)"), std::string::npos) << "the first change asks first: " << on.err;

    const ProgramRun after = run({"andon", "lamps", "30"});
    ASSERT_EQ(after.exitCode, 0) << after.out << after.err;
    EXPECT_NE(after.out.find("machine 2: function 3"), std::string::npos) << after.out;

    const nlohmann::json lamps = jsonOf(run({"--json", "andon", "lamps", "30"}));
    ASSERT_EQ(lamps["result"], 0) << lamps;
    const nlohmann::json machineTwoFunctionThree{{"lamp", 10}, {"machine", 2}, {"function", 3}};
    // std::find compares whole objects, so the entry must hold exactly these three keys and
    // numbers; other lit lamps do not matter.
    EXPECT_NE(std::find(lamps["fields"]["lamps"].begin(), lamps["fields"]["lamps"].end(), machineTwoFunctionThree),
              lamps["fields"]["lamps"].end())
        << lamps;
}

TEST_F(ZetctlAndonTest, TheParameterBlockWrittenIsReadBack) {
    const ProgramRun write = run({"--json", "andon", "params", "write", "30", "--TimeOut1", "45"});
    ASSERT_EQ(write.exitCode, 0) << write.out << write.err;

    const ProgramRun read = run({"andon", "params", "read", "30"});
    ASSERT_EQ(read.exitCode, 0) << read.out << read.err;
    EXPECT_NE(read.out.find("TimeOut1 = 45\n"), std::string::npos) << read.out;
    EXPECT_NE(read.out.find("TimeOut2 = 300\n"), std::string::npos) << "fields not given take the page's start values";
}

TEST(ZetctlAndonAddress, TheSerialNumberSearchFindsTheTerminalAndMovesIt) {
    TempDir home;
    const auto scenario = home.path() / "andon.json";
    writeFileBytes(scenario, R"({ "terminals": [ { "address": 5, "model": "andon", "serialNumber": "A00000005" } ] })");
    ZetsimProcess sim({"--scenario", scenario.string()});
    ASSERT_FALSE(sim.devicePath().empty());

    const ProgramRun search = zetctl(sim, home, {"--json", "andon", "address", "0", "40", "--serial", "A00000005"});
    ASSERT_EQ(search.exitCode, 0) << search.out << search.err;
    EXPECT_EQ(jsonOf(search)["fields"]["foundAt"], 5) << search.out;

    // The scenario's only terminal started at 5, so an answer from 40 shows that the search also
    // moved it.
    const ProgramRun moved = zetctl(sim, home, {"andon", "lamps", "40"});
    EXPECT_EQ(moved.exitCode, 0) << moved.out << moved.err;
}

}  // namespace
}  // namespace zet::test
