// zetctl test nvram against the demo line of zetsim: a pass on the 5.0 at 5 with its report, the NVRAM
// as it was, the question refused without --yes, and one terminal only.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

// Runs the real zetctl program as a child process against a simulated serial line and judges it
// from outside, by exit code, JSON on standard output and text on standard error. The fixture
// gives each test its own simulator and its own home directory, so bytes or reports left by one
// test cannot reach another. Both tests go through zetctl() to start the program and lastObject()
// to pick its final answer out of the output.
class ZetctlMemoryTestsTest : public ::testing::Test {
protected:
    ProgramRun zetctl(std::vector<std::string> args) {
        args.insert(args.begin(), {programPath("zetctl").string(), "--port", sim.devicePath(), "--json"});
        return runProgram(args, {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
    }
    // Takes the last non-empty line and parses it. For "{a}\n{b}\n", end is 6, the newline before
    // it is at 3, so the three characters from 4 are parsed. Output that is empty or just newlines
    // gives a null value.
    static nlohmann::json lastObject(const std::string& out) {
        const std::size_t end = out.find_last_not_of('\n');
        if (end == std::string::npos) return {};
        const std::size_t newline = out.rfind('\n', end);
        const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
        // With exceptions off, malformed text yields a discarded value instead of throwing.
        return nlohmann::json::parse(out.substr(start, end + 1 - start), nullptr, false);
    }

    TempDir home;
    ZetsimProcess sim;
};

TEST_F(ZetctlMemoryTestsTest, TheNvramTestPassesReportsAndLeavesTheBytesAsTheyWere) {
    ASSERT_FALSE(sim.devicePath().empty());
    const ProgramRun run = zetctl({"--yes", "test", "nvram", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const nlohmann::json out = lastObject(run.out);
    EXPECT_EQ(out["command"], "test nvram");
    EXPECT_EQ(out["result"], 0);
    const nlohmann::json& fields = out["fields"];
    EXPECT_EQ(fields["passed"], true);
    EXPECT_EQ(fields["text"], "Test İşlemi Bitti");
    ASSERT_EQ(fields["steps"].size(), 1u);
    EXPECT_EQ(fields["steps"][0]["passed"], true);
    const std::string report = fields["report"];
    EXPECT_TRUE(std::filesystem::exists(report)) << report;
    EXPECT_NE(run.err.find("report: " + report), std::string::npos) << run.err;

    // Read back by a separate run, so the bytes come from the terminal and not from the test's own
    // report.
    const ProgramRun read = zetctl({"nvram", "read", "5"});
    EXPECT_EQ(lastObject(read.out)["fields"]["nvramData"], nlohmann::json({1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ZetctlMemoryTestsTest, WithoutYesAndWithoutATerminalNothingIsTestedAndAListIsRefused) {
    ASSERT_FALSE(sim.devicePath().empty());
    const ProgramRun refused = zetctl({"test", "nvram", "5"});
    EXPECT_EQ(refused.exitCode, 1) << refused.out << refused.err;
    EXPECT_NE(refused.err.find("refused"), std::string::npos) << refused.err;
    EXPECT_EQ(lastObject(refused.out)["cancelled"], true);

    // A list stops with code 2 even though --yes is given, while the unanswered question above
    // ends with code 1 and a JSON object.
    const ProgramRun list = zetctl({"--yes", "test", "nvram", "5,6"});
    EXPECT_EQ(list.exitCode, 2) << list.out << list.err;
    EXPECT_TRUE(list.out.empty());
}

}  // namespace
}  // namespace zet::test
