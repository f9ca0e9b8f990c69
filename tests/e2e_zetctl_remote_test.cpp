// zetctl remote against zetsim's demo line on a pseudo-terminal of its own: the mirror shows what the
// terminal's display holds (its control characters escaped), "p" opens the parameter screen, "q" ends
// with the terminal's modes back, a kill restores them too, and without a terminal nothing runs.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

// Drives zetctl remote as a user at a terminal would: startRemote runs it on a pseudo-terminal,
// the tests write keys to the master end, and waitFor collects what the program draws. The slave
// end stays open in the test, so the terminal's modes can be read both while the program runs and
// after it has ended. Other zetctl calls go through the plain zetctl helper, which puts text on
// the simulated display beforehand or shows the refusals.
class ZetctlRemoteTest : public ::testing::Test {
protected:
    ProgramRun zetctl(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {programPath("zetctl").string(), "--port", sim.devicePath()};
        argv.insert(argv.end(), args.begin(), args.end());
        return runProgram(argv, {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
    }
    // zetctl remote ADDR on a pseudo-terminal; master_ and slave_ are its two ends.
    pid_t startRemote(const std::string& address) {
        std::vector<std::string> argv = {programPath("zetctl").string(), "--port", sim.devicePath(), "remote", address};
        std::vector<std::string> env = childEnvironment({"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
        // Both lists are ready before the fork, so the child has nothing to do but call execve.
        const std::vector<char*> args = execList(argv);
        const std::vector<char*> envp = execList(env);
        const pid_t pid = forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid == 0) {
            execve(args[0], args.data(), envp.data());
            // 127 is the shell's code for a command that could not be run. _exit skips the exit
            // handlers and buffered output the child copied from the test program.
            _exit(127);
        }
        // Held open so that modes() still has a terminal to ask once the child has closed its own
        // end. O_NOCTTY keeps it from becoming the test program's controlling terminal.
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        return pid;
    }
    // Reads what zetctl shows until `text` appears or 5 s pass; everything read so far.
    std::string waitFor(const std::string& text) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The search covers everything read since the start, so a text split over two reads is
        // found. A text that was shown earlier returns at once, without waiting for it to be drawn
        // again.
        while (shown_.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd p{master_, POLLIN, 0};
            // Waits at most 20 ms at a time, so the 5 s limit is checked even when nothing
            // arrives.
            if (poll(&p, 1, 20) <= 0) continue;
            char buffer[512];
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            shown_.append(buffer, static_cast<std::size_t>(n));
        }
        return shown_;
    }
    termios modes() {
        termios m{};
        EXPECT_EQ(tcgetattr(slave_, &m), 0);
        return m;
    }
    void TearDown() override {
        // -1 means never opened, as in the test that starts no remote.
        if (slave_ >= 0) close(slave_);
        if (master_ >= 0) close(master_);
    }

    TempDir home;
    ZetsimProcess sim;
    int master_ = -1;
    int slave_ = -1;
    std::string shown_;
};

TEST_F(ZetctlRemoteTest, MirrorsTheDisplayOpensTheParameterScreenAndEndsWithTheModesBack) {
    ASSERT_FALSE(sim.devicePath().empty());
    ASSERT_EQ(zetctl({"display", "1", "1", "HAT 3 PRES 12"}).exitCode, 0);
    const pid_t pid = startRemote("1");
    ASSERT_GT(pid, 0);
    // waitFor returns the same way after a timeout, so the text is looked for again in its result.
    // The row is 20 columns wide: 13 characters and 7 spaces.
    ASSERT_NE(waitFor("|HAT 3 PRES 12       |").find("|HAT 3 PRES 12       |"), std::string::npos) << shown_;
    EXPECT_EQ(modes().c_lflag & (ICANON | ECHO), 0u) << "keys go straight to the terminal";
    ASSERT_EQ(write(master_, "p", 1), 1);
    EXPECT_NE(waitFor("|PARAMETRE EKRANI    |").find("|PARAMETRE EKRANI    |"), std::string::npos) << shown_;
    ASSERT_EQ(write(master_, "q", 1), 1);
    int status = 0;
    // Waiting for the exit comes first; the modes are read below once the program has finished
    // with the terminal.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(modes().c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO)) << "the modes are back";
}

TEST_F(ZetctlRemoteTest, TheMirrorShowsTheDisplaysControlCharactersEscaped) {
    ASSERT_FALSE(sim.devicePath().empty());
    ASSERT_EQ(zetctl({"display", "1", "1", "A\x1B[2J\r\nB\x7F\u0081€"}).exitCode, 0);
    const pid_t pid = startRemote("1");
    ASSERT_GT(pid, 0);
    // The padding counts the display's characters before escaping: 11 characters and 9 spaces make
    // 20, although the escaped row comes out wider.
    const std::string row = "|A\\x1B[2J\\r\\nB\\x7F\\u0081€         |";
    ASSERT_NE(waitFor(row).find(row), std::string::npos) << shown_;
    EXPECT_EQ(shown_.find("\x1B[2J"), std::string::npos) << "the screen was not cleared";
    EXPECT_EQ(shown_.find('\x7F'), std::string::npos);
    ASSERT_EQ(write(master_, "q", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
}

TEST_F(ZetctlRemoteTest, AKillRestoresTheTerminalsModes) {
    ASSERT_FALSE(sim.devicePath().empty());
    const pid_t pid = startRemote("2");
    ASSERT_GT(pid, 0);
    // The frame shows that the mirror is up before the signal is sent.
    ASSERT_NE(waitFor("+--------------------+").find("+--------------------+"), std::string::npos) << shown_;
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The program has to die of SIGTERM itself: an ordinary exit after restoring the modes would
    // fail here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(modes().c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
}

TEST_F(ZetctlRemoteTest, WithoutATerminalOrWithMoreThanOneAddressNothingRuns) {
    ASSERT_FALSE(sim.devicePath().empty());
    const ProgramRun pipe = zetctl({"remote", "1"});
    EXPECT_EQ(pipe.exitCode, 2);
    EXPECT_NE(pipe.err.find("needs a terminal"), std::string::npos) << pipe.err;
    // This run has no terminal either, so the address count is reported even where the mirror
    // could not have started.
    const ProgramRun two = zetctl({"remote", "1,2"});
    EXPECT_EQ(two.exitCode, 2);
    EXPECT_NE(two.err.find("takes one address"), std::string::npos) << two.err;
}

}  // namespace
}  // namespace zet::test
