#pragma once
// The one source of time for the core: every sleep and every time measurement goes through a Clock,
// so tests can run timing rules exactly on a virtual clock.

#include <chrono>
#include <mutex>
#include <condition_variable>

namespace zet {

class Clock {
public:
    using duration = std::chrono::steady_clock::duration;
    using time_point = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    // Monotonic time, used for every wait and timeout.
    virtual time_point now() const = 0;
    // The local wall-clock time, used only for texts (log lines, terminal clocks, file names).
    virtual std::chrono::system_clock::time_point wallNow() const = 0;
    virtual void sleepFor(duration d) = 0;
    void sleepUntil(time_point t) {
        auto left = t - now();
        if (left > duration::zero()) sleepFor(left);
    }
};

// The real clock: sleeps on the OS.
class SystemClock final : public Clock {
public:
    time_point now() const override { return std::chrono::steady_clock::now(); }
    std::chrono::system_clock::time_point wallNow() const override { return std::chrono::system_clock::now(); }
    void sleepFor(duration d) override;
};

// A clock that only moves when told: sleeping advances it at once. The wall clock starts at a fixed
// moment (2025-01-01 00:00:00 UTC unless set) and moves with it.
class VirtualClock final : public Clock {
public:
    VirtualClock();
    time_point now() const override;
    std::chrono::system_clock::time_point wallNow() const override;
    void sleepFor(duration d) override { advance(d); }
    void advance(duration d);
    void setWall(std::chrono::system_clock::time_point wall);
    // Time passed since the clock was made.
    duration elapsed() const;

private:
    mutable std::mutex mutex_;
    time_point start_;
    duration elapsed_{};
    std::chrono::system_clock::time_point wallStart_;
};

}  // namespace zet
