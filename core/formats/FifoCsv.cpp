#include "core/formats/FifoCsv.h"

#include <cstdio>

#include "core/shell/ControlEscape.h"
#include "core/shell/OutputFile.h"

namespace zet {

namespace {

constexpr const char* kLineEnd = "\r\n";
// The names must keep the order of the `fields` array in fifoCsvText, twelve in both; nothing
// checks that they agree.
constexpr const char* kHeader = "No,Error,ErrorCode,Tag,Index,Time,DataStr1,DataStr2,DataInt1,DataInt2,DataInt3,DataInt4";

// A text of the terminal's record: its control characters escaped (a line break in a cell would split
// the record for many readers), then as RFC 4180 has it: a field with a comma or a quote goes in
// quotes, its quotes doubled.
std::string csvField(const std::string& raw) {
    const std::string text = escapeControls(raw);
    if (text.find_first_of(",\"") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

// Any value other than 0 reads "Error"; the number itself goes in the ErrorCode column beside it.
std::string fifoErrorText(std::int32_t error) { return error == 0 ? "Ok" : "Error"; }

std::string isoDateTime(DateTimeValue time) {
    // A time of 0 counts as no time and leaves the cell empty instead of showing a date.
    if (time == 0) return "";
    const DateTimeFields f = decodeDateTime(time);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute, f.second);
    return text;
}

std::string fifoCsvText(std::span<const FifoRow> rows) {
    std::string out = std::string(kHeader) + kLineEnd;
    for (const FifoRow& row : rows) {
        const FifoRecord& r = row.record;
        // Only the two data strings pass through csvField, as the other columns hold numbers,
        // dates or fixed words without a comma or quote.
        const std::string fields[] = {std::to_string(row.number), fifoErrorText(r.error), std::to_string(r.error),
                                      std::to_string(r.tag),      std::to_string(r.index), isoDateTime(r.time),
                                      csvField(r.dataStr1),       csvField(r.dataStr2),    std::to_string(r.dataInt1),
                                      std::to_string(r.dataInt2), std::to_string(r.dataInt3), std::to_string(r.dataInt4)};
        // The comma goes before every field but the first, so a line has no trailing comma.
        for (std::size_t i = 0; i < std::size(fields); ++i) out += (i ? "," : "") + fields[i];
        out += kLineEnd;
    }
    return out;
}

std::string writeFifoCsv(const std::filesystem::path& file, std::span<const FifoRow> rows) {
    return writeWholeFile(file, fifoCsvText(rows), kSharedFileMode);
}

}  // namespace zet
