// Lines behind serial device servers: zetctl against zetsim's TCP server on loopback, raw (the rate
// fixed on the server) and RFC 2217 (the rate set by zetctl), and a server that is not there. The
// commissioning scan through both servers is with the other scans (e2e_scan_test).

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

namespace fs = std::filesystem;

ProgramRun zetctl(const TempDir& home, const std::string& port, std::vector<std::string> args) {
    args.insert(args.begin(), {programPath("zetctl").string(), "--port", port, "--json"});
    return runProgram(args, {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
}

int resultOf(const ProgramRun& run) {
    const auto out = nlohmann::json::parse(run.out, nullptr, false);
    return out.is_discarded() ? -1 : out.value("result", -1);
}

TEST(NetworkLine, RawAndRfc2217ServersReachTheTerminalsAtTheirRate) {
    struct Case {
        const char* name;
        std::vector<std::string> serverArgs;
        int terminal5;  // a 5.0 at 115,200 bit/s, asked at that rate
        int terminal7;  // the 2.1 at 19,200 bit/s, asked at that rate
    };
    // A raw server runs the line at its own rate whatever zetctl asks for: a terminal at another rate
    // does not hear the request (16, no answer), as on a cable at the wrong rate.
    const std::vector<Case> cases = {{"raw", {"--tcp", "127.0.0.1:0"}, 0, 16},
                                     {"raw at 19,200", {"--tcp", "127.0.0.1:0", "--tcp-baud", "19200"}, 16, 0},
                                     {"RFC 2217", {"--tcp", "127.0.0.1:0", "--rfc2217"}, 0, 0}};
    for (const Case& c : cases) {
        TempDir home;
        ZetsimProcess sim(c.serverArgs);
        ASSERT_FALSE(sim.networkName().empty()) << c.name;
        EXPECT_EQ(resultOf(zetctl(home, sim.networkName(), {"identify", "5"})), c.terminal5) << c.name;
        EXPECT_EQ(resultOf(zetctl(home, sim.networkName(), {"--baud", "19200", "identify", "7"})), c.terminal7)
            << c.name;
    }
}

TEST(NetworkLine, BiosLoadOverTheChannelThroughRawAndRfc2217Servers) {
    TempDir home;
    const fs::path file = home.path() / "bios580.zet";
    ASSERT_EQ(runProgram({programPath("zetsim").string(), "--write-bios-image", "5.0", "5.80", file.string()}).exitCode,
              0);
    for (const std::vector<std::string>& server :
         {std::vector<std::string>{"--tcp", "127.0.0.1:0"}, {"--tcp", "127.0.0.1:0", "--rfc2217"}}) {
        SCOPED_TRACE(server.back());
        ZetsimProcess sim(server);
        ASSERT_FALSE(sim.networkName().empty());
        const ProgramRun load = zetctl(home, sim.networkName(), {"bios", "load", "1", file.string()});
        EXPECT_EQ(load.exitCode, 0) << load.out << load.err;
        const ProgramRun identify = zetctl(home, sim.networkName(), {"identify", "1"});
        const auto version = nlohmann::json::parse(identify.out, nullptr, false);
        ASSERT_FALSE(version.is_discarded());
        EXPECT_EQ(version["fields"]["softwareIdentity"], "BIOS    5.80        ");
    }
}

// 64 KiB of flash answers is far more than a pseudo-terminal holds: the server's answers must reach
// its client alone, and the pseudo-terminal beside it stays clean for a client of its own.
TEST(NetworkLine, ALongTransferReachesTheClientAndLeavesThePseudoTerminalClean) {
    TempDir home;
    ZetsimProcess sim({"--tcp", "127.0.0.1:0"});
    ASSERT_FALSE(sim.networkName().empty());
    const fs::path dump = home.path() / "flash.bin";
    const ProgramRun read = zetctl(home, sim.networkName(), {"flash", "read", "1", "128", "65536", dump.string()});
    EXPECT_EQ(resultOf(read), 0) << read.out << read.err;
    const auto out = nlohmann::json::parse(read.out, nullptr, false);
    ASSERT_FALSE(out.is_discarded()) << read.out;
    EXPECT_EQ(out["fields"]["bytes"], 65536);
    EXPECT_EQ(resultOf(zetctl(home, sim.devicePath(), {"identify", "1"})), 0);
    EXPECT_EQ(resultOf(zetctl(home, sim.networkName(), {"identify", "1"})), 0);
}

TEST(NetworkLine, AConnectionDroppedMidListEndsItPromptly) {
    TempDir home;
    ZetsimProcess sim({"--tcp", "127.0.0.1:0"});
    ASSERT_FALSE(sim.networkName().empty());
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = runProgramActing(
        {programPath("zetctl").string(), "--port", sim.networkName(), "--json", "identify", "1-255"},
        {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="}, "\"address\":1,",
        [&sim](pid_t) { EXPECT_TRUE(sim.dropLink()); });
    // The rest of the list would take about 250 silent addresses of 70 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.err.find(sim.networkName() + ": Port Bağlantısı Koptu"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("\"result\":160"), std::string::npos) << run.out;
}

TEST(NetworkLine, AServerThatIsNotThereCannotBeOpened) {
    TempDir home;
    std::string name;
    {
        ZetsimProcess sim({"--tcp", "127.0.0.1:0"});
        name = sim.networkName();
    }
    ASSERT_FALSE(name.empty());
    const ProgramRun run = zetctl(home, name, {"identify", "5"});
    EXPECT_EQ(run.exitCode, 1);
    // zetctl speaks Turkish unless told otherwise.
    EXPECT_NE(run.err.find("bağlantı reddedildi"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace zet::test
