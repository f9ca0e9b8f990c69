// zetctl against zetsim whose link is dropped mid-run (SIGUSR1, as a pulled USB adapter): zetctl
// ends promptly with status 1 and a message naming the device, well before the list's waits; once the
// link is restored (SIGUSR2) under the same name, a new zetctl works through it.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Far below what the rest of each list takes with a live line (identify 1-255: about 250 silent
// addresses of 70 ms; the commissioning scan: 18 s; linestats: its 30 s), far above a prompt end
// on a loaded machine under the sanitizers.
constexpr auto kPrompt = 6s;

const std::string kLostText = "Port Bağlantısı Koptu (Aygıt Çıkarıldı mı?)";

class LostLinkTest : public ::testing::Test {
protected:
    std::vector<std::string> zetctlArgs(std::vector<std::string> args) const {
        args.insert(args.begin(), {programPath("zetctl").string(), "--port", link.string()});
        return args;
    }
    std::vector<std::string> env() const { return {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="}; }
    // Runs zetctl; once its output holds `trigger` the link is dropped. Returns the run and its time.
    std::pair<ProgramRun, SteadyClock::duration> runAndDrop(const std::vector<std::string>& args,
                                                            const std::string& trigger) {
        const auto start = SteadyClock::now();
        const ProgramRun run = runProgramActing(zetctlArgs(args), env(), trigger,
                                                [this](pid_t) { EXPECT_TRUE(sim.dropLink()); });
        return {run, SteadyClock::now() - start};
    }
    // After the restore, a new zetctl through the same link name.
    void expectIdentifyWorksAgain() {
        ASSERT_TRUE(sim.restoreLink());
        EXPECT_EQ(std::filesystem::read_symlink(link).string(), sim.devicePath());
        const ProgramRun again = runProgram(zetctlArgs({"--json", "identify", "1"}), env());
        EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
        EXPECT_NE(again.out.find("\"result\":0"), std::string::npos) << again.out;
    }

    TempDir home;
    std::filesystem::path link = home.path() / "ttyZET";
    ZetsimProcess sim{{"--link", link.string()}};
};

TEST_F(LostLinkTest, IdentifyListEndsPromptlyWithTheDeviceNamedAndWorksAgainAfterTheRestore) {
    ASSERT_FALSE(sim.devicePath().empty()) << "zetsim printed no ready line";
    const auto [run, took] = runAndDrop({"--json", "identify", "1-255"}, "\"address\":1,");
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_LT(took, kPrompt);
    EXPECT_NE(run.err.find("zetctl identify: " + link.string() + ": " + kLostText + "; stopped after "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(" of 255 terminals"), std::string::npos) << run.err;
    // One result line per terminal begun; the last one says the line was lost.
    std::istringstream lines(run.out);
    std::string line, last;
    int count = 0;
    while (std::getline(lines, line)) {
        last = line;
        ++count;
    }
    EXPECT_LT(count, 255);
    const auto lastResult = nlohmann::json::parse(last, nullptr, false);
    ASSERT_FALSE(lastResult.is_discarded()) << run.out;
    EXPECT_EQ(lastResult["result"], 160) << last;
    EXPECT_EQ(lastResult["resultText"], kLostText);
    EXPECT_FALSE(std::filesystem::is_symlink(link)) << "zetsim takes its link away while dropped";

    expectIdentifyWorksAgain();
}

TEST_F(LostLinkTest, CommissioningScanEndsPromptlyAndWorksAgainAfterTheRestore) {
    ASSERT_FALSE(sim.devicePath().empty());
    const auto [run, took] = runAndDrop({"--json", "scan", "--commission"}, "\"address\":1,");
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_LT(took, kPrompt);
    EXPECT_NE(run.err.find("zetctl scan: " + link.string() + ": " + kLostText), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("zetctl scan: ended early, "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("completed"), std::string::npos) << run.err;

    expectIdentifyWorksAgain();
    const ProgramRun channel = runProgram(zetctlArgs({"--channel", "identify", "1"}), env());
    EXPECT_EQ(channel.exitCode, 0) << channel.out << channel.err;
}

TEST_F(LostLinkTest, ChannelListEndsPromptly) {
    ASSERT_FALSE(sim.devicePath().empty());
    const auto [run, took] = runAndDrop({"--json", "--channel", "identify", "1-255"}, "\"address\":1,");
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_LT(took, kPrompt);
    EXPECT_NE(run.err.find(kLostText + "; stopped after "), std::string::npos) << run.err;
}

TEST_F(LostLinkTest, LinestatsStopsPolling) {
    ASSERT_FALSE(sim.devicePath().empty());
    // linestats prints at its end only: the link is dropped once zetctl has opened its channel (the
    // channel log says so).
    const std::filesystem::path channelLog = home.path() / "Velka" / "ZET.log";
    std::thread dropper([&] {
        const auto deadline = SteadyClock::now() + 20s;
        while (SteadyClock::now() < deadline && readFileBytes(channelLog).find("Opened") == std::string::npos)
            std::this_thread::sleep_for(5ms);
        std::this_thread::sleep_for(100ms);  // a few polls first
        EXPECT_TRUE(sim.dropLink());
    });
    const auto start = SteadyClock::now();
    const ProgramRun run = runProgram(zetctlArgs({"linestats", "1,2", "--seconds", "30"}), env());
    const auto took = SteadyClock::now() - start;
    dropper.join();
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_LT(took, kPrompt + 1s);
    EXPECT_NE(run.err.find("zetctl linestats: " + link.string() + ": " + kLostText + "; polling stopped"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("address"), std::string::npos) << "the figures so far are reported: " << run.out;
}

TEST(ZetsimLink, DropAndRestoreMoveTheLinkToANewDevice) {
    TempDir dir;
    const auto link = dir.path() / "ttyZET";
    ZetsimProcess sim({"--link", link.string()});
    ASSERT_FALSE(sim.devicePath().empty());
    ASSERT_TRUE(sim.dropLink());
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    ASSERT_TRUE(sim.restoreLink());
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), sim.devicePath());
    EXPECT_EQ(sim.stop(), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(link));
}

}  // namespace
}  // namespace zet::test
