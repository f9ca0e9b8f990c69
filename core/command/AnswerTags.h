#pragma once
// Decoding the data part of an answer: a sequence of tagged fields that fill the result record and
// the command interface's private state.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/formats/FifoRecord.h"
#include "core/shell/DateTime.h"

namespace zet {

struct ProjectGlobals;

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
