#include "sim/state/BasicState.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace zet::sim {

namespace {

constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr char kPasswordEcho = '*';
// A scrolling message moves one character per `speed` steps of this length.
constexpr auto kScrollStep = std::chrono::milliseconds(10);
// Bits of one 32-bit lamp group in the machine-group layout.
constexpr std::size_t kMachinesPerGroup = 4;
constexpr std::size_t kFunctionsPerMachine = 7;
constexpr std::size_t kFirstBuzzerBit = 28;
constexpr std::uint8_t kFunctionMask = 0x7F;
constexpr std::size_t kBytesPerGroup = 4;
constexpr std::size_t kLampBytesPerWord = 3;
// Where the identity text carries its version: characters 9..13.
constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kVersionLength = 5;
constexpr double kMsPerDay = 86'400'000.0;

std::string fitted(std::string text) {
    text.resize(BasicState::kDisplayWidth, ' ');
    return text;
}

// Applies one key to an entry being typed; returns the entry's text when the key finishes it.
std::optional<std::string> editEntry(EntryRequest& entry, std::uint8_t code) {
    std::string& typed = entry.typed;
    switch (code) {
    case kKeyEnter: return typed;
    case kKeyCancel: return std::string();  // a cancelled entry arrives empty
    case kKeyDelete:
        if (!typed.empty()) typed.pop_back();
        return std::nullopt;
    case kKeyPlusMinus:
        if (entry.kind != EntryKind::Numeric) return std::nullopt;
        if (!typed.empty() && typed.front() == '-') typed.erase(0, 1);
        else typed.insert(0, 1, '-');
        return std::nullopt;
    default: break;
    }
    const bool digit = code >= kKeyDigit0 && code <= kKeyDigit9;
    const bool allowed = digit || code == kKeyPoint || (code == kKeySpace && entry.kind != EntryKind::Numeric);
    if (!allowed || typed.size() >= BasicState::kDisplayWidth) return std::nullopt;
    typed.push_back(code == kKeyPoint ? '.' : static_cast<char>(code));
    return std::nullopt;
}

// The parameter screen opens after +/-, ./, the digits of the access code and Enter. Keeps the last
// keys in `recent` and says whether `code` completed the sequence.
bool completesAccessSequence(std::deque<std::uint8_t>& recent, const std::string& accessCode, std::uint8_t code) {
    std::vector<std::uint8_t> sequence = {kKeyPlusMinus, kKeyPoint};
    sequence.insert(sequence.end(), accessCode.begin(), accessCode.end());  // digit keys send their characters
    sequence.push_back(kKeyEnter);
    recent.push_back(code);
    if (recent.size() > sequence.size()) recent.pop_front();
    if (!std::equal(recent.begin(), recent.end(), sequence.begin(), sequence.end())) return false;
    recent.clear();
    return true;
}

std::string parameterScreenLine(std::size_t lineNumber, const CounterParameters& p) {
    switch (lineNumber) {
    case 1: return fitted("PARAMETRE EKRANI");
    case 2: return fitted("Prm1: " + std::to_string(p.p1));
    case 3: return fitted("Prm2: " + std::to_string(p.p2));
    case 4: return fitted("Prm3: " + std::to_string(p.p3));
    case 5: return fitted("Prm4: " + std::to_string(p.p4));
    default: return fitted("");
    }
}

// The 20 characters of a scrolling message in view at `now`; the message runs round.
std::string scrollWindow(const ScrollingText& s, Clock::time_point now) {
    const auto elapsed = now > s.startedAt ? now - s.startedAt : Clock::duration::zero();
    const auto steps = static_cast<std::size_t>(elapsed / (kScrollStep * s.speed));
    std::string window;
    for (std::size_t i = 0; i < BasicState::kDisplayWidth; ++i) window.push_back(s.text[(steps + i) % s.text.size()]);
    return window;
}

// The clock line: "DD.MM.YYYY  HH:MM:SS", which fills the display's 20 characters.
std::string clockText(DateTimeValue value) {
    const DateTimeFields f = decodeDateTime(value);
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d  %02d:%02d:%02d", f.day, f.month, f.year, f.hour, f.minute,
                  f.second);
    return fitted(text);
}

bool isBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// A buzzer byte, then one byte per machine; the buzzer plays the melodies of every function lit anywhere.
void layLampsByMachineBytes(std::span<const std::uint8_t> machines, std::span<std::uint8_t> stream) {
    for (std::size_t m = 0; m < machines.size(); ++m) {
        stream[0] |= machines[m];
        stream[1 + m] = machines[m];
    }
}

// Per four machines one 32-bit group: 7 function bits per machine, then a buzzer bit per machine that
// has a function lit, running backwards (bit 28 for the group's fourth machine, bit 31 for its first).
void layLampsByMachineGroups(std::span<const std::uint8_t> machines, std::span<std::uint8_t> stream) {
    for (std::size_t group = 0; group < machines.size() / kMachinesPerGroup; ++group) {
        std::uint32_t word = 0;
        for (std::size_t m = 0; m < kMachinesPerGroup; ++m) {
            const std::uint8_t functions = machines[group * kMachinesPerGroup + m] & kFunctionMask;
            word |= static_cast<std::uint32_t>(functions) << (kFunctionsPerMachine * m);
            if (functions) word |= 1u << (kFirstBuzzerBit + kMachinesPerGroup - 1 - m);
        }
        for (std::size_t i = 0; i < kBytesPerGroup; ++i)
            stream[group * kBytesPerGroup + i] = static_cast<std::uint8_t>(word >> (8 * i));
    }
}

}  // namespace

