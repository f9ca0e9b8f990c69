// Counter parameters (two command families, by firmware) and numbered parameters.
//
// Firmware decides the family: 5.41 and later, and 5.25..5.29, keep four parameters behind 230/233;
// every firmware keeps parameters 1 and 2 behind 121/122, which the pages still use on new terminals
// to change parameter 1 or 2 alone. Firmware without 230/233 answers them as unknown commands.

#include <algorithm>
#include <charconv>

#include "core/protocol/ProtocolCatalogue.h"
#include "sim/SimTerminal.h"
#include "sim/commands/BasicCommandSupport.h"

namespace zet::sim::basic {

namespace {

// Firmware numbers with the four-parameter commands.
constexpr int kLastOldFirmware = 540;
constexpr int kFirstEarlyExtFirmware = 525;
constexpr int kLastEarlyExtFirmware = 529;

// Command 122: the first byte selects parameters (0) or the scrolling text (16); a parameter write
// carries 170 as a guard against stray requests.
constexpr std::uint8_t kWriteParametersSelector = 0;
constexpr std::uint8_t kScrollingTextSelector = 16;
constexpr std::uint8_t kWriteGuard = 170;
constexpr std::size_t kWriteParametersArgs = 5;  // 0, 170, p1 high, p1 low, p2

// Command 233: 0, mask, p1 low, p1 high, p2, p3 low, p3 high, p4, zeros up to 23 request bytes.
constexpr std::size_t kExtArgs = 22;
constexpr std::uint8_t kMaskP1 = 0x01, kMaskP2 = 0x02, kMaskP3 = 0x04, kMaskP4 = 0x08;
constexpr std::uint8_t kMaskAll = 0x0F;
constexpr std::size_t kExtUnusedBytes = 14;  // the answer's tail after the four parameters

// Numbered parameters: 20 is the FIFO index (0..4), 21 addresses parameters 1..13.
constexpr std::uint8_t kParameterFifoIndex = 20;
constexpr std::uint8_t kParameterNumbered = 21;
constexpr std::uint8_t kNumberedAsText = 255;  // 21, 255, n: the value travels as decimal text
constexpr std::uint8_t kNumberedAsByte = 0;    // 21, 0, n, v: the value travels as one byte
constexpr std::uint8_t kMaxFifoIndex = 4;
constexpr std::size_t kParameterTextLength = 20;
constexpr std::size_t kReadNumberedArgs = 3;

bool hasExtendedParameters(const TerminalState& s) {
    const int firmware = versionNumberOf(s.softwareIdentity);
    return firmware > kLastOldFirmware || (firmware >= kFirstEarlyExtFirmware && firmware <= kLastEarlyExtFirmware);
}

std::optional<SimAnswer> readParameters(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow&) {
    if (!args.empty()) return reply(kStatusBadParameter);
    const CounterParameters& p = t.state().basic.parameters;
    std::vector<std::uint8_t> data = {tag::kParameters};
    putU16(data, p.p1);
    data.push_back(p.p2);
    return replyData(std::move(data));
}

// Parameter 1 travels high byte first in this command.
std::optional<SimAnswer> writeParameters(SimTerminal& t, std::span<const std::uint8_t> args) {
    if (args.size() != kWriteParametersArgs || args[1] != kWriteGuard) return reply(kStatusBadParameter);
    CounterParameters& p = t.state().basic.parameters;
    p.p1 = static_cast<std::uint16_t>(args[2] << 8 | args[3]);
    p.p2 = args[4];
    return reply(kStatusOk);
}

std::optional<SimAnswer> writeParametersOrScroll(SimTerminal& t, std::span<const std::uint8_t> args,
                                                 const SimNow& now) {
    if (args.empty()) return reply(kStatusBadParameter);
    if (args[0] == kScrollingTextSelector) return scrollingText(t, args, now);
    if (args[0] == kWriteParametersSelector) return writeParameters(t, args);
    return reply(kStatusBadParameter);
}

std::optional<SimAnswer> readParametersExt(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow&) {
    if (!hasExtendedParameters(t.state())) return reply(kStatusUnknownCommand);
    if (!args.empty()) return reply(kStatusBadParameter);
    const CounterParameters& p = t.state().basic.parameters;
    std::vector<std::uint8_t> data = {tag::kParametersExt, 0, kMaskAll};
    putU16(data, p.p1);
    data.push_back(p.p2);
    putU16(data, p.p3);
    data.push_back(p.p4);
    data.insert(data.end(), kExtUnusedBytes, 0);
    return replyData(std::move(data));
}

// Only the parameters whose mask bit is set change; parameter 1 travels low byte first here.
std::optional<SimAnswer> writeParametersExt(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow&) {
    if (!hasExtendedParameters(t.state())) return reply(kStatusUnknownCommand);
    if (args.size() != kExtArgs || args[0] != 0 || (args[1] & ~kMaskAll)) return reply(kStatusBadParameter);
    const std::uint8_t mask = args[1];
    CounterParameters& p = t.state().basic.parameters;
    if (mask & kMaskP1) p.p1 = static_cast<std::uint16_t>(args[2] | args[3] << 8);
    if (mask & kMaskP2) p.p2 = args[4];
    if (mask & kMaskP3) p.p3 = static_cast<std::uint16_t>(args[5] | args[6] << 8);
    if (mask & kMaskP4) p.p4 = args[7];
    return reply(kStatusOk);
}

std::optional<SimAnswer> parameterText(std::int32_t value) {
    std::vector<std::uint8_t> data = {tag::kParameterText};
    appendFixed(data, std::to_string(value), kParameterTextLength, '\0');
    return replyData(std::move(data));
}

bool isNumberedParameter(std::uint8_t n) { return n >= 1 && n <= BasicState::kNumberedParameters; }

// 20, 0, 0 reads the FIFO index; 21, 255, n reads numbered parameter n; both as decimal text.
std::optional<SimAnswer> readNumberedParameter(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow&) {
    if (args.size() != kReadNumberedArgs) return reply(kStatusBadParameter);
    const BasicState& b = t.state().basic;
    if (args[0] == kParameterFifoIndex && args[1] == 0 && args[2] == 0) return parameterText(b.fifoIndex);
    if (args[0] == kParameterNumbered && args[1] == kNumberedAsText && isNumberedParameter(args[2]))
        return parameterText(b.numberedParameters[args[2]]);
    return reply(kStatusBadParameter);
}

// The FIFO index comes as 20, 0, b (padded to 23 request bytes) or as 20, b, b, 0.
std::optional<SimAnswer> writeFifoIndex(BasicState& b, std::span<const std::uint8_t> args) {
    if (args.size() < 3) return reply(kStatusBadParameter);
    const std::uint8_t index = args[2];
    if ((args[1] != 0 && args[1] != index) || index > kMaxFifoIndex) return reply(kStatusBadParameter);
    b.fifoIndex = index;
    return reply(kStatusOk);
}

// 21, 255, n, decimal text, NUL sets numbered parameter n to the number.
std::optional<SimAnswer> writeNumberedText(BasicState& b, std::span<const std::uint8_t> args) {
    constexpr std::size_t kTextAt = 3;
    if (args.size() <= kTextAt || !isNumberedParameter(args[2])) return reply(kStatusBadParameter);
    const auto nul = std::find(args.begin() + kTextAt, args.end(), 0);
    if (nul == args.end()) return reply(kStatusBadParameter);
    const std::string text(args.begin() + kTextAt, nul);
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return reply(kStatusBadParameter);
    b.numberedParameters[args[2]] = value;
    return reply(kStatusOk);
}

// 21, 0, n, v (padded to 23 request bytes) sets numbered parameter n to the byte v; the monitors send
// 1, 0 to put numbered parameter 1 back to 0 whenever they turn to a terminal.
std::optional<SimAnswer> writeNumberedByte(BasicState& b, std::span<const std::uint8_t> args) {
    if (args.size() < 4 || !isNumberedParameter(args[2])) return reply(kStatusBadParameter);
    b.numberedParameters[args[2]] = args[3];
    return reply(kStatusOk);
}

std::optional<SimAnswer> writeNumberedParameter(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow&) {
    if (args.size() < 2) return reply(kStatusBadParameter);
    BasicState& b = t.state().basic;
    if (args[0] == kParameterFifoIndex) return writeFifoIndex(b, args);
    if (args[0] == kParameterNumbered && args[1] == kNumberedAsText) return writeNumberedText(b, args);
    if (args[0] == kParameterNumbered && args[1] == kNumberedAsByte) return writeNumberedByte(b, args);
    return reply(kStatusBadParameter);
}

}  // namespace

void registerParameterCommands(CommandTable& table) {
    table.add(cmd::kReadParameters, readParameters);
    table.add(cmd::kWriteParametersOrScroll, writeParametersOrScroll);
    table.add(cmd::kReadParametersExt, readParametersExt);
    table.add(cmd::kWriteParametersExt, writeParametersExt);
    table.add(cmd::kReadNumberedParameter, readNumberedParameter);
    table.add(cmd::kWriteNumberedParameter, writeNumberedParameter);
}

}  // namespace zet::sim::basic
