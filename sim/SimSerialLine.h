#pragma once
// The simulated line seen from the PC: a SerialLine for the command interface and the channel,
// on a virtual clock (tests) or the system clock (the GUI's simulated line).

#include <deque>
#include <string>

#include "core/serial/SerialLine.h"
#include "sim/SimLine.h"

namespace zet::sim {

// The device name that stands for the simulated line in the port map.
inline constexpr const char* kSimulatedDevice = "sim:line";

class SimSerialLine final : public SerialLine {
public:
    SimSerialLine(SimLine& line, Clock& clock, std::uint32_t baud)
        : line_(line), clock_(clock), baud_(baud), pullsAtOpen_(line.adapterPulls()) {}
    // A line closed in the middle of an exchange ends it.
    ~SimSerialLine() override { line_.exchangeWaited(this); }

    std::size_t write(std::span<const std::uint8_t> bytes) override;
    std::size_t queued() override;
    // Sleeps on the clock until the next answer byte arrives or the deadline; a virtual clock jumps there.
    bool waitReadable(Clock::time_point deadline) override;
    std::optional<std::size_t> read(std::span<std::uint8_t> into) override;
    void flushInput() override;
    // Once the line's adapter was pulled out after this line was opened (SimLine::pullAdapter).
    bool lost() const override { return line_.adapterPulls() != pullsAtOpen_; }

private:
    void takeArrived();

    SimLine& line_;
    Clock& clock_;
    std::uint32_t baud_;
    unsigned pullsAtOpen_;
    std::deque<std::uint8_t> input_;
};

// Opens the simulated line for kSimulatedDevice and hands every other device to `fallback`
// (real ports stay usable beside the simulation); without a fallback they fail to open.
class SimOpener final : public SerialOpener {
public:
    SimOpener(SimLine& line, Clock& clock, SerialOpener* fallback = nullptr)
        : line_(line), clock_(clock), fallback_(fallback) {}
    OpenResult open(const std::string& device, std::uint32_t baud) override;

private:
    SimLine& line_;
    Clock& clock_;
    SerialOpener* fallback_;
};

}  // namespace zet::sim
