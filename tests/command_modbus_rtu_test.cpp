// Modbus RTU frames byte for byte: the CRC-16/MODBUS check value (its published check and the
// standard's own read example), read requests built and parsed, answers and exception answers.

#include <gtest/gtest.h>

#include <string_view>

#include "core/protocol/ModbusRtu.h"

namespace zet {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Compares whole frames with known bytes, first the check value alone, then requests and answers
// that end in it. Registers and counts go high byte first but the CRC low byte first, so a swapped
// pair shows up in the comparison. Parsing gives no result for a frame it does not accept.
TEST(ModbusRtu, CrcIsCrc16Modbus) {
    const std::string_view check = "123456789";
    EXPECT_EQ(modbus::crc16(std::span(reinterpret_cast<const std::uint8_t*>(check.data()), check.size())), 0x4B37);
    // With no bytes to work on, the starting value comes back unchanged.
    EXPECT_EQ(modbus::crc16(Bytes{}), 0xFFFF);

    Bytes frame = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A};
    modbus::appendCrc(frame);
    EXPECT_EQ(frame, (Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD})) << "low byte first";
    EXPECT_TRUE(modbus::crcMatches(frame));
    frame[3] ^= 0x01;
    EXPECT_FALSE(modbus::crcMatches(frame));
    // One byte is too short to hold a CRC, so it must be refused without reading before its start.
    EXPECT_FALSE(modbus::crcMatches(Bytes{0x01}));
}

TEST(ModbusRtu, ReadRequestsAreBuiltAndParsed) {
    // Input registers 30 and 31 of unit 1.
    const Bytes power = modbus::readRequest(1, modbus::kReadInputRegisters, 30, 2);
    EXPECT_EQ(power, (Bytes{0x01, 0x04, 0x00, 0x1E, 0x00, 0x02, 0x11, 0xCD}));
    EXPECT_EQ(modbus::parseReadRequest(power), (modbus::ReadRequest{1, 4, 30, 2}));
    // 32769 is 0x8001, so its high byte 0x80 stands at index 2.
    EXPECT_EQ(modbus::readRequest(7, modbus::kReadHoldingRegisters, 32769, 1)[2], 0x80) << "high byte first";

    struct Case {
        const char* what;
        Bytes frame;
    };
    Bytes damaged = power;
    damaged.back() ^= 0xFF;
    Bytes writeSingle = {0x01, 0x06, 0x00, 0x01, 0x00, 0x03};
    // A correct CRC leaves the function code as the only reason to refuse this frame.
    modbus::appendCrc(writeSingle);
    Bytes longer = power;
    longer.push_back(0);
    for (const Case& c : {Case{"damaged CRC", damaged}, Case{"not a read", writeSingle}, Case{"9 bytes", longer},
                          Case{"empty", {}}})
        EXPECT_FALSE(modbus::parseReadRequest(c.frame)) << c.what;
}

TEST(ModbusRtu, AnswersCarryTheirByteCountAndExceptionsTheirCode) {
    const Bytes data = {0xFF, 0xFE};
    EXPECT_EQ(modbus::readAnswer(1, 3, data), (Bytes{0x01, 0x03, 0x02, 0xFF, 0xFE, 0x78, 0x34}));
    // An exception sets the top bit of the function, 0x03 to 0x83.
    EXPECT_EQ(modbus::exceptionAnswer(1, 3, modbus::kIllegalDataAddress), (Bytes{0x01, 0x83, 0x02, 0xC0, 0xF1}));
}

}  // namespace
}  // namespace zet
