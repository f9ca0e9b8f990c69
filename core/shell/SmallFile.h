#pragma once
// Reading the files the program is given (config and settings files, scenarios, firmware, tables, QC
// texts, record files) so that no path can hang or exhaust the program. Every reader opens its file
// here: non-blocking, and only a regular file is read (a FIFO, a terminal, a socket, a folder or
// /dev/zero is refused at once instead of blocking in open() or being read without end); each format
// gives its own size limit, and files read line by line give a line limit, so a file without line
// ends is never held whole.
//
//   readSmallFile   the whole file, for the small formats (up to a few MiB)
//   FileLines       a line at a time, for the large ones (record files of hundreds of MiB)
//   InputFile       the checked, open file itself, for a reader of its own

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace zet {

// More than a config or settings file ever holds.
constexpr std::size_t kSmallFileLimit = 64 * 1024;

// What was wrong with a file given to read.
enum class FileFault : std::uint8_t {
    None,
    Missing,      // there is no such file (ENOENT)
    CannotRead,   // open() or read() failed (`error` says why)
    NotRegular,   // a folder, FIFO, device or socket
    TooLarge,     // more bytes than the reader's limit (`limit`)
    LineTooLong,  // a line (`line`) longer than the reader's line limit (`limit`)
    TooMuchData,  // what was read would take more memory than the reader's limit (`limit` bytes)
};

struct FileProblem {
    FileFault fault = FileFault::None;
    int error = 0;            // Missing, CannotRead: the errno
    std::uint64_t limit = 0;  // the limit in bytes: of the file, of a line, of the memory taken
    std::uint64_t line = 0;   // LineTooLong: the line's number, from 1
    bool any() const { return fault != FileFault::None; }
};

// The problem in words, without the path (callers put it first): "no such file", "cannot read:
// <reason>", "is not a regular file", "is larger than <limit> bytes", "line <n> is longer than <limit>
// bytes", "holds more data than <limit> bytes of memory take"; Turkish for language index 0. Empty for
// no problem.
std::string fileProblemText(const FileProblem& problem, std::uint8_t languageIndex = 1);
// What an operation shows for a file it does not take: "Dosya Açılamadı" / "The file can not open", or
// for a file over a limit "Dosya yüklenemeyecek kadar büyük" / "The File too Large", then the path
// and the problem: "The file can not open: /tmp/x.bin: is not a regular file".
std::string fileRefusalText(const FileProblem& problem, const std::filesystem::path& file, std::uint8_t languageIndex);

// A file opened for reading: a regular file, or a problem and no descriptor. Opening never blocks
// (O_NONBLOCK, so a FIFO without a writer does not wait) and nothing is read before the type is
// checked (fstat on the open descriptor, so a symbolic link is judged by what it points to).
class InputFile {
public:
    explicit InputFile(const std::filesystem::path& file);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    const FileProblem& problem() const { return problem_; }
    // The file's size when it was opened.
    std::uint64_t size() const { return size_; }
    // Reads up to `into.size()` bytes; the count (0 at the end of the file), or -1 with problem() set
    // to CannotRead.
    long read(std::span<char> into);
    // Fills `into` as far as the file goes; the count, or -1 as read().
    long readFull(std::span<char> into);

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    FileProblem problem_;
};

struct SmallFileText {
    std::string bytes;
    bool missing = false;  // there is no such file (ENOENT): for the callers the normal case of "no file"
    // Empty when the file was read; else fileProblemText in English. Callers prefix the path.
    std::string problem;
    FileProblem fault;     // the same by kind, for a message of the caller's own
};

// Reads a regular file of at most `limit` bytes. Anything else (a folder, FIFO, device or socket, or a
// file that is or grows larger) is refused without a blocking open or read.
SmallFileText readSmallFile(const std::filesystem::path& file, std::size_t limit = kSmallFileLimit);

// A regular file of at most `sizeLimit` bytes, read a chunk at a time and handed out a line at a time.
// A line is never held longer than `lineLimit` bytes: a longer one ends the reading with LineTooLong.
class FileLines {
public:
    FileLines(const std::filesystem::path& file, std::uint64_t sizeLimit, std::size_t lineLimit);
    ~FileLines();
    FileLines(const FileLines&) = delete;
    FileLines& operator=(const FileLines&) = delete;

    // The next line without its LF (a CR before the LF stays: the format decides); valid until the
    // next call. A last line without a line end counts; nothing after a last line end does. False at the
    // end of the file and on a problem: problem() tells them apart.
    bool next(std::string_view& line);
    const FileProblem& problem() const { return problem_; }
    // The number of the line next() gave last, from 1.
    std::uint64_t lineNumber() const { return lineNumber_; }
    // The file's size when it was opened (0 when it did not open).
    std::uint64_t size() const { return file_.size(); }

private:
    bool fill();
    bool tooLong();

    InputFile file_;
    std::uint64_t sizeLimit_;
    std::size_t lineLimit_;
    FileProblem problem_;
    std::unique_ptr<char[]> chunk_;
    std::size_t chunkSize_ = 0;
    std::size_t at_ = 0;   // the next unread byte of the chunk
    std::size_t end_ = 0;  // the end of what the chunk holds
    std::uint64_t total_ = 0;
    std::string pending_;  // the start of a line that runs on into the next chunk
    bool atEnd_ = false;
    std::uint64_t lineNumber_ = 0;
};

}  // namespace zet
