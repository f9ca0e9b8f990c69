// The technician's zetctl commands against the demo line of zetsim.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

// Runs commands in new zetctl processes and checks the exit code together with the JSON printed.
// zetctl() checks the code and splits the output into one value per line; one() narrows that to a
// single value for commands that print one object. Values written by one run are read back by
// another through the same zetsim, which is started anew for each test. The last two tests do
// without the fixture: a list cut short by Ctrl-C, and a run with --yes.
class ZetctlCommandsTest : public ::testing::Test {
protected:
    // Every JSON object zetctl printed, one per terminal.
    std::vector<nlohmann::json> zetctl(std::vector<std::string> args, int expectedExit = 0) {
        args.insert(args.begin(), {programPath("zetctl").string(), "--port", sim.devicePath(), "--json"});
        const ProgramRun run = runProgram(args, {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
        // A wrong exit code marks the test failed but does not stop it, and callers that drop the
        // returned values still get this check.
        EXPECT_EQ(run.exitCode, expectedExit) << run.out << run.err;
        std::vector<nlohmann::json> out;
        std::size_t start = 0, end;
        // Only text ended by a line break counts: two objects, each with its break, give two
        // values, and an unfinished last line gives none.
        while ((end = run.out.find('\n', start)) != std::string::npos) {
            // A line that is no JSON still takes a place, as a discarded value, so the vector's
            // size is the number of lines.
            out.push_back(nlohmann::json::parse(run.out.substr(start, end - start), nullptr, false));
            start = end + 1;
        }
        return out;
    }
    nlohmann::json one(std::vector<std::string> args, int expectedExit = 0) {
        const auto all = zetctl(std::move(args), expectedExit);
        // No line, or more than one, gives null, which equals none of the expected numbers or
        // texts.
        return all.size() == 1 ? all[0] : nlohmann::json();
    }

    TempDir home;
    ZetsimProcess sim;
};

TEST_F(ZetctlCommandsTest, VersionGivesTheNumbersThePagesChooseBy) {
    const auto v = one({"version", "5"});
    // A JSON number is expected: the text "50" would not equal 50.
    EXPECT_EQ(v["fields"]["hardwareNumber"], 50);
    EXPECT_EQ(v["fields"]["softwareNumber"], 541);
    EXPECT_TRUE(v["fields"].contains("itVersion"));
}

TEST_F(ZetctlCommandsTest, LabelsAndTypedBytesGoOutOfTheSerialPort) {
    const auto epl = one({"label", "3", "epl"});
    EXPECT_EQ(epl["result"], 0);
    EXPECT_EQ(epl["fields"]["requests"], 10);
    const auto typed = one({"serial", "send", "3", "#65#66#67", "--port-no", "2"});
    EXPECT_EQ(typed["result"], 0);
    // Nine characters are typed and three bytes go out: each # with its number is one byte.
    EXPECT_EQ(typed["fields"]["bytesSent"], 3);
    EXPECT_TRUE(zetctl({"serial", "send", "3", "#"}, 2).empty()) << "a lone # is refused before anything is sent";
    EXPECT_EQ(one({"label", "50", "zpl"}, 1)["result"], 16) << "nobody at 50";
}

TEST_F(ZetctlCommandsTest, MonitorPrintsAnObjectPerPollWithTheTerminalsLayout) {
    const auto plain = zetctl({"monitor", "1", "--ticks", "3"});
    ASSERT_EQ(plain.size(), 4u) << "three polls and the outcome";
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(plain[i]["address"], 1);
        EXPECT_EQ(plain[i]["result"], 0);
        EXPECT_EQ(plain[i]["layout"], "plain");
        EXPECT_EQ(plain[i]["counters"].size(), 5u);
        EXPECT_TRUE(plain[i].contains("clock"));
    }
    // Equal is allowed, because the count need not move between two polls.
    EXPECT_GE(plain[2]["counters"][0], plain[0]["counters"][0]) << "terminal 1 counts";
    EXPECT_EQ(plain[3]["command"], "monitor");

    EXPECT_EQ(zetctl({"monitor", "9", "--ticks", "1"})[0]["layout"], "encoder") << "5.20 counts an encoder";
    const auto nobody = zetctl({"monitor", "50", "--ticks", "1"}, 1);
    // Asserted first because indexing an empty vector is undefined.
    ASSERT_FALSE(nobody.empty());
    EXPECT_EQ(nobody[0]["result"], 16);
    EXPECT_FALSE(nobody[0].contains("counters")) << "no values from a terminal that does not answer";
}

TEST_F(ZetctlCommandsTest, TestFullRunsTheStepsOnANewTerminalWithItsTestCard) {
    // Terminal 10 is a new 5.0 with its test card; the pulse and keypad steps take their real time and
    // are left to the in-process tests.
    const auto run = one({"test", "full", "10", "--steps", "2,7-10"});
    EXPECT_EQ(run["result"], 0);
    EXPECT_EQ(run["passed"], true);
    const auto& steps = run["fields"]["steps"];
    // The list 2,7-10 stands for steps 2, 7, 8, 9 and 10.
    ASSERT_EQ(steps.size(), 6u) << "five steps and the clock";
    EXPECT_EQ(steps[2]["name"], "RS232");
    EXPECT_EQ(steps[2]["text"], "Tamam");
    const std::string report = run["fields"]["report"];
    EXPECT_NE(report.find("test-reports/K50000010.txt"), std::string::npos) << report;
    // The test opens the path itself, so the report must be on disk by the time zetctl has exited.
    EXPECT_NE(readFileBytes(report).find("PASSED"), std::string::npos);

    EXPECT_EQ(one({"test", "full", "10", "--steps", "13"}, 2), nlohmann::json()) << "no step 13";
}

TEST_F(ZetctlCommandsTest, WritesReadBack) {
    // Without --yes and without a terminal to ask on, nothing is written.
    EXPECT_EQ(one({"nvram", "write", "5", "9", "9", "9", "9", "9", "9", "9", "9"}, 1)["cancelled"], true);
    // The returned value is dropped, but exit code 0 is still required. 0xFF is taken as
    // hexadecimal and reads back as 255; 256 in the same place is a usage error.
    one({"--yes", "nvram", "write", "5", "1", "2", "3", "4", "5", "6", "7", "0xFF"});
    EXPECT_EQ(one({"nvram", "read", "5"})["fields"]["nvramData"], nlohmann::json({1, 2, 3, 4, 5, 6, 7, 255}));

    one({"counters", "set", "5", "100", "-", "-", "-", "7"});
    const auto poll = one({"poll", "5"});
    EXPECT_EQ(poll["fields"]["counter1"], 100);
    EXPECT_EQ(poll["fields"]["counter5"], 7);

    one({"display", "5", "2", "ŞİŞLİ", "--translate"});
    const auto screen = one({"screen", "5"});
    ASSERT_GE(screen["fields"]["screen"].size(), 2u);
    // --translate turns Ş into S and İ into I; five letters and 15 blanks fill the 20 columns.
    EXPECT_EQ(screen["fields"]["screen"][1], "SISLI               ");

    one({"clock", "set", "5"});
    // The clock runs on between the two commands, so only the presence of a time is checked.
    EXPECT_FALSE(one({"clock", "read", "5"})["fields"]["clock"].get<std::string>().empty());
}

TEST_F(ZetctlCommandsTest, AddressListsRunEveryTerminalAndReportTheWorst) {
    // The range and the single address make three objects in list order. One terminal's failure is
    // enough for exit code 1, though the other two give 0.
    const auto all = zetctl({"ping", "1-2,12"}, 1);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["address"], 1);
    EXPECT_EQ(all[0]["result"], 0);
    EXPECT_EQ(all[1]["result"], 0);
    EXPECT_EQ(all[2]["result"], 1) << "terminal 12 waits for a BIOS";
}

