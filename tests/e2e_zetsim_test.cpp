// zetsim on its own pseudo-terminal, driven by zetctl as a technician would.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

// Starts zetsim as a process of its own and talks to its device through zetctl, reading the JSON
// that comes back. The fixture starts the simulator without options, which gives the demo line,
// and each test gets a new one. An empty device path means no ready line was read, so tests assert
// on it before sending anything. The ZetsimOptions tests stand outside the fixture because they
// choose their own command line.
class ZetsimTest : public ::testing::Test {
protected:
    ProgramRun zetctl(std::vector<std::string> args) {
        args.insert(args.begin(), {programPath("zetctl").string(), "--port", sim.devicePath(), "--json"});
        return runProgram(args, {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
    }
    // With exceptions off, text that is not JSON gives a discarded value instead of a parse error.
    nlohmann::json jsonOf(const ProgramRun& run) { return nlohmann::json::parse(run.out, nullptr, false); }

    TempDir home;
    ZetsimProcess sim;
};

TEST_F(ZetsimTest, DemoLineIdentifiesAndPollsItsTerminals) {
    ASSERT_FALSE(sim.devicePath().empty()) << "zetsim printed no ready line";
    const ProgramRun identify = zetctl({"identify", "5"});
    ASSERT_EQ(identify.exitCode, 0) << identify.out << identify.err;
    EXPECT_EQ(jsonOf(identify)["fields"]["hardwareIdentity"], "KEYZET  5.0         ");

    const ProgramRun poll = zetctl({"poll", "1"});
    ASSERT_EQ(poll.exitCode, 0) << poll.out << poll.err;
    EXPECT_TRUE(jsonOf(poll)["fields"].contains("counter1")) << poll.out;
}

TEST_F(ZetsimTest, DemoLineShowsSetupModeConflictAndRates) {
    ASSERT_FALSE(sim.devicePath().empty());
    EXPECT_EQ(jsonOf(zetctl({"send", "12", "06"}))["result"], 1);
    const int conflict = jsonOf(zetctl({"send", "20", "06"}))["result"];
    // Which of the four codes comes back is left open; 0 and 16, success and no answer, would both
    // be wrong.
    EXPECT_TRUE(conflict == 32 || conflict == 48 || conflict == 64 || conflict == 80) << conflict;
    EXPECT_EQ(jsonOf(zetctl({"send", "7", "06"}))["result"], 16) << "the 2.1 terminal listens at 19,200";
    // Same terminal and command as the line before; only the rate differs, and the result goes
    // from 16 to 0.
    EXPECT_EQ(jsonOf(zetctl({"--baud", "19200", "send", "7", "06"}))["result"], 0);
}

TEST_F(ZetsimTest, StopsCleanlyOnSigterm) {
    ASSERT_FALSE(sim.devicePath().empty());
    EXPECT_EQ(sim.stop(), 0);
}

TEST(ZetsimOptions, BadScenarioIsRefusedWithItsReason) {
    TempDir dir;
    const auto file = dir.path() / "bad.json";
    writeFileBytes(file, R"({"terminals": [{"address": 300}]})");
    const ProgramRun run = runProgram({programPath("zetsim").string(), "--scenario", file.string()});
    EXPECT_EQ(run.exitCode, 1);
    // The reason has to name the place in the scenario by its path, index included; 300 does not
    // fit in one byte.
    EXPECT_NE(run.err.find("terminals[0].address"), std::string::npos) << run.err;
}

TEST(ZetsimOptions, LinkPointsAtTheDeviceWhileItRuns) {
    TempDir dir;
    const auto link = dir.path() / "ttyZET";
    ZetsimProcess sim({"--link", link.string()});
    ASSERT_FALSE(sim.devicePath().empty());
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), sim.devicePath());
    // Stopped by hand, because the next check needs the process gone while the directory still
    // exists.
    sim.stop();
    // is_symlink looks at the link itself, so a link left dangling would still be found here.
    EXPECT_FALSE(std::filesystem::is_symlink(link));
}

}  // namespace
}  // namespace zet::test
