#pragma once
// The record file of the fast counter recording ("*.dif"), the writing side. Text in code page 1254
// (all of it ASCII), every line ending with CR LF:
//
//   COM:3#                  \t7#\t9#\t                      the header: port, then each terminal
//   16/12/2026/  01:30:05:123:\t3#7\t10A7\t0B7\t0C7\t0D7\t5E7\t-1#9\t
//   Cevrim:100#2500ms                                       the closing line: cycles, elapsed time
//
// A data line holds, per terminal in list order, its input byte and its five counters (letters A..E),
// each field tagged with the terminal's address, or "-1#" and the address when the terminal did not
// answer. The DI graph reads these files back.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/shell/DateTime.h"

namespace zet {

inline constexpr int kDifCounters = 5;
inline constexpr const char* kDifLineEnd = "\r\n";
inline constexpr const char* kDifClosingTag = "Cevrim:";

// What one cycle read from one terminal.
struct DifTerminalSample {
    int address = 0;
    bool answered = false;  // false: the status read failed, the fields say "-1#"
    std::int32_t inputs = 0;
    std::array<std::int32_t, kDifCounters> counters{};
};

// "COM:" port "#", 18 spaces and a tab, then each address with "#" and a tab; no line end.
std::string difHeaderLine(int port, const std::vector<int>& addresses);
// "dd/MM/yyyy/  hh:mm:ss:zzz:" of a local date-time; no tab.
std::string difTimeStamp(DateTimeValue moment);
// One terminal's fields, each followed by a tab ("3#7\t10A7\t0B7\t0C7\t0D7\t5E7\t" or "-1#9\t").
std::string difTerminalFields(const DifTerminalSample& sample);
// The time stamp, a tab and the fields of every terminal; no line end.
std::string difDataLine(DateTimeValue moment, const std::vector<DifTerminalSample>& samples);
// "Cevrim:" cycles "#" milliseconds "ms"; no line end.
std::string difClosingLine(std::int64_t cycles, std::int64_t elapsedMs);

// A record file being written. Each line goes to the operating system as it is written (no buffer in
// the program), so a crash of the program leaves every line written so far in the file.
class DifFileWriter {
public:
    DifFileWriter() = default;
    ~DifFileWriter();
    DifFileWriter(const DifFileWriter&) = delete;
    DifFileWriter& operator=(const DifFileWriter&) = delete;

    // Creates or empties `path`. False with `error` (errno) when it cannot.
    bool create(const std::string& path, int& error);
    bool isOpen() const { return fd_ >= 0; }
    // Writes `line` and CR LF. False (and nothing more is written) when the file is not open or the
    // write fails; `lastError()` then tells why.
    bool writeLine(const std::string& line);
    // Flushes to the disk and closes; false when that failed. Closing a closed writer does nothing.
    bool close();
    int lastError() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace zet
