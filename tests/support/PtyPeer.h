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

// The outcome of running a program to its end.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};
// Runs a program with extra environment entries ("NAME=value") and collects its output.
ProgramRun runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {});
// The same, pressing Ctrl-C (SIGINT) once as soon as its standard output holds `interruptAfter`.
ProgramRun runProgramInterrupted(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                                 const std::string& interruptAfter);
// The same, running `action` (given the program's process id) once as soon as its standard output
// holds `trigger`, while the program goes on.
ProgramRun runProgramActing(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                            const std::string& trigger, const std::function<void(pid_t)>& action);

}  // namespace zet::test
