// zetctl against a line that goes away or floods mid-operation: zetsim's link dropped (a pulled USB
// adapter) during a load run with --yes, a serial device server played by the test that floods the
// line, zetsim's TCP server asked by a second client while one is connected, and Ctrl-C during a flash
// erase. Each ends with a clear result within a second or two, and asks nothing.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "core/serial/TelnetComPort.h"
#include "support/LoopbackServer.h"
#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

using namespace std::chrono_literals;
using GoneClock = std::chrono::steady_clock;

// A prompt end on a loaded machine under the sanitizers; the loads themselves take 5 to 14 s more.
constexpr auto kGoneEndsWithin = 2500ms;
// How long a program may go on after the action, or at all, before it is ended for the test: one that
// never ends on its own fails the test rather than hanging it.
constexpr auto kGoneKillAfter = 10s;
constexpr auto kGoneKillAtTheLatest = 25s;
// The most of its standard error kept; the rest is only counted.
constexpr std::size_t kGoneErrKept = 64 * 1024;

const std::string kGoneLostText = "Port Bağlantısı Kopt";  // the full text, or cut to 20 in a summary

struct GoneRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::size_t errBytes = 0;
    bool killed = false;                              // it did not end in time and was ended
    std::optional<GoneClock::duration> afterAction;   // from the action to the program's end
    GoneClock::duration took{};                       // from the start to the program's end
};

// Runs a program in childEnvironment(extraEnv), reading both its streams as they come; once either
// holds `trigger`, `action` runs (given the program's process id) while the program goes on.
GoneRun runGoneWatched(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                       const std::string& trigger, const std::function<void(pid_t)>& action) {
    GoneRun run;
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    std::vector<std::string> env = childEnvironment(extraEnv);
    std::vector<std::string> argvCopy = argv;
    const std::vector<char*> envp = execList(env);
    const std::vector<char*> args = execList(argvCopy);
    pid_t pid = 0;
    const auto start = GoneClock::now();
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc == 0) {
        std::optional<GoneClock::time_point> actedAt;
        std::string seen;  // the start of both streams, for the trigger
        pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        while (fds[0].fd >= 0 || fds[1].fd >= 0) {
            const auto now = GoneClock::now();
            if (!run.killed && ((actedAt && now - *actedAt > kGoneKillAfter) || now - start > kGoneKillAtTheLatest)) {
                kill(pid, SIGKILL);
                run.killed = true;
            }
            if (poll(fds, 2, 100) < 0) break;
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                std::array<char, 4096> chunk;
                const ssize_t n = read(fds[i].fd, chunk.data(), chunk.size());
                if (n <= 0) {
                    fds[i].fd = -1;
                    continue;
                }
                const std::string piece(chunk.data(), static_cast<std::size_t>(n));
                if (i == 0) {
                    run.out += piece;
                } else {
                    run.errBytes += piece.size();
                    if (run.err.size() < kGoneErrKept) run.err += piece;
                }
                if (action && !actedAt && seen.size() < kGoneErrKept) {
                    seen += piece;
                    if (seen.find(trigger) != std::string::npos) {
                        action(pid);
                        actedAt = GoneClock::now();
                    }
                }
            }
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (actedAt) run.afterAction = GoneClock::now() - *actedAt;
        run.took = GoneClock::now() - start;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    close(outPipe[0]);
    close(errPipe[0]);
    return run;
}

