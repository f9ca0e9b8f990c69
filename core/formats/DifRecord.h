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
#include "core/shell/OutputFile.h"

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
// the program), so a crash of the program keeps every line written so far. The new file is written
// beside the path and takes its name at publish() (the first data line) or at close(): a run that
// ends before, killed or not, leaves a file that stood there as it was.
class DifFileWriter {
public:
    DifFileWriter() = default;
    ~DifFileWriter();
    DifFileWriter(const DifFileWriter&) = delete;
    DifFileWriter& operator=(const DifFileWriter&) = delete;

    // Starts the new file for `path`. False with `error` (errno; EEXIST when something other than a
    // regular file stands at `path`) and problem() when it cannot.
    bool create(const std::string& path, int& error);
    bool isOpen() const { return file_.isOpen(); }
    // Writes `line` and CR LF. False (and nothing more is written) when the file is not open or the
    // write fails; `lastError()` then tells why. A write that fails before publish() drops the new file.
    bool writeLine(const std::string& line);
    // The new file takes the path's name now (once); false when it cannot (the file is then closed).
    bool publish();
    // Publishes, flushes to the disk and closes; false when that failed. Closing a closed writer does nothing.
    bool close();
    int lastError() const { return file_.error(); }
    const std::string& problem() const { return file_.problem(); }

private:
    LineFile file_;
};

}  // namespace zet
