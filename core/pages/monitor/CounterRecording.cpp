#include "core/pages/monitor/CounterRecording.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/command/ZET.h"
#include "core/pages/monitor/RecordingState.h"
#include "core/shell/OutputFile.h"
#include "core/shell/SmallFile.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

// The 8 bytes of a date-time value as the terminal keeps it in NVRAM: the double, low byte first.
std::array<std::uint8_t, 8> dateTimeBytes(DateTimeValue value) {
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    std::array<std::uint8_t, 8> bytes{};
    // Shifting the bits instead of copying the bytes gives the same order on any host. The value
    // 1.0 is 0x3FF0000000000000 and becomes six zero bytes, then F0, then 3F.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return bytes;
}

// The slot value that leaves a counter or parameter as it is, in commands 60 and 233.
constexpr std::int32_t kKeepValue = -1;

// 0 for what the terminal reported, negative values included; what it did not report is left as it
// is. So is a counter that reads -1: it could not be written back, -1 being "leave it".
std::int32_t zeroUnlessUnreported(const std::optional<std::int32_t>& kept) {
    return kept && *kept != kKeepValue ? 0 : kKeepValue;
}
// The kept value written back; what the terminal did not report is left as it is.
std::int32_t keptOrKeep(const std::optional<std::int32_t>& kept) { return kept.value_or(kKeepValue); }

}  // namespace

