// FIFO records: count (156), sequence (160), one record (147) and deletion (159).
//
// Which layout a terminal sends its records in depends on its firmware: versions before 5.50 send the
// fixed 64-byte layout (tag 38) with its 7-bit check sum, 5.50 and later the flexible layout (tag 39),
// which carries only the fields a record has. The version is read from the software identity, so a
// newly loaded BIOS changes the layout. The 2.1 series and Andon terminals keep no FIFO.

#include <algorithm>
#include <chrono>
#include <string>

#include "core/protocol/ProtocolCatalogue.h"
#include "sim/SimTerminal.h"
#include "sim/commands/MemoryCommandFamilies.h"

namespace zet::sim {

namespace {

constexpr int kFlexibleLayoutFromVersion = 550;

// Software identity: the version in characters 9..13.
constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kVersionLength = 5;

constexpr std::size_t kFixedRecordSize = 64;
constexpr std::size_t kFixedCheckedBytes = 55;  // the check sum covers bytes 0..54
constexpr std::uint8_t kCheckSumMask = 0x7F;
constexpr std::size_t kRecordTextLength = 20;

constexpr std::uint8_t kFlagChecksumError = 0x01;
constexpr std::uint8_t kFlagRecordError = 0x02;
constexpr std::uint8_t kFlagNotLive = 0x10;
constexpr std::uint8_t kRecordStatusFlagError = 2;  // a damaged record's status that the flexible layout names as such

using Args = std::span<const std::uint8_t>;
using Answer = std::optional<SimAnswer>;

bool keepsFifo(Model model) { return hasFlashMemories(model); }

// "5.41" in the identity gives 541; 0 when the characters are not a version.
int softwareVersionNumber(const std::string& identity) {
    if (identity.size() < kVersionAt) return 0;
    int number = 0;
    bool anyDigit = false;
    for (char c : identity.substr(kVersionAt, kVersionLength)) {
        if (c == '.' || c == ' ') continue;
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
        anyDigit = true;
    }
    return anyDigit ? number : 0;
}

std::uint8_t bcd(int v) { return static_cast<std::uint8_t>((v / 10) << 4 | (v % 10)); }

void putText(std::vector<std::uint8_t>& out, const std::string& text, bool nulWhenShort) {
    const std::size_t n = std::min(text.size(), kRecordTextLength);
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    if (nulWhenShort && n < kRecordTextLength) out.push_back(0);
}

// Tag 38: the record status, then 64 bytes ending in the check sum of bytes 0..54.
std::vector<std::uint8_t> fixedLayout(const FifoEntry& r) {
    std::vector<std::uint8_t> b = {r.kind,
                                   r.tag,
                                   r.index,
                                   bcd(r.time.second),
                                   bcd(r.time.minute),
                                   bcd(r.time.hour),
                                   bcd(r.time.day),
                                   bcd(r.time.month),
                                   bcd(r.time.year - 2000),
                                   r.value9};
    for (std::int32_t v : r.values) putU32(b, static_cast<std::uint32_t>(v));
    b.push_back(r.value30);
    std::string text = r.text1.value_or("");
    text.resize(kRecordTextLength, '\0');
    putText(b, text, false);
    putU32(b, static_cast<std::uint32_t>(r.ints[0].value_or(0)));
    unsigned sum = 0;
    for (std::size_t i = 0; i < kFixedCheckedBytes; ++i) sum += b[i];
    b.resize(kFixedRecordSize - 1, 0);
    // A damaged check byte is off by one from the sum of the bytes it guards.
    const unsigned check = r.badCheckByte ? sum + 1 : sum;
    b.push_back(static_cast<std::uint8_t>(check & kCheckSumMask));

    std::vector<std::uint8_t> data = {tag::kFixedFifoRecord, r.status};
    data.insert(data.end(), b.begin(), b.end());
    return data;
}

std::int32_t secondsSince2000(const RecordTime& t) {
    using namespace std::chrono;
    const sys_days date{year{t.year} / month{static_cast<unsigned>(t.month)} / day{static_cast<unsigned>(t.day)}};
    const sys_days epoch{year{2000} / January / 1};
    const auto s = (date - epoch) + hours{t.hour} + minutes{t.minute} + seconds{t.second};
    return static_cast<std::int32_t>(duration_cast<seconds>(s).count());
}

// Tag 39: flags, then (for a good record) mask, length, tag, index, seconds since 2000, the present fields.
std::vector<std::uint8_t> flexibleLayout(const FifoEntry& r) {
    std::uint8_t flags = r.live ? 0 : kFlagNotLive;
    if (r.status != 0) flags |= r.status == kRecordStatusFlagError ? kFlagRecordError : kFlagChecksumError;
    if (r.badCheckByte) flags |= kFlagChecksumError;
    std::vector<std::uint8_t> data = {tag::kFlexibleFifoRecord, flags};
    if (r.status != 0 || r.badCheckByte) return data;

    std::uint8_t mask = 0;
    std::vector<std::uint8_t> fields;
    for (std::size_t i = 0; i < r.ints.size(); ++i) {
        if (!r.ints[i]) continue;
        mask |= static_cast<std::uint8_t>(1u << i);
        putU32(fields, static_cast<std::uint32_t>(*r.ints[i]));
    }
    const std::optional<std::string>* texts[] = {&r.text1, &r.text2};
    for (std::size_t i = 0; i < 2; ++i) {
        if (!*texts[i]) continue;
        mask |= static_cast<std::uint8_t>(1u << (4 + i));
        putText(fields, **texts[i], true);
    }
    constexpr std::size_t kHeader = 8;  // mask, length, tag, index, 4 bytes of seconds
    data.push_back(mask);
    data.push_back(static_cast<std::uint8_t>(kHeader + fields.size()));
    data.push_back(r.tag);
    data.push_back(r.index);
    putU32(data, static_cast<std::uint32_t>(secondsSince2000(r.time)));
    data.insert(data.end(), fields.begin(), fields.end());
    return data;
}

Answer readFifoCount(SimTerminal& t, Args args, const SimNow&) {
    const MemoryState& m = t.state().memory;
    if (!keepsFifo(t.state().model)) return answerStatus(kStatusUnknownCommand);
    if (!args.empty()) return answerStatus(kStatusBadParameter);
    SimAnswer a = statusOnly(kStatusOk);
    a.data.push_back(tag::kFifoCount);
    putU16(a.data, static_cast<std::uint32_t>(m.fifoCount()));
    return a;
}

Answer readFifoSequence(SimTerminal& t, Args args, const SimNow&) {
    const MemoryState& m = t.state().memory;
    if (!keepsFifo(t.state().model)) return answerStatus(kStatusUnknownCommand);
    if (!args.empty()) return answerStatus(kStatusBadParameter);
    SimAnswer a = statusOnly(kStatusOk);
    a.data.push_back(tag::kFifoSequence);
    putU32(a.data, m.fifoSequence());
    return a;
}

// 147: 16-bit position, 0 being the oldest record.
Answer readFifoRecord(SimTerminal& t, Args args, const SimNow&) {
    const TerminalState& s = t.state();
    if (!keepsFifo(s.model)) return answerStatus(kStatusUnknownCommand);
    if (args.size() != 2) return answerStatus(kStatusBadParameter);
    const std::size_t position = request::u16le(args, 0);
    if (position >= s.memory.fifoCount()) return answerStatus(kStatusBadParameter);
    const FifoEntry& record = s.memory.fifoRecord(position);
    SimAnswer a = statusOnly(kStatusOk);
    a.data = softwareVersionNumber(s.softwareIdentity) >= kFlexibleLayoutFromVersion ? flexibleLayout(record)
                                                                                       : fixedLayout(record);
    return a;
}

// 159: 16-bit number of records to delete from the oldest on; more than the FIFO holds empties it.
Answer deleteFifoRecords(SimTerminal& t, Args args, const SimNow&) {
    TerminalState& s = t.state();
    if (!keepsFifo(s.model)) return answerStatus(kStatusUnknownCommand);
    if (args.size() != 2) return answerStatus(kStatusBadParameter);
    s.memory.deleteFifoRecords(request::u16le(args, 0));
    return answerStatus(kStatusOk);
}

}  // namespace

void registerFifoCommands(CommandTable& table) {
    table.add(cmd::kReadFifoCount, readFifoCount);
    table.add(cmd::kReadFifoSequence, readFifoSequence);
    table.add(cmd::kReadFifoRecord, readFifoRecord);
    table.add(cmd::kDeleteFifoRecords, deleteFifoRecords);
}

}  // namespace zet::sim
