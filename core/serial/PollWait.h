#pragma once
// Waits of the system lines: they sleep in poll() until the descriptor is ready or the deadline,
// never spinning.

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

namespace zet {

// Milliseconds left until the deadline for poll(), rounded up so poll never wakes before it.
inline int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::min<decltype(ms)>(ms, INT_MAX));
}

// Sleeps on poll() until the descriptor reports one of `events` or the deadline passes.
// Returns the reported events, 0 at the deadline, POLLERR when poll itself fails.
inline short pollUntil(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, millisecondsUntil(deadline));
        if (ready > 0) return entry.revents;
        if (ready == 0) return 0;
        if (errno != EINTR) return POLLERR;
    }
}

}  // namespace zet
