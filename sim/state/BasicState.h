#pragma once
// What a terminal keeps for its everyday commands: counters, inputs and outputs, display, keypad,
// parameters, clock, serial port traffic and the Andon lamps.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/SerialDevice.h"
#include "sim/SimTypes.h"

namespace zet::sim {

struct BasicState {
    std::array<std::int32_t, 5> counters{};
    std::uint8_t inputs = 0;   // one bit per digital input (five inputs)
    std::uint8_t outputs = 0;  // bit 0 output 1, bit 1 output 2
    std::array<std::string, 8> displayLines{};  // 20 characters each, code page 1254 bytes

    // Keypad: keys pressed by the operator and not yet reported, and the entry typed on the keypad.
    std::deque<std::uint8_t> pressedKeys;
    std::deque<std::string> keypadEntries;

    // The device on the terminal's second serial port, if any.
    std::shared_ptr<SerialDevice> serialDevice;

    // The operator presses a key on the terminal.
    void pressKey(std::uint8_t code);
    // The operator types a keypad entry (answered to the PC once an entry was requested).
    void typeEntry(const std::string& text);
    // What a restart (command 9) clears.
    void restart();
};

}  // namespace zet::sim
