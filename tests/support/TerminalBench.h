#pragma once
// One simulated terminal on the bench with the PC's decoder beside it: tests of the terminal's command
// families send a request and check what the PC reads from the answer.

#include <algorithm>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "core/command/AnswerTags.h"
#include "core/shell/ProjectGlobals.h"
#include "sim/SimTerminal.h"
#include "support/TestSupport.h"

namespace zet::test {

class TerminalBench {
public:
    using Bytes = std::vector<std::uint8_t>;
    // The low-level channel takes no longer data part; every answer must fit it.
    static constexpr std::size_t kChannelLimit = 67;

    explicit TerminalBench(sim::Model model = sim::Model::Zet50, std::uint8_t address = 1)
        : address_(address), terminal(sim::defaultTerminal(model, address, 115200)) {}

    // Sends `request`, decodes the answer as the PC does (the extra header byte into `motor` first) and
    // keeps it in `last` and its tags in `tags`; returns the terminal's status code, 0xFF when silent.
    std::uint8_t exchange(const Bytes& request) {
        last = terminal.answer(request, now());
        tags.clear();
        if (!last) {
            ADD_FAILURE() << "no answer to command " << int(request.at(0));
            return 0xFF;
        }
        if (last->extra) g.result.motor = *last->extra;
        EXPECT_EQ(decodeDataPart(last->data, address_, g, priv, tags), kDecodeOk);
        EXPECT_LE(last->data.size(), kChannelLimit) << "longer than the low-level channel takes";
        return last->status & 0x0F;
    }

    bool carried(std::uint8_t tag) const { return std::find(tags.begin(), tags.end(), tag) != tags.end(); }
    sim::SimNow now() const { return {clock.now(), clock.wallNow()}; }
    std::uint8_t address() const { return address_; }

private:
    std::uint8_t address_;

public:
    TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    AnswerPrivateState priv;
    std::vector<std::uint8_t> tags;
    std::optional<sim::SimAnswer> last;
    sim::SimTerminal terminal;
};

}  // namespace zet::test
