// Identity, IT version, serial number and real-time clock of a terminal.

#include <algorithm>
#include <array>

#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/DateTime.h"
#include "sim/SimTerminal.h"
#include "sim/commands/BasicCommandSupport.h"

namespace zet::sim::basic {

namespace {

constexpr std::size_t kIdentityLength = 20;
constexpr std::size_t kSerialNumberLength = 9;
// What a terminal without an interpreter table answers as its IT version ("ERROR" padded to 20).
constexpr char kNoItVersion[] = "ERROR";
// The serial-number payload: 4 header bytes, then the 9 characters; a check byte follows it.
constexpr std::size_t kSerialHeaderLength = 4;
constexpr std::size_t kSerialPayloadLength = kSerialHeaderLength + kSerialNumberLength;
// The only argument command 240 takes; anything else is not a request to erase.
constexpr std::uint8_t kClearSerialConfirm = 15;

// The clock request: second, minute, hour, day of week, day, month, year - 2000.
enum ClockByte : std::size_t { kSecond, kMinute, kHour, kDayOfWeek, kDay, kMonth, kYear, kClockBytes };
constexpr int kFirstDayOfWeek = 1;  // Sunday
constexpr int kLastDayOfWeek = 7;   // Saturday
constexpr int kCentury = 2000;
constexpr int kYearsInCentury = 100;

std::optional<SimAnswer> readIdentity(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow&) {
    if (!args.empty()) return reply(kStatusBadParameter);
    std::vector<std::uint8_t> data = {tag::kIdentity};
    appendFixed(data, t.state().hardwareIdentity, kIdentityLength);
    appendFixed(data, t.state().softwareIdentity, kIdentityLength);
    return replyData(std::move(data));
}

std::optional<SimAnswer> readItVersion(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow&) {
    if (!args.empty()) return reply(kStatusBadParameter);
    const std::string& version = t.state().itVersion;
    std::vector<std::uint8_t> data = {tag::kItVersion};
    appendFixed(data, version.empty() ? kNoItVersion : version, kIdentityLength);
    return replyData(std::move(data));
}

std::optional<SimAnswer> readSerialNumber(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow&) {
    if (!args.empty()) return reply(kStatusBadParameter);
    std::vector<std::uint8_t> data = {tag::kSerialNumber};
    const auto& header = t.state().basic.serialNumberHeader;
    data.insert(data.end(), header.begin(), header.end());
    appendFixed(data, t.state().serialNumber, kSerialNumberLength);
    return replyData(std::move(data));
}

// The check byte the PC appends to a serial-number payload.
std::uint8_t serialCheckByte(std::span<const std::uint8_t> payload) {
    std::uint8_t c = 0;
    for (std::uint8_t d : payload) c = static_cast<std::uint8_t>((c + 1) ^ d);
    return c;
}

// The payload is the 4 header bytes the terminal sends back before its serial number, then the
// serial number itself; the terminal keeps both.
std::optional<SimAnswer> writeSerialNumber(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow&) {
    if (args.size() != kSerialPayloadLength + 1) return reply(kStatusBadParameter);
    const auto payload = args.first(kSerialPayloadLength);
    if (serialCheckByte(payload) != args[kSerialPayloadLength]) return reply(kStatusBadParameter);
    auto& header = t.state().basic.serialNumberHeader;
    std::copy(payload.begin(), payload.begin() + kSerialHeaderLength, header.begin());
    t.state().serialNumber.assign(payload.begin() + kSerialHeaderLength, payload.end());
    return reply(kStatusOk);
}

// An erased serial number reads back as blanks.
std::optional<SimAnswer> clearSerialNumber(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow&) {
    if (args.size() != 1 || args[0] != kClearSerialConfirm) return reply(kStatusBadParameter);
    t.state().serialNumber.assign(kSerialNumberLength, ' ');
    return reply(kStatusOk);
}

// A packed BCD byte as a number, or nullopt when a nibble is not a decimal digit.
std::optional<int> fromBcd(std::uint8_t b) {
    if ((b & 0x0F) > 9 || (b >> 4) > 9) return std::nullopt;
    return BcdToInt(b);
}

std::uint8_t toBcd(int v) { return static_cast<std::uint8_t>((v / 10) << 4 | (v % 10)); }

std::optional<SimAnswer> setClock(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow& now) {
    if (args.size() != kClockBytes) return reply(kStatusBadParameter);
    std::array<int, kClockBytes> v{};
    for (std::size_t i = 0; i < kClockBytes; ++i) {
        // The day of week is a plain number; every other field is packed BCD.
        const std::optional<int> value = i == kDayOfWeek ? std::optional<int>(args[i]) : fromBcd(args[i]);
        if (!value) return reply(kStatusBadParameter);
        v[i] = *value;
    }
    if (v[kDayOfWeek] < kFirstDayOfWeek || v[kDayOfWeek] > kLastDayOfWeek) return reply(kStatusBadParameter);
    const std::optional<DateTimeValue> set =
        encodeDateTime(kCentury + v[kYear], v[kMonth], v[kDay], v[kHour], v[kMinute], v[kSecond]);
    if (!set) return reply(kStatusBadParameter);
    t.state().basic.setClock(*set, now);
    return reply(kStatusOk);
}

std::optional<SimAnswer> readClock(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow& now) {
    if (!args.empty()) return reply(kStatusBadParameter);
    const DateTimeFields f = decodeDateTime(t.state().basic.clockAt(now));
    // The terminal keeps two year digits; its century is always 2000.
    const int year = ((f.year - kCentury) % kYearsInCentury + kYearsInCentury) % kYearsInCentury;
    return replyData({tag::kClock, toBcd(f.second), toBcd(f.minute), toBcd(f.hour), toBcd(f.day), toBcd(f.month),
                      toBcd(year)});
}

}  // namespace

void registerIdentityCommands(CommandTable& table) {
    table.add(cmd::kReadIdentity, readIdentity);
    table.add(cmd::kReadItVersion, readItVersion);
    table.add(cmd::kReadSerialNumber, readSerialNumber);
    table.add(cmd::kWriteSerialNumber, writeSerialNumber);
    table.add(cmd::kClearSerialNumber, clearSerialNumber);
}

void registerClockCommands(CommandTable& table) {
    table.add(cmd::kSetClock, setClock);
    table.add(cmd::kReadClock, readClock);
}

}  // namespace zet::sim::basic
