#include "core/shell/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace zet {

namespace {

// Names longer than this are cut in the temporary file's name, so that it stays within a name's
// limit (255 bytes) with the dot, the process id and the ending.
constexpr std::size_t kTemporaryNameKept = 200;
// A temporary file name taken (by a writer killed before, whose process id came back) is tried with
// a number after the process id, this many times.
constexpr int kTemporaryNameTries = 100;
// The old content of a file that takes lines at its end is copied over in pieces of this size.
constexpr std::size_t kCopyChunk = 64 * 1024;

std::string typeProblem(mode_t mode) {
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    if (S_ISDIR(mode)) return "is a folder, not a regular file";
    if (S_ISLNK(mode)) return "is a symbolic link, not a regular file";
    return "is not a regular file";
}

// What stands at `file`, without following a link: 0 with `info` filled, ENOENT for nothing, or the
// errno of a failed look.
int lookAt(const std::filesystem::path& file, struct stat& info) { return ::lstat(file.c_str(), &info) == 0 ? 0 : errno; }

// Whether `file` may be written in place of what stands there: true with `existing` telling whether a
// regular file does (its status in `old`); false with `error` and `problem`. A regular file the user
// may not write is refused as opening it would be, though the folder would take the rename.
bool mayReplace(const std::filesystem::path& file, struct stat& old, bool& existing, int& error, std::string& problem) {
    const int looked = lookAt(file, old);
    existing = looked == 0;
    if (looked == ENOENT) return true;
    if (looked != 0) {
        error = looked;
        problem = std::string("cannot be written: ") + std::strerror(looked);
        return false;
    }
    if (!S_ISREG(old.st_mode)) {
        error = EEXIST;
        problem = typeProblem(old.st_mode);
        return false;
    }
    if (::access(file.c_str(), W_OK) != 0) {
        error = errno;
        problem = std::string("cannot be written: ") + std::strerror(error);
        return false;
    }
    return true;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;  // no progress and no reason given
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes a rename survive a power cut; the file itself is complete either way.
void syncFolderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::filesystem::path temporaryName(const std::filesystem::path& file, int attempt) {
    std::string name = file.filename().string().substr(0, kTemporaryNameKept);
    name = "." + name + "." + std::to_string(::getpid());
    if (attempt > 0) name += "." + std::to_string(attempt + 1);
    return file.parent_path() / (name + ".tmp");
}

// Creates a new temporary file beside `file`: its descriptor and name, or -1 with errno set.
int createTemporary(const std::filesystem::path& file, mode_t mode, std::filesystem::path& temp) {
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        temp = temporaryName(file, attempt);
        // O_EXCL and O_NOFOLLOW: the file is a new one of ours, never something that stood there.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The new file takes the place of the old one: it keeps the old one's mode, and its owner where the
// program may give it (run as root).
void takeOver(int fd, const struct stat& old) {
    ::fchmod(fd, old.st_mode & 07777);
    if (::geteuid() == 0) (void)::fchown(fd, old.st_uid, old.st_gid);
}

}  // namespace

std::string outputFileProblem(const std::filesystem::path& file) {
    struct stat old {};
    bool existing = false;
    int error = 0;
    std::string problem;
    mayReplace(file, old, existing, error, problem);
    return problem;
}

bool isTemporaryFileFor(const std::filesystem::path& file, const std::filesystem::path& candidate) {
    const std::string prefix = "." + file.filename().string().substr(0, kTemporaryNameKept) + ".";
    const std::string name = candidate.filename().string();
    return name.size() > prefix.size() + 4 && name.starts_with(prefix) && name.ends_with(".tmp");
}

// --- WholeFile

WholeFile::WholeFile(std::filesystem::path file, mode_t newFileMode) : file_(std::move(file)) {
    struct stat old {};
    bool existing = false;
    int error = 0;
    std::string problem;
    if (!mayReplace(file_, old, existing, error, problem)) {
        fail(error, problem);
        return;
    }
    fd_ = createTemporary(file_, newFileMode, temp_);
    if (fd_ < 0) {
        temp_.clear();
        fail(errno);
        return;
    }
    if (existing) takeOver(fd_, old);
}

WholeFile::~WholeFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void WholeFile::fail(int error, std::string problem) {
    if (!problem_.empty()) return;
    error_ = error;
    problem_ = problem.empty() ? std::strerror(error) : std::move(problem);
}

bool WholeFile::write(std::string_view bytes) {
    if (!good()) return false;
    if (!writeAll(fd_, bytes)) fail(errno);
    return good();
}

bool WholeFile::commit() {
    if (!good() || committed_) return good() && committed_;
    // A delayed write error (a full disk, a network folder) shows only in fsync or close.
    if (::fsync(fd_) != 0) fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail(errno);
    if (!good()) return false;
    // Something else may have been put at the name while the file was written.
    const std::string problem = outputFileProblem(file_);
    if (!problem.empty()) {
        fail(EEXIST, problem);
        return false;
    }
    if (::rename(temp_.c_str(), file_.c_str()) != 0) {
        fail(errno);
        return false;
    }
    committed_ = true;
    syncFolderOf(file_);
    return true;
}

std::string writeWholeFile(const std::filesystem::path& file, std::string_view bytes, mode_t newFileMode) {
    WholeFile out(file, newFileMode);
    if (out.write(bytes) && out.commit()) return "";
    errno = out.error();
    return file.string() + ": " + out.problem();
}

std::string appendWholeToFile(const std::filesystem::path& file, std::string_view bytes, mode_t newFileMode) {
    WholeFile out(file, newFileMode);
    const auto failed = [&](int error, const std::string& problem) {
        errno = error;
        return file.string() + ": " + problem;
    };
    if (!out.good()) return failed(out.error(), out.problem());
    // The old content, read without waiting (the target was found to be a regular file, or nothing).
    const int in = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0 && errno != ENOENT) return failed(errno, std::string("cannot be read: ") + std::strerror(errno));
    if (in >= 0) {
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{in};
        struct stat info {};
        if (::fstat(in, &info) != 0) return failed(errno, std::string("cannot be read: ") + std::strerror(errno));
        if (!S_ISREG(info.st_mode)) return failed(EEXIST, typeProblem(info.st_mode));
        std::array<char, kCopyChunk> chunk;
        for (;;) {
            const ssize_t n = ::read(in, chunk.data(), chunk.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return failed(errno, std::string("cannot be read: ") + std::strerror(errno));
            if (n == 0) break;
            if (!out.write(std::string_view(chunk.data(), static_cast<std::size_t>(n)))) break;
        }
    }
    if (out.write(bytes) && out.commit()) return "";
    return failed(out.error(), out.problem());
}

// --- LineFile

LineFile::~LineFile() { close(); }

void LineFile::fail(int error, std::string problem) {
    error_ = error;
    problem_ = problem.empty() ? std::strerror(error) : std::move(problem);
}

void LineFile::closeDescriptor() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool LineFile::open(const std::filesystem::path& file, Mode mode, mode_t newFileMode) {
    close();
    file_ = file;
    mode_ = mode;
    temp_.clear();
    length_ = 0;
    problem_.clear();
    error_ = 0;

    struct stat old {};
    bool existing = false;
    int error = 0;
    std::string problem;
    if (!mayReplace(file_, old, existing, error, problem)) {
        fail(error, problem);
        return false;
    }
    if (mode == Mode::Replace) {
        fd_ = createTemporary(file_, newFileMode, temp_);
        if (fd_ < 0) {
            temp_.clear();
            fail(errno);
            return false;
        }
        if (existing) takeOver(fd_, old);
        return true;
    }
    // O_NONBLOCK and O_NOFOLLOW: whatever was put at the name since the look is neither waited for
    // nor followed; the type is checked again on what was opened.
    fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                 newFileMode);
    if (fd_ < 0) {
        const int error = errno;
        if (error == ELOOP) fail(EEXIST, typeProblem(S_IFLNK));
        else fail(error);
        return false;
    }
    struct stat opened {};
    if (::fstat(fd_, &opened) != 0) {
        const int error = errno;
        closeDescriptor();
        fail(error);
        return false;
    }
    if (!S_ISREG(opened.st_mode)) {
        closeDescriptor();
        fail(EEXIST, typeProblem(opened.st_mode));
        return false;
    }
    return true;
}

bool LineFile::write(std::string_view bytes) {
    if (fd_ < 0) return false;
    if (writeAll(fd_, bytes)) {
        length_ += static_cast<off_t>(bytes.size());
        return true;
    }
    const int error = errno;
    // What went out of a line that failed part way is cut off again, so the file ends with a whole line.
    if (mode_ == Mode::Replace) (void)::ftruncate(fd_, length_);
    if (mode_ == Mode::Replace && !temp_.empty()) abandon();
    else closeDescriptor();
    fail(error);
    return false;
}

bool LineFile::publish() {
    if (fd_ < 0) return false;
    if (mode_ == Mode::Append || temp_.empty()) return true;
    const std::string problem = outputFileProblem(file_);
    if (!problem.empty()) {
        abandon();
        fail(EEXIST, problem);
        return false;
    }
    if (::rename(temp_.c_str(), file_.c_str()) != 0) {
        const int error = errno;
        abandon();
        fail(error);
        return false;
    }
    temp_.clear();
    syncFolderOf(file_);
    return true;
}

bool LineFile::close() {
    if (fd_ < 0) return true;
    if (!publish()) return false;
    bool ok = true;
    int error = 0;
    // A recording is flushed to the disk at its end; lines added to a log are left to the system.
    if (mode_ == Mode::Replace && ::fsync(fd_) != 0) {
        ok = false;
        error = errno;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) fail(error);
    return ok;
}

void LineFile::abandon() {
    closeDescriptor();
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

std::string appendToRegularFile(const std::filesystem::path& file, std::string_view bytes, mode_t newFileMode) {
    LineFile log;
    if (!log.open(file, LineFile::Mode::Append, newFileMode) || !log.write(bytes) || !log.close()) return log.problem();
    return "";
}

}  // namespace zet
