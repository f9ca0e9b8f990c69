#pragma once
// The time left of work measured in percent only (a scan, a list of terminals), for the pages' bars:
// from the share done so far and the time it took, on the program's clock (the tests' virtual one).

#include <cstddef>
#include <optional>
#include <string>

#include "core/serial/Clock.h"

namespace zet {

// The time left when `percent` (0..100) of the work took `elapsed`: the rest at the same pace. None
// while nothing is done yet (0 % or no time passed); zero at 100 % and above.
std::optional<Clock::duration> timeLeftFromProgress(int percent, Clock::duration elapsed);

// The time left of a list when `done` of its `count` terminals took `elapsed`; none before the first
// is done, zero when all are.
std::optional<Clock::duration> timeLeftOfList(std::size_t done, std::size_t count, Clock::duration elapsed);

// "1:05 kaldı" (minutes:seconds and `leftWord`), rounded up to the next second.
std::string timeLeftText(Clock::duration left, const char* leftWord);

// Follows one piece of work: measured from start(), and from anew when the percent falls (the next
// rate of a scan, the next terminal's own bar).
class PercentTimeLeft {
public:
    explicit PercentTimeLeft(const Clock& clock) : clock_(clock) {}
    void start();
    std::optional<Clock::duration> update(int percent);

private:
    const Clock& clock_;
    Clock::time_point started_{};
    int last_ = 0;
};

// Follows a list walk: started by its first terminal, then the time left before each next one.
class ListTimeLeft {
public:
    explicit ListTimeLeft(const Clock& clock) : clock_(clock) {}
    // Terminal `index` (0-based) of `count` starts; none at the first.
    std::optional<Clock::duration> terminalStarted(std::size_t index, std::size_t count);

private:
    const Clock& clock_;
    Clock::time_point started_{};
};

}  // namespace zet
