/*
 * Builds the lines of a recording as text and writes them to a file descriptor, with the two
 * halves independent of each other. The line functions return text without a line end, and a data
 * line is put together from the time stamp and each terminal's fields. DifFileWriter adds the line
 * end and expects create before writeLine, then close, whose result tells whether the data reached
 * the disk.
 */
#include "core/formats/DifRecord.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace zet {

namespace {

// The header's port part is padded so that the terminal columns start after a tab, as in every
// record file the recording has written.
constexpr const char* kHeaderPadding = "                  ";  // 18 spaces
// Indexed like DifTerminalSample::counters; the reader has the same table, and both must change
// together.
constexpr char kCounterLetters[kDifCounters] = {'A', 'B', 'C', 'D', 'E'};

}  // namespace

std::string difHeaderLine(int port, const std::vector<int>& addresses) {
    std::string line = "COM:" + std::to_string(port) + "#" + kHeaderPadding + "\t";
    for (int address : addresses) line += std::to_string(address) + "#\t";
    return line;
}

std::string difTimeStamp(DateTimeValue moment) {
    const DateTimeFields f = decodeDateTime(moment);
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d/  %02d:%02d:%02d:%03d:", f.day, f.month, f.year, f.hour, f.minute,
                  f.second, f.millisecond);
    return text;
}

std::string difTerminalFields(const DifTerminalSample& sample) {
    const std::string address = std::to_string(sample.address);
    // No counter fields follow, so a terminal that did not answer takes one field instead of six.
    if (!sample.answered) return "-1#" + address + "\t";
    std::string fields = std::to_string(sample.inputs) + "#" + address + "\t";
    for (int j = 0; j < kDifCounters; ++j)
        fields += std::to_string(sample.counters[static_cast<std::size_t>(j)]) + kCounterLetters[j] + address + "\t";
    return fields;
}

std::string difDataLine(DateTimeValue moment, const std::vector<DifTerminalSample>& samples) {
    std::string line = difTimeStamp(moment) + "\t";
    for (const DifTerminalSample& sample : samples) line += difTerminalFields(sample);
    return line;
}

std::string difClosingLine(std::int64_t cycles, std::int64_t elapsedMs) {
    return std::string(kDifClosingTag) + std::to_string(cycles) + "#" + std::to_string(elapsedMs) + "ms";
}

// The result is lost here; a caller that must know whether the file was synced calls close()
// itself first.
DifFileWriter::~DifFileWriter() { close(); }

bool DifFileWriter::create(const std::string& path, int& error) {
    // Ends a file that is still open, so its descriptor is not leaked when the writer is used
    // again.
    close();
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    error = fd_ < 0 ? errno : 0;
    error_ = error;
    return fd_ >= 0;
}

bool DifFileWriter::writeLine(const std::string& line) {
    if (fd_ < 0) return false;
    // Line and line end go out together rather than in two writes.
    const std::string bytes = line + kDifLineEnd;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // The system may take only part of the bytes, so the loop goes on from `done`. An
        // interrupted call is simply repeated, and a write of 0 bytes, which sets no errno, is
        // reported as EIO to avoid looping forever.
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool DifFileWriter::close() {
    if (fd_ < 0) return true;
    bool ok = ::fsync(fd_) == 0 || errno == EINVAL;  // a pipe or a device cannot be synced
    // Closed even when the sync failed, and `fd_` is cleared either way, so a second close() or
    // the destructor does not touch a descriptor number that may since belong to another file.
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
    if (!ok) error_ = errno;
    return ok;
}

}  // namespace zet
