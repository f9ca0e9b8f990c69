#pragma once
// Decoding the data part of an answer: a sequence of tagged fields that fill the result record and
// the command interface's private state.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/shell/DateTime.h"

namespace zet {

struct ProjectGlobals;

// One record of a terminal's FIFO, in either of the two layouts terminals send (tags 38 and 39).
struct FifoRecord {
    std::int32_t error = 0;  // 0 valid; 1 check sum or flag, 2 flag, 3 bad length byte, 4 length mismatch
    std::uint8_t liveFlag = 0;
    std::int32_t kind = 0;
    std::int32_t tag = 0;
    std::int32_t index = 0;
    DateTimeValue time = 0;
    std::int32_t value9 = 0;
    std::array<std::int32_t, 5> values{};
    std::int32_t value30 = 0;
    std::string dataStr1;  // up to 20 characters (UTF-8)
    std::string dataStr2;
    std::int32_t dataInt1 = 0, dataInt2 = 0, dataInt3 = 0, dataInt4 = 0;
};

// What an answer can leave besides the result record; operations hand it to their callers.
struct AnswerPrivateState {
    FifoRecord fifoRecord;
    std::int32_t fifoCount = 0;                // tag 40
    std::int32_t fifoSequence = 0;             // tag 33
    std::int32_t parameterValue = 0;           // tags 21 (numbered parameter 20), 51
    std::int32_t expectedParameterNumber = 0;  // set by the operation before it asks
    std::string parameterText;                 // tag 21: the characters up to the first NUL
    DateTimeValue terminalClock = 0;           // tag 63; 0 when the terminal's clock is not a valid date
    std::string screenText;                    // tag 73
};

// The record of a tag 39 field (`field` starts with the tag byte): decodes into `record` and returns the
// field's size, or 0 when the record runs past the end of `field`.
std::size_t parseFlexibleFifoRecord(std::span<const std::uint8_t> field, FifoRecord& record);
// The record of a tag 38 field (the tag byte, the record status, 64 record bytes; `field` must hold 66).
void parseFixedFifoRecord(std::span<const std::uint8_t> field, FifoRecord& record);
// The terminal clock of tag 63 and of fixed FIFO records: packed BCD fields, year 0..99 = 2000..2099;
// 0 when they do not form a valid date and time.
DateTimeValue bcdDateTime(std::uint8_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour,
                          std::uint8_t minute, std::uint8_t second);

// Result codes of decoding.
constexpr std::uint8_t kDecodeOk = 0;
constexpr std::uint8_t kDecodeDamaged = 15;  // unknown tag, a count above 64, or a field running past the data

// Decodes the data part of an answer from `address` tag by tag. Stops at the first tag it does not know,
// or whose field would run past the end of `data`, and returns kDecodeDamaged; fields decoded before
// keep their new values. Serial-port data (tags 14, 15) is also written to the operation log.
// `tagsSeen` receives every tag applied, in order.
std::uint8_t decodeDataPart(std::span<const std::uint8_t> data, std::uint8_t address, ProjectGlobals& g,
                            AnswerPrivateState& priv, std::vector<std::uint8_t>& tagsSeen);

}  // namespace zet
