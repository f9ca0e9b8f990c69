/*
 * Runs zetsim as a child process whose standard output is a pipe, and treats each line read from
 * it as the answer to the last step: start, drop or restore. The answers carry no tag, so they
 * must be read in the order zetsim prints them. A failed start leaves the pid at -1, which makes
 * the later calls return failure at once.
 */
#include "support/ZetsimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"

namespace zet::test {

namespace {
// Long enough for a loaded CI machine under the sanitizers; the wait ends at the ready line.
constexpr auto kReadyTimeout = std::chrono::seconds(20);
}

ZetsimProcess::ZetsimProcess(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    std::vector<std::string> argv = {programPath("zetsim").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = childEnvironment();
    const std::vector<char*> argp = execList(argv);
    const std::vector<char*> envp = execList(env);
    const int rc = posix_spawn(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, the child's exit shows up as end of file in nextLine()
    // instead of a wait for the full timeout.
    close(pipeFds[1]);
    out_ = pipeFds[0];
    if (rc != 0) {
        pid_ = -1;
        return;
    }
    path_ = nextLine();
    if (std::find(args.begin(), args.end(), "--tcp") != args.end()) networkName_ = nextLine();
}

std::string ZetsimProcess::nextLine() {
    if (out_ < 0) return {};
    const auto deadline = std::chrono::steady_clock::now() + kReadyTimeout;
    std::string line;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd fd{out_, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
        char c;
        // Reads one byte at a time so that nothing after the newline is consumed; with --tcp the
        // network name may already be waiting behind the path.
        if (read(out_, &c, 1) != 1) break;
        if (c == '\n') return line;
        line += c;
    }
    // A line cut short by the timeout or end of file is discarded, not returned in part.
    return {};
}

bool ZetsimProcess::dropLink() {
    if (pid_ < 0 || kill(pid_, SIGUSR1) != 0) return false;
    return nextLine() == "dropped";
}

bool ZetsimProcess::restoreLink() {
    if (pid_ < 0 || kill(pid_, SIGUSR2) != 0) return false;
    const std::string path = nextLine();
    if (path.empty()) return false;
    path_ = path;
    return true;
}

int ZetsimProcess::stop() {
    if (pid_ < 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Makes a second stop(), such as the destructor's, return -1 without signalling a reaped pid.
    pid_ = -1;
    // Death by signal follows the shell convention: SIGTERM (15) gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ZetsimProcess::~ZetsimProcess() {
    stop();
    if (out_ >= 0) close(out_);
}

}  // namespace zet::test
