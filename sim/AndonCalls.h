#pragma once
// Calls on the shop floor of an Andon terminal, scripted for tests and demonstrations: an operator's
// call lights a function lamp of a machine and a later change puts it out. The script may run round,
// as a demonstration line does all day.

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "core/serial/Clock.h"
#include "sim/state/BasicState.h"

namespace zet::sim {

// The functions a machine's byte has room for; the machine-group layout shows the first seven.
inline constexpr int kAndonFunctionBits = 8;

struct AndonLampChange {
    std::chrono::milliseconds at{0};  // after the terminal was switched on, as the operator's events
    std::uint8_t machine = 1;         // 1..20
    std::uint8_t function = 1;        // 1..8: bit function - 1 of the machine's byte
    bool lit = true;
};

class AndonCallScript {
public:
    using MachineBytes = std::array<std::uint8_t, BasicState::kMachines>;

    AndonCallScript() = default;
    // Changes in any order (those of one moment in the order given); `repeat` > 0 starts the script
    // over that often, and then every change comes before it.
    AndonCallScript(std::vector<AndonLampChange> changes, std::chrono::milliseconds repeat);

    // The lamps the calls have lit `sinceOn` after switching on, one byte a machine.
    MachineBytes lampsAt(Clock::duration sinceOn) const;

private:
    std::vector<AndonLampChange> changes_;  // by time
    std::chrono::milliseconds repeat_{0};
};

}  // namespace zet::sim
