#include "core/shell/Config.h"

#include <algorithm>
#include <charconv>

#include <cctype>
#include <sstream>
#include <string_view>

#include <sys/stat.h>

#include "core/shell/ControlEscape.h"
#include "core/shell/SmallFile.h"

namespace zet {

namespace {

constexpr int kFirstComPort = 1;
constexpr int kLastComPort = 9;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr unsigned kRootUser = 0;

// Carriage return counts as blank, so files with CRLF line ends parse the same as those with LF
// alone.
std::string trimmed(const std::string& s) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && isBlank(s[begin])) ++begin;
    while (end > begin && isBlank(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

std::string lowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The line without its comment: a "#" that starts the line or follows a blank begins a comment that
// runs to the end of the line ("lang = en   # tr or en"). A "#" inside a word stays part of it.
std::string withoutComment(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    }
    return line;
}

// COM number of a key "com1".."com9" (already lower case); 0 for any other key.
int comPortOfKey(const std::string& key) {
    // Only one digit fits: "com10" fails on its length, while "com0" and "comx" give numbers
    // outside 1..9 and fall to 0.
    if (key.size() != 4 || key.compare(0, 3, "com") != 0) return 0;
    const int number = key[3] - '0';
    return number >= kFirstComPort && number <= kLastComPort ? number : 0;
}

// Applies one "key = value" line; returns what was wrong with it, or empty.
std::string applyLine(const std::string& line, Config& config) {
    // Splitting at the first '=' lets a value contain more of them: "COM1 = /dev/a=b" yields the
    // path "/dev/a=b".
    const auto equals = line.find('=');
    if (equals == std::string::npos) return "expected 'key = value': " + line;
    const std::string key = lowerCase(trimmed(line.substr(0, equals)));
    const std::string value = trimmed(line.substr(equals + 1));

    if (key == "lang") {
        const auto index = parseLanguage(value);
        if (!index) return "lang must be tr or en, not '" + value + "'";
        config.languageIndex = index;
        return {};
    }
    if (key == "exchange-head-start-ms") {
        int ms = -1;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
        // from_chars stops at the first character that is not part of the number, so the end test
        // is what rejects "10ms". Overflow and an empty value show up in ec, and "-5" parses but
        // fails the range test.
        if (ec != std::errc() || end != value.data() + value.size() || ms < 0 || ms > kMaxExchangeHeadStartMs)
            return "exchange-head-start-ms must be a number of milliseconds from 0 to " +
                   std::to_string(kMaxExchangeHeadStartMs) + ", not '" + value + "'";
        config.exchangeHeadStartMs = ms;
        return {};
    }
    if (key == "remote-access-code") {
        // The code is a secret of the terminals: the message never repeats what was written.
        if (!isRemoteAccessCode(value)) return "remote-access-code must be 8 decimal digits";
        config.remoteAccessCode = value;
        return {};
    }
    if (key == "default-terminal-password") {
        // A password: the message never repeats what was written.
        if (!isDefaultTerminalPassword(value)) return "default-terminal-password must be 3 decimal digits";
        config.defaultTerminalPassword = value;
        return {};
    }
    // Zero doubles as "not a COM key", so such keys fall through to the unknown-key message.
    if (const int port = comPortOfKey(key)) {
        if (value.empty()) return "COM" + std::to_string(port) + " needs a device path";
        config.ports[port] = value;
        return {};
    }
    return "unknown key '" + trimmed(line.substr(0, equals)) + "'";
}

}  // namespace

std::optional<std::uint8_t> parseLanguage(const std::string& word) {
    const std::string lower = lowerCase(word);
    if (lower == "tr") return 0;
    if (lower == "en") return 1;
    return std::nullopt;
}

bool isRemoteAccessCode(const std::string& text) {
    // The length test also rejects empty text, for which all_of alone would return true.
    return text.size() == kRemoteAccessCodeDigits &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isDefaultTerminalPassword(const std::string& text) {
    return text.size() == kTerminalPasswordDigits &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Config parseConfig(const std::string& text, const std::string& fileName) {
    Config config;
    // An editor that saves UTF-8 "with signature" puts a byte order mark first: it is no part of the
    // first key.
    std::istringstream lines(text.starts_with(kUtf8ByteOrderMark) ? text.substr(kUtf8ByteOrderMark.size()) : text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string content = trimmed(withoutComment(line));
        if (content.empty()) continue;
        const std::string problem = applyLine(content, config);
        // The message repeats what was written: its control characters and bytes that are no UTF-8 are
        // escaped, so a damaged file cannot drive the screen it is shown on.
        if (!problem.empty())
            config.errors.push_back(escapeControls(fileName + " line " + std::to_string(number) + ": " + problem));
    }
    return config;
}

Config loadConfig(const std::filesystem::path& file) {
    const SmallFileText read = readSmallFile(file);
    if (read.problem.empty()) return parseConfig(read.bytes, file.filename().string());

    Config config;
    // No config file is the normal case: every choice keeps its default.
    if (!read.missing) config.errors.push_back(escapeControls(file.string() + ": " + read.problem));
    return config;
}

std::string configOpenToOthers(const std::filesystem::path& file, unsigned user) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
    std::string who;
    if (status.st_mode & S_IWGRP) who = "its group";
    if (status.st_mode & S_IWOTH) who = who.empty() ? "every user" : who + " and every user";
    // Root can change any file anyway: a config that root owns gives nobody more.
    if (status.st_uid != user && status.st_uid != kRootUser)
        who = (who.empty() ? "" : who + " and ") + "its owner, user " + std::to_string(status.st_uid);
    if (who.empty()) return {};
    return escapeControls(file.string()) + " can be changed by " + who + ", not only by you; it is read all the same";
}

}  // namespace zet
