/*
 * Turns the byte counts of a transfer into an average rate and a time left, then into display
 * text. Each update is compared with the previous report in last_ to decide whether timing begins
 * again, so one meter can serve successive transfers. Call start before a first report that
 * carries a total, or the rate is measured from the clock's epoch.
 */
#include "core/shell/ProgressMeter.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace zet {

namespace {

constexpr double kBytesPerKilobyte = 1000.0;

}  // namespace

void ProgressMeter::start() {
    started_ = clock_.now();
    last_ = Progress{};
}

ProgressFigures ProgressMeter::update(const Progress& p) {
    // A previous total of 0 is left out: start or that report has already set the starting time.
    const bool restarted = p.bytesDone < last_.bytesDone || (last_.bytesTotal != 0 && p.bytesTotal != last_.bytesTotal);
    if (p.bytesTotal == 0 || restarted) start();
    last_ = p;
    ProgressFigures figures;
    if (p.bytesTotal == 0) return figures;
    const double seconds = std::chrono::duration<double>(clock_.now() - started_).count();
    if (seconds <= 0 || p.bytesDone == 0) return figures;
    figures.bytesPerSecond = static_cast<double>(p.bytesDone) / seconds;
    // The guard keeps the unsigned subtraction from wrapping. With 30000 of 90000 bytes after 3 s,
    // the rate is 10000 and 60000 / 10000 leaves 6 s.
    const std::uint64_t left = p.bytesTotal > p.bytesDone ? p.bytesTotal - p.bytesDone : 0;
    figures.timeLeft = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(left) / figures.bytesPerSecond));
    return figures;
}

std::string progressFiguresText(const ProgressFigures& figures, const char* leftWord) {
    if (figures.bytesPerSecond <= 0) return {};
    char text[64];
    if (figures.bytesPerSecond >= kBytesPerKilobyte)
        std::snprintf(text, sizeof text, "%.1f kB/s", figures.bytesPerSecond / kBytesPerKilobyte);
    else
        std::snprintf(text, sizeof text, "%.0f B/s", figures.bytesPerSecond);
    std::string out = text;
    if (figures.timeLeft) {
        // Whole seconds, rounded down; minutes do not roll into hours, so 3700 s shows as 61:40.
        const auto total = std::chrono::duration_cast<std::chrono::seconds>(*figures.timeLeft).count();
        std::snprintf(text, sizeof text, ", %lld:%02lld ", static_cast<long long>(total / 60),
                      static_cast<long long>(total % 60));
        out += text;
        out += leftWord;
    }
    return out;
}

}  // namespace zet
