// The channel's terminal commands: queries whose answers are decoded into the channel, and commands
// that only need status 0. Requests that a model cannot take, or arguments out of their range, are
// refused before anything is sent.

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/protocol/ByteOrder.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/protocol/Requests.h"
#include "core/channel/ZET50LowLevel.h"
#include "core/shell/CodePage1254.h"

namespace zet {

namespace {

// This is the second byte of an NVRAM request and picks the direction. A write is followed by the
// eight bytes, a read by nothing.
constexpr std::uint8_t kNvramWrite = 0;
constexpr std::uint8_t kNvramRead = 1;
// Numbered parameters: 20 is the FIFO index, 21 the table of parameters 1..13.
constexpr std::uint8_t kNumberedFifoIndex = 20;
constexpr std::uint8_t kNumberedTable = 21;
constexpr std::uint8_t kNumberedAll = 255;
constexpr int kFirstNumbered = 1;
constexpr int kLastNumbered = 13;
constexpr int kMaxParameter20 = 4;

constexpr std::size_t kMaxSerialData = 63;  // the terminal's serial buffer takes fewer than 64 bytes
constexpr std::size_t kMaxFlashBytes = 64;
// A flash address divided by this gives its sector: address 300 lies in sector 2, which starts at
// 256.
constexpr std::uint32_t kFlashSectorSize = 128;     // model 50 erases 128-byte sectors
constexpr std::uint32_t kLastSector30 = 7;          // model 30 has eight erasable sectors
constexpr std::uint32_t kMaxSector50 = 0xFFFF;      // sectors travel as 16-bit numbers

// Both ends belong to the range.
bool inRange(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }

// A decimal number, as terminals write numbered parameters; nullopt when the text is not one.
std::optional<std::int32_t> decimalOf(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes a leading minus but no plus sign and no leading blanks. It may also stop
    // early, so "12 " is refused by the ptr check, and a number too large for 32 bits by ec.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Texts and memory contents in the fields outlive the answer that brought them, so a filled field
// does not prove the last answer carried it. The tag list does.
bool carried(const ChannelAnswerFields& f, std::uint8_t tag) {
    return std::find(f.tagsSeen.begin(), f.tagsSeen.end(), tag) != f.tagsSeen.end();
}

}  // namespace

// The common path of the commands that need only a yes or no. False covers a channel that is not
// usable, an address outside 1..255 and every status other than kChannelStatusOk; a caller that
// must tell these apart needs the status code instead.
bool ZET50LowLevel::command(int port, int address, std::span<const std::uint8_t> request, ChannelWait wait) {
    opvt* ch = channelFor(port, address);
    if (!ch) return false;
    // Every exchange leaves its answer decoded in the channel: the pages read the last status block.
    return ch->query(static_cast<std::uint8_t>(address), request, wait) == kChannelStatusOk;
}

// --- Queries.

std::uint8_t ZET50LowLevel::ChannelQuery(int port, int address, std::uint8_t command, ChannelStatusBlock& block) {
    // The block is copied for every outcome of the exchange, so the caller must look at the
    // returned code before trusting its values. When there is no usable channel the caller's block
    // is left as it was.
    opvt* ch = channelFor(port, address);
    if (!ch) return kChannelNotOpen;
    const std::uint8_t request[] = {command};
    const ChannelWait wait = command == cmd::kReadIdentity ? ChannelWait::Fast : ChannelWait::Normal;
    const std::uint8_t code = ch->query(static_cast<std::uint8_t>(address), request, wait);
    block = ch->fields().block;
    return code;
}

std::uint8_t ZET50LowLevel::ChannelReadIdentity(int port, int address, std::string& hardware, std::string& software) {
    opvt* ch = channelFor(port, address);
    if (!ch) return kChannelNotOpen;
    // This refers to the channel's own fields, and ChannelQuery below works on the same channel,
    // so the new answer shows through it without another lookup.
    ChannelAnswerFields& f = ch->fields();
    // Both texts keep their value until an answer carries them again. Without clearing them first,
    // a silent terminal would seem to have the identity read before.
    f.hardwareIdentity.clear();
    f.softwareIdentity.clear();
    ChannelStatusBlock block;
    std::uint8_t code = ChannelQuery(port, address, cmd::kReadIdentity, block);
    hardware = f.hardwareIdentity;
    software = f.softwareIdentity;
    // Only an answer that carried the identity says what the terminal is; a silent address keeps its model.
    if (carried(f, tag::kIdentity)) ch->setModel(static_cast<std::uint8_t>(address), ChannelModelOfIdentity(hardware));
    // The terminal's own status (1: its setup screen) says more than "no connection" for bit 3.
    if (ch->lastAnswerValid() && g_.lastStatus != 0) code = g_.lastStatus;
    return code;
}

std::uint8_t ZET50LowLevel::ChannelPoll(int port, int address, ChannelStatusBlock& block) {
    return ChannelQuery(port, address, cmd::kPoll, block);
}

// The caller's bytes change only when true is returned.
bool ZET50LowLevel::ChannelReadNvram(int port, int address, std::array<std::uint8_t, 8>& bytes) {
    opvt* ch = channelFor(port, address);
    if (!ch) return false;
    const std::uint8_t request[] = {cmd::kReadWriteNvram, kNvramRead};
    if (ch->query(static_cast<std::uint8_t>(address), request, ChannelWait::Normal) != kChannelStatusOk) return false;
    // Success means the bytes arrived: without tag 16 there is nothing to hand back.
    if (!carried(ch->fields(), tag::kNvram)) return false;
    bytes = ch->fields().nvram;
    return true;
}

bool ZET50LowLevel::ChannelReadParameter(int port, int address, int n, std::int32_t& value) {
    opvt* ch = channelFor(port, address);
    // Numbers outside 1..13 are refused here, before the cast to one byte could turn 257 into 1.
    if (!ch || !inRange(n, kFirstNumbered, kLastNumbered)) return false;
    const std::uint8_t request[] = {cmd::kReadNumberedParameter, kNumberedTable, kNumberedAll,
                                    static_cast<std::uint8_t>(n)};
    if (ch->query(static_cast<std::uint8_t>(address), request, ChannelWait::Normal) != kChannelStatusOk) return false;
    if (carried(ch->fields(), tag::kParameterText)) {
        // A text that is not a plain decimal number leaves the caller's value as it was, while the
        // result still follows the status. Callers should set value beforehand to something they
        // can recognise.
        if (const auto number = decimalOf(ch->fields().parameterText)) value = *number;
    }
    return true;
}

std::uint8_t ZET50LowLevel::ChannelReadParametersExt(int port, int address, std::int32_t& p1, std::int32_t& p2,
                                                     std::int32_t& p3, std::int32_t& p4) {
    opvt* ch = channelFor(port, address);
    if (!ch) return kChannelNotOpen;
    const std::uint8_t request[] = {cmd::kReadParametersExt};
    const std::uint8_t code = ch->query(static_cast<std::uint8_t>(address), request, ChannelWait::Normal);
    // The four values are handed over whatever the code is; one the answer left out reads -1. They
    // stay untouched only when there is no usable channel.
    const auto& p = ch->fields().block.parameters;
    p1 = p[0];
    p2 = p[1];
    p3 = p[2];
    p4 = p[3];
    return code;
}

std::uint8_t ZET50LowLevel::ChannelReadClock(int port, int address, DateTimeValue& time) {
    // A fresh block has clock 0, so when ChannelQuery finds no usable channel and leaves the block
    // alone, the caller still gets 0 and not an old time.
    ChannelStatusBlock block;
    const std::uint8_t code = ChannelQuery(port, address, cmd::kReadClock, block);
    time = block.clock;
    return code;
}

std::uint8_t ZET50LowLevel::ChannelReadSerialNumber(int port, int address, std::string& text) {
    opvt* ch = channelFor(port, address);
    if (!ch) return kChannelNotOpen;
    // The number is kept from answer to answer. It is emptied here so that an answer without it
    // gives an empty text rather than the previous number.
    ch->fields().serialNumber.clear();
    ChannelStatusBlock block;
    const std::uint8_t code = ChannelQuery(port, address, cmd::kReadSerialNumber, block);
    text = ch->fields().serialNumber;
    return code;
}

std::uint8_t ZET50LowLevel::ChannelReadItVersion(int port, int address, std::string& text) {
    // Emptied before the channel check, so the caller gets an empty text even when the channel is
    // not open. ChannelReadSerialNumber leaves its text alone in that case.
    text.clear();
    opvt* ch = channelFor(port, address);
    if (!ch) return kChannelNotOpen;
    ch->fields().itVersion.clear();
    ChannelStatusBlock block;
    const std::uint8_t code = ChannelQuery(port, address, cmd::kReadItVersion, block);
    text = ch->fields().itVersion;
    return code;
}

// --- Commands.

bool ZET50LowLevel::sendDisplayLine(opvt& ch, std::uint8_t address, int line, const std::string& text) {
    // The text becomes single bytes first, so that the width counts characters: a Turkish letter
    // takes two bytes in UTF-8 but one here. The resize then pads "ABC" with 17 spaces, or cuts a
    // text of 25 characters to its first 20.
    std::string bytes = cp1254FromUtf8(text);
    bytes.resize(kDisplayWidth, ' ');
    // The screen copy is taken from the cut and padded bytes, before DisplayTranslate changes
    // letters for the older models. It is set before the exchange, so it does not depend on the
    // terminal's answer.
    ch.setScreenLine(address, line, utf8FromCp1254(bytes));
    // Only the 5.0 series shows the Turkish letters of code page 1254 itself.
    if (ch.model(address) != kModel50) bytes = DisplayTranslate(bytes);
    std::vector<std::uint8_t> r = {cmd::kWriteDisplayLine, static_cast<std::uint8_t>(line)};
    r.insert(r.end(), bytes.begin(), bytes.end());
    return ch.query(address, r, ChannelWait::Normal) == kChannelStatusOk;
}

bool ZET50LowLevel::ChannelWriteDisplayLine(int port, int address, int line, const std::string& text) {
    opvt* ch = channelFor(port, address);
    if (!ch || !inRange(line, 1, kChannelDisplayLines)) return false;
    return sendDisplayLine(*ch, static_cast<std::uint8_t>(address), line, text);
}

bool ZET50LowLevel::ChannelWriteDisplayLines(int port, int address,
                                             const std::array<std::string, kChannelDisplayLines>& texts) {
    opvt* ch = channelFor(port, address);
    if (!ch) return false;
    for (int line = 1; line <= kChannelDisplayLines; ++line) {
        const std::string& text = texts[static_cast<std::size_t>(line - 1)];
        // An empty text means "leave this line as it is". To blank a line, pass a single space,
        // which is padded to the full width.
        if (text.empty()) continue;
        // The first failure ends the loop: lines already sent stay on the display, and the later
        // ones are not tried.
        if (!sendDisplayLine(*ch, static_cast<std::uint8_t>(address), line, text)) return false;
    }
    return true;
}

bool ZET50LowLevel::ChannelSendSerialData(int port, int address, std::span<const std::uint8_t> bytes) {
    // 63 bytes pass and 64 are refused. An empty span passes and sends the command byte alone.
    if (bytes.size() > kMaxSerialData) return false;
    std::vector<std::uint8_t> r = {cmd::kSendSerialData};
    r.insert(r.end(), bytes.begin(), bytes.end());
    return command(port, address, r);
}

bool ZET50LowLevel::ChannelReadInputs(int port, int address) {
    const std::uint8_t r[] = {cmd::kReadInputs};
    return command(port, address, r);
}

bool ZET50LowLevel::ChannelReadInputs(int port, int address, std::int32_t& inputs) {
    const bool ok = ChannelReadInputs(port, address);
    // command() has already left the decoded answer in the channel, so the inputs are read from
    // there with no second exchange. They are set even when the command failed, and are
    // kNotReported if the answer had no input tag.
    if (opvt* ch = channelFor(port, address)) inputs = ch->fields().block.inputs;
    return ok;
}

// sendBiosBlock also uses this as its last step, to learn whether the terminal runs after a load.
bool ZET50LowLevel::ChannelPing(int port, int address) {
    const std::uint8_t r[] = {cmd::kPing};
    return command(port, address, r);
}

bool ZET50LowLevel::ChannelRestart(int port, int address) {
    const std::uint8_t r[] = {cmd::kRestart};
    return command(port, address, r);
}

bool ZET50LowLevel::ChannelInitInterpreterValues(int port, int address) {
    const std::uint8_t r[] = {cmd::kInitInterpreterValues};
    return command(port, address, r, ChannelWait::VeryLong);
}

bool ZET50LowLevel::ChannelSetCounters(int port, int address, std::int32_t c1, std::int32_t c2, std::int32_t c3,
                                       std::int32_t c4, std::int32_t c5) {
    std::vector<std::uint8_t> r = {cmd::kSetCounters};
    // The cast keeps the bit pattern, so a counter of -1 travels as 0xFFFFFFFF. The order c1 to c5
    // is the order in the request.
    for (std::int32_t c : {c1, c2, c3, c4, c5}) putU32(r, static_cast<std::uint32_t>(c));
    return command(port, address, r);
}

bool ZET50LowLevel::ChannelWriteNvram(int port, int address, const std::array<std::uint8_t, 8>& bytes) {
    std::vector<std::uint8_t> r = {cmd::kReadWriteNvram, kNvramWrite};
    r.insert(r.end(), bytes.begin(), bytes.end());
    return command(port, address, r);
}

// Erasing works on whole sectors, so bytes outside the given range but in its first or last sector
// go too. Addresses 300 to 1000 give sectors 2 to 7, which is 256 to 1023. The stored model
// decides the request form, so ChannelReadIdentity should have run for this address before.
bool ZET50LowLevel::ChannelEraseFlash(int port, int address, std::uint32_t fromAddress, std::uint32_t toAddress) {
    opvt* ch = channelFor(port, address);
    if (!ch) return false;
    const std::uint8_t model = ch->model(static_cast<std::uint8_t>(address));
    const std::uint32_t first = fromAddress / kFlashSectorSize;
    const std::uint32_t last = toAddress / kFlashSectorSize;
    std::vector<std::uint8_t> r;
    if (model == kModel21) return false;
    if (model == kModel30) {
        if (first > kLastSector30) return false;
        // The request for model 30 names one sector, the one holding fromAddress; a larger area
        // takes one call for each sector.
        r = {cmd::kEraseSector30, static_cast<std::uint8_t>(first)};
    } else {
        // Checked before putU16, since a larger sector number would not fit its 16 bits. The
        // highest address that passes is 8388607.
        if (first > kMaxSector50 || last > kMaxSector50) return false;
        r = {cmd::kEraseFlashSectors};
        putU16(r, first);
        putU16(r, last);
    }
    return command(port, address, r, ChannelWait::VeryLong);
}

bool ZET50LowLevel::ChannelWriteFlash(int port, int address, std::uint32_t flashAddress,
                                      std::span<const std::uint8_t> bytes) {
    opvt* ch = channelFor(port, address);
    // One call writes 1 to 64 bytes, so a longer content must be split by the caller, who also
    // moves flashAddress on.
    if (!ch || bytes.empty() || bytes.size() > kMaxFlashBytes) return false;
    const std::uint8_t model = ch->model(static_cast<std::uint8_t>(address));
    if (model == kModel21) return false;
    std::vector<std::uint8_t> r = {cmd::kWriteFlash};
    // Model 30 takes the address high byte first. The wrong order would name a different place:
    // 0x00000100 would be read as 0x00010000.
    if (model == kModel30)
        putU32BigEndian(r, flashAddress);
    else
        putU32(r, flashAddress);
    r.insert(r.end(), bytes.begin(), bytes.end());
    return command(port, address, r, ChannelWait::Long);
}

bool ZET50LowLevel::ChannelWriteParametersExt(int port, int address, std::int32_t p1, std::int32_t p2,
                                              std::int32_t p3, std::int32_t p4) {
    // Besides the values that fit, -1 is let through for each parameter and handed on as it is. p1
    // and p3 may go up to 65535, p2 and p4 up to 255.
    if (!inRange(p1, -1, 0xFFFF) || !inRange(p3, -1, 0xFFFF) || !inRange(p2, -1, 0xFF) || !inRange(p4, -1, 0xFF))
        return false;
    return command(port, address, ParametersExtRequest(p1, p2, p3, p4));
}

bool ZET50LowLevel::ChannelDeleteFifoRecords(int port, int address, std::uint16_t value) {
    std::vector<std::uint8_t> r = {cmd::kDeleteFifoRecords};
    putU16(r, value);
    return command(port, address, r);
}

bool ZET50LowLevel::ChannelStopInterpreter(int port, int address, std::uint8_t b) {
    const std::uint8_t r[] = {cmd::kStopInterpreter, b};
    return command(port, address, r);
}

bool ZET50LowLevel::ChannelWriteParameter20(int port, int address, int b) {
    // Checked as an int, before the cast below: 256 would otherwise become 0 and pass.
    if (!inRange(b, 0, kMaxParameter20)) return false;
    const auto v = static_cast<std::uint8_t>(b);
    const std::uint8_t r[] = {cmd::kWriteNumberedParameter, kNumberedFifoIndex, v, v, 0};
    return command(port, address, r);
}

bool ZET50LowLevel::ChannelWriteParameter(int port, int address, int n, std::int32_t number) {
    if (!inRange(n, kFirstNumbered, kLastNumbered)) return false;
    // The number travels as decimal text with a closing NUL, the form decimalOf reads back: 42 is
    // sent as the characters 4 and 2 and then a zero byte. Negative numbers keep their minus sign.
    const std::string text = std::to_string(number);
    std::vector<std::uint8_t> r = {cmd::kWriteNumberedParameter, kNumberedTable, kNumberedAll,
                                   static_cast<std::uint8_t>(n)};
    r.insert(r.end(), text.begin(), text.end());
    r.push_back(0);
    return command(port, address, r);
}

}  // namespace zet
