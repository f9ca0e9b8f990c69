// The Andon terminal's own commands: its network address and its function outputs. The lamps those
// outputs light come back in the status words of every poll.

#include <algorithm>

#include "core/protocol/ProtocolCatalogue.h"
#include "sim/SimTerminal.h"
#include "sim/commands/BasicCommandSupport.h"

namespace zet::sim::basic {

namespace {

// Command 250: mode, new address, then (always for mode 3) the 9 characters of a serial number.
enum AddressMode : std::uint8_t {
    kAddressDirect = 0,      // the addressed terminal takes the new address
    kAddressRandom = 2,      // the addressed terminal draws an address in 1..new address
    kAddressBySerial = 3,    // the terminal takes the new address only if the serial number is its own
};
constexpr std::size_t kAddressArgsShort = 2;
constexpr std::size_t kSerialLength = 9;
constexpr std::size_t kAddressArgsWithSerial = kAddressArgsShort + kSerialLength;
// Command 254: n, then n output bytes.
constexpr std::size_t kMaxOutputBytes = 64;

// A draw that depends on the terminal and the moment, so that terminals sharing a line part ways
// but a test run repeats.
std::uint8_t randomAddress(const TerminalState& s, const SimNow& now, std::uint8_t highest) {
    constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
    constexpr std::uint64_t kFnvPrime = 1099511628211ull;
    std::uint64_t h = kFnvOffset;
    for (char c : s.serialNumber) h = (h ^ static_cast<std::uint8_t>(c)) * kFnvPrime;
    h = (h ^ static_cast<std::uint64_t>(now.mono.time_since_epoch().count())) * kFnvPrime;
    return static_cast<std::uint8_t>(1 + h % highest);
}

bool serialMatches(const TerminalState& s, std::span<const std::uint8_t> serial) {
    std::string own = s.serialNumber;
    own.resize(kSerialLength, ' ');
    return std::equal(serial.begin(), serial.end(), own.begin());
}

std::optional<SimAnswer> setAndonAddress(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow& now) {
    TerminalState& s = t.state();
    if (s.model != Model::Andon) return reply(kStatusUnknownCommand);
    if (args.size() != kAddressArgsShort && args.size() != kAddressArgsWithSerial) return reply(kStatusBadParameter);
    const std::uint8_t mode = args[0];
    const std::uint8_t newAddress = args[1];
    if (newAddress == 0) return reply(kStatusBadParameter);
    switch (mode) {
    case kAddressDirect: s.address = newAddress; return reply(kStatusOk);
    case kAddressRandom: s.address = randomAddress(s, now, newAddress); return reply(kStatusOk);
    case kAddressBySerial:
        if (args.size() != kAddressArgsWithSerial) return reply(kStatusBadParameter);
        if (!serialMatches(s, args.subspan(kAddressArgsShort))) return reply(kStatusImpossible);
        s.address = newAddress;
        return reply(kStatusOk);
    default: return reply(kStatusBadParameter);
    }
}

std::optional<SimAnswer> writeAndonOutputs(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow&) {
    if (t.state().model != Model::Andon) return reply(kStatusUnknownCommand);
    if (args.empty() || args[0] > kMaxOutputBytes || args.size() != 1u + args[0]) return reply(kStatusBadParameter);
    t.state().basic.andonOutputs.assign(args.begin() + 1, args.end());
    return reply(kStatusOk);
}

}  // namespace

void registerAndonCommands(CommandTable& table) {
    table.add(cmd::kSetAndonAddress, setAndonAddress);
    table.add(cmd::kWriteAndonOutputs, writeAndonOutputs);
}

}  // namespace zet::sim::basic
