// The low-level channel's packet reader fed arbitrary line bytes through a poll (three attempts, the
// answer decoded): it must find or drop frames without reading outside what came, and end in bounded time.
//
// Input: byte 0 bits 0..1 bytes per millisecond (all, 1, 3 or 7), byte 1 the address polled, the rest
// is what the line carries.

#include <array>
#include <cstdint>
#include <cstdlib>

#include "core/channel/ZET50LowLevel.h"
#include "fuzz/FuzzHome.h"
#include "fuzz/FuzzLine.h"

using namespace zet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    constexpr std::array<std::size_t, 4> kPieces = {0, 1, 3, 7};
    const std::uint8_t address = data[1];

    VirtualClock clock;
    ProjectGlobals g(fuzz::fuzzHome(), clock);
    fuzz::clearLogs(g.home);
    fuzz::FuzzOpener opener(clock, std::span<const std::uint8_t>(data + 2, size - 2), kPieces[data[0] & 3]);
    g.portMap.set(1, "/dev/fuzz");
    {
        ZET50LowLevel channels(g, opener);
        if (!channels.OpenChannel(1, 4)) std::abort();
        const auto before = clock.now();
        ChannelStatusBlock block;
        channels.ChannelPoll(1, address, block);
        // Three attempts with their pauses stay well inside two seconds of virtual time.
        if (clock.now() - before > std::chrono::seconds(2)) std::abort();
    }
    return 0;
}
