#include "core/formats/QcErrorCodes.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/shell/CodePage1254.h"
#include "core/shell/SmallFile.h"

namespace zet {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

constexpr std::uint32_t kHighSurrogateFirst = 0xD800;
constexpr std::uint32_t kLowSurrogateFirst = 0xDC00;
constexpr std::uint32_t kLowSurrogateLast = 0xDFFF;
constexpr std::uint32_t kFirstSupplementary = 0x10000;

void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The UTF-8 of UTF-16 bytes (without their mark); nullopt for an odd byte count or a surrogate without
// its pair.
std::optional<std::string> utf8FromUtf16(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    const auto unit = [&](std::size_t at) {
        const auto first = static_cast<std::uint8_t>(bytes[at]);
        const auto second = static_cast<std::uint8_t>(bytes[at + 1]);
        return bigEndian ? std::uint32_t{first} << 8 | second : std::uint32_t{second} << 8 | first;
    };
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        std::uint32_t c = unit(at);
        if (c >= kHighSurrogateFirst && c < kLowSurrogateFirst) {
            if (at + 3 >= bytes.size()) return std::nullopt;
            const std::uint32_t low = unit(at + 2);
            if (low < kLowSurrogateFirst || low > kLowSurrogateLast) return std::nullopt;
            c = kFirstSupplementary + ((c - kHighSurrogateFirst) << 10) + (low - kLowSurrogateFirst);
            at += 2;
        } else if (c >= kLowSurrogateFirst && c <= kLowSurrogateLast) {
            return std::nullopt;
        }
        appendUtf8(out, c);
    }
    return out;
}

// Code page 1254 bytes of the file: UTF-8 and UTF-16 are converted (what 1254 lacks becomes "?"),
// anything else is taken as 1254 already; plain ASCII reads the same either way. Nullopt for no text:
// a NUL byte, or UTF-16 that does not decode.
std::optional<std::string> cp1254Of(std::string_view bytes) {
    std::optional<std::string> utf16;
    if (bytes.starts_with(kUtf16LittleEndianMark) || bytes.starts_with(kUtf16BigEndianMark)) {
        utf16 = utf8FromUtf16(bytes.substr(kUtf16LittleEndianMark.size()), bytes.starts_with(kUtf16BigEndianMark));
        if (!utf16) return std::nullopt;
        bytes = *utf16;
    }
    if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
    if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
    return isValidUtf8(bytes) ? cp1254FromUtf8(bytes) : std::string(bytes);
}

std::string entryOf(std::string_view line) {
    std::string entry(line.substr(0, kQcEntryLength));
    entry.resize(kQcEntryLength, ' ');
    return entry;
}

}  // namespace

QcErrorCodeFile parseQcErrorCodes(std::string_view bytes) {
    QcErrorCodeFile file;
    const std::string blank(kQcEntryLength, ' ');
    file.entries.fill(blank);
    const std::optional<std::string> converted = cp1254Of(bytes);
    if (!converted) {
        file.problem = QcFileProblem::NotText;
        return file;
    }
    const std::string& text = *converted;
    QcEntries entries;
    entries.fill(blank);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        if (file.lineCount >= kQcMaxLines - 1) {
            // A 100th line: the file does not fit, however short its lines.
            file.problem = QcFileProblem::TooLarge;
            file.lineCount = kQcMaxLines;
            return file;
        }
        entries[static_cast<std::size_t>(file.lineCount++)] = entryOf(std::string_view(text).substr(at, end - at));
        // CR LF, LF or CR ends a line.
        at = end;
        if (at < text.size() && text[at] == '\r') {
            ++at;
            if (at < text.size() && text[at] == '\n') ++at;
        } else if (at < text.size()) {
            ++at;  // LF
        }
    }
    // Loading such a file would only blank the terminal's table.
    if (std::all_of(entries.begin(), entries.end(), [&](const std::string& entry) { return entry == blank; })) {
        file.problem = QcFileProblem::NoText;
        return file;
    }
    file.entries = entries;
    return file;
}

QcErrorCodeFile readQcErrorCodes(const std::filesystem::path& path) {
    QcErrorCodeFile file;
    file.entries.fill(std::string(kQcEntryLength, ' '));
    const SmallFileText read = readSmallFile(path, kQcFileLimit);
    if (read.fault.any()) {
        // A regular file that is too large opens; it just does not fit.
        file.problem = read.fault.fault == FileFault::TooLarge ? QcFileProblem::TooLarge : QcFileProblem::CannotOpen;
        file.file = read.fault;
        return file;
    }
    return parseQcErrorCodes(read.bytes);
}

}  // namespace zet
