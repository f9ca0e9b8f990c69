/*
 * Runs the two sides of an end-to-end test: a thread that answers requests on a pseudo-terminal,
 * and a child program whose output and exit code are collected. On the terminal side, bytes read
 * from the master go through a frame reader, and each finished request goes to the responder,
 * whose answer is written back. On the program side, runProgram and runProgramInterrupted both go
 * through runProgramActing, which builds the environment, spawns the program and reads its pipes
 * to their end.
 */
#include "support/PtyPeer.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>

namespace zet::test {

PtyPeer::PtyPeer(Responder responder) : responder_(std::move(responder)) {
    // O_NOCTTY keeps the pty from becoming the test's controlling terminal; O_CLOEXEC keeps the
    // descriptor out of the programs that tests start.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("posix_openpt failed");
    path_ = ptsname(master_);
    slaveHold_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slaveHold_ < 0 || pipe2(stopPipe_, O_CLOEXEC) != 0) throw std::runtime_error("pty set-up failed");
    // The thread starts last because serve() uses the descriptors set up above.
    thread_ = std::thread([this] { serve(); });
}

// The byte in the stop pipe wakes serve() out of its endless poll. The descriptors are closed only
// after the join, so the thread never polls a closed one.
PtyPeer::~PtyPeer() {
    const char stop = 1;
    (void)!write(stopPipe_[1], &stop, 1);
    thread_.join();
    for (int fd : {master_, slaveHold_, stopPipe_[0], stopPipe_[1]}) close(fd);
}

void PtyPeer::serve() {
    // The reader lives outside the loop, so a request that arrives over several reads is still put
    // together.
    RequestFrameReader reader;
    std::array<std::uint8_t, 1024> buffer;
    for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        // Stop is checked before input, so requests still waiting on the line do not delay the
        // end.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const ssize_t n = read(master_, buffer.data(), buffer.size());
        // One read may finish several requests, which are answered in order; a failed read gives
        // -1 and skips the loop.
        for (ssize_t i = 0; i < n; ++i) {
            auto request = reader.feed(buffer[static_cast<std::size_t>(i)]);
            if (!request) continue;
            // Counted before the answer is written, so a client that has its answer finds the
            // request in requestsSeen(); requests left in silence count too.
            ++requests_;
            const std::vector<std::uint8_t> answer = responder_(*request);
            if (!answer.empty()) (void)!write(master_, answer.data(), answer.size());
        }
    }
}

std::vector<std::uint8_t> wireAnswer(std::uint8_t address, std::uint8_t status, const std::vector<std::uint8_t>& data) {
    return stuffFrame(buildAnswerFrame(address, status, nullptr, data));
}

namespace {

// What of the test's own environment its programs get: nothing that chooses a file or a device.
constexpr const char* kPassedOn[] = {"PATH",          "TZ",           "TMPDIR",       "ASAN_OPTIONS",
                                     "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "LLVM_PROFILE_FILE"};
constexpr const char* kNoHome = "/nonexistent";

std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

}  // namespace

std::vector<std::string> childEnvironment(const std::vector<std::string>& entries) {
    std::vector<std::string> env;
    for (const char* name : kPassedOn)
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    env.push_back("LANG=C.UTF-8");
    std::string home = kNoHome;
    // An empty ZETTOOLS_HOME leaves the home folder as it was; of several filled ones the last
    // wins.
    for (const std::string& entry : entries)
        if (nameOf(entry) == "ZETTOOLS_HOME" && entry.size() > std::string("ZETTOOLS_HOME=").size())
            home = entry.substr(entry.find('=') + 1);
    env.push_back("HOME=" + home);
    for (const std::string& entry : entries) {
        const std::string name = nameOf(entry);
        // Erasing first keeps one value per name: "A=1" followed by "A=2" leaves only "A=2". An
        // explicit HOME entry replaces the one derived above in the same way.
        std::erase_if(env, [&name](const std::string& e) { return nameOf(e) == name; });
        env.push_back(entry);
    }
    return env;
}

// The strings must stay unchanged and alive while the list is in use.
std::vector<char*> execList(std::vector<std::string>& texts) {
    std::vector<char*> list;
    for (std::string& text : texts) list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

namespace {
std::string drain(int fd) {
    std::string out;
    std::array<char, 4096> chunk;
    ssize_t n;
    while ((n = read(fd, chunk.data(), chunk.size())) > 0) out.append(chunk.data(), static_cast<std::size_t>(n));
    return out;
}
}  // namespace

ProgramRun runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& entries) {
    // The empty trigger counts as already acted on, so the empty action is never called.
    return runProgramActing(argv, entries, "", {});
}

ProgramRun runProgramInterrupted(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                                 const std::string& interruptAfter) {
    return runProgramActing(argv, extraEnv, interruptAfter, [](pid_t pid) { kill(pid, SIGINT); });
}

ProgramRun runProgramActing(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                            const std::string& trigger, const std::function<void(pid_t)>& action) {
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);

    std::vector<std::string> env = childEnvironment(extraEnv);
    std::vector<std::string> argvCopy = argv;
    const std::vector<char*> envp = execList(env);
    const std::vector<char*> args = execList(argvCopy);

    pid_t pid = 0;
    // args[0] is used as a path, with no search of PATH. The result is an error number, not -1
    // with errno; on failure the run keeps exit code -1 and empty output.
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end open, the reads below would never see the end of the
    // output.
    close(outPipe[1]);
    close(errPipe[1]);
    ProgramRun run;
    if (rc == 0) {
        // Standard output is read as it comes, so the action lands while the program works; the
        // error stream is small and read at the end.
        bool acted = trigger.empty() || !action;
        std::array<char, 4096> chunk;
        ssize_t n;
        while ((n = read(outPipe[0], chunk.data(), chunk.size())) > 0) {
            run.out.append(chunk.data(), static_cast<std::size_t>(n));
            // The search covers all output so far, so a trigger split between two reads is still
            // found, as "rea" and then "dy" for "ready".
            if (!acted && run.out.find(trigger) != std::string::npos) {
                action(pid);
                acted = true;
            }
        }
        run.err = drain(errPipe[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        // A program ended by a signal gets the shell's code: SIGINT is 2, which gives 130.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    close(outPipe[0]);
    close(errPipe[0]);
    return run;
}

}  // namespace zet::test
