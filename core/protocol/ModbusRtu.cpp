/*
 * Builds and checks Modbus RTU frames. The builders assemble the bytes and finish with appendCrc,
 * which must come last because the CRC covers all that precedes it. Parsing goes the other way:
 * size and CRC are verified before a field is read.
 */
#include "core/protocol/ModbusRtu.h"

#include <array>

namespace zet::modbus {

namespace {

constexpr std::uint16_t kPolynomial = 0xA001;
// The polynomial is the one Crc16 in Frame.cpp uses, but that starts at 0, so the two functions
// give different values and cannot replace each other.
constexpr std::uint16_t kStart = 0xFFFF;

// The CRC of every byte value, computed once.
constexpr std::array<std::uint16_t, 256> crcTable() {
    std::array<std::uint16_t, 256> table{};
    for (std::size_t value = 0; value < table.size(); ++value) {
        auto crc = static_cast<std::uint16_t>(value);
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) ? static_cast<std::uint16_t>((crc >> 1) ^ kPolynomial) : static_cast<std::uint16_t>(crc >> 1);
        table[value] = crc;
    }
    return table;
}
constexpr std::array<std::uint16_t, 256> kCrcTable = crcTable();

// Register numbers and counts go high byte first, unlike the CRC, which appendCrc writes low byte
// first.
void putU16BigEndian(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

std::uint16_t u16BigEndian(std::span<const std::uint8_t> in, std::size_t at) {
    return static_cast<std::uint16_t>(in[at] << 8 | in[at + 1]);
}

}  // namespace

std::uint16_t crc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = kStart;
    // One table lookup replaces eight single-bit steps: the low byte of the CRC, mixed with the
    // data byte, picks the entry.
    for (std::uint8_t b : bytes) crc = static_cast<std::uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ b) & 0xFF]);
    return crc;
}

void appendCrc(std::vector<std::uint8_t>& frame) {
    const std::uint16_t crc = crc16(frame);
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
}

bool crcMatches(std::span<const std::uint8_t> frame) {
    // Without this test the subtraction below would wrap around for a frame shorter than the CRC.
    if (frame.size() < kCrcBytes) return false;
    const std::size_t body = frame.size() - kCrcBytes;
    const std::uint16_t crc = crc16(frame.first(body));
    return frame[body] == (crc & 0xFF) && frame[body + 1] == (crc >> 8);
}

// Unit 1, function 3, first register 0 and count 10 give 01 03 00 00 00 0A C5 CD.
std::vector<std::uint8_t> readRequest(std::uint8_t unit, std::uint8_t function, std::uint16_t firstRegister,
                                      std::uint16_t registerCount) {
    std::vector<std::uint8_t> frame = {unit, function};
    putU16BigEndian(frame, firstRegister);
    putU16BigEndian(frame, registerCount);
    appendCrc(frame);
    return frame;
}

std::optional<ReadRequest> parseReadRequest(std::span<const std::uint8_t> frame) {
    // The exact size is tested first, which makes the fixed positions read below valid.
    if (frame.size() != kReadRequestBytes || !crcMatches(frame)) return std::nullopt;
    if (frame[1] != kReadHoldingRegisters && frame[1] != kReadInputRegisters) return std::nullopt;
    return ReadRequest{frame[0], frame[1], u16BigEndian(frame, 2), u16BigEndian(frame, 4)};
}

std::vector<std::uint8_t> readAnswer(std::uint8_t unit, std::uint8_t function, std::span<const std::uint8_t> data) {
    // The count field is one byte, so `data` may hold at most 255 bytes; a full read of 125
    // registers needs 250.
    std::vector<std::uint8_t> frame = {unit, function, static_cast<std::uint8_t>(data.size())};
    frame.insert(frame.end(), data.begin(), data.end());
    appendCrc(frame);
    return frame;
}

std::vector<std::uint8_t> exceptionAnswer(std::uint8_t unit, std::uint8_t function, std::uint8_t code) {
    // The flag keeps the function code recognisable: a refused function 3 is answered as 0x83.
    std::vector<std::uint8_t> frame = {unit, static_cast<std::uint8_t>(function | kExceptionFlag), code};
    appendCrc(frame);
    return frame;
}

}  // namespace zet::modbus
