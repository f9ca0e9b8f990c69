// zetctl record against the demo line of zetsim: a timed run and a run ended by Ctrl-C, each leaving
// a record file with its header, data and closing lines and the terminals as they were.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

// Runs zetctl record as a child process against the simulated line, then checks the run's JSON
// answer, the record file's bytes and terminal 5's counters. The tests set those counters to known
// values, poll them, record terminals 4 and 5 and poll again, so a recording that leaves the
// counters changed shows as a difference. The last test cuts a recording off with SIGKILL and
// follows the state file beside the record: it blocks a new recording, --restore uses it up, and a
// second --restore finds nothing.
class ZetctlRecordTest : public ::testing::Test {
protected:
    // The program and its global options go in front of the command: {"poll", "5"} runs as zetctl
    // --port DEVICE --json poll 5. lastObject needs the --json.
    std::vector<std::string> zetctl(std::vector<std::string> args) {
        args.insert(args.begin(), {programPath("zetctl").string(), "--port", sim.devicePath(), "--json"});
        return args;
    }
    std::vector<std::string> env() const { return {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="}; }
    // Parses the last line of the output that is not blank. For "{a}\n{b}\n", end stops on b's
    // closing brace and newline on the break before it; with a single line, rfind finds no break
    // and start is 0.
    static nlohmann::json lastObject(const std::string& out) {
        const std::size_t end = out.find_last_not_of('\n');
        if (end == std::string::npos) return {};
        const std::size_t newline = out.rfind('\n', end);
        const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
        // The false turns exceptions off: text that is not JSON gives a discarded value.
        return nlohmann::json::parse(out.substr(start, end + 1 - start), nullptr, false);
    }
    // The five counters of a poll's answer.
    nlohmann::json pollCounters(int address) {
        const nlohmann::json fields = lastObject(runProgram(zetctl({"poll", std::to_string(address)}), env()).out)["fields"];
        nlohmann::json counters = nlohmann::json::array();
        for (const char* name : {"counter1", "counter2", "counter3", "counter4", "counter5"}) counters.push_back(fields[name]);
        return counters;
    }
    // The file's lines: a header, at least one data line, the closing line.
    void expectRecordFile(const std::string& bytes, std::int64_t cycles) {
        EXPECT_EQ(bytes.rfind("COM:", 0), 0u) << bytes.substr(0, 80);
        EXPECT_NE(bytes.find("#\t5#\t\r\n"), std::string::npos) << "header with terminals 4 and 5";
        // The leading line break pins the text to the start of a line, and the # ends the number,
        // so 7 cycles cannot match "Cevrim:70#".
        EXPECT_NE(bytes.find("\r\nCevrim:" + std::to_string(cycles) + "#"), std::string::npos);
        EXPECT_TRUE(bytes.ends_with("ms\r\n"));
    }

    TempDir home;
    ZetsimProcess sim;
    // Built from home, so home has to stay declared above it.
    const std::string file = (home.path() / "DI.dif").string();
};

TEST_F(ZetctlRecordTest, ATimedRunRecordsAndPutsTheCountersBack) {
    ASSERT_FALSE(sim.devicePath().empty());
    // Five different nonzero values: counters left at zero or put back in the wrong order would
    // both show.
    ASSERT_EQ(runProgram(zetctl({"counters", "set", "5", "10", "20", "30", "40", "50"}), env()).exitCode, 0);
    const nlohmann::json before = pollCounters(5);
    ASSERT_EQ(before, nlohmann::json({10, 20, 30, 40, 50}));
    const ProgramRun run = runProgram(zetctl({"record", "4,5", file, "--seconds", "1"}), env());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const nlohmann::json out = lastObject(run.out);
    EXPECT_EQ(out["end"], "stopped");
    EXPECT_EQ(out["restored"], true);
    EXPECT_GE(out["lines"].get<int>(), 1);
    // A lower bound alone, since a loaded machine may take longer than the second asked for.
    EXPECT_GE(out["elapsed_ms"].get<int>(), 1000);
    expectRecordFile(readFileBytes(file), out["cycles"].get<std::int64_t>());
    EXPECT_EQ(pollCounters(5), before);
}

TEST_F(ZetctlRecordTest, CtrlCStopsTheRecordingAndPutsTheCountersBack) {
    ASSERT_FALSE(sim.devicePath().empty());
    ASSERT_EQ(runProgram(zetctl({"counters", "set", "5", "10", "20", "30", "40", "50"}), env()).exitCode, 0);
    const nlohmann::json before = pollCounters(5);
    ASSERT_EQ(before, nlohmann::json({10, 20, 30, 40, 50}));
    // No --seconds here, so the interrupt has to end the run. It is tied to the quoted word in the
    // output, when the recording is under way.
    const ProgramRun run = runProgramInterrupted(zetctl({"record", "4,5", file}), env(), "\"recording\"");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const nlohmann::json out = lastObject(run.out);
    EXPECT_EQ(out["end"], "stopped");
    EXPECT_EQ(out["restored"], true);
    expectRecordFile(readFileBytes(file), out["cycles"].get<std::int64_t>());
    EXPECT_EQ(pollCounters(5), before);
}


TEST_F(ZetctlRecordTest, ARecordingKilledPartWayIsPutBackByRestoreFromItsStateFile) {
    ASSERT_FALSE(sim.devicePath().empty());
    // Known old content, because the kill may come before or after the new header reaches the
    // file; the check further down accepts either.
    writeFileBytes(file, "an older recording\r\n");
    ASSERT_EQ(runProgram(zetctl({"counters", "set", "5", "10", "20", "30", "40", "50"}), env()).exitCode, 0);
    const nlohmann::json before = pollCounters(5);
    ASSERT_EQ(before, nlohmann::json({10, 20, 30, 40, 50}));
    const ProgramRun killed = runProgramActing(zetctl({"record", "4,5", file}), env(), "\"recording\"",
                                               [](pid_t pid) { ::kill(pid, SIGKILL); });
    // 128 plus the signal number, 137 for SIGKILL. That signal cannot be caught, so the recorder
    // gets no chance to put the counters back itself.
    ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed.out << killed.err;
    EXPECT_EQ(pollCounters(5), nlohmann::json({0, 0, 0, 0, 0})) << "left zeroed by the kill";
    const std::string state = file + ".restore";
    ASSERT_TRUE(std::filesystem::exists(state));
    const std::string recorded = readFileBytes(file);
    EXPECT_TRUE(recorded == "an older recording\r\n" || recorded.rfind("COM:", 0) == 0) << recorded.substr(0, 80);

    // A new recording into the same file would lose what the state file keeps: refused.
    const ProgramRun refused = runProgram(zetctl({"record", "4,5", file, "--seconds", "1"}), env());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("record --restore " + file), std::string::npos) << refused.err;
    // Still zero: the refused run changed nothing on the line.
    EXPECT_EQ(pollCounters(5), nlohmann::json({0, 0, 0, 0, 0}));

    const ProgramRun restored = runProgram(zetctl({"record", "--restore", file}), env());
    ASSERT_EQ(restored.exitCode, 0) << restored.out << restored.err;
    // Compared as raw text, so the order of the keys and the missing spaces count too.
    EXPECT_NE(restored.out.find(R"({"command":"record","address":5,"restored":true})"), std::string::npos) << restored.out;
    EXPECT_EQ(pollCounters(5), before);
    EXPECT_FALSE(std::filesystem::exists(state));

    const ProgramRun again = runProgram(zetctl({"record", "--restore", file}), env());
    EXPECT_EQ(again.exitCode, 2) << "nothing left to put back: the command line cannot be carried out";
    EXPECT_NE(again.err.find(state + ": no such file: nothing is left to put back"), std::string::npos) << again.err;
    EXPECT_EQ(runProgram(zetctl({"record", "--restore", file, "4,5"}), env()).exitCode, 2) << "--restore takes no ADDRS";
}

}  // namespace
}  // namespace zet::test
