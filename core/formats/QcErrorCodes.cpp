#include "core/formats/QcErrorCodes.h"

#include "core/shell/CodePage1254.h"
#include "core/shell/SmallFile.h"

namespace zet {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Code page 1254 bytes of the file: UTF-8 is converted (what 1254 lacks becomes "?"), anything else is
// taken as 1254 already. Plain ASCII reads the same either way.
std::string cp1254Of(std::string_view bytes) {
    if (bytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) bytes.remove_prefix(kUtf8ByteOrderMark.size());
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
    file.entries.fill(std::string(kQcEntryLength, ' '));
    const std::string text = cp1254Of(bytes);
    QcEntries entries;
    entries.fill(std::string(kQcEntryLength, ' '));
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
    file.entries = entries;
    return file;
}

QcErrorCodeFile readQcErrorCodes(const std::filesystem::path& path) {
    QcErrorCodeFile file;
    file.entries.fill(std::string(kQcEntryLength, ' '));
    // A regular file that is too large opens; it just does not fit.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > kQcFileLimit && !ec) {
        file.problem = QcFileProblem::TooLarge;
        return file;
    }
    const SmallFileText read = readSmallFile(path, kQcFileLimit);
    if (!read.problem.empty()) {
        file.problem = QcFileProblem::CannotOpen;
        return file;
    }
    return parseQcErrorCodes(read.bytes);
}

}  // namespace zet
