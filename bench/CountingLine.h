#pragma once
// A serial line that counts what crosses the PC's side of it, for the benchmarks that compare a run
// with the wire time of its bytes: an opener wraps every line it opens.

#include <cstdint>
#include <memory>

#include "core/serial/SerialLine.h"

namespace zet {

// What crossed the PC's side of the line.
struct Traffic {
    std::uint64_t written = 0;
    std::uint64_t read = 0;
    std::uint64_t requests = 0;  // writes: one a request frame

    std::uint64_t bytes() const { return written + read; }
};

class CountingLine final : public SerialLine {
public:
    CountingLine(std::unique_ptr<SerialLine> line, Traffic& traffic) : line_(std::move(line)), traffic_(traffic) {}
    std::size_t write(std::span<const std::uint8_t> bytes) override {
        const std::size_t n = line_->write(bytes);
        traffic_.written += n;
        ++traffic_.requests;
        return n;
    }
    std::size_t queued() override { return line_->queued(); }
    bool waitReadable(Clock::time_point deadline) override { return line_->waitReadable(deadline); }
    std::optional<std::size_t> read(std::span<std::uint8_t> into) override {
        const auto n = line_->read(into);
        if (n) traffic_.read += *n;
        return n;
    }
    void flushInput() override { line_->flushInput(); }
    bool lost() const override { return line_->lost(); }

private:
    std::unique_ptr<SerialLine> line_;
    Traffic& traffic_;
};

class CountingOpener final : public SerialOpener {
public:
    CountingOpener(SerialOpener& opener, Traffic& traffic) : opener_(opener), traffic_(traffic) {}
    OpenResult open(const std::string& device, std::uint32_t baud) override {
        OpenResult result = opener_.open(device, baud);
        if (result.line) result.line = std::make_unique<CountingLine>(std::move(result.line), traffic_);
        return result;
    }

private:
    SerialOpener& opener_;
    Traffic& traffic_;
};

}  // namespace zet
