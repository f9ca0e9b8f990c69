// The command interface's exchange fed arbitrary line bytes: the framed reader and the fixed-wait
// reader, with the answer arriving whole or a few bytes at a time, must end within the answer window
// and never read outside what came.
//
// Input: byte 0 chooses the way (bit 0 framed reading, bits 1..2 bytes per millisecond: all, 1, 3 or 7,
// bit 3 packet dumps in the operation log), byte 1 is the address asked, the rest is what the line carries.

#include <array>
#include <cstdint>
#include <cstdlib>

#include "core/command/ZET.h"
#include "fuzz/FuzzHome.h"
#include "fuzz/FuzzLine.h"

using namespace zet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t flags = data[0];
    const std::uint8_t address = data[1];
    constexpr std::array<std::size_t, 4> kPieces = {0, 1, 3, 7};

    VirtualClock clock;
    ProjectGlobals g(fuzz::fuzzHome(), clock);
    fuzz::clearLogs(g.home);
    fuzz::FuzzOpener opener(clock, std::span<const std::uint8_t>(data + 2, size - 2), kPieces[(flags >> 1) & 3]);
    ZET zet(g, opener);
    g.portMap.set(1, "/dev/fuzz");
    if (zet.OpenPort(1, kBaudIndex115200) != 0) std::abort();
    g.receiveMode = (flags & 1) ? kReceiveFramed : kReceiveFixedWait;
    g.packetLogging = (flags >> 3) & 1;
    g.waitBase = 75;

    const auto before = clock.now();
    const std::array<std::uint8_t, 1> poll = {70};
    zet.Transact(address, poll);
    // However the bytes come, one exchange is over within a second of virtual time.
    if (clock.now() - before > std::chrono::seconds(1)) std::abort();
    return 0;
}
