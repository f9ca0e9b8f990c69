#include "core/shell/ProjectGlobals.h"

#include <algorithm>
#include <optional>

#include "core/shell/CodePage1254.h"
#include "core/shell/ControlEscape.h"
#include "core/shell/DateTime.h"
#include "core/shell/OutputFile.h"
#include "core/shell/SmallFile.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

constexpr const char* kHeaderText = "ZETTools";
constexpr const char* kLineEnd = "\r\n";

// Files the program creates in the data home are its user's alone: the logs hold keypad entries and
// serial data. Files that exist keep their modes.
constexpr mode_t kPrivateFileMode = 0600;

// Fixed columns of an operation log line, in characters.
constexpr std::size_t kOperationWidth = 20;
constexpr std::size_t kAddressWidth = 3;
constexpr std::size_t kResultWidth = 30;

// Text lines ended by CR LF or by LF alone (a file edited on Linux); the last line counts even
// without an ending, and an empty file has no lines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lineFeed = text.find('\n', start);
        const bool ended = lineFeed != std::string::npos;
        std::size_t end = ended ? lineFeed : text.size();
        if (ended && end > start && text[end - 1] == '\r') --end;
        lines.push_back(text.substr(start, end - start));
        start = ended ? lineFeed + 1 : text.size();
    }
    return lines;
}

}  // namespace

void LoadSettings(ProjectGlobals& g) {
    std::vector<std::string> lines;
    // A file that cannot be read, or is no regular file of a settings file's size (a FIFO, a device),
    // counts as missing; reading it is never tried, so it can neither block the start nor fill memory.
    const SmallFileText read = readSmallFile(g.home.settingsFile());
    if (read.problem.empty()) lines = splitLines(read.bytes);

    // A file of any other length is not ours or was damaged: none of its lines can be trusted.
    if (lines.size() != kSettingsLineCount) lines.assign(kSettingsLineCount, "");
    for (auto& line : lines) line = utf8FromCp1254(line);
    lines[kSettingsHeader] = kHeaderText;  // the header is fixed, whatever the file held
    g.SettingsList = std::move(lines);
}

void SaveSettings(ProjectGlobals& g) {
    std::string bytes;
    for (const auto& line : g.SettingsList) bytes += cp1254FromUtf8(line) + kLineEnd;
    // A failure keeps the change in memory only; the pages go on without a message.
    writeWholeFile(g.home.settingsFile(), bytes, kPrivateFileMode);
}

std::string settingsLine(const ProjectGlobals& g, SettingsLine line) {
    const auto index = static_cast<std::size_t>(line);
    return index < g.SettingsList.size() ? g.SettingsList[index] : std::string();
}

bool setSettingsLine(ProjectGlobals& g, SettingsLine line, const std::string& value) {
    if (value.find_first_of("\r\n") != std::string::npos) return false;
    if (g.SettingsList.size() != kSettingsLineCount) {
        g.SettingsList.assign(kSettingsLineCount, std::string());
        g.SettingsList[kSettingsHeader] = kHeaderText;
    }
    g.SettingsList[static_cast<std::size_t>(line)] = value;
    SaveSettings(g);
    return true;
}

FileRead ReadFileToBuffer(const std::filesystem::path& path, std::span<std::uint8_t> buffer, int& count) {
    // A smaller buffer is a programming error of the caller; refusing it beats writing past it.
    if (buffer.size() < kFileBufferSize) return FileRead::Failed;

    // A folder or a device opens on Linux but is no file to load, and a FIFO could block forever.
    InputFile file(path);
    if (!file.isOpen()) return FileRead::Failed;

    std::fill_n(buffer.begin(), kFileBufferSize, std::uint8_t{0});
    const long read = file.readFull(std::span(reinterpret_cast<char*>(buffer.data()), kFileReadLimit));
    if (read < 0) return FileRead::Failed;
    count = static_cast<int>(read);
    return FileRead::Done;
}

