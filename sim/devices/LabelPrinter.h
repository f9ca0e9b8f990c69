#pragma once
// A label printer on a terminal's serial port. It takes whatever the PC passes through the terminal
// (commands 80 and 85), answers nothing, and keeps every request's bytes as a chunk of its own, in the
// order they came, so that a test or a trainer can see exactly what a label was made of.

#include <cstdint>
#include <span>
#include <vector>

#include "sim/SerialDevice.h"

namespace zet::sim {

class LabelPrinter final : public SerialDevice {
public:
    using Chunk = std::vector<std::uint8_t>;

    void receive(std::span<const std::uint8_t> bytes, const SimNow&) override { chunks_.emplace_back(bytes.begin(), bytes.end()); }
    // A printer sends nothing back.
    std::vector<std::uint8_t> transmit(const SimNow&) override { return {}; }

    // What the printer received, a chunk per request.
    const std::vector<Chunk>& chunks() const { return chunks_; }
    // Every byte received, in order.
    Chunk received() const;
    void clear() { chunks_.clear(); }

private:
    std::vector<Chunk> chunks_;
};

}  // namespace zet::sim
