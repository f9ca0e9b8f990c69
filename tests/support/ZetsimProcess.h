#pragma once
// Starts zetsim for a test, waits for its ready line (no fixed sleep) and stops it with SIGTERM.
// It can also drop and restore zetsim's link (SIGUSR1, SIGUSR2), waiting for zetsim to say it did.

#include <string>
#include <vector>

#include <sys/types.h>

namespace zet::test {

class ZetsimProcess {
public:
    // Starts zetsim with the given arguments in childEnvironment(); devicePath() is empty when it did not
    // get ready in time.
    explicit ZetsimProcess(const std::vector<std::string>& args = {});
    ~ZetsimProcess();
    ZetsimProcess(const ZetsimProcess&) = delete;
    ZetsimProcess& operator=(const ZetsimProcess&) = delete;

    // The device of its pseudo-terminal: the first one, or the new one after restoreLink().
    const std::string& devicePath() const { return path_; }
    // Started with --tcp: the name its TCP server is opened by (tcp://127.0.0.1:40123), else empty.
    const std::string& networkName() const { return networkName_; }
    // Sends SIGTERM and returns the exit status.
    int stop();
    // SIGUSR1: zetsim closes its pseudo-terminal (its client sees a hang-up) and removes its --link.
    // Returns once zetsim said "dropped"; false when it did not in time.
    bool dropLink();
    // SIGUSR2: zetsim serves a new pseudo-terminal under the same --link. Returns once zetsim printed
    // its path (then devicePath()); false when it did not in time.
    bool restoreLink();

private:
    // The next line zetsim prints on its standard output; empty when none came in time.
    std::string nextLine();

    pid_t pid_ = -1;
    int out_ = -1;
    std::string path_;
    std::string networkName_;
};

}  // namespace zet::test