TEST_F(ZetctlCommandsTest, ServiceCommandsAnswer) {
    // restart stands last, so the other commands reach terminal 5 before it; the serial number
    // afterwards is read from terminal 2.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"inputs", "5"}, {"outputs", "5", "1", "on"}, {"serial", "read", "5"}, {"fifo", "count", "5"},
             {"fifo", "sequence", "5"}, {"fifo", "index", "5"}, {"key", "5", "13"}, {"restart", "5"}}) {
        EXPECT_EQ(one(args)["result"], 0) << args[0];
    }
    EXPECT_EQ(one({"serial", "read", "2"})["fields"]["serialNumber"], "K50000002");
}

TEST_F(ZetctlCommandsTest, ParametersAreWrittenAndReadByEachFamily) {
    const auto written = zetctl({"params", "write", "1,2", "--p1", "300", "--p2", "9"});
    ASSERT_EQ(written.size(), 2u);
    // Index 1 is terminal 2, as the objects come in the order of the list.
    EXPECT_EQ(written[1]["fields"]["report"], "ZET 2-----Tamam               ");
    const auto extended = one({"params", "read", "1"});
    EXPECT_EQ(extended["fields"]["family"], "230/233");
    EXPECT_EQ(extended["fields"]["parameter1"], 300);
    const auto basic = one({"params", "read", "2"});
    EXPECT_EQ(basic["fields"]["family"], "121/122");
    EXPECT_EQ(basic["fields"]["parameter2"], 9);
    EXPECT_EQ(basic["fields"]["parameter3"], -1);
    // Command 122 cannot keep a value: a terminal of that family without --p2 is refused alone.
    EXPECT_EQ(one({"params", "write", "2", "--p1", "5"}, 1)["result"], 133);
}

