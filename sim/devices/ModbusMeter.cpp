#include "sim/devices/ModbusMeter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "core/protocol/ModbusRtu.h"

namespace zet::sim {

namespace meter {

namespace {

using Q = Quantity;
constexpr std::uint8_t kHolding = modbus::kReadHoldingRegisters;
constexpr std::uint8_t kInput = modbus::kReadInputRegisters;

// Unit, function and the CRC: nothing shorter is a request.
constexpr std::size_t kShortestFrame = 4;

// The load: a base with a swing of some minutes and one over the hour, never below 2 kW.
constexpr double kBaseLoad = 3200;
constexpr double kSwing = 900, kSwingPeriod = 600;
constexpr double kHourlySwing = 300, kHourlyPeriod = 3600;
// What the counter showed when the meter was switched on: 12,345.6 kWh.
constexpr double kEnergyAtStart = 12'345'600;

// The integral from 0 to t of a * sin(2 pi s / period) ds.
double swingIntegral(double a, double period, double t) {
    const double w = 2 * std::numbers::pi / period;
    return a / w * (1 - std::cos(w * t));
}

void putWords(std::vector<std::uint16_t>& words, std::uint64_t value, std::uint16_t count) {
    for (int i = count - 1; i >= 0; --i) words.push_back(static_cast<std::uint16_t>(value >> (16 * i)));
}

}  // namespace

// The makes' register maps, written apart from the Modbus page's table (core/pages/monitor/ModbusTest.cpp)
// on purpose: a simulator that shared the PC's table could not catch a wrong address in it. The Modbus
// page's tests hold the two against each other.
const MeterModel& model(int number) {
    static const std::vector<MeterModel> models = {
        {"CIRCITOR", kInput, {{Q::Power, 30, 2}, {Q::Energy, 60, 2}, {Q::SerialNumber, 10000, 2}}},
        {"DUCATI", kHolding, {{Q::Power, 33, 2}, {Q::Energy, 105, 2}}},
        {"ENTES EPR 04S (old)", kHolding, {{Q::Power, 39, 4}, {Q::Energy, 3, 1}, {Q::CtRatio, 56, 1}}},
        {"ENTES EPR 04S", kHolding, {{Q::Power, 44, 2}, {Q::Energy, 86, 4}, {Q::CtRatio, 32769, 1}}},
        {"ENTES MPR 63", kHolding, {{Q::Power, 16440, 1}, {Q::Energy, 16504, 1}, {Q::CtRatio, 16524, 1}}},
        {"SIEMENS PAC 3100", kHolding, {{Q::Power, 49, 2}, {Q::Energy, 801, 4}}, true},
    };
    return models.at(static_cast<std::size_t>(number));
}

double powerAt(double seconds) {
    const double w = 2 * std::numbers::pi;
    return kBaseLoad + kSwing * std::sin(w * seconds / kSwingPeriod) + kHourlySwing * std::sin(w * seconds / kHourlyPeriod);
}

double energyAt(double seconds) {
    const double wattSeconds = kBaseLoad * seconds + swingIntegral(kSwing, kSwingPeriod, seconds) +
                               swingIntegral(kHourlySwing, kHourlyPeriod, seconds);
    return kEnergyAtStart + wattSeconds / 3600;
}

namespace {

// A value in its registers, high word first. A single register holds energy in kWh; integers are
// whole units, cut rather than rounded for a counter, so it never runs ahead of itself.
std::vector<std::uint16_t> encode(double value, Quantity quantity, std::uint16_t count, bool floats) {
    std::vector<std::uint16_t> words;
    const bool counter = quantity == Quantity::Energy;
    if (count == 1) {
        const double scaled = counter ? value / 1000 : value;
        const double whole = counter ? std::floor(scaled) : std::round(scaled);
        words.push_back(static_cast<std::uint16_t>(std::clamp(whole, 0.0, 65535.0)));
    } else if (floats && count == 2) {
        putWords(words, std::bit_cast<std::uint32_t>(static_cast<float>(value)), 2);
    } else if (floats && count == 4) {
        putWords(words, std::bit_cast<std::uint64_t>(value), 4);
    } else {
        const auto whole = static_cast<std::int64_t>(counter ? std::floor(value) : std::round(value));
        putWords(words, static_cast<std::uint64_t>(whole), count);
    }
    return words;
}

}  // namespace

}  // namespace meter

using namespace meter;

ModbusMeter::ModbusMeter(ModbusMeterSettings settings, std::uint32_t seed) : settings_(settings), random_(seed) {}

void ModbusMeter::receive(std::span<const std::uint8_t> bytes, const SimNow& now) {
    if (!switchedOn_) switchedOn_ = now.mono;
    endFrameIfQuiet(now.mono);
    // One byte past the buffer is enough to know the frame overflowed it.
    const std::size_t room = kMaxFrameBytes + 1 - frame_.size();
    frame_.insert(frame_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(room, bytes.size())));
    lastByte_ = now.mono;
}

