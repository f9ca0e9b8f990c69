#pragma once
// The fast counter recording: the digital inputs and the five counters of every terminal of the
// target list read over the low-level channel back to back, a record file line written whenever
// something changed (see core/formats/DifRecord.h).
//
// Before the run each terminal is prepared: its interpreter stopped, "ZET Test Ediliyor..." on its
// screen, numbered parameter 1, parameters 1..4 and counters 1..5 zeroed and its NVRAM stamped with
// the PC's date and time. What each terminal held is read first and kept, and the run keeps track of
// what it actually changed on each terminal; the end of the run (Stop, a failed preparation, a lost
// line, the deadline) puts exactly that back, terminal by terminal. What was read is also kept in a
// state file beside the record file (core/pages/monitor/RecordingState.h), written before each change,
// so that a run killed before its end can be put back later (restoreFrom).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/channel/ZET50LowLevel.h"
#include "core/formats/DifRecord.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/serial/Clock.h"
#include "core/shell/ProjectGlobals.h"
#include "core/shell/UiHooks.h"

namespace zet {

// What the terminal shows while it is recorded.
inline constexpr const char* kRecordingScreenText = "ZET Test Ediliyor...";
// The interpreter stop sent before a terminal is recorded.
inline constexpr std::uint8_t kRecordingStopInterpreter = 255;
// The last written input value the run starts from: no input byte has it, so the first cycle writes.
inline constexpr std::int32_t kRecordingNoInputsYet = 16777215;

// One terminal of the run: its last written values, what it held before the run and what the run
// changed on it. A value is put back at the end only when it was read and then changed.
struct RecordingTerminal {
    int address = 0;
    std::int32_t lastInputs = kRecordingNoInputsYet;
    std::array<std::int32_t, kDifCounters> lastCounters{};

    std::optional<std::int32_t> numberedParameter1;  // read before it was zeroed
    bool numberedParameter1Zeroed = false;
    // Parameters 1..4 and counters 1..5 as read; none for those the terminal did not report (they are
    // neither zeroed nor written back). A counter may read negative: that is its value, kept like any.
    std::optional<std::array<std::optional<std::int32_t>, 4>> parameters;
    bool parametersZeroed = false;
    std::optional<std::array<std::optional<std::int32_t>, kDifCounters>> counters;
    bool countersZeroed = false;
    std::optional<std::array<std::uint8_t, 8>> nvram;
    bool nvramStamped = false;

    // True while something the run changed has not been put back.
    bool changed() const { return numberedParameter1Zeroed || parametersZeroed || countersZeroed || nvramStamped; }
};

// How a run ended.
enum class RecordingEnd {
    NoFileName,         // nothing done
    FileNotCreated,     // nothing sent, nothing written (also: an earlier run's state file is still there)
    PreparationFailed,  // what was changed is put back; the file has its header and closing line
    Ended,              // the run's own end: Stop, Ctrl-C or the deadline
    LineLost,           // the port's device went away (the message was shown)
    FileError,          // a line, the state file or the file's end could not be written (the message was shown)
};

// What restoreFrom did.
struct RecordingRestoreResult : OperationOutcome {
    std::string problem;            // empty when the state file was read; else why not (nothing was sent)
    std::vector<int> restored;      // terminals put back
    std::vector<int> notRestored;   // terminals a write failed on: they stay in the state file
    int recordedPort = 0;           // the COM number the recording ran on
    bool stateUpdated = true;       // false: the state file could not be rewritten or removed
};

// stopped: the user's Stop (Ctrl-C) ended the recording, not its deadline.
struct RecordingResult : OperationOutcome {
    RecordingEnd end = RecordingEnd::NoFileName;
    bool restored = true;  // false: a write that puts a terminal back failed (the message was shown)
    std::int64_t cycles = 0;
    std::int64_t records = 0;
    std::int64_t elapsedMs = 0;
};

// The figures the page shows every second while the run goes on.
struct RecordingFigures {
    bool running = false;
    std::int64_t cycles = 0;
    std::int64_t records = 0;
    Clock::duration elapsed{};
};

// "hh:mm:ss" of an elapsed time (hours go past 24).
std::string recordingElapsedText(Clock::duration elapsed);

class CounterRecording {
public:
    explicit CounterRecording(const OperationContext& ctx);

    // Opens the low-level channel on the current port at the current rate; false when it does not
    // open (openFailureMessage() says why).
    bool openChannel();
    void closeChannel();
    std::string openFailureMessage() const;

    // The whole run over `addresses` into the file `path`: create the file (its name kept as settings
    // line 4), prepare every terminal, record until the runner asks to stop or for `limit` from the
    // start of the recording (none: no limit), put back what was changed, write the closing line. Messages go through
    // the runner as the page shows them. The channel must be open.
    RecordingResult run(const std::string& path, const std::vector<std::uint8_t>& addresses,
                        std::optional<Clock::duration> limit = std::nullopt);

    // Puts back what the run into `recordFile` left changed, from its state file: each terminal listed
    // there gets back what it held, on the current port. The file then keeps only the terminals that
    // could not be put back, and is removed once none is left. The channel must be open.
    RecordingRestoreResult restoreFrom(const std::string& recordFile);

    // Live figures, for the runner's processEvents() to show.
    RecordingFigures figures() const;
    // The terminals of the last run with what was kept and changed.
    const std::vector<RecordingTerminal>& terminals() const { return terminals_; }

private:
    int port() const { return g_.comPortNumber; }
    bool lineLost() const;
    // Interpreter stopped, screen written, numbered parameter 1 read and zeroed, for every terminal;
    // false when the state file could not be written before a zeroing (the message was shown).
    bool takeOver();
    // Reads, then zeroes; the first failure is shown and ends the preparation.
    bool prepare();
    bool readKept(RecordingTerminal& t);
    bool zero(RecordingTerminal& t);
    // Records until stopped, the line is lost or a line cannot be written.
    RecordingEnd recordLoop(std::optional<Clock::time_point> deadline);
    // One cycle over the list; writes a line when something changed.
    void cycle();
    // Puts back what was changed on every terminal; false when a write failed.
    bool putBack();
    // putBack(); false (and the message shown) when a write failed. The state file then keeps what is
    // still changed, and is removed when nothing is.
    bool restore();
    // Marks a change as made (`flag`) and writes the state file before it is made; false (the flag
    // cleared, the message shown) when the file could not be written: the change is then not made.
    bool keepBefore(bool& flag);
    // Writes the state file with the terminals that hold a change, or removes it when none does.
    bool saveState();
    void fail(const TextPair& text, int address);

    ZET50LowLevel& channels_;
    ProjectGlobals& g_;
    UiHooks& ui_;
    DifFileWriter file_;
    std::string stateFile_;
    bool stateFailed_ = false;
    std::vector<int> listed_;
    std::vector<RecordingTerminal> terminals_;
    RecordingFigures figures_;
    Clock::time_point start_{};
};

}  // namespace zet
