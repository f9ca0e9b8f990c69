#include "core/pages/monitor/RecordingState.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

#include "core/formats/DifRecord.h"

namespace zet {

namespace {

constexpr std::string_view kTitle = "ZETTools recording state";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kNotReported = "-";
constexpr std::string_view kNumberedParameter1 = "p1=";
constexpr std::string_view kParameters = "parameters=";
constexpr std::string_view kCounters = "counters=";
constexpr std::string_view kNvram = "nvram=";
constexpr int kLowestAddress = 1;
constexpr int kHighestAddress = 255;
constexpr int kHighestPort = 255;

template <std::size_t N>
std::string slots(const std::array<std::optional<std::int32_t>, N>& values) {
    std::string text;
    for (std::size_t i = 0; i < N; ++i) {
        if (i) text += ',';
        text += values[i] ? std::to_string(*values[i]) : std::string(kNotReported);
    }
    return text;
}

std::optional<std::int64_t> wholeNumber(std::string_view text, std::int64_t low, std::int64_t high) {
    std::int64_t value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size() || text.empty() || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> int32Of(std::string_view text) {
    const auto value = wholeNumber(text, INT32_MIN, INT32_MAX);
    if (!value) return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

template <std::size_t N>
bool parseSlots(std::string_view text, std::array<std::optional<std::int32_t>, N>& values) {
    const auto parts = split(text, ',');
    if (parts.size() != N) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (parts[i] == kNotReported) continue;
        values[i] = int32Of(parts[i]);
        if (!values[i]) return false;
    }
    return true;
}

bool parseNvram(std::string_view text, std::array<std::uint8_t, 8>& bytes) {
    if (text.size() != 2 * bytes.size()) return false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned value = 0;
        const char* from = text.data() + 2 * i;
        const auto [end, failure] = std::from_chars(from, from + 2, value, 16);
        if (failure != std::errc() || end != from + 2) return false;
        bytes[i] = static_cast<std::uint8_t>(value);
    }
    return true;
}

// The port and addresses of a record file's header, taken only when the line is exactly the header
// they give.
bool parseHeader(std::string_view line, RecordingState& state) {
    constexpr std::string_view kPortTag = "COM:";
    if (!line.starts_with(kPortTag)) return false;
    const std::size_t hash = line.find('#');
    if (hash == std::string_view::npos) return false;
    const auto port = wholeNumber(line.substr(kPortTag.size(), hash - kPortTag.size()), 0, kHighestPort);
    const std::size_t tab = line.find('\t');
    if (!port || tab == std::string_view::npos) return false;
    std::string_view rest = line.substr(tab + 1);
    std::vector<int> addresses;
    while (!rest.empty()) {
        const std::size_t end = rest.find("#\t");
        if (end == std::string_view::npos) return false;
        const auto address = wholeNumber(rest.substr(0, end), kLowestAddress, kHighestAddress);
        if (!address) return false;
        addresses.push_back(static_cast<int>(*address));
        rest.remove_prefix(end + 2);
    }
    if (difHeaderLine(static_cast<int>(*port), addresses) != line) return false;
    state.port = static_cast<int>(*port);
    state.addresses = std::move(addresses);
    return true;
}

// One terminal's line; the reason it is not one, or empty.
std::string parseTerminal(std::string_view line, const RecordingState& state, RecordingTerminal& t) {
    const auto fields = split(line, ' ');
    const auto address = wholeNumber(fields[0], kLowestAddress, kHighestAddress);
    if (!address) return "no terminal address at its start";
    t.address = static_cast<int>(*address);
    bool listed = false;
    for (int a : state.addresses) listed = listed || a == t.address;
    if (!listed) return "terminal " + std::to_string(t.address) + " is not in the header";
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const std::string_view field = fields[i];
        if (field.starts_with(kNumberedParameter1) && !t.numberedParameter1Zeroed) {
            t.numberedParameter1 = int32Of(field.substr(kNumberedParameter1.size()));
            if (!t.numberedParameter1) return "p1 takes a number";
            t.numberedParameter1Zeroed = true;
        } else if (field.starts_with(kParameters) && !t.parametersZeroed) {
            if (!parseSlots(field.substr(kParameters.size()), t.parameters.emplace()))
                return "parameters takes 4 numbers or -, separated by commas";
            t.parametersZeroed = true;
        } else if (field.starts_with(kCounters) && !t.countersZeroed) {
            if (!parseSlots(field.substr(kCounters.size()), t.counters.emplace()))
                return "counters takes 5 numbers or -, separated by commas";
            t.countersZeroed = true;
        } else if (field.starts_with(kNvram) && !t.nvramStamped) {
            if (!parseNvram(field.substr(kNvram.size()), t.nvram.emplace())) return "nvram takes 16 hex digits";
            t.nvramStamped = true;
        } else {
            return "unknown or repeated field \"" + std::string(field.substr(0, 40)) + "\"";
        }
    }
    if (!t.changed()) return "terminal " + std::to_string(t.address) + " has nothing to put back";
    return "";
}

}  // namespace

std::filesystem::path recordingStateFile(const std::filesystem::path& recordFile) {
    std::filesystem::path state = recordFile;
    state += ".restore";
    return state;
}

std::string recordingStateText(int port, const std::vector<int>& addresses, const std::vector<RecordingTerminal>& terminals) {
    std::string text = std::string(kTitle) + std::string(kLineEnd) + difHeaderLine(port, addresses) + std::string(kLineEnd);
    for (const RecordingTerminal& t : terminals) {
        if (!t.changed()) continue;
        text += std::to_string(t.address);
        if (t.numberedParameter1Zeroed && t.numberedParameter1)
            text += " " + std::string(kNumberedParameter1) + std::to_string(*t.numberedParameter1);
        if (t.parametersZeroed && t.parameters) text += " " + std::string(kParameters) + slots(*t.parameters);
        if (t.countersZeroed && t.counters) text += " " + std::string(kCounters) + slots(*t.counters);
        if (t.nvramStamped && t.nvram) {
            text += " " + std::string(kNvram);
            for (std::uint8_t b : *t.nvram) {
                char hex[3];
                std::snprintf(hex, sizeof hex, "%02X", b);
                text += hex;
            }
        }
        text += kLineEnd;
    }
    return text;
}

std::optional<RecordingState> parseRecordingState(std::string_view text, std::string& error) {
    RecordingState state;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find(kLineEnd);
        if (end == std::string_view::npos) {
            error = "line " + std::to_string(number) + ": does not end with CR LF (the file was cut short)";
            return std::nullopt;
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + kLineEnd.size());
        const auto failed = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        if (number == 1) {
            if (line != kTitle) return failed("is not \"" + std::string(kTitle) + "\"");
            continue;
        }
        if (number == 2) {
            if (!parseHeader(line, state)) return failed("is no record file header (COM:port# and the terminals)");
            continue;
        }
        RecordingTerminal t;
        const std::string why = parseTerminal(line, state, t);
        if (!why.empty()) return failed(why);
        for (const RecordingTerminal& other : state.terminals)
            if (other.address == t.address) return failed("terminal " + std::to_string(t.address) + " comes twice");
        state.terminals.push_back(t);
    }
    if (number < 2) {
        error = number == 0 ? "is empty" : "has no header line";
        return std::nullopt;
    }
    return state;
}

}  // namespace zet
