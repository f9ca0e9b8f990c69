// The OSD unit: any bytes on the terminal's serial port, cut into pieces anywhere, leave every row at
// 32 characters, count each frame once, and make the unit send nothing but whole version answers, one
// per request.
//
// Input: a count n (0..7), n piece lengths, then the bytes; the last piece takes what is left.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <span>
#include <string>

#include "sim/devices/OsdUnit.h"

using namespace zet::sim;

namespace {

void checkScreen(const OsdScreen& screen) {
    for (const auto& window : screen.windows)
        for (const OsdScreen::Row& row : window)
            if (row.text.size() != OsdScreen::kColumns) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> input(data, size);
    if (input.empty()) return 0;
    const std::size_t cuts = std::min<std::size_t>(input[0] % 8, input.size() - 1);
    std::span<const std::uint8_t> lengths = input.subspan(1, cuts);
    std::span<const std::uint8_t> stream = input.subspan(1 + cuts);

    OsdUnit unit;
    const SimNow now{};
    std::string sent;
    for (std::size_t i = 0; i <= cuts; ++i) {
        const std::size_t n = i < cuts ? std::min<std::size_t>(lengths[i], stream.size()) : stream.size();
        unit.receive(stream.first(n), now);
        stream = stream.subspan(n);
        const auto back = unit.transmit(now);
        sent.append(back.begin(), back.end());
    }

    checkScreen(unit.screen());
    checkScreen(unit.shownScreen());
    const OsdCounters& c = unit.counters();
    const std::size_t fed = size - 1 - cuts;
    // A good frame takes at least 4 bytes, a bad one at least its start byte, and never the same bytes.
    if (4 * c.goodFrames + c.badFrames > fed) std::abort();
    if (std::accumulate(c.commands.begin(), c.commands.end(), std::size_t{0}) != c.goodFrames) std::abort();
    if (c.badItems + c.unknownCommands > c.goodFrames) std::abort();
    if (c.shows != c.commands[osd::kShow] || c.versionRequests != c.commands[osd::kVersion]) std::abort();
    if (c.restarts > c.commands[osd::kRestart]) std::abort();
    // One version line per request: a restart onto a new image may change the text between them.
    std::size_t lines = 0;
    for (std::size_t at = 0; at < sent.size(); ++lines) {
        const std::size_t end = sent.find("\r\n", at);
        if (end == std::string::npos || end - at > osd::kMaxVersionLength) std::abort();
        at = end + 2;
    }
    if (lines != c.versionRequests) std::abort();
    if (c.firmwareLoads + c.firmwareRefusals > c.restarts) std::abort();
    if (unit.firmwareImage().size() > 0x10000 + osd::kMaxBlock) std::abort();
    for (const auto& [address, block] : unit.definitionBlocks())
        if (block.size() > osd::kMaxBlock || address == osd::kDefinitionCheckAddress) std::abort();
    return 0;
}
