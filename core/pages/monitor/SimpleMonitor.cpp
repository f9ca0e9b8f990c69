#include "core/pages/monitor/SimpleMonitor.h"

#include <charconv>
#include <chrono>

#include "core/shell/UDil.h"

namespace zet {

namespace {

constexpr std::uint16_t kHardware21 = 21;
constexpr std::uint16_t kHardware50 = 50;

// The 5.0 firmwares that count an encoder.
bool isEncoderFirmware50(std::uint16_t software) {
    // Both ends of each range belong to it: 307 and 511 match, 308 and 510 do not.
    return (software >= 302 && software <= 307) || (software >= 511 && software <= 524) || software == 531 ||
           software == 532 || software == 52271;
}

// The first status code that is the PC's own finding (no answer, a damaged one): the terminal did not
// speak, so there are no values to show.
constexpr std::uint8_t kLastTerminalStatus = 15;

// Encoder terminals wire their inputs to the lamps in this order: lamp 1 shows bit 3, ...
constexpr std::array<int, kMonitorInputs> kEncoderLampBits = {3, 4, 1, 2, 0};

// A counter slot of the set-counters request that the terminal leaves as it is.
constexpr std::int32_t kKeepCounter = -1;

// The parameter-21 write of every address refresh.
constexpr std::uint8_t kParameter21First = 1;
constexpr std::uint8_t kParameter21Second = 0;

constexpr std::uint8_t kQuantorMode = 1;
constexpr std::uint8_t kTesoraMode = 0;
constexpr std::uint8_t kLinesCleared = 4;
constexpr std::uint8_t kLinesCleared50 = 8;

}  // namespace

// Hardware 0 is also what refreshAddress passes when it has no version numbers, so a terminal that
// cannot be identified gets the plain layout instead of keeping the previous one.
CounterLayout counterLayoutFor(std::uint16_t hardware, std::uint16_t software, CounterLayout current) {
    if (hardware == 0) return CounterLayout::Plain;
    if (hardware == kHardware21) return CounterLayout::Encoder;
    if (hardware == kHardware50) return isEncoderFirmware50(software) ? CounterLayout::Encoder : CounterLayout::Plain;
    return current;
}

std::array<bool, kMonitorInputs> lampsLit(std::uint8_t inputs, CounterLayout layout) {
    std::array<bool, kMonitorInputs> lit{};
    for (std::size_t lamp = 0; lamp < kMonitorInputs; ++lamp) {
        // Input byte 8 has only bit 3 set: it lights lamp 1 in the encoder layout and lamp 4 in
        // the plain one.
        const int bit = layout == CounterLayout::Encoder ? kEncoderLampBits[lamp] : static_cast<int>(lamp);
        lit[lamp] = (inputs >> bit & 1) != 0;
    }
    return lit;
}

std::string portDataAsCodes(std::string_view raw) {
    std::string codes;
    // Through unsigned char, since a plain char may be signed and byte 200 would then come out as
    // a negative number.
    for (const char c : raw) codes += '#' + std::to_string(static_cast<unsigned char>(c));
    return codes;
}

VersionLabels SimpleMonitor::refreshAddress(ZET& port, std::uint8_t address) {
    port.WriteParameter21(address, kParameter21First, kParameter21Second);
    port.ReadIdentity(address);
    const VersionLabels versions = versionLabels(port.globals());
    // Cleared first, so that the numbers of the terminal read before cannot choose the layout of
    // this one.
    hardware_ = 0;
    software_ = 0;
    // The numbers come from a second identify, as the other pages read them; both stay 0 when it fails.
    if (!port.globals().result.hardwareIdentity.empty()) port.ReadVersionNumbers(address, hardware_, software_);
    memory_.layout = counterLayoutFor(hardware_, software_, memory_.layout);
    return versions;
}

SimpleMonitor::Tick SimpleMonitor::tick(ZET& port, std::uint8_t address) {
    Tick t;
    // The counter starts at 50, so the first call refreshes at once; after that it restarts from 0
    // and passes 20 on every 21st call.
    if (++ticks_ > kMonitorRefreshTicks) {
        ticks_ = 0;
        t.versions = refreshAddress(port, address);
    }
    ProjectGlobals& g = port.globals();
    zetResultType& r = g.result;
    // Has to come before the values are copied from r below. Whether they are taken depends on the
    // status of the poll that follows, not on this request's own result.
    port.ReadInputs(address);
    t.status = port.PollTerminal(address);
    t.statusText = ResultText(g, t.status);
    // When false, inputs, lamps and counters keep their zero defaults, which are not readings of
    // the terminal.
    t.answered = t.status <= kLastTerminalStatus;
    if (t.answered) {
        t.inputs = r.inputs;
        t.lamps = lampsLit(r.inputs, memory_.layout);
        t.counters = {r.counter1, r.counter2, r.counter3, r.counter4, r.counter5};
    }
    if (r.inputReceived) t.entry = r.inputText;
    if (r.keyReceived) t.keyName = KeyName(r.keyCode);
    if (r.rs232Received) {
        // The flag is taken down here, so one arrival is reported by one tick. The text itself
        // stays in memory_ for a page opened later.
        r.rs232Received = 0;
        memory_.rs232Text = r.rs232Data;
        t.rs232 = r.rs232Data;
    }
    if (r.ps2Received) {
        // Handled as the serial data above: reported once, remembered in memory_.
        r.ps2Received = 0;
        memory_.ps2Text = r.ps2Data;
        t.ps2 = r.ps2Data;
    }
    DateTimeValue clock = 0;
    if (port.ReadClock(address, clock) == kResultOk) t.clock = clock;
    return t;
}

std::optional<std::int32_t> counterFieldValue(std::string_view text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12a" is caught by at != end. It
    // takes "-5" but neither a leading space nor "+5", and 2147483648 fails as out of range.
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

std::uint8_t setCounterFromFields(const OperationContext& ctx, std::uint8_t address, CounterLayout layout, int counter,
                                  const CounterFields& fields) {
    ZET& port = ctx.zet;
    UiHooks& ui = ctx.ui;
    ProjectGlobals& g = port.globals();
    if (counter < 1 || counter > static_cast<int>(kMonitorCounters)) return kResultIncorrectInput;
    const auto refuse = [&] {
        ui.message(DialogKind::Error, "", g.text(UDil::sInvalidValue));
        return kResultIncorrectInput;
    };

    if (layout == CounterLayout::Plain) {
        const auto value = counterFieldValue(fields[counter - 1]);
        if (!value) return refuse();
        CounterValues slots;
        slots.fill(kKeepCounter);
        slots[counter - 1] = *value;
        const std::uint8_t result = port.SetCounters(address, slots[0], slots[1], slots[2], slots[3], slots[4]);
        LogOperation(g, "Set Counter " + std::to_string(counter), address, result, "Değer:" + fields[counter - 1]);
        return result;
    }

    // The encoder layout sets the encoder and counters 2 and 3 together; 3 and 4 have no setting.
    if (counter == 3 || counter == 4) return kResultOk;
    const auto counter1 = counterFieldValue(fields[0]);
    const auto counter2 = counterFieldValue(fields[1]);
    const auto encoder = counterFieldValue(fields[4]);
    if (!counter1 || !counter2 || !encoder) return refuse();
    const std::uint8_t result = port.SetCounters(address, *encoder, *counter1, *counter2, 0, 0);
    LogOperation(g, "Set All Counter ", address, result,
                 "Değer 1:" + fields[0] + "Değer 2:" + fields[1] + "Enc:" + fields[4]);
    return result;
}

std::uint8_t writeMonitorScreenLine(ZET& port, std::uint8_t address, std::uint8_t line, const std::string& text) {
    std::uint16_t hardware = 0;
    std::uint16_t software = 0;
    // Read from the terminal on each call, so the choice does not depend on an earlier refresh.
    port.ReadVersionNumbers(address, hardware, software);
    return hardware == kHardware50 ? port.WriteDisplayLine(address, line, text)
                                   : port.WriteDisplayLineTr(address, line, text);
}

std::uint8_t requestKeypadEntry(ZET& port, std::uint8_t address, KeypadEntryKind kind) {
    switch (kind) {
    case KeypadEntryKind::Password: return port.RequestPasswordInput(address, 1);
    case KeypadEntryKind::Numeric: return port.RequestNumericInput(address, 2);
    case KeypadEntryKind::Alphanumeric: return port.RequestAlphanumericInput(address, 3);
    }
    // Reached only by a value that is none of the enumerators; nothing is sent then.
    return kResultIncorrectInput;
}

std::uint8_t setRunMode(ZET& port, std::uint8_t address, RunMode mode) {
    if (mode == RunMode::Tesora) return port.SetWorkingMode(address, 0, kTesoraMode);
    // Kept for the return value: the lines are blanked whatever it is, and the results of those
    // writes are not looked at.
    const std::uint8_t result = port.SetWorkingMode(address, 0, kQuantorMode);
    std::uint16_t hardware = 0;
    std::uint16_t software = 0;
    port.ReadVersionNumbers(address, hardware, software);
    const std::uint8_t lines = hardware == kHardware50 ? kLinesCleared50 : kLinesCleared;
    // Display lines count from 1, so the last line is included.
    for (std::uint8_t line = 1; line <= lines; ++line) port.WriteDisplayLineTr(address, line, "");
    return result;
}

std::uint8_t leaveParameterScreen(ZET& port, std::uint8_t address) {
    port.RestartTerminal(address);
    // Starts as a failure so that the loop is entered. The restart's own result is not used; only
    // a ping answered with 0 counts as success.
    std::uint8_t result = kResultNoAnswer;
    for (int ping = 0; ping < kLeaveParameterScreenPings && result != kResultOk; ++ping) {
        // The wait comes before each ping, the first included, which gives the restart a moment.
        // If none succeeds, the waits alone add up to 101 * 50 ms, about 5 seconds, during which
        // the caller is held.
        port.globals().clock.sleepFor(std::chrono::milliseconds(kLeaveParameterScreenGapMs));
        result = port.PingTerminal(address);
    }
    return result;
}

}  // namespace zet