std::vector<std::string> goneEnv(const TempDir& home) {
    return {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="};
}

std::vector<std::string> zetctlOn(const std::string& port, std::vector<std::string> args) {
    args.insert(args.begin(), {programPath("zetctl").string(), "--port", port});
    return args;
}

// A valid 5.0 BIOS file and a 64 KiB IT file in `dir`.
void writeGoneFiles(const TempDir& dir) {
    const ProgramRun made = runProgram({programPath("zetsim").string(), "--write-bios-image", "5.0", "5.70",
                                        (dir.path() / "bios.zet").string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    writeFileBytes(dir.path() / "table.itf", std::string(64 * 1024, '\x42'));
}

struct GoneLoadRow {
    const char* name;
    std::vector<std::string> args;  // after --port; bios.zet and table.itf are in the home folder
    std::string trigger;            // the link is dropped once the output holds it
};

void PrintTo(const GoneLoadRow& row, std::ostream* os) { *os << row.name; }

class LostLineLoadTest : public ::testing::TestWithParam<GoneLoadRow> {
protected:
    TempDir home;
};

TEST_P(LostLineLoadTest, EndsPromptlyWithYesAsksNothingAndSaysTheLineWasLost) {
    const GoneLoadRow& row = GetParam();
    writeGoneFiles(home);
    const auto link = home.path() / "ttyZET";
    ZetsimProcess sim({"--pace", "--link", link.string()});
    ASSERT_FALSE(sim.devicePath().empty()) << "zetsim printed no ready line";
    std::vector<std::string> args = {"--yes"};
    for (const std::string& a : row.args) {
        const bool isFile = a == "bios.zet" || a == "table.itf";
        args.push_back(isFile ? (home.path() / a).string() : a);
    }
    const GoneRun run = runGoneWatched(zetctlOn(link.string(), args), goneEnv(home), row.trigger,
                                       [&](pid_t) { EXPECT_TRUE(sim.dropLink()); });
    ASSERT_TRUE(run.afterAction.has_value()) << "never got to " << row.trigger << ": " << run.out << run.err;
    EXPECT_FALSE(run.killed) << "still running long after the loss, " << run.errBytes << " bytes on stderr";
    EXPECT_LT(*run.afterAction, kGoneEndsWithin);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err.substr(0, 2000);
    EXPECT_EQ(run.err.find("Tekrar et?"), std::string::npos) << "no retry question for a lost line";
    EXPECT_EQ(run.err.find("devam?"), std::string::npos);
    EXPECT_LT(run.errBytes, 8u * 1024u);
    EXPECT_NE(run.out.find(kGoneLostText), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Hatalı Paket"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Loads, LostLineLoadTest,
    ::testing::Values(
        GoneLoadRow{"BiosOverTheCommandInterface", {"bios", "load", "1", "bios.zet", "--via", "command"}, "Bios Yükleniyor"},
        GoneLoadRow{"BiosWhileTheTerminalRestarts", {"bios", "load", "1", "bios.zet", "--via", "command"},
                    "ZET Sıfırlanıyor"},
        GoneLoadRow{"ItOverTheCommandInterface", {"it", "load", "1", "table.itf", "--via", "command"},
                    "IT Dosyası Yükleniyor"},
        GoneLoadRow{"ItOverTheChannel", {"it", "load", "1", "table.itf"}, "IT Dosyası Yükleniyor"},
        GoneLoadRow{"FullTestBiosStep", {"test", "full", "1", "--bios", "bios.zet", "--steps", "1"}, "Bios Yükleniyor"}),
    [](const ::testing::TestParamInfo<GoneLoadRow>& info) { return std::string(info.param.name); });

struct GoneFloodRow {
    const char* name;
    const char* scheme;
    std::vector<std::uint8_t> pattern;
};

void PrintTo(const GoneFloodRow& row, std::ostream* os) { *os << row.name; }

class FloodedServerTest : public ::testing::TestWithParam<GoneFloodRow> {};

TEST_P(FloodedServerTest, EndsTheListPromptlyWithTheFloodedLine) {
    const GoneFloodRow& row = GetParam();
    TempDir home;
    LoopbackServer server;
    server.floodNextClient(row.pattern, 15s);
    const std::string name = server.name(row.scheme);
    const GoneRun run = runGoneWatched(zetctlOn(name, {"--json", "identify", "1-255"}), goneEnv(home), "", {});
    server.stopFlood();
    EXPECT_FALSE(run.killed) << "still running, " << run.errBytes << " bytes on stderr";
    EXPECT_LT(run.took, kGoneEndsWithin);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    // The first request may go out before the flood arrives (its answer is then a damaged one); the
    // first exchange that finds the flood ends the list.
    const std::string out = run.out.substr(0, run.out.find_last_not_of('\n') + 1);
    const std::string lastLine = out.substr(out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
    EXPECT_NE(lastLine.find("\"result\":176,\"resultText\":\"Hat Taşıyor (Gelen Veri Hiç Durmuyor)\""),
              std::string::npos)
        << run.out;
    std::smatch stopped;
    ASSERT_TRUE(std::regex_search(run.err, stopped,
                                  std::regex("zetctl identify: " + std::string(row.scheme) +
                                             "127\\.0\\.0\\.1:[0-9]+: Hat Taşıyor \\(Gelen Veri Hiç Durmuyor\\); "
                                             "stopped after ([0-9]+) of 255 terminals")))
        << run.err;
    EXPECT_LE(std::stoi(stopped[1]), 3);
}

TEST_P(FloodedServerTest, EndsTheScanPromptlyWithTheFloodedLine) {
    const GoneFloodRow& row = GetParam();
    TempDir home;
    LoopbackServer server;
    server.floodNextClient(row.pattern, 15s);
    const std::string name = server.name(row.scheme);
    const GoneRun run = runGoneWatched(zetctlOn(name, {"scan"}), goneEnv(home), "", {});
    server.stopFlood();
    EXPECT_FALSE(run.killed);
    EXPECT_LT(run.took, kGoneEndsWithin);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("zetctl scan: " + name + ": Hat Taşıyor (Gelen Veri Hiç Durmuyor)"), std::string::npos)
        << run.err;
    // Not a terminal at every address: at most the one asked before the flood arrived.
    std::smatch found;
    ASSERT_TRUE(std::regex_search(run.err, found, std::regex("zetctl scan: ended early, ([0-9]+) found"))) << run.err;
    EXPECT_LE(std::stoi(found[1]), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, FloodedServerTest,
                         ::testing::Values(GoneFloodRow{"Raw", "tcp://", {0x55}},
                                           GoneFloodRow{"Rfc2217", "rfc2217://", {0x55, telnet::kIac, telnet::kIac}}),
                         [](const ::testing::TestParamInfo<GoneFloodRow>& info) { return std::string(info.param.name); });

TEST(ZetsimTcpClients, ASecondClientIsRefusedWhileOneIsConnectedAndTheFirstKeepsTheLine) {
    TempDir home;
    writeGoneFiles(home);
    ZetsimProcess sim({"--tcp", "127.0.0.1:0"});
    ASSERT_FALSE(sim.networkName().empty()) << "zetsim printed no TCP name";
    std::optional<ProgramRun> second;
    GoneClock::duration secondTook{};
    // While the first client's load waits for the terminal's restart, a second client asks.
    const GoneRun first = runGoneWatched(
        zetctlOn(sim.networkName(), {"bios", "load", "1", (home.path() / "bios.zet").string(), "--via", "command"}),
        goneEnv(home), "ZET Sıfırlanıyor", [&](pid_t) {
            const auto start = GoneClock::now();
            second = runProgram(zetctlOn(sim.networkName(), {"--json", "identify", "1"}), goneEnv(home));
            secondTook = GoneClock::now() - start;
        });
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->exitCode, 1) << second->out << second->err;
    EXPECT_NE(second->out.find("\"result\":160"), std::string::npos) << second->out;
    EXPECT_LT(secondTook, kGoneEndsWithin);
    EXPECT_EQ(first.exitCode, 0) << first.out << first.err.substr(0, 3000);
    EXPECT_NE(first.out.find("result 0"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("BIOS    5.70"), std::string::npos) << "the first client's load went through: " << first.out;

    // Once the first is gone, the next client is taken.
    const ProgramRun after = runProgram(zetctlOn(sim.networkName(), {"--json", "identify", "1"}), goneEnv(home));
    EXPECT_EQ(after.exitCode, 0) << after.out << after.err;
}

TEST(FlashEraseInterrupted, CtrlCSaysHowManySectorsWereErased) {
    TempDir home;
    const auto link = home.path() / "ttyZET";
    ZetsimProcess sim({"--link", link.string()});
    ASSERT_FALSE(sim.devicePath().empty());
    const GoneRun run = runGoneWatched(zetctlOn(link.string(), {"--json", "flash", "erase", "1", "1", "100"}),
                                       goneEnv(home), "zetctl: 10%", [](pid_t pid) { kill(pid, SIGINT); });
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    std::smatch said;
    ASSERT_TRUE(std::regex_search(run.err, said,
                                  std::regex("zetctl flash erase: cancelled by Ctrl-C after ([0-9]+) of 100 sectors "
                                             "\\(1\\.\\.([0-9]+) erased\\); the terminal goes on erasing the rest")))
        << run.err;
    EXPECT_EQ(said[1], said[2]);
    const int erased = std::stoi(said[1]);
    EXPECT_GE(erased, 10);
    EXPECT_LT(erased, 100);
    EXPECT_NE(run.out.find("\"sectorsErased\":" + std::to_string(erased)), std::string::npos) << run.out;
}

}  // namespace
}  // namespace zet::test
