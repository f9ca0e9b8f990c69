#pragma once
// The rules of the two communication pages: the port and rate choices, and the test-open that
// decides whether the wizard moves on.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/channel/ZET50LowLevel.h"
#include "core/command/ZET.h"
#include "core/protocol/LineRates.h"
#include "core/shell/ProjectGlobals.h"

namespace zet {

constexpr int kComPortCount = 9;
// The rates the communication page offers, as it shows them: the offered baud indexes of the line's
// rate table (core/protocol/LineRates.h), in order.
constexpr std::array<const char*, kOfferedBaudCount> kOfferedBaudItems = {"9.600 bps", "19.200 bps", "38.400 bps",
                                                                          "57.600 bps", "115.200 bps"};

// Whether `item` is the page's text of `rate`: its digits grouped in threes by "." and " bps".
constexpr bool offeredItemNames(std::string_view item, std::uint32_t rate) {
    char reversed[16] = {};
    std::size_t n = 0;
    for (int group = 0; n == 0 || rate != 0; ++group, rate /= 10) {
        if (group == 3) {
            reversed[n++] = '.';
            group = 0;
        }
        reversed[n++] = static_cast<char>('0' + rate % 10);
    }
    char text[20] = {};
    std::size_t length = 0;
    while (n > 0) text[length++] = reversed[--n];
    for (char c : std::string_view(" bps")) text[length++] = c;
    return item == std::string_view(text, length);
}
static_assert([] {
    for (std::size_t i = 0; i < kOfferedBaudItems.size(); ++i)
        if (!offeredItemNames(kOfferedBaudItems[i], kBaudRates[i])) return false;
    return true;
}(), "each offered item names the rate of its baud index");

// "COM 3": the port item of the communication page (1..9).
std::string ComPortItemText(int comNumber);
// "  COM 3": the port item of the scan communication page.
std::string ComPortScanItemText(int comNumber);

// What stands beside "COM n" on this machine: the device path of the port map, or
// "Aygıt yok" / "No device" when none is mapped.
std::string ComPortDeviceText(const ProjectGlobals& g, int comNumber);

// "Com 3Açılamadı": the scan communication page's message when its port cannot be opened.
std::string ScanPortOpenFailureText(const ProjectGlobals& g, int comNumber);

// Opens the low-level channel on (COM number, baud index); true when it opened.
using ChannelOpen = std::function<bool(int comNumber, int baudIndex)>;

// Where a communication page goes next, and the error to show first (empty: none).
struct PortStep {
    int nextState = 1;
    std::string error;
};

// Next on the communication page: test-opens the command port on the chosen port and rate and
// closes it again; page 2 when it opened, else this page again with "COM 3[1]Açılamadı". A channel of
// `channels` still open on the port is closed first.
PortStep TestOpenCommandPort(ZET& port, const ProjectGlobals& g, ZET50LowLevel& channels);
// "Detaylı Tara": opens the command port at 115,200 bit/s and leaves it open for the detailed scan
// (page 2); this page again with "Com 3Açılamadı" when it does not open. A channel still open on the
// port is closed first.
PortStep OpenForDetailedScan(ZET& port, const ProjectGlobals& g, ZET50LowLevel& channels);
// "Tara": closes the command port and opens the channel at 115,200 bit/s for the commissioning scan
// (page 3); this page again with "Com 3Açılamadı" when it does not open, and under it why, as the
// channel table `channels` (the one openChannel opens on) tells.
PortStep OpenForCommissioningScan(ZET& port, const ProjectGlobals& g, const ChannelOpen& openChannel,
                                  const ZET50LowLevel& channels);

}  // namespace zet
