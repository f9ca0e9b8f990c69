#pragma once
// A scripted operator at a terminal, for tests and demonstrations: keys pressed, keypad entries typed,
// inputs changing and counters counting, each at a moment after the terminal was switched on.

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
};

}  // namespace zet::sim