TEST_F(ZetctlCommandsTest, BadArgumentsAreUsageErrors) {
    // The exit code is the whole check, made inside zetctl(). A range may not run downwards, and
    // 256 is one above a byte for nvram and for --p2, though --p1 takes 300.
    one({"ping", "3-1"}, 2);
    one({"nvram", "write", "5", "1", "2", "3", "4", "5", "6", "7", "256"}, 2);
    one({"counters", "set", "5", "x", "-", "-", "-", "-"}, 2);
    one({"display", "5", "9", "text"}, 2);
    one({"params", "write", "5", "--p2", "256"}, 2);
}

}  // namespace
}  // namespace zet::test

namespace zet::test {
namespace {

TEST(ZetctlInterrupt, CtrlCStopsTheListAfterTheCurrentTerminalAndSaysHowFarItGot) {
    TempDir home;
    ZetsimProcess sim;
    // Terminals 1..6 answer; the rest of the list would take seconds of silent waits.
    const ProgramRun run = runProgramInterrupted(
        {programPath("zetctl").string(), "--port", sim.devicePath(), "--json", "identify", "1-200"},
        {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="}, "\"address\":1,");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string marker = "stopped by Ctrl-C after ";
    const std::size_t at = run.err.find(marker);
    // Must hold before the next line: npos plus the marker's length would wrap round to a small
    // index.
    ASSERT_NE(at, std::string::npos) << run.err;
    // std::stoi stops at the first character that is no digit: from "7 of 200 terminals" it takes
    // 7.
    const int done = std::stoi(run.err.substr(at + marker.size()));
    EXPECT_GE(done, 1);
    EXPECT_LT(done, 200);
    EXPECT_NE(run.err.find(" of 200 terminals"), std::string::npos) << run.err;
    // Every terminal that was started got its result line: the exchange in flight was not cut.
    std::size_t lines = 0;
    // The comparison adds 1 for a line break and 0 otherwise.
    for (char c : run.out) lines += c == '\n';
    EXPECT_EQ(lines, static_cast<std::size_t>(done)) << run.out;
}

TEST(ZetctlOptions, YesIsAcceptedByEveryCommand) {
    TempDir home;
    ZetsimProcess sim;
    // Terminal 5 answers, so the exit code must be 0; a command line that zetctl refuses would
    // give 2.
    const ProgramRun run = runProgram({programPath("zetctl").string(), "--port", sim.devicePath(), "--yes", "ping", "5"},
                                      {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

}  // namespace
}  // namespace zet::test