const TextPair& ResultTextPair(std::uint8_t code) {
    switch (code) {
        case 0: return UDil::sTamam;
        case 1: return UDil::sSetupMode;
        case 2: return UDil::sIncorrectParameter;
        case 3: return UDil::sProgramError;
        case 4: return UDil::sUndefinedCommand;
        case 5: return UDil::sImpossibleOperation;
        case 14: return UDil::sNoConnection;
        case 16: return UDil::sNoConnection;
        case 64: return UDil::sPortNotOpen;
        case 129: return UDil::sCheckHardwareVersion;
        case 130: return UDil::sFileCannotOpen;
        case 131: return UDil::sFileTooLarge;
        case 132: return UDil::sHardwareVersionMismatch;
        case 133: return UDil::sIncorrectInput;
        case 93: return UDil::sLineLost;  // the channel's code for the same
        case 160: return UDil::sLineLost;
        case 176: return UDil::sLineFlooded;
        default: return UDil::sPacketsDamaged;  // 15, 128 and every code without a text of its own
    }
}

std::string ResultText(const ProjectGlobals& g, std::uint8_t code) {
    const std::string text = g.text(ResultTextPair(code));
    if (code == 0 && !g.TerminalModeText.empty()) return g.TerminalModeText + " - " + text;
    return text;
}

bool AppendLogLines(ProjectGlobals& g, const std::filesystem::path& log, const std::string& logName,
                    const std::string& text, const std::vector<std::string>& moreLines, LogEncoding encoding) {
    // Log lines carry terminal data (serial data, identity texts): escaped, a CR or LF in them can
    // never start a line of its own, so every line in the file is one the program wrote.
    std::string lines = dateTimeText(localDateTime(g.clock.wallNow())) + " -> " + escapeControls(text) + kLineEnd;
    for (const auto& line : moreLines) lines += escapeControls(line) + kLineEnd;

    // Opened and closed for every line so that nothing is lost when the program is killed.
    const std::string problem =
        appendToRegularFile(log, encoding == LogEncoding::Utf8 ? lines : cp1254FromUtf8(lines), kPrivateFileMode);
    if (problem.empty()) return true;
    if (g.logFailureReported) return false;

    // The line is lost, as every failed log line is; say so once, or a technician would rely on a
    // log that stays empty.
    g.logFailureReported = true;
    if (g.onFirstLogFailure) {
        g.onFirstLogFailure("Cannot write the " + logName + " " + log.string() + ": " + problem +
                            ". Log lines of this run are lost.");
    }
    return false;
}

void AppendLog(ProjectGlobals& g, const std::string& text) {
    AppendLogLines(g, g.home.operationLog(), "operation log", text);
}

std::string OperationLogLine(const ProjectGlobals& g, const std::string& operation, int address,
                             std::uint8_t code, const std::string& detail) {
    return OperationLogLine(operation, address, ResultText(g, code), detail);
}

std::string OperationLogLine(const std::string& operation, int address, const std::string& resultText,
                             const std::string& detail) {
    // Padding first and cutting after gives exact widths; widths count characters, so a Turkish
    // letter takes one column like any other.
    const std::string operationField = utf8Left(operation + std::string(kOperationWidth, ' '), kOperationWidth);
    // An address above 999 keeps only its last three digits ("000" for 1000), as the old logs show it.
    const std::string addressField = utf8Right("  " + std::to_string(address), kAddressWidth);
    const std::string resultField = utf8Left(resultText + std::string(kResultWidth + 1, ' '), kResultWidth);
    return operationField + "Adres:" + addressField + " Sonuç:" + resultField + detail;
}

void LogOperation(ProjectGlobals& g, const std::string& operation, int address, std::uint8_t code,
                  const std::string& detail) {
    AppendLog(g, OperationLogLine(g, operation, address, code, detail));
}

void LogOperationCancelled(ProjectGlobals& g, const std::string& operation, int address, const std::string& detail) {
    AppendLog(g, OperationLogLine(operation, address, g.text(UDil::sProcessCancelled), detail));
}

}  // namespace zet
