// zetctl record against the demo line of zetsim: a timed run and a run ended by Ctrl-C, each leaving
// a record file with its header, data and closing lines and the terminals as they were.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

// Records from terminals 4 and 5 in a child process and checks three things afterwards: the
// closing JSON object, the file's layout, and the counters of terminal 5. Each test reads the
// counters with countersOf() before and after the recording, in runs of their own, so the
// comparison does not depend on what the recorder reports about itself. The cycle count links the
// two outputs, as the number in the JSON must also stand in the file.
class ZetctlRecordTest : public ::testing::Test {
protected:
    // Returns just the argument list, so the same command line can go to the plain runner or to
    // the interrupting one.
    std::vector<std::string> zetctl(std::vector<std::string> args) {
        args.insert(args.begin(), {programPath("zetctl").string(), "--port", sim.devicePath(), "--json"});
        return args;
    }
    std::vector<std::string> env() const { return {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="}; }
    // A recording may print earlier objects, so the last non-empty line is parsed. Blank output
    // gives null, and malformed text a discarded value instead of an exception.
    static nlohmann::json lastObject(const std::string& out) {
        const std::size_t end = out.find_last_not_of('\n');
        if (end == std::string::npos) return {};
        const std::size_t newline = out.rfind('\n', end);
        const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
        return nlohmann::json::parse(out.substr(start, end + 1 - start), nullptr, false);
    }
    nlohmann::json countersOf(int address) {
        const ProgramRun poll = runProgram(zetctl({"poll", std::to_string(address)}), env());
        return lastObject(poll.out)["fields"]["counters"];
    }
    // The file's lines: a header, at least one data line, the closing line.
    void expectRecordFile(const std::string& bytes, std::int64_t cycles) {
        // rfind with position 0 can match only at the start, so this is a prefix test. With 12
        // cycles, the closing line must begin "Cevrim:12#".
        EXPECT_EQ(bytes.rfind("COM:", 0), 0u) << bytes.substr(0, 80);
        EXPECT_NE(bytes.find("#\t5#\t\r\n"), std::string::npos) << "header with terminals 4 and 5";
        EXPECT_NE(bytes.find("\r\nCevrim:" + std::to_string(cycles) + "#"), std::string::npos);
        EXPECT_TRUE(bytes.ends_with("ms\r\n"));
    }

    TempDir home;
    ZetsimProcess sim;
    // Must stay declared after home: members are initialized in order, and this path is built from
    // that directory.
    const std::string file = (home.path() / "DI.dif").string();
};

TEST_F(ZetctlRecordTest, ATimedRunRecordsAndPutsTheCountersBack) {
    ASSERT_FALSE(sim.devicePath().empty());
    const nlohmann::json before = countersOf(5);
    const ProgramRun run = runProgram(zetctl({"record", "4,5", file, "--seconds", "1"}), env());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const nlohmann::json out = lastObject(run.out);
    EXPECT_EQ(out["end"], "stopped");
    EXPECT_EQ(out["restored"], true);
    EXPECT_GE(out["lines"].get<int>(), 1);
    // One second was asked for, so a shorter elapsed time means the run stopped early.
    EXPECT_GE(out["elapsed_ms"].get<int>(), 1000);
    expectRecordFile(readFileBytes(file), out["cycles"].get<std::int64_t>());
    EXPECT_EQ(countersOf(5), before);
}

TEST_F(ZetctlRecordTest, CtrlCStopsTheRecordingAndPutsTheCountersBack) {
    ASSERT_FALSE(sim.devicePath().empty());
    const nlohmann::json before = countersOf(5);
    // There is no --seconds here, so the run has no time limit of its own and relies on the
    // interrupt to end it. The quotes are part of the text, as it stands in the JSON output.
    const ProgramRun run = runProgramInterrupted(zetctl({"record", "4,5", file}), env(), "\"recording\"");
    // Ctrl-C counts as a normal end: exit code 0 and the same "stopped" as the timed run.
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const nlohmann::json out = lastObject(run.out);
    EXPECT_EQ(out["end"], "stopped");
    EXPECT_EQ(out["restored"], true);
    expectRecordFile(readFileBytes(file), out["cycles"].get<std::int64_t>());
    EXPECT_EQ(countersOf(5), before);
}

}  // namespace
}  // namespace zet::test
