#pragma once
// FIFO records as a CSV file (RFC 4180): UTF-8, CR LF line ends, a header row, then one row per record
// as the viewer's grid shows it, with the record's error code as a number beside its "Ok"/"Error" and
// the time in ISO 8601 ("2026-12-16T08:30:05"; empty when the record has no valid time). Texts from a
// terminal may hold anything: their control characters are escaped (a line break is written as \r\n,
// so a record stays one row), and a field that holds a comma or a quote is quoted, its quotes doubled.

#include <filesystem>
#include <span>
#include <string>

#include "core/formats/FifoRecord.h"

namespace zet {

// One record as the viewer read it: the record number it asked for (1 being the oldest) and the record.
struct FifoRow {
    int number = 0;
    FifoRecord record;
};

// "Ok" for error code 0, otherwise "Error".
std::string fifoErrorText(std::int32_t error);
// "2026-12-16T08:30:05"; empty for 0, the value of no valid date.
std::string isoDateTime(DateTimeValue time);

// The whole file's text: the header row and one row per record.
std::string fifoCsvText(std::span<const FifoRow> rows);

// Writes the rows to `file` through a temporary file beside it, so that a failure leaves the old file as
// it was. Returns an empty text, or why the file could not be written.
std::string writeFifoCsv(const std::filesystem::path& file, std::span<const FifoRow> rows);

}  // namespace zet
