#pragma once
// One open serial device, real or simulated, and the way the command port opens one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "core/serial/Clock.h"

namespace zet {

class SerialLine {
public:
    virtual ~SerialLine() = default;
    // Writes all bytes (blocking until the driver took them); returns how many were written.
    virtual std::size_t write(std::span<const std::uint8_t> bytes) = 0;
    // Bytes the driver holds for reading now.
    virtual std::size_t queued() = 0;
    // Waits until at least one byte is queued or the deadline passes; never spins.
    // Returns true when bytes are queued.
    virtual bool waitReadable(Clock::time_point deadline) = 0;
    // Reads at most into.size() of the queued bytes without waiting.
    // Returns the count read, or nullopt when the read call failed.
    virtual std::optional<std::size_t> read(std::span<std::uint8_t> into) = 0;
    // Discards every queued input byte and clears the driver's error state.
    virtual void flushInput() = 0;
    // True once a call above found the device gone: the other side hung up or the driver failed the
    // device (a USB adapter pulled out, a pseudo-terminal whose program ended). A lost line stays lost;
    // only opening the device again gives a working line. On a lost line write() sends nothing,
    // waitReadable() returns false at once instead of waiting, and read() fails.
    virtual bool lost() const = 0;
};

// The steps of opening the command port, numbered as the port-open failure message shows them.
enum class OpenStep : std::uint8_t {
    Done = 0,
    Open = 1,           // the device could not be opened (absent, in use, no permission)
    QueueSizes = 2,     // the driver queues could not be prepared
    ReadSettings = 3,   // the line settings could not be read
    ParseRate = 4,      // the rate is not one the device can be set to
    ApplySettings = 5,  // the line settings (rate, 8N1, raw) could not be applied
    Timeouts = 6,       // the read and write time-outs could not be set
    RaiseDtr = 7,
    RaiseRts = 8,
};

struct OpenResult {
    // Set on success, and also after a failure past step 1: the device stays open then,
    // as a port whose set-up failed half way still carries bytes.
    std::unique_ptr<SerialLine> line;
    OpenStep failedStep = OpenStep::Done;
    // Why it failed, in words a technician can act on ("in use by another program", ...), in English.
    // Empty on success.
    std::string reason;
    // The same in Turkish; empty where the reason is only a simulated line's or the system's own words,
    // which are shown as they are.
    std::string reasonTr;
    // The reason in the program's language (0 Turkish, 1 English).
    const std::string& reasonIn(std::uint8_t languageIndex) const {
        return languageIndex == 0 && !reasonTr.empty() ? reasonTr : reason;
    }
    void setReason(std::string english, std::string turkish) {
        reason = std::move(english);
        reasonTr = std::move(turkish);
    }
};

// Opens serial devices by path. The system opener serves real devices and pseudo-terminals;
// the simulator provides its own.
class SerialOpener {
public:
    virtual ~SerialOpener() = default;
    virtual OpenResult open(const std::string& device, std::uint32_t baud) = 0;
};

}  // namespace zet
