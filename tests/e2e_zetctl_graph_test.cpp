// zetctl graph against zetsim's demo line on a pseudo-terminal: one JSON object per sampling period with
// the chosen counters, the outcome last; plain lines until Ctrl-C, which ends it cleanly.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

// Runs zetctl graph as a separate process against a simulated line and checks both output forms.
// The fixture starts a new simulator and temporary home for each test, and its helpers build the
// command line, the environment and the parsed output. The JSON run ends by itself after a fixed
// number of samples, while the plain run has no sample limit and is stopped by an interrupt.
class ZetctlGraphTest : public ::testing::Test {
protected:
    std::vector<std::string> command(std::vector<std::string> args) {
        args.insert(args.begin(), {programPath("zetctl").string(), "--port", sim.devicePath()});
        return args;
    }
    std::vector<std::string> environment() const {
        return {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="};
    }
    static std::vector<nlohmann::json> jsonLines(const std::string& out) {
        std::vector<nlohmann::json> lines;
        std::size_t start = 0, end;
        // Only text ended by a newline counts as a line; an unfinished tail is dropped. Bad JSON
        // becomes a discarded value instead of throwing.
        while ((end = out.find('\n', start)) != std::string::npos) {
            lines.push_back(nlohmann::json::parse(out.substr(start, end - start), nullptr, false));
            start = end + 1;
        }
        return lines;
    }

    TempDir home;
    ZetsimProcess sim;
};

TEST_F(ZetctlGraphTest, PrintsTheChosenCountersOncePerPeriodAndStopsCleanlyOnCtrlC) {
    ASSERT_FALSE(sim.devicePath().empty());
    const ProgramRun json = runProgram(
        command({"--json", "graph", "1", "--period", "100", "--counters", "1,2", "--samples", "3"}), environment());
    ASSERT_EQ(json.exitCode, 0) << json.out << json.err;
    const auto lines = jsonLines(json.out);
    ASSERT_EQ(lines.size(), 4u) << "three periods and the outcome:\n" << json.out;
    for (int n = 1; n <= 3; ++n) {
        const nlohmann::json& line = lines[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(line["address"], 1);
        EXPECT_EQ(line["sample"], n);
        EXPECT_EQ(line["kind"], "instant");
        ASSERT_EQ(line["counters"].size(), 2u) << line.dump();
        EXPECT_TRUE(line["counters"].contains("1") && line["counters"].contains("2")) << line.dump();
    }
    // Equality is allowed because the counter need not advance between samples 100 ms apart.
    EXPECT_GE(lines[2]["counters"]["1"], lines[0]["counters"]["1"]) << "terminal 1 counts";
    EXPECT_EQ(lines[3]["command"], "graph");
    EXPECT_EQ(lines[3]["result"], 0);

    // The interrupt waits until "sample 1" has been printed, so the exit code of 0 covers a run
    // already sampling.
    const ProgramRun plain = runProgramInterrupted(
        command({"graph", "1", "--period", "100", "--counters", "3", "--difference"}), environment(), "sample 1");
    EXPECT_EQ(plain.exitCode, 0) << plain.out << plain.err;
    EXPECT_NE(plain.out.find("difference values every 100 ms"), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find("sample 1  counter 3: 0\n"), std::string::npos) << plain.out;
}

}  // namespace
}  // namespace zet::test
