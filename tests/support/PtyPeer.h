#pragma once
// A pseudo-terminal whose far side answers requests from a thread: the stand-in for terminals
// behind a real serial device, for end-to-end tests and benchmarks.

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/protocol/Frame.h"

namespace zet::test {

class PtyPeer {
public:
    // Returns the bytes to put on the line for a request (empty: stay silent).
    using Responder = std::function<std::vector<std::uint8_t>(const RequestFrameReader::Request&)>;

    explicit PtyPeer(Responder responder);
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    // The device a client opens (/dev/pts/N).
    const std::string& devicePath() const { return path_; }
    int requestsSeen() const { return requests_.load(); }

private:
    void serve();

    Responder responder_;
    int master_ = -1;
    int slaveHold_ = -1;  // keeps the slave side alive between clients, so the master never hangs up
    int stopPipe_[2] = {-1, -1};
    std::string path_;
    std::atomic<int> requests_{0};
    std::thread thread_;
};

// A header-only or data answer, stuffed for the wire.
std::vector<std::uint8_t> wireAnswer(std::uint8_t address, std::uint8_t status, const std::vector<std::uint8_t>& data = {});

// The environment of a program a test starts, built whole, never the test's own plus additions: a
// ZETTOOLS_HOME, ZETTOOLS_PORTS or XDG_CONFIG_HOME of whoever runs the tests would otherwise come first
// and win over the test's. It holds, from the test's environment, only what chooses no file: PATH (to
// find helper programs), TZ (the local time the test compares with), TMPDIR and how the sanitizers and
// coverage report; then LANG=C.UTF-8, HOME as the test's ZETTOOLS_HOME (a folder that does not exist
// without one), and `entries` ("NAME=value"), each replacing any of the same name.
std::vector<std::string> childEnvironment(const std::vector<std::string>& entries = {});
// `texts` as the null-ended list of C strings that exec and posix_spawn take; it points into `texts`.
std::vector<char*> execList(std::vector<std::string>& texts);

// The outcome of running a program to its end.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};
// Runs a program in childEnvironment(entries) and collects its output.
ProgramRun runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& entries = {});
// The same, pressing Ctrl-C (SIGINT) once as soon as its standard output holds `interruptAfter`.
ProgramRun runProgramInterrupted(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                                 const std::string& interruptAfter);
// The same, running `action` (given the program's process id) once as soon as its standard output
// holds `trigger`, while the program goes on.
ProgramRun runProgramActing(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                            const std::string& trigger, const std::function<void(pid_t)>& action);

}  // namespace zet::test