// Parts of a second are cut off, not rounded. 90061 seconds gives 25:01:01.
std::string recordingElapsedText(Clock::duration elapsed) {
    const auto seconds = duration_cast<std::chrono::seconds>(elapsed).count();
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

CounterRecording::CounterRecording(const OperationContext& ctx) : channels_(ctx.channels), g_(ctx.g), ui_(ctx.ui) {}

bool CounterRecording::openChannel() {
    g_.receiveMode = kReceiveFramed;
    channels_.CloseChannel(port());
    return channels_.OpenChannel(port(), g_.baudIndex);
}

void CounterRecording::closeChannel() { channels_.CloseChannel(port()); }

std::string CounterRecording::openFailureMessage() const { return channels_.ChannelOpenFailureMessage(g_.comPortNumber); }

bool CounterRecording::lineLost() const { return channels_.ChannelLastStatusCode(g_.comPortNumber) == kChannelLineLost; }

// While a run goes on, the elapsed time is worked out at the moment of the call; afterwards the
// copy holds the time run stored at the end of the recording.
RecordingFigures CounterRecording::figures() const {
    RecordingFigures f = figures_;
    if (f.running) f.elapsed = g_.clock.now() - start_;
    return f;
}

void CounterRecording::fail(const TextPair& text, int address) {
    ui_.message(DialogKind::Plain, "", g_.text(text) + std::to_string(address));
}

RecordingResult CounterRecording::run(const std::string& path, const std::vector<std::uint8_t>& addresses,
                                      std::optional<Clock::duration> limit) {
    RecordingResult result;
    figures_ = RecordingFigures{};
    terminals_.clear();
    listed_.clear();
    stateFailed_ = false;
    if (path.empty()) {
        ui_.message(DialogKind::Warning, "", g_.text(UDil::sFastRecordEnterFileName));
        return result;
    }
    // An earlier run that was killed before its end left what its terminals held in this file; a new
    // run would read the zeroed values and lose the ones to put back.
    stateFile_ = recordingStateFile(path).string();
    std::error_code ec;
    if (std::filesystem::symlink_status(stateFile_, ec).type() != std::filesystem::file_type::not_found) {
        ui_.message(DialogKind::Error, "",
                    g_.text(UDil::sFastRecordNotRestored) + stateFile_ + "\r" + "zetctl record --restore " + path);
        result.end = RecordingEnd::FileNotCreated;
        return result;
    }
    int error = 0;
    if (!file_.create(path, error)) {
        ui_.message(DialogKind::Error, "",
                    g_.text(UDil::sFastRecordFileNotCreated) + std::string(g_.text(UDil::sFastRecordFileError)) +
                        std::to_string(error) + "\r" + path + ": " + file_.problem());
        result.end = RecordingEnd::FileNotCreated;
        return result;
    }
    setSettingsLine(g_, kSettingsRecordFile, path);

    for (std::uint8_t a : addresses) {
        RecordingTerminal t;
        t.address = a;
        terminals_.push_back(t);
        listed_.push_back(a);
    }
    const bool takenOver = takeOver();
    file_.writeLine(difHeaderLine(port(), listed_));

    start_ = g_.clock.now();
    figures_.running = true;
    if (!takenOver || !prepare()) {
        result.end = lineLost() ? RecordingEnd::LineLost : stateFailed_ ? RecordingEnd::FileError : RecordingEnd::PreparationFailed;
    } else {
        result.end = recordLoop(limit ? std::optional(start_ + *limit) : std::nullopt);
        result.stopped = result.end == RecordingEnd::Ended && ui_.stopRequested();
    }
    if (result.end == RecordingEnd::LineLost) ui_.message(DialogKind::Error, "", LineLostText(g_, port()));
    const Clock::duration elapsed = g_.clock.now() - start_;
    figures_.running = false;
    figures_.elapsed = elapsed;

    result.restored = restore();
    result.cycles = figures_.cycles;
    result.records = figures_.records;
    result.elapsedMs = duration_cast<milliseconds>(elapsed).count();
    // The end of the file is checked as every line is: a full disk must not pass for a whole recording.
    const bool wasOpen = file_.isOpen();
    const bool ended = file_.writeLine(difClosingLine(result.cycles, result.elapsedMs)) && file_.close();
    if (wasOpen && !ended) {
        ui_.message(DialogKind::Error, "", g_.text(UDil::sFastRecordFileError) + std::to_string(file_.lastError()) +
                                               "\r" + path + ": " + file_.problem());
        result.end = RecordingEnd::FileError;
    }
    return result;
}

bool CounterRecording::saveState() {
    bool any = false;
    for (const RecordingTerminal& t : terminals_) any = any || t.changed();
    if (!any) {
        std::error_code ec;
        std::filesystem::remove(stateFile_, ec);
        return !ec;
    }
    constexpr mode_t kStateFileMode = 0644;
    return writeWholeFile(stateFile_, recordingStateText(port(), listed_, terminals_), kStateFileMode).empty();
}

bool CounterRecording::keepBefore(bool& flag) {
    const bool was = flag;
    flag = true;
    if (saveState()) return true;
    flag = was;
    stateFailed_ = true;
    const int error = errno;
    ui_.message(DialogKind::Error, "",
                g_.text(UDil::sFastRecordFileNotCreated) + std::string(g_.text(UDil::sFastRecordFileError)) +
                    std::to_string(error) + "\r" + stateFile_);
    return false;
}

bool CounterRecording::takeOver() {
    std::array<std::string, kChannelDisplayLines> screen;
    screen.fill(" ");
    screen[0] = kRecordingScreenText;
    for (RecordingTerminal& t : terminals_) {
        channels_.ChannelStopInterpreter(port(), t.address, kRecordingStopInterpreter);
        channels_.ChannelWriteDisplayLines(port(), t.address, screen);
        std::int32_t value = 0;
        if (!channels_.ChannelReadParameter(port(), t.address, 1, value)) continue;
        t.numberedParameter1 = value;
        // Counts as changed even when the write fails: it may have reached the terminal.
        if (!keepBefore(t.numberedParameter1Zeroed)) return false;
        channels_.ChannelWriteParameter(port(), t.address, 1, 0);
    }
    return true;
}

// Two passes on purpose: all terminals are read before the first one is zeroed. If the third
// terminal does not answer its reads, the parameters 1..4, counters and NVRAM of the first two are
// still as they were.
bool CounterRecording::prepare() {
    for (RecordingTerminal& t : terminals_)
        if (!readKept(t)) return false;
    for (RecordingTerminal& t : terminals_)
        if (!zero(t)) return false;
    return true;
}

bool CounterRecording::readKept(RecordingTerminal& t) {
    std::array<std::int32_t, 4> p{};
    if (channels_.ChannelReadParametersExt(port(), t.address, p[0], p[1], p[2], p[3]) != 0) {
        fail(UDil::sFastRecordParameterReadError, t.address);
        return false;
    }
    // Parameters are never negative: -1 is one the answer's mask left out.
    auto& parameters = t.parameters.emplace();
    for (std::size_t i = 0; i < p.size(); ++i)
        if (p[i] != ChannelStatusBlock::kNotReported) parameters[i] = p[i];
    if (!channels_.ChannelReadInputs(port(), t.address)) {
        fail(UDil::sFastRecordInputReadError, t.address);
        return false;
    }
    ChannelStatusBlock block;
    if (channels_.ChannelPoll(port(), t.address, block) != 0) {
        fail(UDil::sFastRecordCounterReadError, t.address);
        return false;
    }
    auto& counters = t.counters.emplace();
    for (std::size_t i = 0; i < counters.size(); ++i)
        if (block.countersReported[i]) counters[i] = block.counters[i];
    std::array<std::uint8_t, 8> nvram{};
    if (!channels_.ChannelReadNvram(port(), t.address, nvram)) {
        fail(UDil::sFastRecordNvramReadError, t.address);
        return false;
    }
    t.nvram = nvram;
    return true;
}

bool CounterRecording::zero(RecordingTerminal& t) {
    const auto& p = *t.parameters;
    // A write that fails may still have reached the terminal: it counts as a change, so the end of
    // the run writes the kept values back.
    if (!keepBefore(t.parametersZeroed)) return false;
    if (!channels_.ChannelWriteParametersExt(port(), t.address, zeroUnlessUnreported(p[0]), zeroUnlessUnreported(p[1]),
                                             zeroUnlessUnreported(p[2]), zeroUnlessUnreported(p[3]))) {
        fail(UDil::sFastRecordParameterZeroError, t.address);
        return false;
    }
    const auto& c = *t.counters;
    if (!keepBefore(t.countersZeroed)) return false;
    if (!channels_.ChannelSetCounters(port(), t.address, zeroUnlessUnreported(c[0]), zeroUnlessUnreported(c[1]),
                                      zeroUnlessUnreported(c[2]), zeroUnlessUnreported(c[3]),
                                      zeroUnlessUnreported(c[4]))) {
        fail(UDil::sFastRecordCounterZeroError, t.address);
        return false;
    }
    if (!keepBefore(t.nvramStamped)) return false;
    if (!channels_.ChannelWriteNvram(port(), t.address, dateTimeBytes(localDateTime(g_.clock.wallNow())))) {
        fail(UDil::sFastRecordNvramStampError, t.address);
        return false;
    }
    return true;
}

RecordingEnd CounterRecording::recordLoop(std::optional<Clock::time_point> deadline) {
    // Without a terminal a cycle would exchange nothing and the loop would only spin.
    if (terminals_.empty()) return RecordingEnd::Ended;
    for (;;) {
        ui_.processEvents();
        if (ui_.stopRequested()) return RecordingEnd::Ended;
        if (deadline && g_.clock.now() >= *deadline) return RecordingEnd::Ended;
        cycle();
        if (lineLost()) return RecordingEnd::LineLost;
        if (!file_.isOpen()) return RecordingEnd::FileError;
    }
}

void CounterRecording::cycle() {
    ++figures_.cycles;
    std::vector<DifTerminalSample> samples;
    samples.reserve(terminals_.size());
    bool changed = false;
    for (RecordingTerminal& t : terminals_) {
        DifTerminalSample sample;
        sample.address = t.address;
        std::int32_t inputs = -1;
        const bool inputsRead = channels_.ChannelReadInputs(port(), t.address, inputs);
        ChannelStatusBlock block;
        if (channels_.ChannelPoll(port(), t.address, block) == 0) {
            // The poll's answer carries the input byte; the read before it is the fallback.
            sample.inputs = block.inputs >= 0 ? block.inputs : inputs;
            sample.answered = block.inputs >= 0 || inputsRead;
            sample.counters = block.counters;
        }
        if (sample.answered) {
            if (sample.inputs != t.lastInputs || sample.counters != t.lastCounters) changed = true;
            t.lastInputs = sample.inputs;
            t.lastCounters = sample.counters;
        }
        samples.push_back(sample);
        if (lineLost()) return;
    }
    if (!changed) return;
    // The first data line makes the new file worth more than the one it replaces: it takes the name then.
    if (!file_.writeLine(difDataLine(localDateTime(g_.clock.wallNow()), samples)) || !file_.publish()) {
        ui_.message(DialogKind::Error, "", g_.text(UDil::sFastRecordFileError) + std::to_string(file_.lastError()));
        file_.close();
        return;
    }
    ++figures_.records;
}

bool CounterRecording::putBack() {
    bool ok = true;
    for (RecordingTerminal& t : terminals_) {
        if (t.parametersZeroed) {
            const auto& p = *t.parameters;
            t.parametersZeroed = !channels_.ChannelWriteParametersExt(port(), t.address, keptOrKeep(p[0]), keptOrKeep(p[1]),
                                                                      keptOrKeep(p[2]), keptOrKeep(p[3]));
        }
        if (t.numberedParameter1Zeroed)
            t.numberedParameter1Zeroed = !channels_.ChannelWriteParameter(port(), t.address, 1, *t.numberedParameter1);
        if (t.countersZeroed) {
            const auto& c = *t.counters;
            t.countersZeroed = !channels_.ChannelSetCounters(port(), t.address, keptOrKeep(c[0]), keptOrKeep(c[1]),
                                                             keptOrKeep(c[2]), keptOrKeep(c[3]), keptOrKeep(c[4]));
        }
        if (t.nvramStamped) t.nvramStamped = !channels_.ChannelWriteNvram(port(), t.address, *t.nvram);
        if (t.changed()) ok = false;
    }
    return ok;
}

bool CounterRecording::restore() {
    const bool ok = putBack();
    if (!ok) ui_.message(DialogKind::Plain, "", g_.text(UDil::sFastRecordRestoreError));
    // What could not be put back stays in the state file for a later --restore; the file goes once
    // everything is back.
    saveState();
    return ok;
}

RecordingRestoreResult CounterRecording::restoreFrom(const std::string& recordFile) {
    RecordingRestoreResult result;
    stateFile_ = recordingStateFile(recordFile).string();
    const SmallFileText read = readSmallFile(stateFile_);
    if (!read.problem.empty()) {
        result.problem = stateFile_ + ": " + (read.missing ? "no such file: nothing is left to put back" : read.problem);
        return result;
    }
    std::string error;
    const std::optional<RecordingState> state = parseRecordingState(read.bytes, error);
    if (!state) {
        result.problem = stateFile_ + ": " + error;
        return result;
    }
    result.recordedPort = state->port;
    listed_ = state->addresses;
    terminals_ = state->terminals;
    putBack();
    for (const RecordingTerminal& t : terminals_) (t.changed() ? result.notRestored : result.restored).push_back(t.address);
    result.stateUpdated = saveState();
    return result;
}

}  // namespace zet
