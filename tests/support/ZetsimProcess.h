#pragma once
// Starts zetsim for a test, waits for its ready line (no fixed sleep) and stops it with SIGTERM.

#include <string>
#include <vector>

#include <sys/types.h>

namespace zet::test {

class ZetsimProcess {
public:
    // Starts zetsim with the given arguments; devicePath() is empty when it did not get ready in time.
    explicit ZetsimProcess(const std::vector<std::string>& args = {});
    ~ZetsimProcess();
    ZetsimProcess(const ZetsimProcess&) = delete;
    ZetsimProcess& operator=(const ZetsimProcess&) = delete;

    const std::string& devicePath() const { return path_; }
    // Sends SIGTERM and returns the exit status.
    int stop();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string path_;
};

}  // namespace zet::test
