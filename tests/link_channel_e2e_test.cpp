// zetctl over the low-level channel against zetsim's demo line on a pseudo-terminal.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

// Runs the real zetctl program as a child process against a simulator process and checks its exit
// codes, its JSON output and the channel log it leaves behind. Each test gets a fresh temporary
// home and a fresh simulator, because gtest builds a new fixture object per test. The simulator
// has to have named its device before zetctl() is of use, so the tests assert that first. Commands
// then flow through zetctl(), their output through jsonLines(), and the log is read once the
// program has ended.
class ChannelZetctlTest : public ::testing::Test {
protected:
    ProgramRun zetctl(std::vector<std::string> args) {
        args.insert(args.begin(), {programPath("zetctl").string(), "--port", sim.devicePath()});
        // The home set here is the folder in which channelLog() looks for the log.
        return runProgram(args, {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
    }
    // One JSON object per output line.
    static std::vector<nlohmann::json> jsonLines(const std::string& out) {
        std::vector<nlohmann::json> lines;
        std::istringstream in(out);
        // With exceptions switched off, a line that is no JSON still enters the list as a
        // discarded value, so the size checks count it.
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
        return lines;
    }
    std::string channelLog() const { return readFileBytes(home.path() / "Velka" / "ZET.log"); }

    TempDir home;
    ZetsimProcess sim;
};

TEST_F(ChannelZetctlTest, IdentifyOverTheChannelReadsTheIdentityAndLearnsTheModel) {
    ASSERT_FALSE(sim.devicePath().empty()) << "zetsim printed no ready line";
    const ProgramRun run = zetctl({"--channel", "--json", "identify", "5,7"});
    // One failed address is enough for exit code 1, even though address 5 answered.
    EXPECT_EQ(run.exitCode, 1) << "the 2.1 terminal at 7 listens at 19,200 only\n" << run.err;
    const auto lines = jsonLines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0]["result"], 0);
    EXPECT_EQ(lines[0]["resultText"], "ZET Bağlantısı Çalışıyor.");
    EXPECT_EQ(lines[0]["fields"]["hardwareIdentity"], "KEYZET  5.0         ");
    EXPECT_EQ(lines[0]["fields"]["model"], 50);
    EXPECT_EQ(lines[1]["result"], 14);

    const std::string log = channelLog();
    EXPECT_NE(log.find(" -> Opened : COM0:\r\n"), std::string::npos) << log;
    // The report is written when a channel closes, so finding it shows that zetctl closed the
    // channel before it ended.
    EXPECT_NE(log.find(" -> Shutdown report : Time=("), std::string::npos) << log;
}

TEST_F(ChannelZetctlTest, ChannelFormsOfPollClockAndNvramAnswerAndOtherCommandsAreRefused) {
    ASSERT_FALSE(sim.devicePath().empty());
    // The element type is deduced from the first entry alone, which is why only that one spells it
    // out.
    for (std::vector<std::string> command : {std::vector<std::string>{"poll"}, {"clock", "read"}, {"nvram", "read"}}) {
        command.insert(command.begin(), {"--channel", "--json"});
        // The address goes last, giving for example "--channel --json clock read 5".
        command.push_back("5");
        const ProgramRun run = zetctl(command);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(nlohmann::json::parse(run.out, nullptr, false)["result"], 0) << run.out;
    }
    const ProgramRun send = zetctl({"--channel", "send", "5", "46"});
    // Code 2 keeps a refused command apart from code 1, which stands for an address that failed.
    EXPECT_EQ(send.exitCode, 2);
    EXPECT_NE(send.err.find("no channel form"), std::string::npos) << send.err;
}

TEST_F(ChannelZetctlTest, LinestatsCountsAttemptsFailuresAndLossesPerAddress) {
    ASSERT_FALSE(sim.devicePath().empty());
    const ProgramRun run = zetctl({"--json", "linestats", "1,5,8", "--seconds", "1"});
    EXPECT_EQ(run.exitCode, 1) << "nobody answers at 8\n" << run.err;
    const auto lines = jsonLines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    for (int i : {0, 1}) {
        EXPECT_GT(lines[i]["sent"], 0) << run.out;
        EXPECT_EQ(lines[i]["failed"], 0) << run.out;
        EXPECT_EQ(lines[i]["lost"], 0) << run.out;
        EXPECT_EQ(lines[i]["errorPercent"], 0.0) << run.out;
    }
    const nlohmann::json& silent = lines[2];
    EXPECT_EQ(silent["address"], 8);
    EXPECT_EQ(silent["failed"], silent["sent"]);
    // A lost poll has used up its three attempts, so 12 attempts sent to a silent address mean 4
    // lost polls.
    EXPECT_EQ(silent["sent"].get<int>(), 3 * silent["lost"].get<int>()) << "three attempts per lost poll";
    EXPECT_EQ(silent["errorPercent"], 100.0);
    EXPECT_EQ(silent["lastResultText"], "ZET Bağlantısı Kopuk !");

    const ProgramRun text = zetctl({"linestats", "5", "--seconds", "1"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("error%"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("0.00  ZET Bağlantısı Çalışıyor."), std::string::npos) << text.out;
}

}  // namespace
}  // namespace zet::test
