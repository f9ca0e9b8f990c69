#pragma once
// A serial line on a virtual clock for the fuzz targets: whatever is written to it, it answers with
// the fuzz input, delivered whole or in small pieces. Waiting advances the clock instead of sleeping,
// so a target that waits out every deadline still runs thousands of inputs a second. No GoogleTest.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>

#include "core/serial/Clock.h"
#include "core/serial/SerialLine.h"

namespace zet::fuzz {

class FuzzLine final : public SerialLine {
public:
    // `pieceSize` 0 delivers every byte on the first wait; otherwise that many bytes arrive each
    // millisecond, so the reader sees the answer grow across several reads.
    FuzzLine(VirtualClock& clock, std::span<const std::uint8_t> bytes, std::size_t pieceSize)
        : clock_(clock), pending_(bytes.begin(), bytes.end()), pieceSize_(pieceSize) {}

    std::size_t write(std::span<const std::uint8_t> bytes) override { return bytes.size(); }
    std::size_t queued() override { return input_.size(); }
    bool waitReadable(Clock::time_point deadline) override {
        if (!input_.empty()) return true;
        if (pending_.empty()) {
            if (deadline > clock_.now()) clock_.advance(deadline - clock_.now());
            return false;
        }
        clock_.advance(std::chrono::milliseconds(1));
        const std::size_t n = pieceSize_ == 0 ? pending_.size() : std::min(pieceSize_, pending_.size());
        input_.insert(input_.end(), pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
        return true;
    }
    std::optional<std::size_t> read(std::span<std::uint8_t> into) override {
        const std::size_t n = std::min(into.size(), input_.size());
        std::copy_n(input_.begin(), n, into.begin());
        input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(n));
        return n;
    }
    void flushInput() override { input_.clear(); }
    // The fuzz bytes never hang up: a lost line is tested with the scripted lines of the unit tests.
    bool lost() const override { return false; }

private:
    VirtualClock& clock_;
    std::deque<std::uint8_t> pending_;
    std::deque<std::uint8_t> input_;
    std::size_t pieceSize_;
};

// Opens a FuzzLine over the current input, whatever device is asked for.
class FuzzOpener final : public SerialOpener {
public:
    FuzzOpener(VirtualClock& clock, std::span<const std::uint8_t> bytes, std::size_t pieceSize)
        : clock_(clock), bytes_(bytes), pieceSize_(pieceSize) {}
    OpenResult open(const std::string&, std::uint32_t) override {
        OpenResult r;
        r.line = std::make_unique<FuzzLine>(clock_, bytes_, pieceSize_);
        return r;
    }

private:
    VirtualClock& clock_;
    std::span<const std::uint8_t> bytes_;
    std::size_t pieceSize_;
};

}  // namespace zet::fuzz
