/*
 * Estimates the time left by assuming the rest runs at the average pace so far. The trackers hold
 * a start time and pass on the elapsed time; PercentTimeLeft needs start() before its first
 * update(), while ListTimeLeft starts itself at index 0.
 */
#include "core/pages/common/TimeLeft.h"

#include <chrono>
#include <cstdio>

namespace zet {

namespace {
constexpr int kWhole = 100;
constexpr long long kSecondsPerMinute = 60;
}  // namespace

std::optional<Clock::duration> timeLeftFromProgress(int percent, Clock::duration elapsed) {
    if (percent >= kWhole) return Clock::duration::zero();
    if (percent <= 0 || elapsed <= Clock::duration::zero()) return std::nullopt;
    // 25 % after 10 s gives 10 * 75 / 25 = 30 s.
    return elapsed * (kWhole - percent) / percent;
}

std::optional<Clock::duration> timeLeftOfList(std::size_t done, std::size_t count, Clock::duration elapsed) {
    // Tested first, so an empty list gives zero, not none.
    if (done >= count) return Clock::duration::zero();
    if (done == 0 || elapsed <= Clock::duration::zero()) return std::nullopt;
    return elapsed * static_cast<Clock::duration::rep>(count - done) / static_cast<Clock::duration::rep>(done);
}

std::string timeLeftText(Clock::duration left, const char* leftWord) {
    using std::chrono::seconds;
    // Rounding up turns 64.2 s into 1:05.
    auto whole = std::chrono::ceil<seconds>(left).count();
    if (whole < 0) whole = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld ", static_cast<long long>(whole / kSecondsPerMinute),
                  static_cast<long long>(whole % kSecondsPerMinute));
    return text + std::string(leftWord);
}

void PercentTimeLeft::start() {
    started_ = clock_.now();
    last_ = 0;
}

std::optional<Clock::duration> PercentTimeLeft::update(int percent) {
    // A repeated percent keeps the start time.
    if (percent < last_) start();
    last_ = percent;
    return timeLeftFromProgress(percent, clock_.now() - started_);
}

std::optional<Clock::duration> ListTimeLeft::terminalStarted(std::size_t index, std::size_t count) {
    if (index == 0) {
        started_ = clock_.now();
        return std::nullopt;
    }
    // The index equals the terminals already done: index 2 of 5 after 20 s leaves 30 s.
    return timeLeftOfList(index, count, clock_.now() - started_);
}

}  // namespace zet
