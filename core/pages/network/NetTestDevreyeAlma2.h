#pragma once
// The network test: the terminals of the target list polled over the low-level channel again and
// again, each pass showing per terminal its state, how many exchanges succeeded and failed, the error
// percentage, its clock, counters and inputs; optionally each terminal's OSD display unit is driven
// with a moving test screen. A recording writes the error percentages to a text file every period.
//
// The front end runs the passes (one 200 ms after the previous one ended) and sets the two ticks
// (every 10 seconds: a full redraw and the interpreter stopped; every second: clock, inputs and the
// OSD counter).

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/channel/ZET50LowLevel.h"
#include "core/shell/OutputFile.h"
#include "core/shell/UiHooks.h"

namespace zet {

class ZET;

// One terminal's line of the test. Values other than the statistics keep their last reading while a
// terminal does not answer.
struct NetTestRow {
    int address = 0;
    std::string status;            // the channel's status text of the last poll; empty before the first
    std::uint32_t received = 0;    // attempts sent minus failed attempts
    std::uint32_t damaged = 0;     // failed attempts
    std::string percentage = "0";  // damaged × 100 / sent with two decimals ("2.50"), "0" before the first pass
    std::string dateTime;          // the terminal clock as text; empty until read
    std::string osdVersion;        // the OSD unit's version text, empty unless the OSD test runs
    std::array<std::optional<std::int32_t>, 5> counters{};
    std::array<std::optional<bool>, 5> inputs{};
    bool answered = false;         // the terminal answered a poll at least once

    // The statistics columns from the channel's counters of this address.
    void setStatistics(const ChannelAddressCounters& counts);
};

// What the OSD test screen of one terminal has reached.
struct OsdScreenState {
    std::int32_t counter = 0;
    std::uint8_t textRow = 0;
    std::int32_t previousColumn = 0;
    std::int32_t markerColumn = 0;
    std::int32_t direction = 1;
    std::uint8_t marker = 0;
};

// The frames of one OSD screen step, in sending order: `full` (the 10-second tick) clears the screen
// and draws the colour words; `counter` (the 1-second tick) counts; every step moves the running text
// and the marker and shows the screen. A full redraw ends with the version request (sent after the
// caller's four polls). Advances `state`.
struct OsdStepFrames {
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<std::uint8_t> versionRequest;  // empty unless full
};
OsdStepFrames osdTestScreenStep(OsdScreenState& state, bool full, bool counter);

// The OSD version text of a poll's serial data: up to the first NUL, LF or CR, at most 68 characters,
// in UTF-8; none when it is 2 characters or shorter.
std::optional<std::string> osdVersionOf(const std::string& serialData);

class NetworkTest {
public:
    NetworkTest(ZET50LowLevel& channels, ProjectGlobals& g);

    // The rows of the target list, in list order; the ticks set, so that the first pass does the full
    // work; the command port closed and the channel opened at the current rate. False when the channel
    // does not open (failure() says why); the rows are there all the same.
    bool start(ZET& port);
    // Closes the channel.
    void close();
    // Reset: the channel opened anew, which starts every statistic from zero. False as start.
    bool reset();
    const std::string& failure() const { return failure_; }

    void tick10Seconds() { tick10_ = true; }
    void tick1Second() { tick1_ = true; }
    // The OSD test on or off; switching it on redraws the screens in the next pass.
    void setOsdTest(bool on);
    bool osdTest() const { return osdTest_; }

    // One pass over the list. Between terminals the front end handles its input; the pass ends early
    // when Stop is reported, when the channel sent nothing at all (it is not open), or when the
    // port's device went away (lineLost()). `rowUpdated` is called with each row's index as it changes.
    void runPass(UiHooks& ui, const std::function<void(std::size_t)>& rowUpdated = {});
    bool lineLost() const;

    const std::vector<NetTestRow>& rows() const { return rows_; }
    const OsdScreenState& osdState(std::uint8_t address) const { return osd_[address]; }

private:
    void osdStep(std::uint8_t address, bool full, bool counter);

    ZET50LowLevel& channels_;
    ProjectGlobals& g_;
    std::vector<NetTestRow> rows_;
    std::array<OsdScreenState, 256> osd_{};
    bool tick10_ = true;
    bool tick1_ = true;
    bool osdTest_ = false;
    std::string failure_;
};

// The ticks of a front end without timers: a pass every 200 ms after the previous one, the ticks by
// the clock.
class NetTestTicker {
public:
    static constexpr auto kPassPause = std::chrono::milliseconds(200);
    static constexpr auto kLongTick = std::chrono::seconds(10);
    static constexpr auto kShortTick = std::chrono::seconds(1);

    explicit NetTestTicker(const Clock& clock) : clock_(clock), long_(clock.now()), short_(clock.now()) {}
    // Sets the ticks that are due.
    void update(NetworkTest& test);

private:
    const Clock& clock_;
    Clock::time_point long_;
    Clock::time_point short_;
};

// Recording the error percentages: a header, then every period one line with the date, the time and
// each address's percentage under its column. Code page 1254, CR LF; each line goes out whole. The new
// file is written beside the path and takes its name with the first line of figures (or at stop()):
// a run killed before leaves a file that stood there as it was (core/shell/OutputFile.h).
class NetTestRecording {
public:
    static constexpr int kMinPeriodSeconds = 1;
    static constexpr int kDefaultPeriodSeconds = 10;

    // The header: "Hata Yüzdesi", then "Tarih      Saat     " and " ZET" with each address in 3
    // characters and a space, then a space (UTF-8, CR LF).
    static std::string headerText(const ProjectGlobals& g, const std::vector<int>& addresses);
    // One line: date and time, each row's percentage right-aligned under its column.
    static std::string lineText(const std::string& dateTime, const std::vector<NetTestRow>& rows);

    explicit NetTestRecording(ProjectGlobals& g) : g_(g) {}
    ~NetTestRecording();
    NetTestRecording(const NetTestRecording&) = delete;
    NetTestRecording& operator=(const NetTestRecording&) = delete;

    // Starts the file and writes the header; false (errno set) when it cannot be created or something
    // other than a regular file stands at the path (a FIFO, a device, a link): nothing is recorded.
    bool start(const std::filesystem::path& file, std::chrono::seconds period, const std::vector<NetTestRow>& rows);
    // Writes a line when a period has passed since the last one (or since the start).
    void record(const std::vector<NetTestRow>& rows);
    void stop();
    bool recording() const { return file_.isOpen(); }
    // Lines written since the start, and whether every one of them reached the file.
    int linesWritten() const { return lines_; }
    bool writeFailed() const { return writeFailed_; }
    // Why the file could not be created or written, in words; empty while all went well.
    const std::string& problem() const { return file_.problem(); }

private:
    bool writeWhole(const std::string& utf8);

    ProjectGlobals& g_;
    LineFile file_;
    std::chrono::seconds period_{kDefaultPeriodSeconds};
    Clock::time_point last_{};
    int lines_ = 0;
    bool writeFailed_ = false;
};

}  // namespace zet
