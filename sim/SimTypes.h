#pragma once
// Small types shared by the simulated line, its terminals and the devices behind them.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/serial/Clock.h"
#include "core/protocol/ByteOrder.h"

namespace zet::sim {

// The moment something happens on the simulated line: monotonic time for timing, and the wall
// clock the terminals' real-time clocks follow.
struct SimNow {
    Clock::time_point mono;
    std::chrono::system_clock::time_point wall;
};

// The terminal families the simulator stands in for.
enum class Model {
    Zet50,   // 5.0 series: 512 KiB flash, FRAM, NVRAM
    Zet21,   // 2.1 series: 8 KiB EEPROM, no flash or FRAM commands
    Zet30,   // takes big-endian flash addresses and its own erase command (24)
    Andon,   // AndonZET signal terminal
};

// What a terminal answers to one request. The terminal adds its run-mode bits to the status.
struct SimAnswer {
    std::uint8_t status = 0;            // 0..15
    std::optional<std::uint8_t> extra;  // the extra header byte (status bit 6)
    std::vector<std::uint8_t> data;     // the tagged data part (status bit 7 when not empty), at most 255 bytes
};

// Status codes a terminal answers with.
enum : std::uint8_t {
    kStatusOk = 0,
    kStatusSetupMode = 1,
    kStatusBadParameter = 2,
    kStatusProgramError = 3,
    kStatusUnknownCommand = 4,
    kStatusImpossible = 5,
};

inline SimAnswer statusOnly(std::uint8_t status) { return SimAnswer{status, std::nullopt, {}}; }

}  // namespace zet::sim
