/*
 * Works out which function lamps are lit at a given moment by replaying the scripted changes from
 * the beginning, with no state kept between calls. The constructor sorts the changes once, and
 * lampsAt relies on that order to stop at the first change still to come.
 */
#include "sim/AndonCalls.h"

#include <algorithm>

namespace zet::sim {

namespace {

void apply(const AndonLampChange& change, AndonCallScript::MachineBytes& lamps) {
    if (change.machine < 1 || change.machine > lamps.size() || change.function < 1 || change.function > kAndonFunctionBits)
        return;
    // Function 3 of machine 2 is mask 4 (1 << 2) in lamps[1].
    const auto bit = static_cast<std::uint8_t>(1u << (change.function - 1));
    std::uint8_t& machine = lamps[change.machine - 1u];
    machine = static_cast<std::uint8_t>(change.lit ? machine | bit : machine & ~bit);
}

}  // namespace

AndonCallScript::AndonCallScript(std::vector<AndonLampChange> changes, std::chrono::milliseconds repeat)
    : changes_(std::move(changes)), repeat_(repeat) {
    // Stable, so of two changes to one lamp at one moment the later given wins.
    std::stable_sort(changes_.begin(), changes_.end(),
                     [](const AndonLampChange& a, const AndonLampChange& b) { return a.at < b.at; });
}

AndonCallScript::MachineBytes AndonCallScript::lampsAt(Clock::duration sinceOn) const {
    MachineBytes lamps{};
    auto intoRound = std::chrono::duration_cast<std::chrono::milliseconds>(sinceOn);
    // Every change sets its lamp outright, so one whole round leaves the lamps as every later round
    // finds them when it starts.
    if (repeat_.count() > 0 && intoRound >= repeat_) {
        for (const AndonLampChange& change : changes_) apply(change, lamps);
        // 25000 ms with a repeat of 20000 leaves 5000.
        intoRound %= repeat_;
    }
    for (const AndonLampChange& change : changes_) {
        if (change.at > intoRound) break;
        apply(change, lamps);
    }
    return lamps;
}

}  // namespace zet::sim
