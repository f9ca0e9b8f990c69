#include "core/pages/network/NetTestDevreyeAlma2.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "core/command/ZET.h"
#include "core/formats/Uosd.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/DateTime.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

// The 10-second tick clears the terminal's parameter text 1 and stops its interpreter, so that the
// test's polls meet a quiet terminal.
constexpr int kQuietParameter = 1;
constexpr std::int32_t kQuietParameterValue = 0;
constexpr std::uint8_t kStopInterpreter = 255;

// The test screen of an OSD unit.
constexpr std::array<std::uint8_t, 16> kScreenSetup = {48, 0, 12, 0, 3, 0, 63, 0, 34, 0, 60, 0, 15, 0, 51, 0};
constexpr std::uint8_t kColourWindow = 2;
constexpr std::uint8_t kTextWindow = 0;
constexpr std::uint8_t kTextRows = 8;
constexpr std::uint8_t kCounterRow = 3;    // the counter's row in the colour window: the running text skips it
constexpr std::uint8_t kTextColumn = 6;
constexpr std::uint8_t kTextAttribute = 13;
constexpr std::uint8_t kMarkerRowErased = 5;
constexpr std::uint8_t kMarkerAttribute = 14;
constexpr std::int32_t kMarkerLastColumn = 31;
constexpr std::uint8_t kMarkerRight = 187;  // "»" in code page 1254
constexpr std::uint8_t kMarkerLeft = 186;   // "º"
// Polls before the version request: they take up what the unit still had to say.
constexpr int kPollsBeforeVersion = 4;

constexpr std::size_t kOsdVersionMax = 68;
constexpr std::size_t kOsdVersionShortest = 3;

constexpr std::size_t kRecordColumnWidth = 7;  // the percentage, right-aligned, then a space

// Counts bytes, not characters, so it suits plain digits and signs. Longer text comes back whole
// and widens its column.
std::string rightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string markerText(std::uint8_t marker) { return utf8FromCp1254(std::string(1, static_cast<char>(marker))); }

}  // namespace

// The min keeps received from falling below zero: 10 sent with 12 errors gives 0 received, while
// damaged still shows 12.
void NetTestRow::setStatistics(const ChannelAddressCounters& counts) {
    received = counts.sent - std::min(counts.errors, counts.sent);
    damaged = counts.errors;
    percentage = ChannelPercentText(counts.errors, counts.sent);
}

// Builds the frames and advances the state, but sends nothing; osdStep() does the sending. The
// same state must come back at the next step, or the text and the marker start over.
OsdStepFrames osdTestScreenStep(OsdScreenState& s, bool full, bool counter) {
    OsdStepFrames step;
    auto& frames = step.frames;
    if (full) {
        frames.push_back(osdClear());
        frames.push_back(osdScreenSetup(kScreenSetup));
        frames.push_back(osdText(kColourWindow, 0, 0, 0, "KIRMIZI"));
        frames.push_back(osdText(kColourWindow, 1, 0, 3, "YEŞİL"));
        frames.push_back(osdText(kColourWindow, 2, 0, 6, "MAVİ"));
    }
    if (counter) {
        ++s.counter;
        frames.push_back(osdText(kColourWindow, kCounterRow, 0, 10, "SAYAÇ:" + std::to_string(s.counter)));
    }
    // The text row runs 0, 1, 2, 4, 5, 6, 7 and back to 0, since (2 + 1) % 8 hits the counter's
    // row and is moved on to 4.
    s.textRow = static_cast<std::uint8_t>((s.textRow + 1) % kTextRows);
    if (s.textRow == kCounterRow) s.textRow = kCounterRow + 1;
    frames.push_back(osdText(kTextWindow, s.textRow, kTextColumn, kTextAttribute, "TEST EKRANI ÇALIŞIYOR"));
    if (s.markerColumn == 0) {
        s.direction = 1;
        s.marker = kMarkerRight;
    }
    frames.push_back(osdText(kTextWindow, kMarkerRowErased, static_cast<std::uint8_t>(s.previousColumn), kMarkerAttribute, " "));
    s.previousColumn = s.markerColumn;
    frames.push_back(osdText(kTextWindow, s.textRow, static_cast<std::uint8_t>(s.markerColumn), kMarkerAttribute,
                             markerText(s.marker)));
    s.markerColumn += s.direction;
    // The turn is made after the move, so column 31 is already drawn with the left marker; the
    // turn at column 0 is made above, before drawing. The marker thus stays within 0..31.
    if (s.markerColumn == kMarkerLastColumn) {
        s.direction = -1;
        s.marker = kMarkerLeft;
    }
    frames.push_back(osdShow());
    // Kept apart from the frames because osdStep() polls between them and this request.
    if (full) step.versionRequest = osdVersionRequest();
    return step;
}

