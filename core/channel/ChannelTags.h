#pragma once
// Decoding the data part of an answer for the low-level channel. The tags are those of the command
// interface (the FIFO records decoded alike, core/formats/FifoRecord.h), with the channel's own rules:
// tags 51 and 83 are not known here, and a malformed field is reported (for the channel log) instead of
// changing the result of the exchange.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/formats/FifoRecord.h"
#include "core/shell/DateTime.h"

namespace zet {

// The values of the channel's last answer, handed to the pages by the poll and the queries. Every value
// an answer may leave out is reset before each query, so "not reported" stays recognisable.
struct ChannelStatusBlock {
    static constexpr std::uint8_t kNoMotor = 255;
    static constexpr std::int32_t kNotReported = -1;

    std::uint8_t status = 0;                   // the answer's status byte, all eight bits
    std::uint8_t motor = kNoMotor;             // the header's extra byte, or the key id of tag 11
    std::int32_t inputs = kNotReported;        // tag 10: one bit per digital input
    std::array<std::int32_t, 5> counters{-1, -1, -1, -1, -1};  // tags 5..9
    // Which counters the answer carried: a counter may really read -1 (an encoder counting back).
    std::array<bool, 5> countersReported{};
    std::array<std::int32_t, 12> statusWords{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // tags 101..112
    std::array<std::int32_t, 4> parameters{-1, -1, -1, -1};    // tags 19 (1, 2) and 230 (1..4)
    DateTimeValue clock = 0;                   // tag 63; 0 when absent or not a valid date
    bool keyReceived = false;                  // tag 11
    std::uint8_t keyCode = 0;
    bool inputReceived = false;                // tag 12: a keypad entry
    std::string inputText;
    bool serialReceived = false;               // tags 14 (source other than 3) and 15
    std::string serialData;                    // the bytes as received, NULs included
    bool ps2Received = false;                  // tag 14, source 3
    std::string ps2Data;
    std::int32_t fifoCount = kNotReported;     // tag 40
    std::int32_t fifoSequence = kNotReported;  // tag 33
    bool event80 = false;                      // tag 80
    std::int32_t event87Value = kNotReported;  // tag 87
};

// Everything the channel keeps of the answers it decoded: the last answer's block, and the texts and
// memory contents, which keep their value until an answer carries their tag again.
struct ChannelAnswerFields {
    ChannelStatusBlock block;
    std::string hardwareIdentity;           // tag 32: 20 characters each (UTF-8)
    std::string softwareIdentity;
    std::string itVersion;                  // tag 65: 20 characters
    std::string serialNumber;               // tag 79: 9 characters
    std::string screenText;                 // tag 73
    std::string parameterText;              // tag 21: up to the first NUL
    std::array<std::uint8_t, 8> nvram{};    // tag 16
    std::vector<std::uint8_t> flashData;    // tag 35: 0..64 bytes
    std::vector<std::uint8_t> framData;     // tag 253: 0..64 bytes
    FifoRecord fifoRecord;                  // tags 38, 39
    std::vector<std::uint8_t> tagsSeen;     // the tags the last decoded answer carried, in order
};

// What decoding found wrong. Each message goes to the channel log with a packet dump.
struct ChannelDecodeReport {
    std::vector<std::string> messages;
    bool unknownTag = false;  // decoding stopped at a tag the channel does not know (or one that did not fit)
};

// Resets the block's values that an answer may leave out (the status byte stays).
void clearAnswerValues(ChannelStatusBlock& block);

// Decodes `data` tag by tag into `fields`. A count out of its limits or a text that cannot be taken
// stops decoding; a damaged FIFO record is reported and decoding goes on. Nothing is read outside `data`.
ChannelDecodeReport decodeChannelDataPart(std::span<const std::uint8_t> data, ChannelAnswerFields& fields);

}  // namespace zet
