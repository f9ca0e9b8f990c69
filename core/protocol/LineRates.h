#pragma once
// The rates of the shared line, by baud index: the one table behind the command interface's rates, the
// low-level channel's and the communication page's list. The settings, the pages and the scans keep a
// baud index; each side turns it into a rate here.

#include <array>
#include <cstddef>
#include <cstdint>

namespace zet {

// What one baud index means to each side.
struct LineRate {
    // The rate the command interface opens its port at.
    std::uint32_t bitsPerSecond;
    // Whether the low-level channel runs at it too; at the others it fails to open.
    bool channel;
    // Whether the communication page offers it (its items, core/pages/network/ComPort.h, are indexes
    // 0.. of this table in order).
    bool offered;
};

// "1382400" is the fastest, not 921600.
inline constexpr std::array<LineRate, 8> kLineRates = {{
    {9600, true, true},
    {19200, true, true},
    {38400, true, true},
    {57600, true, true},
    {115200, true, true},
    {230400, false, false},
    {460800, false, false},
    {1382400, false, false},
}};

constexpr int kBaudCount = static_cast<int>(kLineRates.size());
constexpr int kBaudIndex115200 = 4;
static_assert(kLineRates[kBaudIndex115200].bitsPerSecond == 115200);

// The command interface's rate of each baud index.
inline constexpr std::array<std::uint32_t, kBaudCount> kBaudRates = [] {
    std::array<std::uint32_t, kBaudCount> rates{};
    for (std::size_t i = 0; i < rates.size(); ++i) rates[i] = kLineRates[i].bitsPerSecond;
    return rates;
}();

// The channel's rate of each baud index: 0 where it runs at none, a rate no port takes, so that the
// channel then fails to open.
inline constexpr std::array<std::uint32_t, kBaudCount> kChannelBaudRates = [] {
    std::array<std::uint32_t, kBaudCount> rates{};
    for (std::size_t i = 0; i < rates.size(); ++i) rates[i] = kLineRates[i].channel ? kLineRates[i].bitsPerSecond : 0;
    return rates;
}();

// How many rates the communication page offers: baud indexes 0 .. kOfferedBaudCount - 1, the list's
// position being the baud index.
inline constexpr int kOfferedBaudCount = [] {
    int count = 0;
    while (count < kBaudCount && kLineRates[static_cast<std::size_t>(count)].offered) ++count;
    for (int i = count; i < kBaudCount; ++i)
        if (kLineRates[static_cast<std::size_t>(i)].offered) return -1;  // not the first indexes: no list
    return count;
}();
static_assert(kOfferedBaudCount > 0, "the offered rates are the first baud indexes");

// The baud index of a rate of the command interface, or -1.
constexpr int baudIndexOf(std::uint32_t rate) {
    for (std::size_t i = 0; i < kLineRates.size(); ++i)
        if (kLineRates[i].bitsPerSecond == rate) return static_cast<int>(i);
    return -1;
}

}  // namespace zet
