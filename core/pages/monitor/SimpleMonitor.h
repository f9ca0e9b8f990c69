#pragma once
// The simple monitor: a technician's live view of one terminal (digital inputs, five counters, keypad
// and port data, clock) and one action for nearly every command that can be tried by hand. The rules
// are here, for the page and zetctl alike.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/command/ZET.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/TerminalStatus.h"
#include "core/shell/DateTime.h"
#include "core/shell/UiHooks.h"

namespace zet {

constexpr std::size_t kMonitorInputs = 5;
constexpr std::size_t kMonitorCounters = 5;
using CounterValues = std::array<std::int32_t, kMonitorCounters>;
using CounterFields = std::array<std::string, kMonitorCounters>;

// How the counters of a terminal are shown and set. Encoder terminals count an encoder into the fifth
// counter's slot and wire their inputs in another order.
enum class CounterLayout { Plain, Encoder };

// The layout for a terminal with these hardware and software numbers: 0 plain, 21 encoder, 50 encoder for
// the encoder firmwares (302..307, 511..524, 531, 532, 52271) and plain for the rest; any other hardware
// keeps `current`.
CounterLayout counterLayoutFor(std::uint16_t hardware, std::uint16_t software, CounterLayout current);

// What the monitor keeps across its page's openings while the program runs: the counter layout (changed
// only by an address refresh that sees hardware 0, 21 or 50) and the port texts last received.
struct MonitorMemory {
    CounterLayout layout = CounterLayout::Plain;
    std::string rs232Text;
    std::string ps2Text;
};

// Which of the five lamps (lamp 1 first) the input byte lights. Plain: lamp n shows input bit n-1.
// Encoder: lamps 1..5 show bits 3, 4, 1, 2, 0.
std::array<bool, kMonitorInputs> lampsLit(std::uint8_t inputs, CounterLayout layout);

// Port data as the code view shows it: "#" and the decimal code of each byte ("ABC" is "#65#66#67").
std::string portDataAsCodes(std::string_view raw);

// One live view of a terminal: the address refresh and the polling tick.
class SimpleMonitor {
public:
    explicit SimpleMonitor(MonitorMemory& memory) : memory_(memory) {}

    // What one tick found.
    struct Tick {
        std::optional<VersionLabels> versions;  // set when the tick refreshed the identity
        std::uint8_t status = 0;                // the status read's result
        std::string statusText;                 // and its text
        bool answered = false;                  // status 15 or below: the values below are the terminal's
        std::uint8_t inputs = 0;
        std::array<bool, kMonitorInputs> lamps{};
        CounterValues counters{};
        std::optional<std::string> entry;     // a finished keypad entry
        std::optional<std::string> keyName;   // the name of a pressed key
        std::optional<std::string> rs232;     // new data from the terminal's serial port
        std::optional<std::string> ps2;       // new data from its PS/2 port
        std::optional<DateTimeValue> clock;   // the terminal's clock; none when the read failed
    };

    // The address (or the port number) changed, or the periodic refresh came: the parameter-21 write
    // (1, 0), the identity and the counter layout. Returns the version labels to show.
    VersionLabels refreshAddress(ZET& port, std::uint8_t address);
    // One polling tick: every 21st tick (the first one included) the address refresh, then the inputs,
    // the status, the keypad and port data it carried, and the clock.
    Tick tick(ZET& port, std::uint8_t address);

    CounterLayout layout() const { return memory_.layout; }
    std::uint16_t hardwareNumber() const { return hardware_; }
    std::uint16_t softwareNumber() const { return software_; }

private:
    MonitorMemory& memory_;
    int ticks_ = kFirstTickCount;
    std::uint16_t hardware_ = 0;
    std::uint16_t software_ = 0;

    // The tick counter starts above the refresh limit, so the first tick refreshes.
    static constexpr int kFirstTickCount = 50;
};

// The monitor's polling interval.
constexpr int kMonitorTickMs = 300;
// The identity is refreshed when the tick counter exceeds this, i.e. every 21st tick.
constexpr int kMonitorRefreshTicks = 20;

// A counter field's value: a whole number that fits a signed 32-bit value; none for anything else (an
// empty field included).
std::optional<std::int32_t> counterFieldValue(std::string_view text);

// The "<" beside counter `counter` (1..5). Plain: that counter set to its field, the others kept (-1),
// logged as "Set Counter n". Encoder: the buttons of counters 1, 2 and 5 set the encoder (slot 1) from
// field 5 and counters 2 and 3 from fields 1 and 2, slots 4 and 5 to 0, logged as "Set All Counter ";
// counters 3 and 4 do nothing (returns 0, nothing sent). A field that is not a number (empty included)
// shows "Hatalı değer girişi" and sends nothing (133). Only the log tells the result otherwise.
std::uint8_t setCounterFromFields(const OperationContext& ctx, std::uint8_t address, CounterLayout layout, int counter,
                                  const CounterFields& fields);

// Writes `text` on display line `line`: identifies the terminal; a 5.0 (hardware 50) takes the text as
// it is, the others through the display translation.
std::uint8_t writeMonitorScreenLine(ZET& port, std::uint8_t address, std::uint8_t line, const std::string& text);

enum class KeypadEntryKind { Password, Numeric, Alphanumeric };
// Asks the terminal for a keypad entry of `kind`; the text comes later with a status read.
std::uint8_t requestKeypadEntry(ZET& port, std::uint8_t address, KeypadEntryKind kind);
// The key read's identifier; the key comes later with a status read.
constexpr std::uint8_t kMonitorKeyReadId = 4;

enum class RunMode { Quantor, Tesora };
// Switches the run mode. Quantor also blanks the display lines 1..4 (1..8 on a 5.0), through the display
// translation. Returns the mode switch's result.
std::uint8_t setRunMode(ZET& port, std::uint8_t address, RunMode mode);

// The longest scrolling text a request can carry.
constexpr std::size_t kMaxScrollingText = 228;

// Leaves the parameter screen: a restart, then up to 101 pings 50 ms apart until one answers 0. Returns
// the last ping's result.
constexpr int kLeaveParameterScreenPings = 101;
constexpr int kLeaveParameterScreenGapMs = 50;
std::uint8_t leaveParameterScreen(ZET& port, std::uint8_t address);

}  // namespace zet