std::vector<std::uint8_t> ModbusMeter::transmit(const SimNow& now) {
    endFrameIfQuiet(now.mono);
    std::vector<std::uint8_t> out;
    while (!outgoing_.empty() && outgoing_.front().due <= now.mono) {
        out.insert(out.end(), outgoing_.front().bytes.begin(), outgoing_.front().bytes.end());
        outgoing_.pop_front();
    }
    return out;
}

// The frame is over once the line stayed quiet for the gap; the meter answers as of its end.
void ModbusMeter::endFrameIfQuiet(Clock::time_point now) {
    if (frame_.empty() || now - lastByte_ < kFrameGap) return;
    const std::vector<std::uint8_t> frame = std::exchange(frame_, {});
    if (frame.size() > kMaxFrameBytes) return;
    if (auto answer = answerTo(frame, lastByte_)) send(std::move(*answer), lastByte_);
}

std::optional<std::vector<std::uint8_t>> ModbusMeter::answerTo(std::span<const std::uint8_t> frame, Clock::time_point at) const {
    // Noise, a damaged request or one for another meter: a meter that cannot trust a frame keeps quiet.
    if (frame.size() < kShortestFrame || !modbus::crcMatches(frame) || frame[0] != settings_.unit) return std::nullopt;
    const std::uint8_t unit = frame[0], function = frame[1];
    if (function != modbus::kReadHoldingRegisters && function != modbus::kReadInputRegisters)
        return modbus::exceptionAnswer(unit, function, modbus::kIllegalFunction);
    const auto request = modbus::parseReadRequest(frame);
    if (!request) return std::nullopt;  // a read of the wrong length
    if (request->registerCount == 0 || request->registerCount > modbus::kMostRegistersPerRead)
        return modbus::exceptionAnswer(unit, function, modbus::kIllegalDataValue);
    if (function != model(settings_.model).function)
        return modbus::exceptionAnswer(unit, function, modbus::kIllegalDataAddress);
    const auto data = registerBytes(request->firstRegister, request->registerCount, at);
    if (!data) return modbus::exceptionAnswer(unit, function, modbus::kIllegalDataAddress);
    return modbus::readAnswer(unit, function, *data);
}

// The bytes of registers first .. first + count - 1, when the make has every one of them.
std::optional<std::vector<std::uint8_t>> ModbusMeter::registerBytes(std::uint16_t first, std::uint16_t count,
                                                                    Clock::time_point at) const {
    const auto registers = registersAt(at);
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t r = first; r < std::uint32_t{first} + count; ++r) {
        const auto word = registers.find(static_cast<std::uint16_t>(r));
        if (r > 0xFFFF || word == registers.end()) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(word->second >> 8));
        bytes.push_back(static_cast<std::uint8_t>(word->second & 0xFF));
    }
    return bytes;
}

std::map<std::uint16_t, std::uint16_t> ModbusMeter::registersAt(Clock::time_point at) const {
    const double seconds = std::chrono::duration<double>(at - switchedOn_.value_or(at)).count();
    const MeterModel& m = model(settings_.model);
    std::map<std::uint16_t, std::uint16_t> registers;
    for (const Register& value : m.values) {
        double reading = 0;
        switch (value.quantity) {
            case Quantity::Power: reading = powerAt(seconds); break;
            case Quantity::Energy: reading = energyAt(seconds); break;
            case Quantity::SerialNumber: reading = kSerialNumber; break;
            case Quantity::CtRatio: reading = kCtRatio; break;
        }
        const auto words = encode(reading, value.quantity, value.registerCount, m.floats);
        for (std::size_t i = 0; i < words.size(); ++i) registers[static_cast<std::uint16_t>(value.firstRegister + i)] = words[i];
    }
    return registers;
}

// The answer goes out a turnaround after the frame, but not before the meter finished the one before,
// and is due once its last byte is on the wire; a split answer's second half follows the pause later.
void ModbusMeter::send(std::vector<std::uint8_t> answer, Clock::time_point frameEnd) {
    if (chance(settings_.damagedCrcRate)) answer[answer.size() - 1 - (random_() & 1)] ^= 0x5A;
    Clock::time_point start = frameEnd + kTurnaround;
    if (!outgoing_.empty()) start = std::max(start, outgoing_.back().due);
    const Clock::time_point due = start + kByteTime * answer.size();
    if (!chance(settings_.splitRate)) {
        outgoing_.push_back({due, std::move(answer)});
        return;
    }
    const auto half = static_cast<std::ptrdiff_t>(answer.size() / 2);
    outgoing_.push_back({due, {answer.begin(), answer.begin() + half}});
    outgoing_.push_back({due + kSplitPause, {answer.begin() + half, answer.end()}});
}

bool ModbusMeter::chance(double rate) {
    if (rate <= 0) return false;
    if (rate >= 1) return true;
    return std::uniform_real_distribution<double>(0, 1)(random_) < rate;
}

}  // namespace zet::sim
