/*
 * Builds the text of a recording's lines and writes them to disk. The free functions return lines
 * without an end; DifFileWriter adds CR LF and leaves opening, publishing and closing to its
 * LineFile. A file is the header line, data lines made of a time stamp and each terminal's fields,
 * then the closing line; the caller keeps that order, as the writer does not check it.
 */
#include "core/formats/DifRecord.h"

#include <cstdio>

namespace zet {

namespace {

// The header's port part is padded so that the terminal columns start after a tab, as in every
// record file the recording has written.
constexpr const char* kHeaderPadding = "                  ";  // 18 spaces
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
    // The sample's inputs and counters are ignored here.
    if (!sample.answered) return "-1#" + address + "\t";
    std::string fields = std::to_string(sample.inputs) + "#" + address + "\t";
    for (int j = 0; j < kDifCounters; ++j)
        fields += std::to_string(sample.counters[static_cast<std::size_t>(j)]) + kCounterLetters[j] + address + "\t";
    return fields;
}

std::string difDataLine(DateTimeValue moment, const std::vector<DifTerminalSample>& samples) {
    // The stamp has no tab of its own; this one marks where the first terminal's input field
    // starts.
    std::string line = difTimeStamp(moment) + "\t";
    for (const DifTerminalSample& sample : samples) line += difTerminalFields(sample);
    return line;
}

std::string difClosingLine(std::int64_t cycles, std::int64_t elapsedMs) {
    return std::string(kDifClosingTag) + std::to_string(cycles) + "#" + std::to_string(elapsedMs) + "ms";
}

// The result of close() is lost here: call close() directly to learn of a failure.
DifFileWriter::~DifFileWriter() { close(); }

bool DifFileWriter::create(const std::string& path, int& error) {
    // A file still open from an earlier create() is finished first.
    close();
    constexpr mode_t kRecordFileMode = 0644;
    const bool created = file_.open(path, LineFile::Mode::Replace, kRecordFileMode);
    error = created ? 0 : file_.error();
    return created;
}

// Text and line end go out in one write call.
bool DifFileWriter::writeLine(const std::string& line) { return file_.write(line + kDifLineEnd); }

bool DifFileWriter::publish() { return file_.publish(); }

bool DifFileWriter::close() { return file_.close(); }

}  // namespace zet
