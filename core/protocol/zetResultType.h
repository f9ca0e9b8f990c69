#pragma once
// The decoded contents of the last answer of the command interface. The exchange clears only `status`;
// every other field keeps its value until an answer carries its tag.

#include <array>
#include <cstdint>
#include <string>

namespace zet {

struct zetResultType {
    std::int32_t counter1 = 0, counter2 = 0, counter3 = 0, counter4 = 0, counter5 = 0;  // tags 5..9
    std::array<std::int32_t, 13> statusWords{};  // [1..12], tags 101..112; element 0 unused
    std::int32_t parameter1 = 0;                 // tags 19, 230 (16-bit value)
    std::int32_t parameter2 = 0;                 // tags 19, 230 (8-bit value)
    std::int32_t parameter3 = 0;                 // tag 230 (16-bit value)
    std::int32_t parameter4 = 0;                 // tag 230 (8-bit value)
    std::uint8_t keyCode = 0;                    // tag 11
    std::uint8_t answerAddress = 0;              // answer header
    std::uint8_t motor = 0;                      // header extra byte, tag 11 (key-read identifier)
    std::uint8_t status = 0;                     // low 4 bits of the status byte
    std::uint8_t inputs = 0;                     // tag 10
    std::uint8_t rs232Received = 0;              // tags 14, 15
    std::uint8_t ps2Received = 0;                // tag 14
    std::uint8_t inputReceived = 0;              // tag 12
    std::uint8_t keyReceived = 0;                // tag 11
    std::string inputText;                       // tag 12 (UTF-8)
    std::string hardwareIdentity;                // tag 32: 20 characters (UTF-8, NULs kept)
    std::string softwareIdentity;                // tag 32
    std::string itVersion;                       // tag 65: 20 characters
    std::string ps2Data;                         // tag 14: the bytes as received
    std::string rs232Data;                       // tags 14, 15: the bytes as received (NULs included)
    std::string serialNumber;                    // tag 79: 9 characters
    std::array<std::uint8_t, 8> nvramData{};     // tag 16
    std::array<std::uint8_t, 64> framData{};     // tag 253
    std::array<std::uint8_t, 64> flashData{};    // tag 35
    std::uint8_t flashCount = 0;                 // tag 35: how many bytes of flashData it carried
    std::int32_t event80 = 0;                    // tag 80
    std::int32_t event83Count = 0;               // tag 83
    std::int32_t event83Value = 0;               // tag 83
    std::int32_t event87Value = 0;               // tag 87
};

}  // namespace zet
