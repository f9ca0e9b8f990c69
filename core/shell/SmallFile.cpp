/*
 * Opens files without blocking, reads them whole or line by line under byte limits, and words what
 * went wrong. InputFile owns the descriptor and does the raw reads; readSmallFile and FileLines
 * build on it. Both compare the size at opening with the limit and then count the bytes that
 * arrive, as a file can grow meanwhile. A failure travels upwards as a FileProblem, and once
 * FileLines holds one, next() gives no more lines. The text functions turn a FileProblem into
 * Turkish or English.
 */
#include "core/shell/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/shell/UDil.h"

namespace zet {

namespace {

// How much of a large file is read at a time: few system calls, and the lines of a chunk are handed
// out in place.
constexpr std::size_t kLineChunk = 1 << 20;

constexpr std::uint8_t kEnglish = 1;

// Takes the errno as an argument so that it is saved before another call can change it: the
// constructor below stores it here ahead of ::close().
FileProblem failure(int error) {
    return FileProblem{error == ENOENT ? FileFault::Missing : FileFault::CannotRead, error, 0, 0};
}

FileProblem tooLarge(std::uint64_t limit) { return FileProblem{FileFault::TooLarge, 0, limit, 0}; }

}  // namespace

std::string fileProblemText(const FileProblem& problem, std::uint8_t languageIndex) {
    const bool english = languageIndex == kEnglish;
    switch (problem.fault) {
    case FileFault::None: return "";
    case FileFault::Missing: return english ? "no such file" : "böyle bir dosya yok";
    case FileFault::CannotRead:
        // The reason after the colon comes from the C library and follows the process locale, not
        // languageIndex.
        return std::string(english ? "cannot read: " : "okunamıyor: ") + std::strerror(problem.error);
    case FileFault::NotRegular: return english ? "is not a regular file" : "normal bir dosya değil";
    case FileFault::TooLarge:
        return english ? "is larger than " + std::to_string(problem.limit) + " bytes"
                       : std::to_string(problem.limit) + " bayttan büyük";
    case FileFault::LineTooLong:
        return english ? "line " + std::to_string(problem.line) + " is longer than " + std::to_string(problem.limit) +
                             " bytes"
                       : "satır " + std::to_string(problem.line) + ", " + std::to_string(problem.limit) +
                             " bayttan uzun";
    case FileFault::TooMuchData:
        return english ? "holds more data than " + std::to_string(problem.limit) + " bytes of memory take"
                       : std::to_string(problem.limit) + " bayt belleğe sığmayacak kadar çok veri içeriyor";
    }
    return "";
}

std::string fileRefusalText(const FileProblem& problem, const std::filesystem::path& file, std::uint8_t languageIndex) {
    const bool overLimit = problem.fault == FileFault::TooLarge || problem.fault == FileFault::TooMuchData;
    // A line over its limit is not counted as overLimit: LineTooLong gets the "can not open"
    // heading, and its own limit shows only in the text after the path.
    const TextPair& what = overLimit ? UDil::sFileTooLarge : UDil::sFileCannotOpen;
    return std::string(what[languageIndex]) + ": " + file.string() + ": " + fileProblemText(problem, languageIndex);
}

InputFile::InputFile(const std::filesystem::path& file) {
    // O_NONBLOCK: opening a FIFO without it waits for a writer; the type is checked before any read.
    fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        problem_ = failure(errno);
        return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        problem_ = failure(errno);
    } else if (!S_ISREG(info.st_mode)) {
        problem_.fault = FileFault::NotRegular;
    } else {
        size_ = static_cast<std::uint64_t>(info.st_size);
        return;
    }
    ::close(fd_);
    // With -1 isOpen() turns false, and the destructor does not close a number that a later open
    // may have been given.
    fd_ = -1;
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

long InputFile::read(std::span<char> into) {
    // problem_ keeps what the constructor found, so a read on a file that did not open still
    // reports why.
    if (fd_ < 0) return -1;
    for (;;) {
        const ssize_t n = ::read(fd_, into.data(), into.size());
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        problem_ = failure(errno);
        return -1;
    }
}

// One read may give fewer bytes than asked, so this goes on until `into` is full or a read gives
// 0. A count below into.size() therefore means the end of the file; readSmallFile relies on that.
long InputFile::readFull(std::span<char> into) {
    std::size_t total = 0;
    while (total < into.size()) {
        const long n = read(into.subspan(total));
        if (n < 0) return -1;
        if (n == 0) break;
        total += static_cast<std::size_t>(n);
    }
    return static_cast<long>(total);
}

SmallFileText readSmallFile(const std::filesystem::path& file, std::size_t limit) {
    SmallFileText result;
    // Drops bytes already read, so a refused file never returns a partial text. It moves `result`
    // out, so each call has to be the last use of it.
    const auto refused = [&result](const FileProblem& problem) {
        result.bytes.clear();
        result.fault = problem;
        result.missing = problem.fault == FileFault::Missing;
        result.problem = fileProblemText(problem, kEnglish);
        return std::move(result);
    };
    InputFile in(file);
    if (!in.isOpen()) return refused(in.problem());
    if (in.size() > limit) return refused(tooLarge(limit));

    // One byte more than the size shows a file that grew since fstat; it may still be within the limit.
    result.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(in.size(), limit)) + 1);
    std::size_t total = 0;
    // With limit 100 and a size of 10 the buffer has 11 bytes; 10 read is less than 11 and ends
    // the loop. If the file has grown to 30, 11 bytes fill it, it doubles to 22, then 44, and the
    // loop ends at 30. Growth stops at limit + 1, as one byte too many is enough to refuse.
    for (;;) {
        const long n = in.readFull(std::span(result.bytes).subspan(total));
        if (n < 0) return refused(in.problem());
        total += static_cast<std::size_t>(n);
        if (total > limit) return refused(tooLarge(limit));
        if (total < result.bytes.size()) break;
        result.bytes.resize(std::min(result.bytes.size() * 2, limit + 1));
    }
    result.bytes.resize(total);
    return result;
}

