#include "core/shell/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zet {

namespace {

SmallFileText failed(int error) {
    SmallFileText result;
    result.missing = error == ENOENT;
    result.problem = std::string("cannot read: ") + std::strerror(error);
    return result;
}

SmallFileText refused(std::string problem) {
    SmallFileText result;
    result.problem = std::move(problem);
    return result;
}

}  // namespace

SmallFileText readSmallFile(const std::filesystem::path& file, std::size_t limit) {
    // O_NONBLOCK: opening a FIFO without it waits for a writer; the type is checked before any read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failed(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0) return failed(errno);
    if (!S_ISREG(info.st_mode)) return refused("is not a regular file");
    const std::string tooLarge = "is larger than " + std::to_string(limit) + " bytes";
    if (static_cast<std::size_t>(info.st_size) > limit) return refused(tooLarge);

    // One byte more than the limit shows a file that grew since fstat.
    SmallFileText result;
    result.bytes.resize(limit + 1);
    std::size_t total = 0;
    while (total < result.bytes.size()) {
        const ssize_t n = ::read(fd, result.bytes.data() + total, result.bytes.size() - total);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(errno);
        if (n == 0) break;
        total += static_cast<std::size_t>(n);
    }
    if (total > limit) return refused(tooLarge);
    result.bytes.resize(total);
    return result;
}

}  // namespace zet
