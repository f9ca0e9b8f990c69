#pragma once
// A scripted operator at a terminal, for tests and demonstrations: keys pressed, keypad entries typed,
// inputs changing and counters counting, each at a moment after the terminal was switched on; or a
// keypad tester pressing the keys the PC asks for.

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace zet::sim {

struct OperatorEvent {
    enum class Kind { PressKey, TypeEntry, SetInputs, AddCount };
    std::chrono::milliseconds at{0};
    Kind kind = Kind::PressKey;
    int value = 0;      // key code, input bits, or the amount added
    int counter = 0;    // 0..4 for AddCount
    std::string text;   // TypeEntry (code page 1254 bytes)
};

struct OperatorScript {
    std::vector<OperatorEvent> events;     // in any order
    std::array<double, 5> countsPerSecond{};  // steady counting on each counter
    // The keypad tester: when the PC asks for a key (command 54, whose id the PC's keypad test sets to
    // the key it expects), the operator presses that key kKeyPromptDelay later.
    bool followsKeyPrompts = false;
};

// How long the keypad tester takes to find and press the key the PC asks for.
inline constexpr std::chrono::milliseconds kKeyPromptDelay{300};

}  // namespace zet::sim
