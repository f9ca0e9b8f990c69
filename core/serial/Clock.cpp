/*
 * Keeps virtual time as a single elapsed duration under a mutex and derives both the monotonic and
 * the wall reading from it, so the two move together. The real clock's sleep hands positive
 * durations to the OS and returns at once for the rest.
 */
#include "core/serial/Clock.h"

#include <thread>

namespace zet {

void SystemClock::sleepFor(duration d) {
    if (d > duration::zero()) std::this_thread::sleep_for(d);
}

VirtualClock::VirtualClock()
    : start_(std::chrono::steady_clock::time_point{} + std::chrono::hours(24)),
      wallStart_(std::chrono::sys_days{std::chrono::year{2025} / 1 / 1}) {}

Clock::time_point VirtualClock::now() const {
    std::lock_guard lock(mutex_);
    return start_ + elapsed_;
}

std::chrono::system_clock::time_point VirtualClock::wallNow() const {
    std::lock_guard lock(mutex_);
    return wallStart_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed_);
}

void VirtualClock::advance(duration d) {
    if (d <= duration::zero()) return;
    std::lock_guard lock(mutex_);
    elapsed_ += d;
}

void VirtualClock::setWall(std::chrono::system_clock::time_point wall) {
    std::lock_guard lock(mutex_);
    // wallNow() adds the elapsed time back: setting 12:00:00 after 10 s stores 11:59:50.
    wallStart_ = wall - std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed_);
}

Clock::duration VirtualClock::elapsed() const {
    std::lock_guard lock(mutex_);
    return elapsed_;
}

}  // namespace zet
