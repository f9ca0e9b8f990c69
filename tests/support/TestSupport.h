#pragma once
// Small fixtures shared by the tests.

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace zet::test {

// A fresh folder under the system temp folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Whole file as bytes; empty when it cannot be read.
std::string readFileBytes(const std::filesystem::path& file);
void writeFileBytes(const std::filesystem::path& file, const std::string& bytes);
// The lines of a program log (code page 1254, CR LF) in UTF-8, without their time stamps.
std::vector<std::string> logLinesOf(const std::filesystem::path& log);

// While it lives, no file of this process grows past `bytes`, as on a full disk: a write past it fails
// (EFBIG, "File too large") instead of ending the process with SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// Something other than a regular file where an output file is to go.
struct SpecialTarget {
    std::string kind;  // "FIFO", "symbolic link", "dangling link", "device", "folder", "socket"
    std::filesystem::path path;
    std::string problem;  // what the writers say of it: "is a FIFO, not a regular file"
};
// One of each kind, made in `folder` (a device only where the process may make one, as root: a node
// of the null device). The links point at "link-target" in `folder` (a regular file holding "target")
// and at a missing file.
std::vector<SpecialTarget> makeSpecialTargets(const std::filesystem::path& folder);
// Whether `target` is still what makeSpecialTargets made, the file behind the link untouched; says
// what changed into `what`.
bool specialTargetIntact(const SpecialTarget& target, std::string& what);
// The names in `folder`, sorted.
std::vector<std::string> folderNames(const std::filesystem::path& folder);
// The names in `folder` with their sizes and change times: two snapshots differ once anything in the
// folder was made, removed, renamed or written.
std::string folderSnapshot(const std::filesystem::path& folder);

// Path of a program built by this project (zetctl, zetsim, ...).
std::filesystem::path programPath(const std::string& name);
// Path of a file of the project's source tree (README.md, man/zetctl.1.scd, ...).
std::filesystem::path sourceTreePath(const std::filesystem::path& relative);

}  // namespace zet::test