void BasicState::pressKey(std::uint8_t code) {
    if (entryRequest && keypadEntries.empty()) {
        if (auto finished = editEntry(*entryRequest, code)) keypadEntries.push_back(*finished);
        return;
    }
    if (completesAccessSequence(recentKeys, parameterScreenCode, code)) parameterScreen = true;
    if (parameterScreen) return;  // the parameter screen takes the keys itself
    if (pressedKeys.size() < kKeyBufferSize) pressedKeys.push_back(code);
}

void BasicState::typeEntry(const std::string& text) { keypadEntries.push_back(text); }

void BasicState::receiveSerial(std::span<const std::uint8_t> bytes) {
    if (parameters.p2 & kP2SerialRaw) {
        for (std::uint8_t b : bytes)
            if (rawReceived.size() < kRawBufferSize) rawReceived.push_back(b);  // a full buffer drops what follows
        return;
    }
    auto finishLine = [this] {
        if (serialLine.empty()) return;
        if (parameters.p2 & kP2SerialToEntry) keypadEntries.push_back(serialLine);
        else serialLineReady = serialLine;
        serialLine.clear();
    };
    // Cooked mode: text lines ended by CR LF; the line end and NULs are not part of the text.
    for (std::uint8_t b : bytes) {
        if (b == kLineFeed) {
            finishLine();
            continue;
        }
        if (b == kCarriageReturn || b == 0) continue;
        serialLine.push_back(static_cast<char>(b));
        if (serialLine.size() >= kMaxLineLength) finishLine();
    }
}

void BasicState::receivePs2(std::span<const std::uint8_t> bytes) {
    auto finishText = [this] {
        if (ps2Typed.empty()) return;
        if (parameters.p2 & kP2Ps2ToEntry) keypadEntries.push_back(ps2Typed);
        else ps2Texts.push_back(ps2Typed);
        ps2Typed.clear();
    };
    const bool atOnce = parameters.p2 & kP2Ps2AtOnce;
    for (std::uint8_t b : bytes) {
        if (b == kCarriageReturn) {
            finishText();
            continue;
        }
        if (b == kLineFeed || b == 0) continue;
        ps2Typed.push_back(static_cast<char>(b));
        if (ps2Typed.size() >= kMaxLineLength) finishText();
    }
    if (atOnce) finishText();
}

void BasicState::restart() {
    // A key read the PC still waits for is lost; the next polls say so.
    if (keyReadId) keyReadDropped = true;
    keyReadId.reset();
    entryRequest.reset();
    scrolling.reset();
    parameterScreen = false;
    interpreterStopped = false;
    outputs = 0;
    pressedKeys.clear();
    keypadEntries.clear();
    recentKeys.clear();
    rawReceived.clear();
    serialLine.clear();
    serialLineReady.reset();
    ps2Typed.clear();
    ps2Texts.clear();
    andonOutputs.clear();
    for (std::string& line : displayLines) line = std::string(kDisplayWidth, ' ');
}

DateTimeValue BasicState::clockAt(const SimNow& now) const {
    return localDateTime(now.wall) + static_cast<double>(clockOffsetMs) / kMsPerDay;
}

void BasicState::setClock(DateTimeValue value, const SimNow& now) {
    clockOffsetMs = std::llround((value - localDateTime(now.wall)) * kMsPerDay);
}

std::string BasicState::shownLine(std::size_t index, const SimNow& now) const {
    if (index >= kDisplayLines) return fitted("");
    const std::size_t lineNumber = index + 1;
    if (parameterScreen) return parameterScreenLine(lineNumber, parameters);
    if (entryRequest && keypadEntries.empty() && entryRequest->line == lineNumber) {
        const std::string& typed = entryRequest->typed;
        return fitted(entryRequest->kind == EntryKind::Password ? std::string(typed.size(), kPasswordEcho) : typed);
    }
    if (scrolling && scrolling->line == lineNumber && !scrolling->text.empty())
        return scrollWindow(*scrolling, now.mono);
    // Text the PC wrote wins over the clock; a line it blanked shows the clock again.
    if (clockLine == lineNumber && isBlank(displayLines[index])) return clockText(clockAt(now));
    return fitted(displayLines[index]);
}

std::array<std::int32_t, BasicState::kLampWords> BasicState::lampWords() const {
    std::array<std::uint8_t, kLampWords * kLampBytesPerWord> stream{};
    std::array<std::uint8_t, kMachines> machines{};
    std::copy_n(andonOutputs.begin(), std::min(andonOutputs.size(), kMachines), machines.begin());
    for (std::size_t m = 0; m < kMachines; ++m) machines[m] |= andonCalls[m];
    if (andonLayout == AndonLampLayout::MachineBytes) layLampsByMachineBytes(machines, stream);
    else layLampsByMachineGroups(machines, stream);

    std::array<std::int32_t, kLampWords> words{};
    for (std::size_t w = 0; w < kLampWords; ++w) {
        const std::size_t at = w * kLampBytesPerWord;
        words[w] = stream[at] | stream[at + 1] << 8 | stream[at + 2] << 16;
    }
    return words;
}

int versionNumberOf(const std::string& identity) {
    if (identity.size() <= kVersionAt) return 0;
    std::string field = identity.substr(kVersionAt, kVersionLength);
    const std::size_t first = field.find_first_not_of(' ');
    const std::size_t last = field.find_last_not_of(' ');
    field = first == std::string::npos ? std::string() : field.substr(first, last - first + 1);
    std::string digits;
    for (char c : field)
        if (c != '.') digits.push_back(c);
    int value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    return (!digits.empty() && ec == std::errc() && ptr == end) ? value : 0;
}

}  // namespace zet::sim