std::optional<std::string> osdVersionOf(const std::string& serialData) {
    // The explicit length 3 is needed: without it the leading NUL would end the literal and
    // nothing would be searched for. "V12\r\n" gives "V12", "AB\r\n" is too short and gives no
    // version; text without a terminator is taken whole.
    std::string text = serialData.substr(0, serialData.find_first_of(std::string("\0\n\r", 3)));
    // Cut while still in the code page, where a character is one byte, so none is split.
    if (text.size() > kOsdVersionMax) text.resize(kOsdVersionMax);
    if (text.size() < kOsdVersionShortest) return std::nullopt;
    return utf8FromCp1254(text);
}

NetworkTest::NetworkTest(ZET50LowLevel& channels, ProjectGlobals& g) : channels_(channels), g_(g) {}

bool NetworkTest::start(ZET& port) {
    g_.receiveMode = kReceiveFramed;
    rows_.clear();
    for (std::uint8_t a : g_.targetList.addresses) {
        NetTestRow row;
        row.address = a;
        rows_.push_back(row);
    }
    // With both flags set the first pass does the full work without waiting for a tick.
    tick10_ = tick1_ = true;
    osd_.fill(OsdScreenState{});
    // The command port lets go first, as reset() then opens the channel on the COM port.
    port.ClosePort();
    return reset();
}

// Reopens the channel but keeps the rows, the tick flags and the screen states.
bool NetworkTest::reset() {
    channels_.CloseChannel(g_.comPortNumber);
    failure_.clear();
    if (channels_.OpenChannel(g_.comPortNumber, g_.baudIndex)) return true;
    failure_ = channels_.ChannelOpenFailure();
    return false;
}

void NetworkTest::close() { channels_.CloseChannel(g_.comPortNumber); }

void NetworkTest::setOsdTest(bool on) {
    osdTest_ = on;
    // Only a full step sends the clear, the screen setup and the colour labels, so one is forced
    // for the next pass.
    if (on) tick10_ = true;
}

bool NetworkTest::lineLost() const { return channels_.ChannelLastStatusCode(g_.comPortNumber) == kChannelLineLost; }

void NetworkTest::osdStep(std::uint8_t address, bool full, bool counter) {
    const int port = g_.comPortNumber;
    const OsdStepFrames step = osdTestScreenStep(osd_[address], full, counter);
    for (const auto& frame : step.frames) channels_.ChannelSendSerialData(port, address, frame);
    if (!full) return;
    // What these polls bring is dropped; the answer to the version request is picked up by the
    // poll in runPass().
    ChannelStatusBlock ignored;
    for (int i = 0; i < kPollsBeforeVersion; ++i) channels_.ChannelPoll(port, address, ignored);
    channels_.ChannelSendSerialData(port, address, step.versionRequest);
}

