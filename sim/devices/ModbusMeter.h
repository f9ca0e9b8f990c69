#pragma once
// A Modbus RTU energy meter on a terminal's second serial port, as the PC's Modbus test page meets it.
//
// The PC reaches the meter only through the terminal: a read request goes out as the terminal's serial
// data (command 80 or 85), and the meter's answer comes back as the terminal's serial data in later
// polls. The meter is one of six makes; each keeps its instant power, its energy counter and, on some,
// a fixed value (a serial number, a current transformer ratio) at registers of its own, all under one
// read function. It serves exactly those registers and looks to the PC as any standard meter does:
//
// - A frame is what arrives without a pause of 3.5 characters (at 9600 bit/s) in it. A frame shorter
//   than a request, with a wrong CRC, for another unit or broadcast (unit 0), or a read of the wrong
//   length gets no answer.
// - The answer leaves a turnaround after the frame and takes its transmit time at 9600 bit/s.
// - Exceptions: another function than a register read: 1; a register count of 0 or above 125: 3; the
//   other read function, or a register the make does not have: 2.
//
// Registers are big-endian, the high word first. A value of one register is an unsigned 16-bit
// number, of two a 32-bit integer, of four a 64-bit integer; the SIEMENS PAC 3100 keeps its two- and
// four-register values as IEEE 754 single and double floats. Power is in W; energy is in Wh, and in kWh
// where a make has a single register for it. The meter is switched on with the first byte it hears:
// its load and counter run from then on, in the line's time.
//
// Faults of the meter (a seeded draw an answer, so a run repeats): an answer sent in two halves with a
// pause between them, and an answer with a damaged CRC byte.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "sim/SerialDevice.h"

namespace zet::sim {

namespace meter {

enum class Quantity { Power, Energy, SerialNumber, CtRatio };

// Where one value lives: registers `firstRegister` .. + `registerCount` - 1.
struct Register {
    Quantity quantity;
    std::uint16_t firstRegister;
    std::uint16_t registerCount;
};

struct MeterModel {
    const char* name;
    std::uint8_t function;  // the read that reaches every register of the make
    std::vector<Register> values;
    bool floats = false;    // two- and four-register values are IEEE 754 floats
};

constexpr int kModelCount = 6;
// Models 0..5: CIRCITOR, DUCATI, ENTES EPR 04S (old), ENTES EPR 04S, ENTES MPR 63, SIEMENS PAC 3100.
const MeterModel& model(int number);

constexpr std::uint8_t kHighestUnit = 247;
constexpr std::uint32_t kSerialNumber = 20261216;
constexpr std::uint16_t kCtRatio = 40;

// The meter's line runs at 9600 bit/s: a byte takes 10 bit times.
constexpr auto kByteTime = std::chrono::microseconds(10'000'000 / 9600);
constexpr auto kFrameGap = kByteTime * 7 / 2;
constexpr auto kTurnaround = std::chrono::milliseconds(20);
// The second half of a split answer follows the first this much later: past one of the PC's 400 ms polls.
constexpr auto kSplitPause = std::chrono::milliseconds(450);
// A meter's receive buffer; a longer frame is no request.
constexpr std::size_t kMaxFrameBytes = 256;

// The load the meter measures `seconds` after it was switched on (W), and what its counter shows then
// (Wh): a load of a few kW that swings slowly, and the energy it used on top of the counter's start.
double powerAt(double seconds);
double energyAt(double seconds);

}  // namespace meter

struct ModbusMeterSettings {
    int model = 3;  // 0..5, see meter::model
    std::uint8_t unit = 1;
    double splitRate = 0;       // answers sent in two halves
    double damagedCrcRate = 0;  // answers with one CRC byte wrong
};

class ModbusMeter final : public SerialDevice {
public:
    explicit ModbusMeter(ModbusMeterSettings settings = {}, std::uint32_t seed = 1);

    void receive(std::span<const std::uint8_t> bytes, const SimNow& now) override;
    std::vector<std::uint8_t> transmit(const SimNow& now) override;

    const ModbusMeterSettings& settings() const { return settings_; }

private:
    struct Piece {
        Clock::time_point due;
        std::vector<std::uint8_t> bytes;
    };

    void endFrameIfQuiet(Clock::time_point now);
    std::optional<std::vector<std::uint8_t>> answerTo(std::span<const std::uint8_t> frame, Clock::time_point at) const;
    std::optional<std::vector<std::uint8_t>> registerBytes(std::uint16_t first, std::uint16_t count, Clock::time_point at) const;
    std::map<std::uint16_t, std::uint16_t> registersAt(Clock::time_point at) const;
    void send(std::vector<std::uint8_t> answer, Clock::time_point frameEnd);
    bool chance(double rate);

    ModbusMeterSettings settings_;
    std::mt19937 random_;
    std::optional<Clock::time_point> switchedOn_;
    std::vector<std::uint8_t> frame_;  // the frame arriving, up to one byte past the buffer
    Clock::time_point lastByte_{};
    std::deque<Piece> outgoing_;  // in the order they are due
};

}  // namespace zet::sim
