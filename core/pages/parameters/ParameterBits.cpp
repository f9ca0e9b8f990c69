/*
 * Takes the fields of parameters 2, 3 and 4 out of their packed values and puts them back. The
 * functions keep no state: each setter returns a new value in which the bits outside its field are
 * unchanged, so calls can be chained to compose a parameter.
 */
#include "core/pages/parameters/ParameterBits.h"

#include <algorithm>

namespace zet {

namespace {
constexpr std::uint32_t kSpeedMask = 0xC0;
constexpr std::uint32_t kFilterModeMask = 0x60;
constexpr int kFilterUnitBit = 7;
constexpr int kStepMs = 25;
constexpr int kSecondMs = 1000;
constexpr long long kLongestStepTimeMs = 255 * kStepMs;  // 6375 ms
constexpr long long kLongestTimeMs = 255 * kSecondMs;    // 255 s
}  // namespace

std::uint32_t withBit(std::uint32_t value, int bit, bool on) {
    return on ? (value | (1u << bit)) : (value & ~(1u << bit));
}

bool bitOf(std::uint32_t value, int bit) { return (value >> bit) & 1u; }

int parameter2Speed(std::uint32_t value) { return static_cast<int>((value & kSpeedMask) >> kParameter2SpeedShift); }

std::uint32_t withParameter2Speed(std::uint32_t value, int speedIndex) {
    // Masking after the shift keeps a large index from spilling into other bits: 5 becomes 0x140,
    // then 0x40, speed 1.
    return (value & ~kSpeedMask) | ((static_cast<std::uint32_t>(speedIndex) << kParameter2SpeedShift) & kSpeedMask);
}

int filterTimeMs(std::uint32_t parameter3) {
    const int count = static_cast<int>((parameter3 >> 8) & 0xFF);
    // 0x0A80 holds count 10 with bit 7 set, so 250 ms; 0x0A00 gives 10000 ms.
    return count * (bitOf(parameter3, kFilterUnitBit) ? kStepMs : kSecondMs);
}

std::string filterTimeShown(std::uint32_t parameter3) {
    const int count = static_cast<int>((parameter3 >> 8) & 0xFF);
    return bitOf(parameter3, kFilterUnitBit) ? std::to_string(count * kStepMs) + " ms" : std::to_string(count) + " sn";
}

int filterModeIndex(std::uint32_t parameter3) {
    switch ((parameter3 & kFilterModeMask) >> 5) {
    case 0: return 0;
    case 3: return 2;
    // Both 01 and 10 land here, but withFilterMode writes just 10, so storing the shown mode can
    // change the bits.
    default: return 1;
    }
}

std::uint32_t withFilterMode(std::uint32_t parameter3, int modeIndex) {
    const std::uint32_t bits = modeIndex == 0 ? 0u : modeIndex == 1 ? 0x40u : 0x60u;
    return (parameter3 & ~kFilterModeMask) | bits;
}

FilterTimeChange applyFilterTime(std::uint32_t parameter3, long long ms) {
    // The low byte survives, unit bit included, so time 0 clears the count and leaves the unit
    // alone.
    FilterTimeChange change{parameter3 & 0x00FF, "", false};
    if (ms > kLongestTimeMs || ms < 0) {
        change.outOfRange = true;
        return change;
    }
    if (ms == 0) return change;
    std::uint32_t count;
    if (ms <= kLongestStepTimeMs) {
        // Rounds down to whole steps, 260 ms to 250, but 1 to 24 ms become one step, as a count of
        // 0 would mean no time.
        count = static_cast<std::uint32_t>(std::max<long long>(ms / kStepMs, 1));
        change.shown = std::to_string(count * kStepMs) + " ms";
        change.value = withBit(change.value, kFilterUnitBit, true);
    } else {
        // Drops the part below a second: 6999 ms is stored and shown as 6 s.
        count = static_cast<std::uint32_t>(ms / kSecondMs);
        change.shown = std::to_string(count) + " sn";
        change.value = withBit(change.value, kFilterUnitBit, false);
    }
    change.value |= count << 8;
    return change;
}

int counterModeOf(std::uint32_t parameter4) { return parameter4 < kCounterModeCount ? static_cast<int>(parameter4) : 0; }

}  // namespace zet