void NetworkTest::runPass(UiHooks& ui, const std::function<void(std::size_t)>& rowUpdated) {
    const bool full = std::exchange(tick10_, false);
    const bool second = std::exchange(tick1_, false);
    const int port = g_.comPortNumber;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        NetTestRow& row = rows_[i];
        const auto address = static_cast<std::uint8_t>(row.address);
        DateTimeValue clock = 0;
        g_.receiveMode = kReceiveFramed;
        bool osdCounter = false;
        if (full) {
            channels_.ChannelWriteParameter(port, address, kQuietParameter, kQuietParameterValue);
            channels_.ChannelStopInterpreter(port, address, kStopInterpreter);
            osdCounter = true;
        } else if (second) {
            channels_.ChannelReadClock(port, address, clock);
            channels_.ChannelReadInputs(port, address);
            osdCounter = true;
        }
        if (osdTest_) osdStep(address, full, osdCounter);
        std::string hardware, software;
        channels_.ChannelReadIdentity(port, address, hardware, software);
        ChannelStatusBlock block;
        const std::uint8_t r = channels_.ChannelPoll(port, address, block);

        ChannelStatisticsSummary summary;
        ChannelAddressStatistics perAddress;
        channels_.ChannelStatistics(port, summary, perAddress);
        const ChannelAddressCounters counts = address >= 1 ? perAddress[address - 1u] : ChannelAddressCounters{};
        row.status = ZET50LowLevel::ChannelStatusText(r, g_.languageIndex);
        row.setStatistics(counts);
        if (r == kChannelStatusOk) {
            row.answered = true;
            if (block.inputs != ChannelStatusBlock::kNotReported)
                for (int bit = 0; bit < 5; ++bit) row.inputs[static_cast<std::size_t>(bit)] = (block.inputs >> bit) & 1;
            for (std::size_t c = 0; c < row.counters.size(); ++c)
                if (block.counters[c] != ChannelStatusBlock::kNotReported) row.counters[c] = block.counters[c];
            if (!osdTest_) {
                row.osdVersion.clear();
            } else if (block.serialReceived) {
                if (const auto version = osdVersionOf(block.serialData)) row.osdVersion = *version;
            }
            if (clock != 0) row.dateTime = dateTimeText(clock);
        }
        if (rowUpdated) rowUpdated(i);
        ui.processEvents();
        // Nothing went out at all: the channel is not open, so the rest would not be tried either.
        if (lineLost() || ui.stopRequested() || summary.totalSent == 0) return;
    }
}

void NetTestTicker::update(NetworkTest& test) {
    const auto now = clock_.now();
    if (now - long_ >= kLongTick) {
        // Restarted from now, not advanced by one period, so a late call gives one tick instead of
        // a burst.
        long_ = now;
        test.tick10Seconds();
    }
    if (now - short_ >= kShortTick) {
        short_ = now;
        test.tick1Second();
    }
}

std::string NetTestRecording::headerText(const ProjectGlobals& g, const std::vector<int>& addresses) {
    std::string text = std::string(g.text(UDil::sErrorPercentage)) + "\r\n" + g.text(UDil::sRecordDateTimeHeader);
    // Eight characters per terminal, " ZET  7 " for address 7, matching the seven plus a space in
    // lineText().
    for (int a : addresses) text += " ZET" + rightAligned(std::to_string(a), 3) + " ";
    return text + " \r\n";
}

std::string NetTestRecording::lineText(const std::string& dateTime, const std::vector<NetTestRow>& rows) {
    std::string text = dateTime + " ";
    for (const NetTestRow& row : rows) text += rightAligned(row.percentage, kRecordColumnWidth) + " ";
    return text + " \r\n";
}

NetTestRecording::~NetTestRecording() { stop(); }

bool NetTestRecording::start(const std::filesystem::path& file, std::chrono::seconds period,
                             const std::vector<NetTestRow>& rows) {
    stop();
    // Only a regular file (or a new one) is a record: a FIFO or a device would block or swallow it.
    // The new file is written beside the path and takes its name with its first line of figures.
    if (!file_.open(file, LineFile::Mode::Replace)) {
        errno = file_.error();
        return false;
    }
    period_ = std::max(period, std::chrono::seconds(kMinPeriodSeconds));
    last_ = g_.clock.now();
    lines_ = 0;
    writeFailed_ = false;
    std::vector<int> addresses;
    for (const NetTestRow& row : rows) addresses.push_back(row.address);
    writeWhole(headerText(g_, addresses));
    return true;
}

void NetTestRecording::record(const std::vector<NetTestRow>& rows) {
    if (!file_.isOpen()) return;
    const auto now = g_.clock.now();
    if (now - last_ < period_) return;
    last_ = now;
    const DateTimeValue stamp = localDateTime(g_.clock.wallNow());
    if (writeWhole(lineText(dateTimeText(stamp), rows)) && file_.publish()) ++lines_;
    else writeFailed_ = true;
}

void NetTestRecording::stop() {
    if (file_.isOpen() && !file_.close()) writeFailed_ = true;
}

bool NetTestRecording::writeWhole(const std::string& utf8) {
    const bool ok = file_.write(cp1254FromUtf8(utf8));
    if (!ok) writeFailed_ = true;
    return ok;
}

}  // namespace zet
