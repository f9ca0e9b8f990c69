#pragma once
// The record file of the fast counter recording ("*.dif"), the reading side. The whole file is read
// once into a compact form (a time per data line, a small fixed record per line and terminal), so the
// DI graph can redraw any terminal, input or option without going back to the disk, and a recording
// of a million lines stays a few tens of megabytes.
//
// The reading rules, the same for every reader (graph page, zetctl, tests):
// - a header line of 11 characters or fewer makes the whole file corrupted;
// - data lines shorter than 31 characters are skipped;
// - a terminal's fields are found by its own token "#" + address + tab, so terminal 7 never reads
//   terminal 70's fields; its input value is the whole field before the token ("255" is 255);
// - an input value of -1 means the terminal did not answer in that cycle;
// - a counter whose text is not a number keeps the terminal's previous value of that counter;
// - a data line whose time stamp is broken ends the data of every terminal and marks the file
//   corrupted; an input field that is not a number ends that terminal's data the same way;
// - data ends at the closing line "Cevrim:" cycles "#" milliseconds "ms" or at the end of the file;
//   a file without its closing line (a recording that never ended) is corrupted, its lines all read.
// Nothing in the file is trusted: any bytes give a result, never a crash.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/DifRecord.h"
#include "core/shell/SmallFile.h"

namespace zet {

// Milliseconds since 1970-01-01 00:00 of the wall-clock fields written in the file (the recording
// PC's local time, taken as it stands: no time zone is applied in either direction).
using DifTime = std::int64_t;

// What one data line held for one terminal.
struct DifSample {
    enum class State : std::uint8_t {
        Answered,   // inputs and counters hold the cycle's values
        NoAnswer,   // "-1#": the status read failed
        Missing,    // the line holds no field group of this terminal
    };
    std::int32_t inputs = 0;
    std::array<std::int32_t, kDifCounters> counters{};  // a counter that was not a number: the previous one
    State state = State::Missing;
};

// One terminal of the header and its samples, one per data line (up to `samples.size()`, which is
// shorter than the line count when a broken field ended this terminal's data).
struct DifTerminal {
    std::string addressText;        // as in the header, trimmed
    std::optional<int> address;     // empty when the text is not a number
    std::vector<DifSample> samples;
    bool brokenField = false;       // a field of this terminal ended its data
};

struct DifClosing {
    std::int64_t cycles = 0;
    std::int64_t elapsedMs = 0;
};

// The longest line a recording can hold: a data line of all 255 addresses with the longest values takes
// about 24,500 characters (a time stamp, then 96 a terminal).
constexpr std::size_t kDifLineLimit = 64 * 1024;
// A week's recording of a terminal whose inputs change 20 times a second (about 1 GB); read, it takes
// about half its size in memory.
constexpr std::uint64_t kDifFileLimit = std::uint64_t{1} << 30;
// The most memory the times and samples of one file may take: beyond it (a header of many terminals
// over a flood of short lines) reading stops, rather than the program running out of memory.
constexpr std::uint64_t kDifMemoryLimit = std::uint64_t{1} << 30;

struct DifFile {
    bool corrupted = false;           // header too short, broken or overlong line, bad or missing closing line
    bool tooMuchData = false;         // the data would take more than the memory limit: reading stopped there
    bool closingMissing = false;      // no line began with "Cevrim:" (corrupted too)
    std::string portPart;             // the header's text before the first "#", trimmed (UTF-8)
    std::vector<DifTerminal> terminals;  // in header order
    std::vector<DifTime> times;       // one per data line
    std::optional<DifClosing> closing;

    // The terminal of `address`, or nullptr when the header does not list it.
    const DifTerminal* terminal(int address) const;
};

enum class DifReadError { None, CannotOpen };

// Reads the file at `path`. CannotOpen (and an empty result) when it cannot be opened or read, is no
// regular file, is larger than kDifFileLimit or holds more than kDifMemoryLimit takes; `problem` says
// which. Format problems are in `corrupted`; a line longer than kDifLineLimit is a broken line (the
// file is corrupted from there on), and `problem` names it (LineTooLong) while the error stays None.
DifFile readDifFile(const std::string& path, DifReadError& error, FileProblem& problem);
DifFile readDifFile(const std::string& path, DifReadError& error);
// The same over bytes already in memory.
DifFile parseDifText(std::string_view bytes);

// Parses the file line by line, so large files need no copy of their bytes in memory.
class DifParser {
public:
    explicit DifParser(std::uint64_t memoryLimit = kDifMemoryLimit) : memoryLimit_(memoryLimit) {}
    // One line without its line end (a trailing CR is dropped here).
    void feedLine(std::string_view line);
    // A line that could not be read (too long): a broken line, the end of the data.
    void feedBrokenLine();
    // The result; the parser is empty afterwards (with the same memory limit).
    DifFile finish();

private:
    void readHeader(std::string_view line);
    void readDataLine(std::string_view line);
    void readClosingLine(std::string_view line);

    DifFile file_;
    bool headerSeen_ = false;
    bool dataEnded_ = false;
    std::uint64_t memoryLimit_;
    std::uint64_t memoryHeld_ = 0;  // what the times and samples read so far take
    // Per terminal, the counters of its last answered line (what a counter that is not a number keeps).
    std::vector<std::array<std::int32_t, kDifCounters>> lastCounters_;
    // Per terminal, the tokens its fields end with: "#7\t", then "A7\t" .. "E7\t".
    std::vector<std::array<std::string, kDifCounters + 1>> tokens_;
};

// The time stamp at the start of a data line ("dd/MM/yyyy/  hh:mm:ss:zzz:"): its value and the
// length it takes; nullopt when the fields are not numbers or do not form a valid date and time.
struct DifStamp {
    DifTime time;
    std::size_t length;
};
std::optional<DifStamp> parseDifTimeStamp(std::string_view line);

// The calendar fields of a DifTime.
struct DifTimeFields {
    int year, month, day, hour, minute, second, millisecond;
};
DifTimeFields difTimeFields(DifTime t);
// The DifTime of calendar fields (not checked).
DifTime difTimeOf(const DifTimeFields& f);
// "2026-12-16T01:30:05.123": ISO 8601 with milliseconds, no zone.
std::string difIsoTime(DifTime t);

}  // namespace zet
