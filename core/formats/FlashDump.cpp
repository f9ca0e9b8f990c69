/*
 * Builds the text of a flash dump in memory and writes no file itself; flashDumpLines gets each
 * line from flashDumpLine, so single lines and whole blocks share one layout.
 */
#include "core/formats/FlashDump.h"

#include <cstdio>

#include "core/shell/UDil.h"

namespace zet {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kRule = "-------   -----";

}  // namespace

std::string flashDumpHeader(std::uint8_t languageIndex) {
    return std::string(UDil::sFlashDumpHeader[languageIndex]) + kLineEnd + kRule + kLineEnd;
}

std::string flashDumpLine(std::uint32_t address, std::uint8_t value) {
    // Flash addresses end at 524,287: six digits always fit the column.
    char line[32];
    std::snprintf(line, sizeof line, "[%6u] = %3u\r\n", static_cast<unsigned>(address), static_cast<unsigned>(value));
    return line;
}

std::string flashDumpLines(std::uint32_t firstAddress, std::span<const std::uint8_t> bytes) {
    std::string lines;
    // Sixteen characters a line: "[", six for the address, "] = ", three for the value, CR LF.
    lines.reserve(bytes.size() * 16);
    for (std::size_t i = 0; i < bytes.size(); ++i) lines += flashDumpLine(firstAddress + static_cast<std::uint32_t>(i), bytes[i]);
    return lines;
}

}  // namespace zet
