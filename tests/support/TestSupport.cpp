/*
 * Gives tests their file-system bench: a temporary folder, whole-file reads and writes, a cap on
 * file size, and paths into the build and source trees. TempDir and FileSizeLimit undo their
 * effect in their destructors. makeSpecialTargets fills a folder with things that are not regular
 * files, and specialTargetIntact later tells whether one of them was replaced or written through.
 * folderSnapshot, taken before and after an action, shows whether the folder's entries changed.
 */
#include "support/TestSupport.h"

#include "core/shell/CodePage1254.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zet::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zettest-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the path is taken from the pattern
    // only afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code, remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// Decodes the log from code page 1254, splits it at CR LF and keeps what follows the first " -> "
// of a line: "10:15 -> opened" gives "opened". A line without an arrow is kept whole.
std::vector<std::string> logLinesOf(const std::filesystem::path& log) {
    std::vector<std::string> lines;
    const std::string text = utf8FromCp1254(readFileBytes(log));
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        // On a last line without CR LF, end is npos; the count is then huge and substr stops at
        // the end of the text.
        const std::string whole = text.substr(at, end - at);
        const std::size_t arrow = whole.find(" -> ");
        lines.push_back(arrow == std::string::npos ? whole : whole.substr(arrow + 4));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return lines;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The limit and the signal handling hold for the whole process. Only the soft limit is lowered, so
// the destructor can raise it again without privileges.
FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the test.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
}

// The folder must not hold any of these names yet. The device and the socket join the list only
// where they could be made, so callers must go by the list and not by a fixed count.
std::vector<SpecialTarget> makeSpecialTargets(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<SpecialTarget> targets;
    const fs::path fifo = folder / "fifo";
    if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    targets.push_back({"FIFO", fifo, "is a FIFO, not a regular file"});
    writeFileBytes(folder / "link-target", "target");
    fs::create_symlink(folder / "link-target", folder / "link");
    targets.push_back({"symbolic link", folder / "link", "is a symbolic link, not a regular file"});
    fs::create_symlink(folder / "nothing-here", folder / "dangling");
    targets.push_back({"dangling link", folder / "dangling", "is a symbolic link, not a regular file"});
    fs::create_directory(folder / "folder");
    targets.push_back({"folder", folder / "folder", "is a folder, not a regular file"});
    const fs::path device = folder / "device";
    constexpr unsigned kMemoryMajor = 1, kNullMinor = 3;
    // Making a device node takes privileges, so an ordinary user's run goes on without this
    // target.
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(kMemoryMajor, kNullMinor)) == 0)
        targets.push_back({"device", device, "is a device, not a regular file"});
    const fs::path socketPath = folder / "socket";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The strict comparison leaves room for the ending null: a 108-byte sun_path takes at most 107
    // characters.
    if (fd >= 0 && socketPath.string().size() < sizeof address.sun_path) {
        std::strcpy(address.sun_path, socketPath.c_str());
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            targets.push_back({"socket", socketPath, "is a socket, not a regular file"});
    }
    // Closing the descriptor leaves the socket's file in the folder.
    if (fd >= 0) ::close(fd);
    return targets;
}

bool specialTargetIntact(const SpecialTarget& target, std::string& what) {
    struct stat info {};
    // lstat looks at the link itself, so a link replaced by a regular file is noticed and a
    // dangling one is not reported as gone.
    if (::lstat(target.path.c_str(), &info) != 0) {
        what = "it is gone";
        return false;
    }
    const mode_t type = info.st_mode & S_IFMT;
    const mode_t expected = target.kind == "FIFO"                                           ? S_IFIFO
                            : target.kind == "symbolic link" || target.kind == "dangling link" ? S_IFLNK
                            : target.kind == "folder"                                       ? S_IFDIR
                            : target.kind == "device"                                       ? S_IFCHR
                                                                                            : S_IFSOCK;
    if (type != expected) {
        what = "it is no " + target.kind + " any more";
        return false;
    }
    // Writing through the link leaves the link as it was, so the file behind it is compared with
    // the text makeSpecialTargets put there.
    if (target.kind == "symbolic link" && readFileBytes(target.path.parent_path() / "link-target") != "target") {
        what = "the file behind it changed";
        return false;
    }
    if (target.kind == "dangling link" && std::filesystem::exists(target.path.parent_path() / "nothing-here")) {
        what = "a file was made behind it";
        return false;
    }
    if (target.kind == "folder" && !std::filesystem::is_empty(target.path)) {
        what = "something was written into it";
        return false;
    }
    return true;
}

std::vector<std::string> folderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory iteration has no set order; sorting makes lists and snapshots comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// One line per entry with inode, size and modification time. A file replaced by an equal copy
// still shows up through its inode. Subfolders are not entered.
std::string folderSnapshot(const std::filesystem::path& folder) {
    std::string snapshot;
    for (const std::string& name : folderNames(folder)) {
        struct stat info {};
        // An entry that vanished since the listing is left out.
        if (::lstat((folder / name).c_str(), &info) != 0) continue;
        snapshot += name + " " + std::to_string(info.st_ino) + " " + std::to_string(info.st_size) + " " +
                    std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + "\n";
    }
    return snapshot;
}

std::filesystem::path programPath(const std::string& name) { return std::filesystem::path(ZET_BIN_DIR) / name; }

// The path must be relative: joining an absolute one would discard the source folder.
std::filesystem::path sourceTreePath(const std::filesystem::path& relative) {
    return std::filesystem::path(ZET_SOURCE_DIR) / relative;
}

}  // namespace zet::test
