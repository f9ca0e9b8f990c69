#pragma once
// The rate and the time left of a long transfer, for the page's progress bar and the command line's
// progress line alike: both show what the operation reported through UiHooks::progress.

#include <optional>
#include <string>

#include "core/serial/Clock.h"
#include "core/shell/UiHooks.h"

namespace zet {

struct ProgressFigures {
    double bytesPerSecond = 0;
    std::optional<Clock::duration> timeLeft;  // unknown until bytes have moved
};

class ProgressMeter {
public:
    explicit ProgressMeter(const Clock& clock) : clock_(clock) {}

    // The operation starts now: the rate is measured from here.
    void start();
    // The figures for what the operation reported, measured at the clock's now. Work that is not
    // measured in bytes (bytesTotal 0) has no rate and no time left. A transfer's rate counts from its
    // own start: the last report without bytes (a wait for a terminal's reset, an erase), or the
    // report where the bytes start over or another total begins.
    ProgressFigures update(const Progress& progress);

private:
    const Clock& clock_;
    Clock::time_point started_{};
    Progress last_;
};

// "12.3 kB/s, 0:42 left" (`leftWord` in the page's language), "850 B/s", or empty when there is
// nothing to say. Kilobytes are 1000 bytes.
std::string progressFiguresText(const ProgressFigures& figures, const char* leftWord);

}  // namespace zet
