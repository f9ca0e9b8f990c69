// zetctl test full in process, on a simulated terminal and a virtual clock: the verdict of a run that
// went to its end, and of one that Ctrl-C stopped, in the command's outcome and in the report's copy.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/commands/GroupTable.h"
#include "core/pages/hwtest/FullTest.h"
#include "support/CliCommandFixture.h"

namespace zet {
namespace {

class FullTestCommandTest : public test::CliCommandTest {
protected:
    FullTestCommandTest() : CliCommandFixture(std::make_unique<sim::SimLine>()) {
        cli::addAllCommands(app, commands);
        sim::TerminalState state = sim::defaultTerminal(sim::Model::Zet50, 4, 115200);
        state.softwareIdentity = "BIOS    5.67";
        line->add(std::move(state));
    }
};

TEST_F(FullTestCommandTest, ARunToItsEndPasses) {
    const std::filesystem::path copy = dir.path() / "copy.txt";
    const cli::Outcome outcome = run("test full 4 --steps 2,7 --report " + copy.string(), 4);
    EXPECT_EQ(outcome.passed, std::optional<bool>(true));
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.read["verdict"], "PASSED");
    EXPECT_NE(test::readFileBytes(copy).find("  PASSED\n"), std::string::npos);
}

TEST_F(FullTestCommandTest, ARunThatCtrlCStoppedIsStoppedAtItsStepAndFails) {
    // Ctrl-C while step 2 runs; step 2 itself passes and step 7 never runs.
    ui.onProcessEvents = [this] { ui.stop = true; };
    const std::filesystem::path copy = dir.path() / "copy.txt";
    const cli::Outcome outcome = run("test full 4 --steps 2,7 --report " + copy.string(), 4);
    EXPECT_EQ(outcome.passed, std::optional<bool>(false)) << "exit status 1";
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.verdict, "STOPPED at step 2 NVRAM");
    EXPECT_EQ(outcome.read["verdict"], "STOPPED at step 2 NVRAM");
    EXPECT_EQ(outcome.read["stoppedAt"], "step 2 NVRAM");
    ASSERT_EQ(outcome.read["steps"].size(), 1u);
    const std::string report = test::readFileBytes(copy);
    EXPECT_NE(report.find("  STOPPED at step 2 NVRAM\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("PASSED"), std::string::npos) << report;
}

}  // namespace
}  // namespace zet
