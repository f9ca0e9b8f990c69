#pragma once
// A device on a terminal's second serial port (test card, OSD unit, Modbus meter, label printer).
// The terminal hands it the bytes of commands 80/85 and reports what it sends back in its next polls.
// A device may be wired to more of the terminal than its serial port (a test card drives the inputs,
// the counters and the PS/2 port, and reads the outputs): the terminal lets it act on its I/O before
// it handles each request and after it passed bytes on, so the device works in the terminal's time.

#include <span>
#include <utility>
#include <vector>

#include "sim/SimTypes.h"

namespace zet::sim {

struct BasicState;

class SerialDevice {
public:
    virtual ~SerialDevice() = default;
    // Bytes the terminal forwarded to the device.
    virtual void receive(std::span<const std::uint8_t> bytes, const SimNow& now) = 0;
    // Bytes the device has sent back by `now` and the terminal has not reported yet; taken once.
    virtual std::vector<std::uint8_t> transmit(const SimNow& now) = 0;
    // The device does to the terminal's I/O what has come due by `now`. A device that only talks on
    // the serial port has nothing to do.
    virtual void actOn(BasicState& /*terminal*/, const SimNow& /*now*/) {}
};

// Sends back every byte it receives; stands in for a loop-back plug.
class LoopbackDevice final : public SerialDevice {
public:
    void receive(std::span<const std::uint8_t> bytes, const SimNow&) override {
        pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    }
    std::vector<std::uint8_t> transmit(const SimNow&) override { return std::exchange(pending_, {}); }

private:
    std::vector<std::uint8_t> pending_;
};

}  // namespace zet::sim