FileLines::FileLines(const std::filesystem::path& file, std::uint64_t sizeLimit, std::size_t lineLimit)
    : file_(file), sizeLimit_(sizeLimit), lineLimit_(lineLimit) {
    if (!file_.isOpen()) {
        problem_ = file_.problem();
        return;
    }
    if (file_.size() > sizeLimit_) {
        problem_ = tooLarge(sizeLimit_);
        return;
    }
    // A small file needs no chunk larger than itself (and one byte to see its end).
    chunkSize_ = static_cast<std::size_t>(std::min<std::uint64_t>(kLineChunk, file_.size() + 1));
    chunk_ = std::make_unique<char[]>(chunkSize_);
}

FileLines::~FileLines() = default;

// Call it only when at_ equals end_: the new bytes overwrite the chunk and any line still pointing
// into it. False means the end or a problem, which next() tells apart by problem_.
bool FileLines::fill() {
    if (atEnd_ || problem_.any()) return false;
    const long n = file_.read(std::span(chunk_.get(), chunkSize_));
    if (n < 0) {
        problem_ = file_.problem();
        return false;
    }
    if (n == 0) {
        atEnd_ = true;
        return false;
    }
    total_ += static_cast<std::uint64_t>(n);
    // A file that grew past its limit while it was read.
    if (total_ > sizeLimit_) {
        problem_ = tooLarge(sizeLimit_);
        return false;
    }
    at_ = 0;
    end_ = static_cast<std::size_t>(n);
    return true;
}

bool FileLines::tooLong() {
    problem_ = FileProblem{FileFault::LineTooLong, 0, lineLimit_, lineNumber_ + 1};
    pending_.clear();
    return false;
}

bool FileLines::next(std::string_view& line) {
    if (problem_.any() || !chunk_) return false;
    pending_.clear();
    for (;;) {
        if (at_ == end_ && !fill()) {
            if (problem_.any()) return false;
            // The end of the file: a last line without a line end.
            if (pending_.empty()) return false;
            line = pending_;
            ++lineNumber_;
            return true;
        }
        const char* begin = chunk_.get() + at_;
        const std::size_t left = end_ - at_;
        const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', left));
        if (lf == nullptr) {
            // Checked before the append, so pending_ stays within lineLimit_ even when a line has
            // no end. A chunk ending in "ab" followed by one starting "cd\n" gives "abcd" by way
            // of pending_.
            if (pending_.size() + left > lineLimit_) return tooLong();
            pending_.append(begin, left);
            at_ = end_;
            continue;
        }
        const auto length = static_cast<std::size_t>(lf - begin);
        at_ += length + 1;
        if (pending_.size() + length > lineLimit_) return tooLong();
        ++lineNumber_;
        if (pending_.empty()) {
            // A line that lies whole in the chunk is handed out without a copy; the next fill()
            // overwrites it.
            line = std::string_view(begin, length);
        } else {
            pending_.append(begin, length);
            line = pending_;
        }
        return true;
    }
}

}  // namespace zet
