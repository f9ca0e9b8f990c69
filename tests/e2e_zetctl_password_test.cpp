// zetctl password set and flash erase against the demo line of zetsim: the password from standard input
// into a list with the page's report, a 2.1 refused, a bad password or range refused before anything is
// sent, no password in the operation log with packet logging on, and the terminal's echo back after
// Ctrl-C at the hidden prompt.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

namespace fs = std::filesystem;

// Runs the real zetctl against a simulated line and judges it by exit status, printed text, the
// flash bytes read back and the log files under a temporary home. Most tests go through a shell
// pipe that supplies standard input; the last one needs a real terminal, so it forks onto a
// pseudo-terminal instead. Home and simulator are members, so each test starts with an empty log
// and a fresh line, and a password set in one test is not seen by another. The log checks depend
// on that.
class ZetctlPasswordTest : public ::testing::Test {
protected:
    // zetctl with `input` on its standard input (through the shell: runProgram gives it none of its own).
    ProgramRun zetctlWithInput(const std::string& input, const std::vector<std::string>& args) {
        // After -c, the shell takes the first operand as $0, here zetctl's path, then the input as
        // $1 and the device as $2, which is why the caller's arguments start at $3.
        std::string command = "printf '%s' \"$1\" | \"$0\" --port \"$2\"";
        // The arguments travel as quoted positional parameters, so the shell neither splits nor
        // interprets them. The braces matter from the eighth on: args[7] is ${10}, while $10 would
        // mean $1 followed by a 0.
        for (std::size_t i = 0; i < args.size(); ++i) command += " \"${" + std::to_string(i + 3) + "}\"";
        std::vector<std::string> argv = {"/bin/sh", "-c", command, programPath("zetctl").string(), input, sim.devicePath()};
        argv.insert(argv.end(), args.begin(), args.end());
        return runProgram(argv, {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
    }
    ProgramRun zetctl(const std::vector<std::string>& args) { return zetctlWithInput("", args); }
    // The first 9 flash bytes of a terminal, as zetctl reads them.
    nlohmann::json passwordBytes(int address) {
        const ProgramRun run = zetctl({"--json", "send", std::to_string(address), "76", "00", "00", "00", "00", "09"});
        const auto object = nlohmann::json::parse(run.out, nullptr, false);
        // Output that is not a JSON object gives null, which fails the caller's comparison instead
        // of throwing here.
        if (!object.is_object()) return nlohmann::json();
        // The answer's record holds a whole block; the first nine are those asked for.
        const auto& bytes = object["fields"]["flashData"];
        return nlohmann::json(std::vector<int>(bytes.begin(), bytes.begin() + std::min<std::ptrdiff_t>(9, bytes.size())));
    }
    std::string operationLog() {
        std::string all;
        // Searches the subfolders too, since the log need not lie directly in home. No log file
        // and an empty one both give an empty string.
        for (const auto& entry : fs::recursive_directory_iterator(home.path()))
            if (entry.is_regular_file() && entry.path().filename() == "ZETTools.log") all += readFileBytes(entry.path());
        return all;
    }

    TempDir home;
    ZetsimProcess sim;
};

TEST_F(ZetctlPasswordTest, PasswordFromStandardInputGoesToEveryListedTerminal) {
    ASSERT_FALSE(sim.devicePath().empty());
    const ProgramRun run = zetctlWithInput("13579\n", {"--log-packets", "password", "set", "1,2", "--password-stdin"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "ZET 1-----Tamam               \nZET 2-----Tamam               \n");
    // A char is stored in JSON as a number, so '1' is 49. Five digits are followed by four zero
    // bytes, making the nine that passwordBytes returns.
    const nlohmann::json expected = {'1', '3', '5', '7', '9', 0, 0, 0, 0};
    EXPECT_EQ(passwordBytes(1), expected);
    EXPECT_EQ(passwordBytes(2), expected);
    const std::string log = operationLog();
    // Shows that packets really reached the log; without it the two absence checks below could
    // pass on an empty log.
    EXPECT_NE(log.find("PC  to ZET 1:"), std::string::npos) << "packets were logged";
    EXPECT_EQ(log.find("13579"), std::string::npos);
    // The decimal character codes of 1, 3, 5, 7 and 9, as a packet dump would show them.
    EXPECT_EQ(log.find("49-51-53-55-57"), std::string::npos) << "nor its bytes in a dump";
    EXPECT_NE(log.find("*-*-*-*-*-*-*-*-*-*-*-\r\n"), std::string::npos) << "the write's data and check value blanked";
}

TEST_F(ZetctlPasswordTest, ATerminalThatIsNoFiveZeroIsReportedAndFailsTheRun) {
    // The input has no line end: digits closed only by the end of input still count as a line.
    const ProgramRun run = zetctlWithInput("2468", {"--baud", "19200", "password", "set", "7", "--password-stdin"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "ZET 7-----ZET Versiyonu Uyumlu\n");
}

struct Refused {
    const char* name;
    const char* input;
    std::vector<std::string> args;
    const char* said;
};

TEST_F(ZetctlPasswordTest, ABadPasswordOrRangeIsRefusedBeforeAnythingIsSent) {
    const Refused cases[] = {
        {"nine digits", "123456789\n", {"password", "set", "1", "--password-stdin"}, "1 to 8 decimal digits"},
        {"a letter", "12a4\n", {"password", "set", "1", "--password-stdin"}, "1 to 8 decimal digits"},
        {"nothing", "", {"password", "set", "1", "--password-stdin"}, "no line"},
        {"no terminal to type on", "1234\n", {"password", "set", "1"}, "--password-stdin"},
        {"a password argument", "", {"password", "set", "1", "1234"}, ""},
        {"last below first", "", {"flash", "erase", "1", "7", "5"}, "below the first"},
        {"sector 0", "", {"flash", "erase", "1", "0", "5"}, "password"},
        {"a list", "", {"flash", "erase", "1,2", "5", "5"}, "one terminal"},
        {"address 0", "", {"flash", "erase", "0", "5", "5"}, "address 0"},
    };
    for (const Refused& c : cases) {
        // Packet logging is on so that a request sent by mistake would leave a trace for the check
        // after the loop.
        std::vector<std::string> args = {"--log-packets"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun run = zetctlWithInput(c.input, args);
        // Status 2 marks a command line refused up front; a terminal that fails the command gives
        // 1, as in the test above.
        EXPECT_EQ(run.exitCode, 2) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
    }
    EXPECT_EQ(operationLog(), "") << "no request was sent";
}

TEST_F(ZetctlPasswordTest, FlashEraseClearsTheSectorsOfOneTerminal) {
    // Puts a nonzero byte into sector 0 first, so that the check after the erase can tell a kept
    // sector from a cleared one.
    ASSERT_EQ(zetctlWithInput("1\n", {"password", "set", "3", "--password-stdin"}).exitCode, 0);
    const ProgramRun run = zetctl({"--json", "flash", "erase", "3", "1", "3"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto object = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(object.is_object()) << run.out;
    EXPECT_EQ(object["command"], "flash erase");
    EXPECT_EQ(object["result"], 0);
    EXPECT_EQ(object["fields"]["lastSector"], 3);
    EXPECT_NE(run.err.find("Sektörler silindi"), std::string::npos) << run.err;
    EXPECT_EQ(passwordBytes(3), nlohmann::json({'1', 0, 0, 0, 0, 0, 0, 0, 0})) << "sector 0 is not in the range";
    EXPECT_NE(operationLog().find("Sektor Silindi"), std::string::npos);

    const ProgramRun two = zetctl({"--baud", "19200", "flash", "erase", "7", "1", "3"});
    EXPECT_EQ(two.exitCode, 1);
    EXPECT_NE(two.err.find("Tanımsız Komut"), std::string::npos) << two.err;
}

// The bytes the pseudo-terminal's master has to read within `ms`.
std::string drain(int master, int ms) {
    std::string got;
    // Reading goes on for the whole span even after bytes have come, so a text arriving in pieces
    // is collected together.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        char buffer[256];
        const ssize_t n = read(master, buffer, sizeof buffer);
        // On Linux, reading the master fails once no slave descriptor is open; that ends the read
        // and keeps what was got.
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

TEST_F(ZetctlPasswordTest, CtrlCAtTheHiddenPromptGivesTheTerminalItsEchoBack) {
    std::vector<std::string> argv = {programPath("zetctl").string(), "--port", "/dev/zet-test-missing", "password", "set",
                                     "5"};
    // Built before the fork, so the child has only execve and _exit left to call.
    std::vector<std::string> env = childEnvironment({"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
    const std::vector<char*> args = execList(argv);
    const std::vector<char*> envp = execList(env);
    int master = -1;
    // The child gets the slave as its controlling terminal, which lets a typed Ctrl-C reach it as
    // a signal.
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execve(args[0], args.data(), envp.data());
        // Reached only if execve fails; _exit keeps the copied test process from running its exit
        // handlers.
        _exit(127);
    }
    // Held open by the test so the terminal outlives zetctl and its modes can still be read
    // afterwards. O_NOCTTY keeps it from becoming the test's own controlling terminal.
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    std::string shown;
    // Waits up to 250 rounds of 20 ms, about 5 seconds, for the prompt.
    for (int i = 0; i < 250 && shown.find("New password") == std::string::npos; ++i) shown += drain(master, 20);
    ASSERT_NE(shown.find("New password"), std::string::npos) << shown;
    termios modes{};
    ASSERT_EQ(tcgetattr(slave, &modes), 0);
    EXPECT_EQ(modes.c_lflag & ECHO, 0u) << "typed digits are not shown";
    ASSERT_EQ(write(master, "42", 2), 2);
    ASSERT_EQ(write(master, "\x03", 1), 1);  // Ctrl-C
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // zetctl must die of SIGINT itself, so its parent sees an interrupt and not an ordinary exit
    // status.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    // Collects output still waiting in the terminal, so an echo of the digits just before the end
    // is caught as well.
    shown += drain(master, 50);
    EXPECT_EQ(shown.find("42"), std::string::npos) << shown;
    ASSERT_EQ(tcgetattr(slave, &modes), 0);
    EXPECT_NE(modes.c_lflag & ECHO, 0u) << "the echo is back";
    close(slave);
    close(master);
    EXPECT_EQ(operationLog(), "");
}

}  // namespace
}  // namespace zet::test
