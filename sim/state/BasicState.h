#pragma once
// What a terminal keeps for its everyday commands: counters, inputs and outputs, display, keypad,
// parameters, clock, serial port traffic and the Andon lamps.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/shell/DateTime.h"
#include "sim/SerialDevice.h"
#include "sim/SimTypes.h"

namespace zet::sim {

// Key codes of the membrane keypad that the terminal itself acts on.
enum KeyCode : std::uint8_t {
    kKeyDelete = 8,
    kKeyEnter = 13,
    kKeyCancel = 27,
    kKeySpace = 32,
    kKeyPlusMinus = 43,
    kKeyPoint = 44,
    kKeyDigit0 = 48,
    kKeyDigit9 = 57,
};

// What a keypad entry (command 57) accepts and how the display echoes it.
enum class EntryKind : std::uint8_t { Numeric = 0, Alphanumeric = 1, Password = 2 };

// A keypad entry the PC asked for: echoed on `line` (0: not shown) while the operator types it.
struct EntryRequest {
    std::uint8_t line = 0;
    EntryKind kind = EntryKind::Numeric;
    std::string typed;
};

// A message running across one display line (command 122 with 16).
struct ScrollingText {
    std::uint8_t line = 1;   // 1..8
    std::uint8_t speed = 1;  // 1..255: tens of milliseconds per step
    std::string text;        // the message followed by the 20 spaces that let it run out
    Clock::time_point startedAt{};
};

// The four counter parameters as the terminal stores them.
struct CounterParameters {
    std::uint16_t p1 = 0;  // encoder coefficient or period
    std::uint8_t p2 = 0;   // second-port settings (bits below)
    std::uint16_t p3 = 0;  // digital filter
    std::uint8_t p4 = 0;   // counter running mode
};

// Parameter 2 bits that decide what the terminal does with data arriving on its ports.
enum Parameter2Bit : std::uint8_t {
    kP2Ps2ToEntry = 0x01,     // PS/2 keyboard text becomes a keypad entry instead of port data
    kP2SerialToEntry = 0x02,  // serial lines become keypad entries instead of port data
    kP2Ps2AtOnce = 0x04,      // PS/2 text is handed over as typed, without waiting for Enter
    kP2SerialRaw = 0x08,      // serial bytes are kept raw instead of being collected into lines
};

// How an Andon terminal lays its lamps out in the status words (both page variants exist in the field).
enum class AndonLampLayout {
    MachineGroups,  // per 32 lamps: 7 functions of 4 machines, then the buzzers of machines 4, 3, 2, 1
    MachineBytes,   // a buzzer byte, then one byte per machine
};

struct BasicState {
    static constexpr std::size_t kDisplayLines = 8;
    static constexpr std::size_t kDisplayWidth = 20;
    static constexpr std::size_t kNumberedParameters = 13;
    static constexpr std::size_t kRawBufferSize = 48;   // raw serial bytes kept until the PC polls
    static constexpr std::size_t kMaxLineLength = 28;   // a cooked serial line or PS/2 text ends here at the latest
    static constexpr std::size_t kKeyBufferSize = 16;   // keys pressed and not yet asked for
    static constexpr std::size_t kMachines = 20;        // machines one Andon terminal serves
    static constexpr std::size_t kLampWords = 7;        // status words 101..107 carry the lamps

    std::array<std::int32_t, 5> counters{};
    std::uint8_t inputs = 0;   // one bit per digital input (five inputs)
    std::uint8_t outputs = 0;  // bit 0 output 1, bit 1 output 2
    std::array<std::string, kDisplayLines> displayLines{};  // 20 characters each, code page 1254 bytes

    // Keypad: keys pressed by the operator and not yet reported, and the entries typed on the keypad.
    std::deque<std::uint8_t> pressedKeys;
    std::deque<std::string> keypadEntries;
    std::optional<std::uint8_t> keyReadId;  // the key read (command 54) the PC waits for
    bool keyReadDropped = false;            // a restart dropped a key read the PC still waits for
    std::optional<EntryRequest> entryRequest;
    std::optional<ScrollingText> scrolling;
    bool parameterScreen = false;           // the operator opened the parameter screen
    std::string parameterScreenCode = "81930518";
    std::deque<std::uint8_t> recentKeys;    // the last keys, to spot the parameter-screen sequence
    // A key of the membrane keypad that makes no contact: the operator presses it in vain. The PC's
    // remote presses (command 63) do not go through the membrane and still arrive.
    std::optional<std::uint8_t> deadKey;

    CounterParameters parameters;
    std::array<std::int32_t, kNumberedParameters + 1> numberedParameters{};  // [1..13]
    std::uint8_t fifoIndex = 0;  // numbered parameter 20
    std::int64_t clockOffsetMs = 0;  // the terminal's clock minus the local wall time
    // The display line (1..8) that shows the terminal's clock while the PC leaves it blank; 0: none.
    // A setting of the terminal, so a restart keeps it.
    std::uint8_t clockLine = 0;
    std::array<std::uint8_t, 4> serialNumberHeader{0x32, 0x01, 0x00, 0x00};  // sent before the serial number
    bool interpreterStopped = false;

    // The device on the terminal's second serial port, if any, and what it sent that the PC has not seen.
    std::shared_ptr<SerialDevice> serialDevice;
    std::deque<std::uint8_t> rawReceived;
    std::string serialLine;                 // cooked mode: the line being collected
    // Cooked mode: the last finished line, until a poll hands it over. The terminal keeps one: a newer
    // line replaces it, so a poll brings the latest packet its serial port received.
    std::optional<std::string> serialLineReady;
    std::string ps2Typed;                   // PS/2 keyboard text being collected
    std::deque<std::string> ps2Texts;       // PS/2 texts ready for the PC

    // Andon: the function outputs the PC set (command 254), one byte per machine, and the lamps the
    // operators' calls on the shop floor lit. A lamp is lit by either.
    std::vector<std::uint8_t> andonOutputs;
    std::array<std::uint8_t, kMachines> andonCalls{};
    AndonLampLayout andonLayout = AndonLampLayout::MachineGroups;

    // The operator presses a key on the terminal (or the PC presses it remotely): it edits a requested
    // entry, opens the parameter screen after its access sequence, or waits for a key read.
    void pressKey(std::uint8_t code);
    // The operator types a keypad entry (answered to the PC once an entry was requested).
    void typeEntry(const std::string& text);
    // Bytes the device on the serial port sent, handled as parameter 2 says.
    void receiveSerial(std::span<const std::uint8_t> bytes);
    // Characters typed on a PS/2 keyboard, handled as parameter 2 says.
    void receivePs2(std::span<const std::uint8_t> bytes);
    // What a restart (command 9) clears.
    void restart();

    // The terminal's real-time clock at `now`: it runs as an offset from the local wall time, so it keeps
    // running between requests.
    DateTimeValue clockAt(const SimNow& now) const;
    // Sets the clock so that it shows `value` at `now`.
    void setClock(DateTimeValue value, const SimNow& now);
    // Display line `index` (0..7) as the operator sees it at `now`: 20 characters.
    std::string shownLine(std::size_t index, const SimNow& now) const;
    // The lamp states (outputs and calls) as status words 101..107: 24 lamps in the low bits of each.
    std::array<std::int32_t, kLampWords> lampWords() const;
};

// The number a version text carries in characters 9..13 ("5.41" gives 541), 0 when there is none.
int versionNumberOf(const std::string& identity);

}  // namespace zet::sim
