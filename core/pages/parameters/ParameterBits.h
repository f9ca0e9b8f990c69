#pragma once
// The meaning of parameters 2, 3 and 4, as their dialogs compose them.
//
// Parameter 2: bits 7-6 second-port speed (0 9600, 1 19200, 2 57600, 3 115200), bit 4 external PS/2
// keyboard, bit 3 raw mode, bit 2 send at once, bit 1 serial data through the input command, bit 0 the
// same for PS/2 data; bit 5 is left as it is.
// Parameter 3: bits 0-4 the counters filtered, bits 6-5 filter mode, bit 7 time unit of the high byte
// (1: 25 ms steps, 0: seconds), bits 8-15 the filter time as a count of that unit.
// Parameter 4: counter running mode 0..17.

#include <cstdint>
#include <optional>
#include <string>

namespace zet {

constexpr int kParameter2SpeedShift = 6;
// Parameter 2's switches, by bit.
constexpr int kParameter2KeyboardBit = 4;      // an external PS/2 keyboard is in use
constexpr int kParameter2RawBit = 3;           // second port in raw mode
constexpr int kParameter2SendAtOnceBit = 2;    // forward serial data at once
constexpr int kParameter2SerialInputBit = 1;   // serial data through the input command
constexpr int kParameter2Ps2InputBit = 0;      // PS/2 data through the input command
constexpr int kCounterModeCount = 18;

std::uint32_t withBit(std::uint32_t value, int bit, bool on);
bool bitOf(std::uint32_t value, int bit);

// Parameter 2's speed item (0..3) and the value with another speed.
int parameter2Speed(std::uint32_t value);
std::uint32_t withParameter2Speed(std::uint32_t value, int speedIndex);

// Parameter 3's filter time in ms: the high byte times 25 (bit 7 set) or 1000.
int filterTimeMs(std::uint32_t parameter3);
// The stored filter time as the dialog shows it: "250 ms" in 25 ms steps, "10 sn" in seconds.
std::string filterTimeShown(std::uint32_t parameter3);
// Which of the three mode buttons parameter 3 shows: 00 the first, 11 the third, any other the second.
int filterModeIndex(std::uint32_t parameter3);
// The first button clears bits 6-5, the second sets 10, the third 11.
std::uint32_t withFilterMode(std::uint32_t parameter3, int modeIndex);

// What typing a filter time of `ms` milliseconds does to parameter 3.
struct FilterTimeChange {
    std::uint32_t value;   // the new parameter 3
    std::string shown;     // "25 ms", "6 sn", or empty for time 0
    bool outOfRange;       // above 255 s: refused, value unchanged but for its cleared high byte
};
// Up to 6375 ms in 25 ms steps (at least one step), beyond that in whole seconds up to 255 s.
FilterTimeChange applyFilterTime(std::uint32_t parameter3, long long ms);

// The mode a parameter 4 value shows: 0 for anything above 17.
int counterModeOf(std::uint32_t parameter4);

}  // namespace zet
