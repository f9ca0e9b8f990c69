#pragma once
// The simulated serial line: carries the PC's bytes to every terminal and their answers back.
//
// - A terminal hears the PC only when both use the same rate; at another rate it hears noise and
//   never answers.
// - Terminals that answer the same request answer together and their answers collide: each one
//   starts a byte later than the one before, and where two drive the line at once the line carries
//   the AND of their bytes (a driven 0 wins), so the PC reads a damaged frame.
// - With pacing, every byte takes 10 bit times at its rate; without, answers arrive at once.

#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "core/protocol/Frame.h"
#include "sim/Faults.h"
#include "sim/SimTerminal.h"

namespace zet::sim {

struct SimLineSettings {
    bool pace = false;
    Faults faults;  // on every answer, besides each terminal's own
    std::uint32_t seed = 1;
};

class SimLine {
public:
    using Settings = SimLineSettings;

    explicit SimLine(Settings settings = {});

    SimTerminal& add(TerminalState state, Faults faults = {});
    // The first terminal with this address, or nullptr.
    SimTerminal* find(std::uint8_t address);
    const std::vector<std::unique_ptr<SimTerminal>>& terminals() const { return terminals_; }
    Settings& settings() { return settings_; }

    // The PC puts bytes on the line at its rate.
    void pcWrite(std::span<const std::uint8_t> bytes, std::uint32_t pcBaud, const SimNow& now);
    // Bytes that have reached the PC by `now`, taken off the line.
    std::vector<std::uint8_t> pcReceive(Clock::time_point now);
    // How many bytes have reached the PC by `now` and wait to be taken.
    std::size_t pcArrived(Clock::time_point now) const;
    // When the next byte reaches the PC, if any is on its way.
    std::optional<Clock::time_point> nextArrival() const;

    // Time one byte takes on the wire at `baud` (start bit, 8 data bits, stop bit).
    static Clock::duration byteTime(std::uint32_t baud);

    // The PC's adapter to the line. Pulled out, every SimSerialLine opened before is lost for good
    // (SerialLine::lost) and the simulated device cannot be opened; plugged in again, it opens again.
    void pullAdapter();
    void plugAdapter() { adapterPlugged_ = true; }
    bool adapterPlugged() const { return adapterPlugged_; }
    // How often the adapter was pulled: a line opened before the last pull is lost.
    unsigned adapterPulls() const { return adapterPulls_; }

    // The half-duplex rule, watched: a PC side (one open SimSerialLine) that has written a request is in
    // an exchange until it looks for the answer. A request from another side meanwhile would collide
    // on a real line; the count says how often that happened (the tests require none).
    void exchangeStarted(const void* side);
    void exchangeWaited(const void* side);
    unsigned collidingRequests() const { return collidingRequests_; }

private:
    struct Answer {
        Clock::time_point start;
        std::uint32_t baud;
        std::vector<std::uint8_t> bytes;
    };
    void answerRequest(const RequestFrameReader::Request& request, std::uint32_t pcBaud, const SimNow& at);
    void schedule(std::vector<Answer> answers);
    bool chance(double rate);

    Settings settings_;
    std::vector<std::unique_ptr<SimTerminal>> terminals_;
    RequestFrameReader reader_;  // what every terminal hears; each decides whether it was at its rate
    std::deque<std::pair<Clock::time_point, std::uint8_t>> toPc_;  // in arrival order
    std::mt19937 random_;
    bool adapterPlugged_ = true;
    unsigned adapterPulls_ = 0;
    const void* inExchange_ = nullptr;  // the side whose request waits for its answer
    unsigned collidingRequests_ = 0;
};

}  // namespace zet::sim
