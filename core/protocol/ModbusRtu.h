#pragma once
// Modbus RTU frames, as a meter on a terminal's serial port and the PC talking to it through the
// terminal exchange them: the CRC-16/MODBUS check value, the read request, and the two answers a
// read gets (the registers' bytes, or an exception code). Pure byte work, shared by the Modbus page
// and the simulated meter.
//
//   request    unit, function, first register (high, low), register count (high, low), CRC low, CRC high
//   answer     unit, function, byte count N, N data bytes, CRC low, CRC high
//   exception  unit, function | 0x80, exception code, CRC low, CRC high

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zet::modbus {

// Function codes of the register reads.
constexpr std::uint8_t kReadHoldingRegisters = 3;
constexpr std::uint8_t kReadInputRegisters = 4;
// Set in the function code of an exception answer.
constexpr std::uint8_t kExceptionFlag = 0x80;

// The exception codes a meter answers with.
constexpr std::uint8_t kIllegalFunction = 1;
constexpr std::uint8_t kIllegalDataAddress = 2;
constexpr std::uint8_t kIllegalDataValue = 3;
constexpr std::uint8_t kServerDeviceFailure = 4;

// The most registers one read may ask for (their bytes fill at most 250 of a 256-byte frame).
constexpr std::uint16_t kMostRegistersPerRead = 125;
constexpr std::size_t kCrcBytes = 2;
constexpr std::size_t kReadRequestBytes = 8;
constexpr std::size_t kExceptionAnswerBytes = 5;

// CRC-16/MODBUS: reflected polynomial 0xA001, start value 0xFFFF, no final inversion.
std::uint16_t crc16(std::span<const std::uint8_t> bytes);
// Appends the CRC of everything in `frame`, low byte first.
void appendCrc(std::vector<std::uint8_t>& frame);
// Whether the last two bytes of `frame` are the CRC of the bytes before them.
bool crcMatches(std::span<const std::uint8_t> frame);

// A register read: 8 bytes with the CRC.
std::vector<std::uint8_t> readRequest(std::uint8_t unit, std::uint8_t function, std::uint16_t firstRegister,
                                      std::uint16_t registerCount);

struct ReadRequest {
    std::uint8_t unit = 0;
    std::uint8_t function = 0;
    std::uint16_t firstRegister = 0;
    std::uint16_t registerCount = 0;
    bool operator==(const ReadRequest&) const = default;
};
// The read request in `frame` (exactly 8 bytes, CRC correct, function 3 or 4); none otherwise.
std::optional<ReadRequest> parseReadRequest(std::span<const std::uint8_t> frame);

// A meter's answer to a read: the data bytes (two a register, high byte first) with the CRC.
std::vector<std::uint8_t> readAnswer(std::uint8_t unit, std::uint8_t function, std::span<const std::uint8_t> data);
// An exception answer: 5 bytes with the CRC.
std::vector<std::uint8_t> exceptionAnswer(std::uint8_t unit, std::uint8_t function, std::uint8_t code);

}  // namespace zet::modbus
