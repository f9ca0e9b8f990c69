#pragma once
// Writing the files the program makes (dumps, lists, reports, recordings, logs) so that no path can
// hang it and nothing but a regular file is ever replaced, every failed write is seen, and a kill or a
// crash leaves the old file or the new one:
//  - WholeFile: a file written whole goes to a hidden temporary file beside it, which takes the file's
//    name only once every byte is written and on the disk;
//  - LineFile: a file written a line at a time while something runs (a recording), or lines added to
//    the end of a log.
// A path that names a FIFO, a device, a socket, a folder or a symbolic link is refused before anything
// is opened for writing (opening a FIFO to write waits for a reader; a rename would put a regular file
// in place of the device or the link).

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace zet {

// A file to hand on: created readable by others, as the user's umask allows.
inline constexpr mode_t kSharedFileMode = 0666;

// Why `file` cannot be written in place of what stands there: empty when nothing does or a regular
// file the user may write does; else "is a FIFO, not a regular file" (a device, a socket, a folder, a
// symbolic link), or "cannot be written: <reason>" for a file the user may not write or a path that
// cannot even be looked at.
std::string outputFileProblem(const std::filesystem::path& file);

// The hidden temporary file that stands for `file` while it is written: ".NAME.PID.tmp" beside it
// (".NAME.PID.N.tmp" when that name is taken). A kill may leave one behind; no reader takes it for
// the file.
bool isTemporaryFileFor(const std::filesystem::path& file, const std::filesystem::path& candidate);

// One file written whole. The constructor checks the target and creates the temporary file; every
// write goes there; commit() puts it in the file's place. Until then, and when anything failed, the
// old file stays as it was and the destructor removes the temporary file.
class WholeFile {
public:
    // `newFileMode`: the mode of a new file (less the umask); a file that exists keeps its mode.
    explicit WholeFile(std::filesystem::path file, mode_t newFileMode = kSharedFileMode);
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // False once anything failed (problem() says what); every call after that does nothing.
    bool good() const { return problem_.empty(); }
    bool write(std::string_view bytes);
    // Flushes the file to the disk, closes it and renames it over the target (checked again first).
    // False when any step failed: the old file is then untouched.
    bool commit();

    // Empty while good; else why, in words ("is a FIFO, not a regular file", "No space left on device").
    const std::string& problem() const { return problem_; }
    // The errno of the failure; EEXIST for a target that is no regular file.
    int error() const { return error_; }
    const std::filesystem::path& file() const { return file_; }

private:
    void fail(int error, std::string problem = {});

    std::filesystem::path file_;
    std::filesystem::path temp_;
    int fd_ = -1;
    bool committed_ = false;
    std::string problem_;
    int error_ = 0;
};

// `bytes` as the whole of `file`. Empty when written; else "<file>: <reason>" (errno set too).
std::string writeWholeFile(const std::filesystem::path& file, std::string_view bytes,
                           mode_t newFileMode = kSharedFileMode);
// `bytes` added at the end of `file` (created when missing) so that a kill leaves the file as it was
// or with all of `bytes`: the old content and the new bytes are written beside it and renamed in its
// place. Empty when written; else "<file>: <reason>" (errno set too).
std::string appendWholeToFile(const std::filesystem::path& file, std::string_view bytes,
                              mode_t newFileMode = kSharedFileMode);

// A file written a line at a time. Each write() is the bytes of whole lines, handed to the system in
// one go (no buffer in the program), so a kill keeps every line written before it; a write that fails
// part way is cut back to the lines before it.
//  - Replace: a new file takes the place of `file`. It is written beside it and takes the name at
//    publish() (when its first line of data is ready) or at close(): a run killed before that leaves
//    the old file as it was.
//  - Append: lines go at the end of `file` (created when missing).
class LineFile {
public:
    enum class Mode { Replace, Append };

    LineFile() = default;
    // Closes, as close() does.
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Opens `file` for `mode`; false (problem() and error() say why) when it is refused or cannot be
    // created. An open file is closed first.
    bool open(const std::filesystem::path& file, Mode mode, mode_t newFileMode = kSharedFileMode);
    bool isOpen() const { return fd_ >= 0; }
    // False when the file is not open or the write failed; the file is then closed as abandon() does
    // (Replace before publish: the old file stays) or as it stands (what was written before is kept).
    bool write(std::string_view bytes);
    // Replace: the file written so far takes the name now, once. Append: nothing to do. False when the
    // rename failed (the file is then closed and removed, the old one stays).
    bool publish();
    // Publishes (Replace), flushes a new file to the disk (Replace) and closes. False when any of it
    // failed. Closing a closed file does nothing and returns true.
    bool close();
    // Closes; a Replace file not yet published is removed, the old one stays.
    void abandon();

    const std::string& problem() const { return problem_; }
    int error() const { return error_; }
    const std::filesystem::path& file() const { return file_; }

private:
    void fail(int error, std::string problem = {});
    void closeDescriptor();

    std::filesystem::path file_;
    std::filesystem::path temp_;  // Replace, until published
    Mode mode_ = Mode::Replace;
    int fd_ = -1;
    off_t length_ = 0;  // bytes of whole lines written (Replace)
    std::string problem_;
    int error_ = 0;
};

// Appends `bytes` (whole lines) to the regular file `file`, creating it with `newFileMode` when
// missing: opened, written in one go and closed, so nothing waits in the program. Empty, or why it
// failed in words ("is a FIFO, not a regular file", "No space left on device").
std::string appendToRegularFile(const std::filesystem::path& file, std::string_view bytes, mode_t newFileMode);

}  // namespace zet
