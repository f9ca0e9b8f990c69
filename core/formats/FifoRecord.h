#pragma once
// One record of a terminal's FIFO, as the command interface and the low-level channel both decode it
// from an answer: the two layouts terminals send (tags 38 and 39), and the terminal clock of tag 63,
// which the fixed layout shares. The FIFO CSV file (FifoCsv.h) writes these records.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/shell/DateTime.h"

namespace zet {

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

// The error of a fixed record whose record status is 0 but whose check byte is wrong.
constexpr std::int32_t kFifoCheckError = 1;
// A flexible record's length byte: 8..64, and the bytes its fields took after the flags.
constexpr int kMinFlexibleRecord = 8;
constexpr int kMaxFlexibleRecord = 64;

// The record of a tag 39 field (`field` starts with the tag byte): decodes into `record` and returns the
// field's size, or 0 when the record runs past the end of `field`.
std::size_t parseFlexibleFifoRecord(std::span<const std::uint8_t> field, FifoRecord& record);
// The record of a tag 38 field (the tag byte, the record status, 64 record bytes; `field` must hold 66).
void parseFixedFifoRecord(std::span<const std::uint8_t> field, FifoRecord& record);
// The terminal clock of tag 63 and of fixed FIFO records: packed BCD fields, year 0..99 = 2000..2099;
// 0 when they do not form a valid date and time.
DateTimeValue bcdDateTime(std::uint8_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour,
                          std::uint8_t minute, std::uint8_t second);

}  // namespace zet
