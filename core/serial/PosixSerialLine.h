#pragma once
// The system serial backend: a POSIX device (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*, pseudo-terminals)
// set to raw 8N1 with termios; waits are poll() with the time left to the deadline.

#include "core/serial/SerialLine.h"

namespace zet {

class PosixSerialLine final : public SerialLine {
public:
    // Takes ownership of an open descriptor.
    explicit PosixSerialLine(int fd);
    ~PosixSerialLine() override;
    PosixSerialLine(const PosixSerialLine&) = delete;
    PosixSerialLine& operator=(const PosixSerialLine&) = delete;

    std::size_t write(std::span<const std::uint8_t> bytes) override;
    std::size_t queued() override;
    bool waitReadable(Clock::time_point deadline) override;
    std::optional<std::size_t> read(std::span<std::uint8_t> into) override;
    void flushInput() override;
    // Noticed when poll() reports POLLHUP, POLLERR or POLLNVAL with nothing to read, when a read
    // finds the other side hung up, or when a call fails with EIO, ENXIO or ENODEV.
    bool lost() const override { return lost_; }

    int fd() const { return fd_; }

private:
    // Marks the line lost when `err` is what a device that went away gives.
    void noteFailure(int err);

    int fd_;
    bool lost_ = false;
};

// Opens devices by path, step by step (see OpenStep). Deadlines passed to the lines it makes
// are steady_clock time points, so it goes with a SystemClock.
class PosixSerialOpener final : public SerialOpener {
public:
    OpenResult open(const std::string& device, std::uint32_t baud) override;
};

// Sets any rate, standard or not, through termios2. The opener uses it only for rates without a Bxxx
// constant (1,382,400): programs reading the rate with cfgetospeed (stty) see such a rate as 0.
// Returns false with errno set when the driver refuses it.
bool setCustomRate(int fd, std::uint32_t baud);
// The input rate currently set on a terminal (for a pseudo-terminal master: the rate its client set).
// Returns 0 when it cannot be read.
std::uint32_t readCustomRate(int fd);

}  // namespace zet
