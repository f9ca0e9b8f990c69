/*
 * Each write reaches the shared SimLine at the clock's current time, and arrived bytes move into
 * this side's own queue only when it asks for them. Writing begins an exchange on the line;
 * waiting, reading or flushing ends it.
 */
#include "sim/SimSerialLine.h"

#include <algorithm>

namespace zet::sim {

std::size_t SimSerialLine::write(std::span<const std::uint8_t> bytes) {
    if (lost()) return 0;
    line_.exchangeStarted(this);
    line_.pcWrite(bytes, baud_, SimNow{clock_.now(), clock_.wallNow()});
    return bytes.size();
}

void SimSerialLine::takeArrived() {
    // Bytes taken before the pull are dropped too, so queued() gives 0 on a lost line.
    if (lost()) {
        input_.clear();
        return;
    }
    const std::vector<std::uint8_t> arrived = line_.pcReceive(clock_.now());
    input_.insert(input_.end(), arrived.begin(), arrived.end());
}

std::size_t SimSerialLine::queued() {
    takeArrived();
    return input_.size();
}

bool SimSerialLine::waitReadable(Clock::time_point deadline) {
    line_.exchangeWaited(this);
    if (queued() > 0) return true;
    if (lost()) return false;
    const auto next = line_.nextArrival();
    // With a deadline at 20 ms, a byte due at 5 wakes it at 5; one due at 30 leaves it to time out
    // at 20.
    clock_.sleepUntil(next ? std::min(*next, deadline) : deadline);
    return queued() > 0;
}

std::optional<std::size_t> SimSerialLine::read(std::span<std::uint8_t> into) {
    line_.exchangeWaited(this);
    // No value means the line is lost; 0 means nothing has arrived yet.
    if (lost()) return std::nullopt;
    takeArrived();
    const std::size_t n = std::min(into.size(), input_.size());
    std::copy_n(input_.begin(), n, into.begin());
    input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

void SimSerialLine::flushInput() {
    line_.exchangeWaited(this);
    // Only arrived bytes are discarded; those still under way turn up later as input.
    takeArrived();
    input_.clear();
}

OpenResult SimOpener::open(const std::string& device, std::uint32_t baud) {
    if (device == kSimulatedDevice) {
        OpenResult r;
        if (!line_.adapterPlugged()) {
            r.failedStep = OpenStep::Open;
            r.setReason(device + ": no device behind this name (unplugged?)",
                        device + ": bu adda bağlı aygıt yok (çıkarıldı mı?)");
            return r;
        }
        // The new line notes the current pull count, so earlier pulls do not make it lost.
        r.line = std::make_unique<SimSerialLine>(line_, clock_, baud);
        return r;
    }
    if (fallback_) return fallback_->open(device, baud);
    OpenResult r;
    r.failedStep = OpenStep::Open;
    r.setReason(device + ": no such device on the simulated line", device + ": simüle edilen hatta böyle bir aygıt yok");
    return r;
}

}  // namespace zet::sim
